// Curves taken at another curve's piezo positions, by linear interpolation.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaldex {

/// A curve's deflection anywhere within its range of piezo positions, on the straight line
/// between the points on either side. Points whose position is not a finite number are left
/// out; of points that share a position the first counts.
class CurveInterpolation {
  public:
    CurveInterpolation(const std::vector<float>& x, const std::vector<float>& y);
    bool Empty() const { return points_.empty(); }
    /// Lowest and highest position (NaN for an empty curve).
    double Low() const;
    double High() const;
    /// The deflection at x, Low() <= x <= High(); at a point's own position its own deflection.
    double At(double x) const;
    /// Whether x is the position of one of its points.
    bool IsPosition(double x) const;

  private:
    std::vector<std::pair<float, float>> points_;  // by position
};

/// Lowest and highest piezo position of a curve, or the range several curves all cover; empty
/// when low > high (or either is NaN).
struct PositionRange {
    double low = 0, high = 0;
    bool Empty() const { return !(low <= high); }
    bool operator==(const PositionRange&) const = default;
};

/// One curve's points; x and y of equal length (the longer is cut to the shorter).
struct CurvePoints {
    const std::vector<float>& x;
    const std::vector<float>& y;
};

/// Whether every curve has exactly the first curve's positions, point for point.
bool SamePositions(const std::vector<CurvePoints>& curves);

/// Curves taken at the first curve's piezo positions.
struct AlignedCurves {
    /// The first curve's positions that every curve covers, in its own order.
    std::vector<float> x;
    /// y[c][k]: curve c's deflection at x[k]; the first curve's own deflections.
    std::vector<std::vector<double>> y;
    /// Points of the first curve outside the range every curve covers, left out of x.
    int pointsOutside = 0;
    /// Some deflection lies between two points of its curve (at none of its positions).
    bool interpolated = false;
    /// Each curve's own range of finite positions, in order, and the range all of them cover.
    std::vector<PositionRange> ranges;
    PositionRange shared;
};
/// Takes every curve at the first curve's positions within the range all of them cover.
AlignedCurves AlignToFirst(const std::vector<CurvePoints>& curves);

/// What a window says of curves taken at the first one's positions: "Piezo positions differ: "
/// + taken + "." when something was interpolated, and "12 points of " + first + " lie outside "
/// + range + " and are left out." when points were outside; empty when neither.
std::string AlignmentNote(bool interpolated, int pointsOutside, std::string_view taken,
                          std::string_view first, std::string_view range);

}  // namespace kaldex
