// The browse window's selected set: places in its alphabetical list, adding and removing files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/programdata.h"

namespace kaldex {

/// Largest number of files in the selected set.
inline constexpr int kMaxSelected = 10;

/// Alphabetical order of the set's list: letters compared without regard to case, then
/// byte order to settle names that differ only in case.
bool ListsBefore(std::string_view a, std::string_view b);

/// The place the sorted list gives item: after every entry that lists before or equal to it.
int SortedPlace(const std::vector<std::string>& sortedList, std::string_view item);

/// Index of the exact (case-sensitive) entry, or -1.
int FindExact(const std::vector<std::string>& list, std::string_view item);

/// Empties the set, with room for the largest one.
void ClearSelection(SelectedSet& set);

enum class SelectOutcome { Added, AlreadyIn, Full };
/// Puts path into the set at its alphabetical place, with rows 1..rows of column `column` of
/// page as its curve, header as its header lines and springConstant as the spring constant its
/// file records. A full set takes nothing (Full is told before AlreadyIn).
SelectOutcome AddToSelection(SelectedSet& set, const std::string& path, const CurveGrid& page,
                             int column, int rows, const std::string& header,
                             double springConstant = 0);
/// Takes path out of the set; false when it is not in it.
bool RemoveFromSelection(SelectedSet& set, std::string_view path);

}  // namespace kaldex
