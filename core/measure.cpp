/*
 * Turns the plot tables and pointer positions of the composite graph into measurements, and
 * formats them as readouts and log text. PlotX and PlotY are indexed [column][row], and curves
 * start at row 1. PlotColumnPointCount infers how many rows a curve has, and NearestPoint,
 * NearestCurve and the relative offset read rows within that count. The integration helpers
 * convert between picture coordinates, which are raised by a curve's display offset, and the raw
 * deflections held in the tables. KindOf selects which log heading and which log line formats
 * apply.
 */
#include "core/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kaldex {

namespace {

// Reading table[col][0..lastRow] is in range only when this is true: col names a column and that
// column has an entry at index lastRow.
bool HasRows(const std::vector<std::vector<float>>& table, int col, int lastRow) {
    return col >= 0 && col < static_cast<int>(table.size()) &&
           lastRow < static_cast<int>(table[col].size());
}

// A row counts as unfilled when either table ends before it, or when both of its values are
// exactly 0.
bool RowUnfilled(const PlotState& plot, int col, int row) {
    return !HasRows(plot.PlotX, col, row) || !HasRows(plot.PlotY, col, row) ||
           (plot.PlotX[col][row] == 0 && plot.PlotY[col][row] == 0);
}

}  // namespace

double ReadoutFactor(bool forcesShown, float forceConstant) {
    return forcesShown ? static_cast<double>(forceConstant) : 1.0;
}

LineMeasure MeasureLine(double anchorX, double anchorY, double x, double y) {
    LineMeasure m;
    m.relPiezo = std::fabs(x - anchorX);
    m.relTip = std::fabs(y - anchorY);
    // The slope stays empty for a vertical drag, so the division never runs with a zero piezo
    // distance.
    if (x != anchorX) m.slope = (y - anchorY) / (x - anchorX);
    return m;
}

std::string ReadoutShown(const Readout& r, std::string_view picture) {
    // Out of range is checked first, because Shown() is empty in that state and would otherwise
    // give "".
    if (r.outOfRange) return "----";
    const std::optional<double> v = r.Shown();
    return v ? ReadoutText(*v, picture) : std::string();
}

std::string CoordinateReadout(double v) {
    return ReadoutText(v, "0.00");
}

bool BoxZooms(double anchorX, double anchorY, double endX, double endY) {
    // With half-to-even rounding, a width of 0.5 rounds to 0 and blocks the zoom, while a width of
    // 0.6 rounds to 1 and allows it. The height only needs to be positive.
    return RoundHalfEven(std::fabs(anchorX - endX)) != 0 && std::fabs(anchorY - endY) > 0;
}

PlotEdges ZoomScale(double anchorX, double anchorY, double endX, double endY) {
    return PlotEdges{anchorX, anchorY, endX, endY};
}

PlotEdges FullScale(const PlotState& plot) {
    // The corners are passed as (xmin, ymax, xmax, ymin), which follows ZoomScale's convention
    // that the first corner is the top-left one.
    return SpanFlatEdges(PlotEdges{plot.PlotXMin, plot.PlotYMax, plot.PlotXMax, plot.PlotYMin});
}

// In the full-curve display, entry 0 maps to column 1.
int EntryColumn(bool fullCurveShown, int entry) {
    return fullCurveShown ? entry + 1 : entry;
}

int PlotColumnPointCount(const PlotState& plot, int col) {
    if (!HasRows(plot.PlotX, col, 0) || !HasRows(plot.PlotY, col, 0)) return 0;
    const int rows = static_cast<int>(std::min(plot.PlotX[col].size(), plot.PlotY[col].size()));
    // Rows are probed in the order 129, 257, 513. For example, a 256-point curve has row 129
    // filled and row 257 unfilled, so it gives 256. A table with only 129 entries (indices 0..128)
    // gives 128.
    int inferred = RowUnfilled(plot, col, 129)   ? 128
                   : RowUnfilled(plot, col, 257) ? 256
                   : RowUnfilled(plot, col, 513) ? 512
                                                 : 0;
    // A long curve reaches its last filled row; points at (0, 0) on the way do not end it.
    if (inferred == 0) {
        // The walk starts at the last index and trims only trailing unfilled rows. It stops at
        // 513, which is known to be filled here, so zeros inside the curve are kept.
        inferred = rows - 1;
        while (inferred > 513 && RowUnfilled(plot, col, inferred)) --inferred;
    }
    // A table that ends earlier (a short full curve) holds no more rows than it has.
    return std::min(inferred, rows - 1);
}

std::optional<PickedPoint> NearestPoint(const PlotState& plot, int col, int pointCount, double x) {
    const int p = pointCount;
    // Row p itself must be readable in both tables.
    if (p < 1 || !HasRows(plot.PlotX, col, p) || !HasRows(plot.PlotY, col, p)) return {};
    const double first = plot.PlotX[col][1];
    const double last = plot.PlotX[col][p];
    if (first == last) return {};
    // Example: p = 128, first = 0, last = 256 and x = 100 give floor(12800 / 256) = 50, so row 50
    // is picked.
    const double t = std::floor(p * (x - first) / (last - first));
    int r = 1;  // also for a NaN pointer position
    // A t equal to p falls into the second branch and still picks row p. Negative values and
    // values below 1 keep row 1.
    if (t > p)
        r = p;
    else if (t >= 1)
        r = static_cast<int>(t);
    return PickedPoint{r, plot.PlotX[col][r], plot.PlotY[col][r]};
}

int NearestCurve(const PlotState& plot, const std::vector<int>& columns, double x, double y,
                 bool offsetDisplayOn, float offsetStep) {
    // Both parts start infinite, so the first real distance computed replaces them.
    constexpr double kFar = std::numeric_limits<double>::infinity();
    // Distances compared as (across x, then along y): a curve whose span holds x comes first.
    struct Distance {
        double dx = kFar, dy = kFar;
        // The comparison is lexicographic. Any segment that spans x has dx = 0, so it beats every
        // point that lies off x.
        bool operator<(const Distance& o) const { return dx < o.dx || (dx == o.dx && dy < o.dy); }
    };
    int best = -1;
    Distance bestDistance;
    for (const int col : columns) {
        const int n = PlotColumnPointCount(plot, col);
        if (n < 1) continue;
        const auto& xs = plot.PlotX[col];
        const auto& ys = plot.PlotY[col];
        const double lift = DisplayOffset(col, offsetDisplayOn, offsetStep);
        Distance d;
        for (int j = 1; j <= n; ++j) {
            // Each point's own distance is counted. This is what decides the result when no
            // segment of the curve spans x.
            d = std::min(d, Distance{std::fabs(xs[j] - x), std::fabs(ys[j] + lift - y)});
            // The first row has no segment ending at it. Equal x values would make t divide by
            // zero, so that segment is skipped.
            if (j == 1 || xs[j - 1] == xs[j]) continue;
            // The float values are widened to double before the division.
            const double t = (x - xs[j - 1]) / (static_cast<double>(xs[j]) - xs[j - 1]);
            // A segment counts only when x lies within its ends.
            if (t < 0 || t > 1) continue;
            const double along = ys[j - 1] + t * (static_cast<double>(ys[j]) - ys[j - 1]) + lift;
            d = std::min(d, Distance{0, std::fabs(along - y)});
        }
        // The best < 0 test takes the first column that has points, even when every distance
        // stayed infinite. That happens, for example, when the values are NaN, because std::min
        // then keeps the infinite start.
        if (d < bestDistance || best < 0) {
            best = col;
            bestDistance = d;
        }
    }
    return best;
}

float DisplayOffset(int col, bool offsetDisplayOn, float offsetStep) {
    return offsetDisplayOn ? static_cast<float>(col) * offsetStep : 0.0f;
}

float OffsetStep(double plotYMax, double zeroDeflectionLevel, int curveCount) {
    if (curveCount < 1) return 0;
    // Example: a PlotYMax of 100, a zero level of 40 and 5 curves give 60 / 6 = 10 per column.
    return static_cast<float>(std::fabs(plotYMax - zeroDeflectionLevel) / (1.2 * curveCount));
}

bool OffsetDisplayApplies(int curveCount, bool fullCurveShown) {
    return !fullCurveShown && curveCount >= 2;
}

int MarkerPosition(double pickX) {
    // Values are clamped to -32768..32767, so 40000.2 becomes 32767.
    const long long r = RoundHalfEven(pickX);
    return static_cast<int>(std::clamp<long long>(r, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

MarkerValues MarkerAt(const PickedPoint& pick, float displayOffset) {
    // The offset is subtracted so the marker keeps the curve's own deflection, not the raised
    // picture position.
    return MarkerValues{MarkerPosition(pick.x), pick.y - displayOffset};
}

std::string MarkerText(int pointX, float pointY, float forceConstant) {
    return "( " + ReadoutText(pointX, "0.00") + " nm, " +
           ReadoutText(pointY * forceConstant, "0.0000") + " nN)";
}

float BaselineDragLevel(float pointerY, float point1Y, float displayOffset) {
    // floorLevel is the first marker as the picture draws it. A pointer below that level is lifted
    // to it.
    const float floorLevel = point1Y + displayOffset;
    return floorLevel > pointerY ? floorLevel : pointerY;
}

std::optional<PickedPoint> SecondMarkerCandidate(PickedPoint candidate, double pointerX,
                                                 int point1X, float point1Y, float baselineY,
                                                 float displayOffset) {
    // When the pointer is left of the first marker, the candidate snaps to that marker's point.
    // The marker's point is raised by the offset, so it is in the same picture coordinates as the
    // candidate.
    if (point1X > pointerX) {
        candidate.x = static_cast<float>(point1X);
        candidate.y = point1Y + displayOffset;
    }
    // Writing the test as a negation also rejects a NaN y.
    if (!(baselineY > candidate.y)) return {};
    return candidate;
}

float IntegrateEnergy(const PlotState& plot, int col, int startRow, int endRow, float baselineY,
                      float displayOffset, float forceConstant) {
    if (!HasRows(plot.PlotX, col, 0) || !HasRows(plot.PlotY, col, 0)) return 0;
    const auto& xs = plot.PlotX[col];
    const auto& ys = plot.PlotY[col];
    // The end row is held to the last index of the shorter table.
    const int last = std::min(endRow, static_cast<int>(std::min(xs.size(), ys.size())) - 1);
    // Subtracting the offset moves the baseline into the curve's raw coordinates.
    const float b = baselineY - displayOffset;
    float e = 0;
    // The loop is empty when last <= start, and the sum then stays 0. A negative startRow is
    // treated as 0.
    for (int i = std::max(startRow, 0) + 1; i <= last; ++i) {
        // This is the trapezoid rule, with the absolute value taken of the sum and not of each
        // term. Example: y values of 1 and 3, b = 0, a step of 2 and k = 0.5 give a height of 2
        // and add 2.
        const float height = std::fabs((ys[i - 1] - b) + (ys[i] - b)) / 2.0f;
        e = e + height * (xs[i] - xs[i - 1]) * forceConstant;
    }
    return e;
}

std::string EnergyText(float energy) {
    return ReadoutText(energy, "##0.00");
}

namespace {

// The first trace's first deflection: the level the relative offset is measured down from.
double FirstDeflection(const PlotState& plot) {
    // The result is 0 when column 1 has no row 1.
    return HasRows(plot.PlotY, 1, 1) ? plot.PlotY[1][1] : 0.0;
}

}  // namespace

double RelativeLevel(const PlotState& plot, double baselineY) {
    return FirstDeflection(plot) - baselineY;
}

std::optional<Readout> MeasureRelativeOffset(const PlotState& plot, int pointCount, double p) {
    const int n = pointCount;
    // Column 2 must exist with an entry at row n.
    if (n < 1 || !HasRows(plot.PlotX, 2, n) || !HasRows(plot.PlotY, 2, n)) return {};
    // Example: with a PlotYMin of -60, any level below -50 is out of range.
    if (p > FirstDeflection(plot) || p < plot.PlotYMin / 1.2) return Readout::OutOfRange();
    if (p == 0) return {};
    const auto firstAtOrBelow = [&](int col) {
        int i = 1;
        while (plot.PlotY[col][i] > p && i + 1 < n) ++i;
        return i;
    };
    const int i = firstAtOrBelow(1);
    const int j = firstAtOrBelow(2);
    return Readout::Of(std::fabs(static_cast<double>(plot.PlotX[2][j]) - plot.PlotX[1][i]));
}

std::string ForceConstantText(float forceConstant) {
    return FormatPicture(forceConstant, "0.000") + " N/m";
}

std::string RelTipCaption(bool forceUnits) {
    return forceUnits ? "Rel. Tip Deflection (nN)" : "Rel. Tip Deflection (nm)";
}

MeasureKind KindOf(bool integrateMode, bool fullCurveShown) {
    if (fullCurveShown) return MeasureKind::RelativeOffset;
    return integrateMode ? MeasureKind::Integrate : MeasureKind::Linear;
}

std::string LogField(std::optional<double> v, int width) {
    const std::string text = v ? ReadoutText(*v, "####0.00") : std::string();
    // The picture is a string of width '@' characters. A negative width gives an empty picture.
    return FormatText(text, std::string(static_cast<std::size_t>(std::max(width, 0)), '@'));
}

LogReadouts LogValues(const GraphReadouts& r) {
    LogReadouts v;
    v.relTip = r.relTip.Shown();
    v.tipPiezo = r.tipPiezo.Shown();
    v.relPiezo = r.relPiezo.Shown();
    v.relPiezoOutOfRange = r.relPiezo.outOfRange;
    v.energy = r.energy;
    v.point1 = r.end1;
    v.point2 = r.end2;
    v.forceConstant = r.endForceConstant;
    return v;
}

std::optional<std::string> LogLine(MeasureKind kind, bool pullOff, bool slope,
                                   const LogReadouts& r) {
    // End-point forces are multiplied by the force constant the points were shown with.
    const auto forceText = [&](float y) { return ReadoutText(y * r.forceConstant, "0.0000"); };
    switch (kind) {
        case MeasureKind::Linear:
            // A Linear line needs relTip even when only the slope is logged.
            if (!r.relTip) return {};
            if (pullOff && slope) return LogField(r.relTip, 8) + ",  " + LogField(r.tipPiezo, 8);
            if (pullOff) return LogField(r.relTip, 8);
            if (slope) return LogField(r.tipPiezo, 8);
            return {};
        case MeasureKind::Integrate:
            if (!r.energy || !r.point1 || !r.point2) return {};
            return LogField(r.energy, 8) + " ,   " + ReadoutText(r.point1->x, "0.00") + ",   " +
                   forceText(r.point1->y) + ",   " + ReadoutText(r.point2->x, "0.00") + ",   " +
                   forceText(r.point2->y);
        case MeasureKind::RelativeOffset: {
            // A relative offset line needs both the vertical level and either a distance or the
            // out-of-range flag.
            if (!r.relTip || (!r.relPiezo && !r.relPiezoOutOfRange)) return {};
            const std::string distance =
                r.relPiezoOutOfRange ? FormatText("----", "@@@@@@@") : LogField(r.relPiezo, 7);
            return distance + " ,   " + LogField(r.relTip, 7);
        }
    }
    // This is reached only for a value outside the three enumerators.
    return {};
}

std::optional<std::string> LogHeading(MeasureKind kind, bool pullOff, bool slope,
                                      bool forceConstantEntered) {
    switch (kind) {
        case MeasureKind::RelativeOffset:
            return "Relative Curve Offset (nm)  Relative Vertical Offset (nm)";
        case MeasureKind::Integrate:
            return "Energy (aJ) Point1 (nm, nN)  Point2 (nm, nN)";
        case MeasureKind::Linear:
            break;
    }
    const std::string tip = forceConstantEntered ? "Tip Force (nN)" : "Tip Deflection (nm)";
    const std::string slopeText =
        forceConstantEntered ? "Tip / Piezo Slope (nN/nm)" : "Tip / Piezo Slope (nm/nm)";
    // When both options are set, the two headings are joined with " , ".
    if (pullOff && slope) return tip + " , " + slopeText;
    if (pullOff) return tip;
    if (slope) return slopeText;
    return {};
}

std::vector<std::string> SaveHeading(MeasureKind kind, bool pullOff, bool slope,
                                     bool forceConstantEntered, std::string_view selectedEntry) {
    switch (kind) {
        case MeasureKind::RelativeOffset:
            return {"Offset:  Piezo (nm) Tip (nm)"};
        case MeasureKind::Integrate:
            return {"Integrated Force Curve : " + std::string(selectedEntry),
                    "Energy (aJ) Point1 (nm, nN)  Point2 (nm, nN)"};
        case MeasureKind::Linear:
            break;
    }
    const std::string tip = forceConstantEntered ? "Tip Force (nN)" : "Tip Deflection (nm)";
    const std::string slopeText =
        forceConstantEntered ? "Force Curve Slope (nN/nm)" : "Force Curve Slope (nm/nm)";
    // When neither option is set, this falls through to the combined heading, whereas LogHeading
    // returns nothing in that case.
    if (pullOff && !slope) return {tip};
    if (slope && !pullOff) return {slopeText};
    return {tip + " " + slopeText};
}

DataList MeasurementLogFile(const Date& date, std::string_view directory,
                            const std::vector<std::string>& graphFiles,
                            std::vector<std::string> heading, std::vector<std::string> log) {
    DataList list;
    // The date uses the picture "yy/m/d".
    list.header = {"Measurement data : " + FormatDate(date, "yy/m/d"),
                   "Files selected : " + std::string(directory)};
    // The graph's file names follow the two fixed header lines, in the order given.
    list.header.insert(list.header.end(), graphFiles.begin(), graphFiles.end());
    list.heading = std::move(heading);
    list.rows = std::move(log);
    return list;
}

}  // namespace kaldex
