// The browse window's selected set: places in its alphabetical list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace kaldex
