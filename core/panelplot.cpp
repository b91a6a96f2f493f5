/*
 * Builds the browse panels' two-trace curves, either from a grid column or from a ForceCurve, and
 * fits their plot ranges. It also copies them into a PlotState, pages through files, tracks marker
 * presses and formats the axis and readout labels. The trace order in PanelCurve is x, then y1,
 * then y2, and SetPanelRanges needs all three filled and of equal length. Labels go through
 * numtext so that each shown number matches the value the code reads back.
 */
#include "core/panelplot.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/plotting.h"
#include "core/pointrange.h"

namespace kaldex {

// The X span is 1.2 times the first and last positions. A negative minimum is pushed 20% further
// down, while a positive one is halved, so a curve that stays above zero keeps some space below
// it.
PanelRanges PanelRangesFrom(float firstX, float lastX, float firstY, float minY, float zeroLevel) {
    PanelRanges r;
    r.minX = static_cast<double>(firstX) * 1.2;
    r.maxX = static_cast<double>(lastX) * 1.2;
    r.minY = minY < 0 ? static_cast<double>(minY) * 1.2 : static_cast<double>(minY) * 0.5;
    r.maxY = static_cast<double>(firstY) * 1.2;
    r.zeroLevel = zeroLevel;
    // A flat curve is drawn on a unit span instead of being refused.
    SpanFlatRange(r.minX, r.maxX);
    SpanFlatRange(r.minY, r.maxY);
    return r;
}

namespace {
// Both callers reject n < 1 before this runs, which keeps the reads of index 0 and n - 1 within
// bounds.
void SetPanelRanges(PanelCurve& out) {
    const std::size_t n = out.x.size();
    // The first trace sets the rule's ranges; they then widen where a point of either trace
    // lies beyond them (a curve whose deflections are all negative, say).
    float minY = out.y1[0];
    for (float v : out.y1) minY = std::min(minY, v);
    PanelRanges& r = out.ranges;
    r = PanelRangesFrom(out.x[0], out.x[n - 1], out.y1[0], minY, out.y1[n - 1]);
    PointBounds drawn;
    drawn.AddX(out.x);
    drawn.AddY(out.y1);
    drawn.AddY(out.y2);
    PlotEdges edges;
    edges.left = r.minX;
    edges.right = r.maxX;
    edges.top = r.maxY;
    edges.bottom = r.minY;
    edges = SpanFlatEdges(HoldPoints(edges, drawn));
    r.minX = edges.left;
    r.maxX = edges.right;
    r.maxY = edges.top;
    r.minY = edges.bottom;
}
}  // namespace

// The column holds 2n rows. Rows 1..n give x and the first trace, and rows n+1..2n give only the
// second trace's y, because both traces share the first half's x. When this returns false, out may
// be partly overwritten.
bool ReadPanelCurve(const CurveGrid& grid, int col, int n, PanelCurve& out) {
    if (n < 1 || 2 * n > std::max(grid.LastRow(col), kLastRow)) return false;
    out.x.resize(n);
    out.y1.resize(n);
    out.y2.resize(n);
    float x = 0, y = 0;
    for (int j = 1; j <= n; ++j) {
        if (!grid.Split(j, col, x, y)) return false;
        out.x[j - 1] = x;
        out.y1[j - 1] = y;
    }
    for (int j = 1; j <= n; ++j) {
        if (!grid.Split(n + j, col, x, y)) return false;
        out.y2[j - 1] = y;
    }
    SetPanelRanges(out);
    return true;
}

// A negative pointCount counts as zero and is refused. Each value is rounded through its
// seven-digit text, so a curve built here draws the same as one read back from written text.
bool PanelCurveFrom(const ForceCurve& curve, PanelCurve& out) {
    const auto n = static_cast<std::size_t>(std::max(curve.pointCount, 0));
    if (n < 1 || curve.positions.size() < n || curve.retract.size() < n || curve.extend.size() < n)
        return false;
    out.x.resize(n);
    out.y1.resize(n);
    out.y2.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        out.x[j] = RoundThroughText(curve.positions[j]);
        out.y1[j] = RoundThroughText(curve.retract[j]);
        out.y2[j] = RoundThroughText(curve.extend[j]);
    }
    SetPanelRanges(out);
    return true;
}

void SetPanelPlotState(const PanelCurve& curve, PlotState& plot) {
    const int n = static_cast<int>(curve.x.size());
    plot.PlotXMin = curve.ranges.minX;
    plot.PlotXMax = curve.ranges.maxX;
    plot.PlotYMax = curve.ranges.maxY;
    plot.PlotYMin = curve.ranges.minY;
    plot.ZeroDeflectionLevel = curve.ranges.zeroLevel;
    // The tables are 1-based, with one row for each trace; both rows get the same x.
    plot.SizeTables(n, 2);
    for (int j = 1; j <= n; ++j) {
        plot.PlotX[1][j] = curve.x[j - 1];
        plot.PlotX[2][j] = curve.x[j - 1];
        plot.PlotY[1][j] = curve.y1[j - 1];
        plot.PlotY[2][j] = curve.y2[j - 1];
    }
}

std::string RangeLabel(double v) {
    return FormatPicture(v, "###.##");
}

// The page advances by kBrowsePanels, but it never runs past the last file: it is clamped so that
// its last panel lands on file fileCount - 1. It is clamped to 0 when there are fewer files than
// panels.
int NextPageFirst(int first, int fileCount) {
    int next = first + kBrowsePanels;
    if (next + kBrowsePanels - 1 >= fileCount - 1) next = fileCount - kBrowsePanels;
    return std::max(next, 0);
}

int PreviousPageFirst(int first, int /*fileCount*/) {
    return std::max(first - kBrowsePanels, 0);
}

int TwoTraceCount(const CurveGrid& grid, int col) {
    return FilledRows(grid, col) / 2;
}

int PageFirstFrom(int first, int fileCount) {
    if (first + kBrowsePanels - 1 > fileCount - 1) first = fileCount - kBrowsePanels;
    return std::max(first, 0);
}

int PageLastFile(int first, int fileCount) {
    return std::min(first + kBrowsePanels - 1, fileCount - 1);
}

// A second press on the panel already holding the first press completes the pair. A press on any
// other panel while one is pending starts the pair again from there.
MarkerPress PressMarker(MarkerState& m, int panel, double x) {
    if (m.pending && panel == m.panel) {
        m.x2 = static_cast<float>(x);
        m.pending = false;
        return MarkerPress::Second;
    }
    const bool restarted = m.pending;
    m.pending = true;
    m.panel = panel;
    m.x1 = static_cast<float>(x);
    return restarted ? MarkerPress::Restarted : MarkerPress::First;
}

std::string RelativeTravelText(const MarkerState& m) {
    return FormatPicture(std::fabs(static_cast<double>(m.x2) - static_cast<double>(m.x1)), "0.00");
}

std::string CoordinateText(double x, double y) {
    std::string text = "(";
    text += FormatPicture(y, "0.00");
    text += ',';
    text += FormatPicture(x, "0.00");
    text += ')';
    return text;
}

// The range value as its "###.##" label reads back, or v itself when the label does not parse.
double ShownRangeValue(double v) {
    return RangeLabelNumber(RangeLabel(v)).value_or(v);
}

std::optional<double> RangeLabelNumber(std::string_view text) {
    if (text == "." || text == "-.") return 0.0;
    return StrictNumber(text);
}

// The constant as its general text reads back in double, so 0.1f gives 0.1 rather than the float's
// binary value. A NaN's "NAN" does not parse, so the float itself is used.
double ForceConstantValue(float forceConstant) {
    return StrictNumber(GeneralText(forceConstant)).value_or(forceConstant);
}

std::string ForceUnitsLabel(double nm, float forceConstant) {
    return FormatPicture(nm * ForceConstantValue(forceConstant), "0.00");
}

std::string ForceUnitsLabelAfterLoad(double nm, float forceConstant) {
    return GeneralText(nm * ForceConstantValue(forceConstant));
}

// A zero constant gives no label rather than a division by zero.
std::optional<std::string> DeflectionUnitsLabel(double nN, float forceConstant) {
    if (forceConstant == 0) return std::nullopt;
    return GeneralText(nN / ForceConstantValue(forceConstant));
}

}  // namespace kaldex
