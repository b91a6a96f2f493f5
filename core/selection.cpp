/*
 * Keeps the selected set as a list of curves in alphabetical order of their paths, capped at
 * kMaxSelected. ListsBefore sets the order, SortedPlace finds the insertion point by a linear
 * scan, and FindExact spots an exact path. AddToSelection and RemoveFromSelection look these up on
 * the set's path list and then edit its curves at the same index.
 */
#include "core/selection.h"

#include <algorithm>

namespace kaldex {

namespace {
// Only ASCII A to Z are folded; every other byte, UTF-8 included, compares as it is.
unsigned char Fold(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

bool ListsBefore(std::string_view a, std::string_view b) {
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Fold(x) < Fold(y); });
    // Case-folded order decides first: "b" lists before "C". Names equal once folded fall back to
    // byte order, so "Apple" lists before "apple" and only identical names tie.
    if (less) return true;
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return Fold(x) < Fold(y); });
    if (greater) return false;
    return a < b;
}

int SortedPlace(const std::vector<std::string>& sortedList, std::string_view item) {
    int k = 0;
    for (const auto& entry : sortedList) {
        // Stops at the first entry that item lists before, so an equal entry stays ahead of it;
        // the list must already be in ListsBefore order.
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
    set.curves.clear();
}

SelectOutcome AddToSelection(SelectedSet& set, const LoadedCurve& curve) {
    if (set.Count() >= kMaxSelected) return SelectOutcome::Full;
    const std::vector<std::string> paths = set.Paths();
    if (FindExact(paths, curve.path) >= 0) return SelectOutcome::AlreadyIn;
    // k counts places in the path list but is used as an index into curves, so the two must run in
    // the same order.
    const int k = SortedPlace(paths, curve.path);
    set.curves.insert(set.curves.begin() + k, curve);
    return SelectOutcome::Added;
}

bool RemoveFromSelection(SelectedSet& set, std::string_view path) {
    // Exact match only: "A.txt" does not remove "a.txt".
    const int k = FindExact(set.Paths(), path);
    if (k < 0) return false;
    set.curves.erase(set.curves.begin() + k);
    return true;
}

CurveSet SelectedCurveSet(const SelectedSet& set, const std::string& folder, TraceChoice traces) {
    CurveSet out;
    out.folder = folder;
    out.traces = traces;
    out.pathsInMarkerRow = true;
    out.curves = set.curves;
    // Only the copies are renamed; the set keeps its own names.
    for (LoadedCurve& c : out.curves) c.name = NameInFolder(c.path, folder);
    return out;
}

}  // namespace kaldex
