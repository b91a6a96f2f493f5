#include "core/selection.h"

#include <algorithm>

namespace kaldex {

namespace {
unsigned char Fold(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

bool ListsBefore(std::string_view a, std::string_view b) {
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Fold(x) < Fold(y); });
    if (less) return true;
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return Fold(x) < Fold(y); });
    if (greater) return false;
    return a < b;
}

int SortedPlace(const std::vector<std::string>& sortedList, std::string_view item) {
    int k = 0;
    for (const auto& entry : sortedList) {
        if (ListsBefore(item, entry)) break;
        ++k;
    }
    return k;
}

int FindExact(const std::vector<std::string>& list, std::string_view item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) return static_cast<int>(i);
    return -1;
}

void ClearSelection(SelectedSet& set) {
    set.paths.clear();
    set.headers.clear();
    set.springConstants.clear();
    set.curves.Size(kMaxSelected - 1);
}

SelectOutcome AddToSelection(SelectedSet& set, const std::string& path, const CurveGrid& page,
                             int column, int rows, const std::string& header,
                             double springConstant) {
    if (set.Count() >= kMaxSelected) return SelectOutcome::Full;
    if (FindExact(set.paths, path) >= 0) return SelectOutcome::AlreadyIn;
    if (set.curves.ColumnCount() != kMaxSelected) set.curves.Size(kMaxSelected - 1);
    const int k = SortedPlace(set.paths, path);
    set.paths.insert(set.paths.begin() + k, path);
    // Columns past the set stay empty: the last (empty) one makes room.
    set.curves.InsertColumn(k);
    set.curves.RemoveColumn(kMaxSelected);
    set.curves.CopyRows(page, column, k, 1, rows);
    if (static_cast<int>(set.headers.size()) < k) set.headers.resize(k);
    set.headers.insert(set.headers.begin() + k, header);
    if (static_cast<int>(set.springConstants.size()) < k) set.springConstants.resize(k);
    set.springConstants.insert(set.springConstants.begin() + k, springConstant);
    return SelectOutcome::Added;
}

bool RemoveFromSelection(SelectedSet& set, std::string_view path) {
    const int k = FindExact(set.paths, path);
    if (k < 0) return false;
    set.paths.erase(set.paths.begin() + k);
    set.curves.RemoveColumn(k);
    set.curves.InsertColumn(kMaxSelected - 1);
    if (k < static_cast<int>(set.headers.size())) set.headers.erase(set.headers.begin() + k);
    if (k < static_cast<int>(set.springConstants.size()))
        set.springConstants.erase(set.springConstants.begin() + k);
    return true;
}

}  // namespace kaldex
