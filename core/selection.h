// The browse window's selected set: places in its alphabetical list, adding and removing files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/curveset.h"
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

/// Empties the set.
void ClearSelection(SelectedSet& set);

enum class SelectOutcome { Added, AlreadyIn, Full };
/// Puts a copy of curve (its path, traces, header lines and spring constant) into the set at
/// the alphabetical place of its path. A full set takes nothing (Full is told before
/// AlreadyIn).
SelectOutcome AddToSelection(SelectedSet& set, const LoadedCurve& curve);
/// Takes path out of the set; false when it is not in it.
bool RemoveFromSelection(SelectedSet& set, std::string_view path);

/// The set as a curve set of the given traces, in its order: each file named by its path less
/// folder, and its path kept for row 0 of the table the set is stored in.
CurveSet SelectedCurveSet(const SelectedSet& set, const std::string& folder, TraceChoice traces);

}  // namespace kaldex
