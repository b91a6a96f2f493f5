/*
 * Builds the analysis plot from a loaded force curve and does the arithmetic and text formatting
 * behind the analysis window's readouts and captures. PlanAnalysisCurve copies the first
 * pointCount points of the positions and both traces and derives the view edges from them. The
 * tangent, indentation and zoom functions take anchor and pointer coordinates and return nothing
 * for degenerate input. The capture functions join the readout texts into lines, which CaptureFile
 * places under a date and file header.
 */
#include "core/analysis.h"

#include <algorithm>
#include <cmath>

#include "core/pointrange.h"

namespace kaldex {

PlotStatus PlanAnalysisCurve(const LoadedCurve& loaded, AnalysisPlot& out) {
    if (!loaded.isForceCurve) return PlotStatus::NoForceCurve;
    const ForceCurve& curve = loaded.curve;
    const int n = curve.pointCount;
    // Clamping to 0 keeps the size_t cast from wrapping for a negative count; n < 1 is still
    // refused just below.
    const auto points = static_cast<std::size_t>(std::max(n, 0));
    if (n < 1 || curve.positions.size() < points || curve.retract.size() < points ||
        curve.extend.size() < points)
        return PlotStatus::BadCell;

    AnalysisPlot plot;
    plot.name = loaded.path;
    plot.x.assign(curve.positions.begin(), curve.positions.begin() + n);
    plot.retract.assign(curve.retract.begin(), curve.retract.begin() + n);
    plot.extend.assign(curve.extend.begin(), curve.extend.begin() + n);
    // The retraction's first and last points set the view as the rule has it; the edges then
    // move out where a point of either trace would lie beyond them.
    const float minY = *std::min_element(plot.retract.begin(), plot.retract.end());
    PlotEdges rule;
    // With positions from 10 to 400 the rule gives left 12 and right 480; left then lies inside
    // the data, so HoldPoints moves it out to 10.
    rule.left = static_cast<double>(plot.x.front()) * 1.2;
    rule.right = static_cast<double>(plot.x.back()) * 1.2;
    rule.top = WidenTop(plot.retract.front());
    rule.bottom = WidenBottom(minY);
    PointBounds drawn;
    drawn.AddX(plot.x);
    drawn.AddY(plot.retract);
    drawn.AddY(plot.extend);
    plot.extents = SpanFlatEdges(HoldPoints(rule, drawn));
    plot.zeroDeflectionLevel = plot.retract.back();
    // out is assigned only here, so every refusal above leaves the caller's plot as it was.
    out = std::move(plot);
    return PlotStatus::Ok;
}

std::string AnalysisReadout(std::optional<double> v) {
    return v ? ReadoutText(*v, "###0.00") : std::string();
}

std::string SlopeText(std::optional<double> slope) {
    return slope ? ReadoutText(*slope, "0.00") : std::string();
}

std::string IndentationText(const std::optional<IndentationValue>& indentation) {
    if (!indentation) return {};
    return *indentation ? AnalysisReadout(**indentation) : std::string(kUndefinedReadout);
}

std::optional<double> TangentSlope(double anchorX, double anchorY, double x, double y) {
    // Equal x is a vertical drag: nothing is returned instead of dividing by zero.
    if (x == anchorX) return {};
    return (y - anchorY) / (x - anchorX);
}

std::optional<CapturedTangent> CaptureTangent(const std::optional<CapturedTangent>& before,
                                              std::optional<double> slope, double anchorX,
                                              double anchorY) {
    if (!slope) return before;
    return CapturedTangent{anchorX, anchorY, *slope};
}

IndentationValue Indentation(double anchorX, double anchorY, double slope,
                             double zeroDeflectionLevel, double baselineX) {
    // Infinite or NaN slopes are refused too. Example: anchor (50, 20), slope 2, zero level 0,
    // baseline 30 give x0 = 50 + (0 - 20) / 2 = 40 and an indentation of |40 - 30| = 10.
    if (slope == 0 || !std::isfinite(slope)) return {};
    const float x0 = static_cast<float>(anchorX + (zeroDeflectionLevel - anchorY) / slope);
    return static_cast<float>(std::fabs(x0 - baselineX));
}

std::optional<PlotEdges> AnalysisZoomEdges(double anchorX, double anchorY, double endX,
                                           double endY) {
    if (anchorX == endX || anchorY == endY) return {};
    // A drag from (100, 5) to (40, 20) gives left 40, top 20, right 100, bottom 5, the same as the
    // drag back from (40, 20).
    return PlotEdges{std::min(anchorX, endX), std::max(anchorY, endY), std::max(anchorX, endX),
                     std::min(anchorY, endY)};
}

std::optional<std::string> IndentationCapture(const std::optional<IndentationValue>& indentation) {
    // The outer empty means no indentation yet, the inner empty an undefined one; neither yields a
    // line.
    if (!indentation || !*indentation) return {};
    return "Indentation (nm)," + AnalysisReadout(**indentation);
}

std::optional<std::string> OffsetCapture(std::optional<double> horizontal,
                                         std::optional<double> vertical) {
    if (!horizontal || !vertical) return {};
    return "Offset(nm)," + AnalysisReadout(horizontal) + "," + AnalysisReadout(vertical);
}

std::optional<std::string> CoordinatesCapture(std::optional<double> x, std::optional<double> y) {
    if (!x || !y) return {};
    return "Coordinates (nm)," + AnalysisReadout(x) + "," + AnalysisReadout(y);
}

DataList CaptureFile(const Date& date, std::string_view curveName,
                     const std::vector<std::string>& lines) {
    DataList list;
    list.header = {"Measurement data : " + FormatDate(date, "yy/m/d"),
                   "File : " + std::string(curveName)};
    list.rows = lines;
    return list;
}

}  // namespace kaldex
