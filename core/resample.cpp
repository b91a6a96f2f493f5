/*
 * Puts several curves on the piezo positions of the first so they can be combined point by point.
 * CurveInterpolation keeps one curve's points sorted by position, with repeated and non-finite
 * positions dropped, and interpolates linearly between them. AlignToFirst builds one interpolation
 * per curve, narrows to the range every curve covers, and samples the other curves at each of the
 * first curve's positions in that range. SamePositions tells when no interpolation is needed, and
 * AlignmentNote words what the alignment did.
 */
#include "core/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaldex {

namespace {

// Only rows that hold both values count, so a curve with more x than y values is read only as far
// as its y values go.
std::size_t Rows(const CurvePoints& c) {
    return std::min(c.x.size(), c.y.size());
}

// The position of a point, or a position itself: binary_search compares both ways.
double Position(double x) {
    return x;
}
double Position(const std::pair<float, float>& p) {
    return p.first;
}

}  // namespace

// Points with a non-finite position are dropped. The stable sort keeps equal positions in input
// order, so unique keeps the first point given at each position.
CurveInterpolation::CurveInterpolation(const std::vector<float>& x, const std::vector<float>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    points_.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        if (std::isfinite(x[k])) points_.emplace_back(x[k], y[k]);
    std::stable_sort(points_.begin(), points_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    points_.erase(std::unique(points_.begin(), points_.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  points_.end());
}

double CurveInterpolation::Low() const {
    return points_.empty() ? std::numeric_limits<double>::quiet_NaN() : points_.front().first;
}

double CurveInterpolation::High() const {
    return points_.empty() ? std::numeric_limits<double>::quiet_NaN() : points_.back().first;
}

// Linear between the neighbouring positions: with points (0,0) and (2,4), At(1) finds above at
// (2,4), t = 0.5, and returns 2.
double CurveInterpolation::At(double x) const {
    if (points_.empty()) return std::numeric_limits<double>::quiet_NaN();
    const auto above = std::upper_bound(points_.begin(), points_.end(), x,
                                        [](double v, const auto& p) { return v < p.first; });
    // Below the lowest position the first deflection is held flat; at or above the highest (above
    // == end), the last deflection is held, so At(3) on the points above gives 4.
    if (above == points_.begin()) return points_.front().second;
    const auto& [xa, ya] = *(above - 1);
    if (static_cast<double>(xa) == x || above == points_.end()) return ya;
    const auto& [xb, yb] = *above;
    const double t = (x - xa) / (static_cast<double>(xb) - xa);
    return ya + t * (static_cast<double>(yb) - ya);
}

// binary_search calls the comparator with the plain position on either side, which the two
// Position overloads allow.
bool CurveInterpolation::IsPosition(double x) const {
    return std::binary_search(points_.begin(), points_.end(), x, [](const auto& a, const auto& b) {
        return Position(a) < Position(b);
    });
}

// True when every curve has the first curve's row count and the same positions row by row; an
// empty list counts as aligned.
bool SamePositions(const std::vector<CurvePoints>& curves) {
    if (curves.empty()) return true;
    const std::size_t n = Rows(curves.front());
    return std::all_of(curves.begin(), curves.end(), [&](const CurvePoints& c) {
        return Rows(c) == n && std::equal(c.x.begin(), c.x.begin() + n, curves.front().x.begin());
    });
}

AlignedCurves AlignToFirst(const std::vector<CurvePoints>& curves) {
    AlignedCurves out;
    if (curves.empty()) return out;
    std::vector<CurveInterpolation> lines;
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    // low ends as the greatest lowest position and high as the least highest, so curves over 0..10
    // and 2..12 share 2..10. An empty curve sets low to infinity, and max keeps it there, so the
    // shared range then holds no point.
    for (const CurvePoints& c : curves) {
        lines.emplace_back(c.x, c.y);
        const CurveInterpolation& line = lines.back();
        out.ranges.push_back({line.Low(), line.High()});
        // A curve without a finite position covers nothing (max and min would pass its NaN).
        low = line.Empty() ? std::numeric_limits<double>::infinity() : std::max(low, line.Low());
        high = std::min(high, line.Empty() ? high : line.High());
    }
    out.shared = {low, high};
    const CurvePoints& first = curves.front();
    out.y.resize(curves.size());
    // Positions that are NaN fail both comparisons: outside, like those beyond the range.
    for (std::size_t k = 0; k < Rows(first); ++k) {
        const double x = first.x[k];
        if (!(x >= low && x <= high)) {
            ++out.pointsOutside;
            continue;
        }
        out.x.push_back(first.x[k]);
        out.y[0].push_back(first.y[k]);
        for (std::size_t c = 1; c < curves.size(); ++c) {
            out.y[c].push_back(lines[c].At(x));
            // Set once any curve lacks a point at one of the first curve's positions, even where
            // the interpolated value would be exact.
            out.interpolated = out.interpolated || !lines[c].IsPosition(x);
        }
    }
    return out;
}

std::string AlignmentNote(bool interpolated, int pointsOutside, std::string_view taken,
                          std::string_view first, std::string_view range) {
    std::string note;
    // With no interpolation and two points outside, the note reads "2 points of <first> lie
    // outside <range> and are left out."; an empty note means there is nothing to report.
    if (interpolated) note = "Piezo positions differ: " + std::string(taken) + ".";
    if (pointsOutside > 0)
        note += (note.empty() ? "" : " ") + std::to_string(pointsOutside) +
                (pointsOutside == 1 ? " point of " : " points of ") + std::string(first) +
                (pointsOutside == 1 ? " lies outside " : " lie outside ") + std::string(range) +
                (pointsOutside == 1 ? " and is left out." : " and are left out.");
    return note;
}

}  // namespace kaldex
