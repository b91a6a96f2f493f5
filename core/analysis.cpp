#include "core/analysis.h"

#include <algorithm>
#include <cmath>

#include "core/panelplot.h"

namespace kaldex {

int AnalysisPointCount(const CurveGrid& table, int col) {
    if (table.CountsByRows(col)) return FilledRows(table, col) / 2;
    if (table.IsEmpty(257, col)) return 128;
    if (!table.IsEmpty(1024, col)) return 512;
    return 256;
}

PlotStatus PlanAnalysisCurve(const CurveGrid& table, int col, PlotState& plot, AnalysisCurve& out) {
    if (col < 0 || col >= table.ColumnCount() || table.IsNotForceCurve(col))
        return PlotStatus::NoForceCurve;
    const int n = AnalysisPointCount(table, col);
    PanelCurve curve;
    if (!ReadPanelCurve(table, col, n, curve)) return PlotStatus::BadCell;
    SetPanelPlotState(curve, plot);
    SpanFlatRange(plot.PlotXMin, plot.PlotXMax);
    SpanFlatRange(plot.PlotYMin, plot.PlotYMax);
    out.pointCount = n;
    out.name = table.Marker(col);
    return PlotStatus::Ok;
}

std::string AnalysisReadout(double v) {
    return FormatPicture(v, "###0.00");
}

std::optional<double> TangentSlope(double anchorX, double anchorY, double x, double y) {
    if (x == anchorX) return {};
    return (y - anchorY) / (x - anchorX);
}

std::string TangentText(std::optional<double> slope) {
    return slope ? FormatPicture(*slope, "0.00") : std::string();
}

std::optional<double> CapturedSlopeOf(std::string_view tangentText) {
    return StrictNumber(tangentText);
}

std::optional<CapturedTangent> CaptureTangent(const std::optional<CapturedTangent>& before,
                                              std::string_view tangentText, double anchorX,
                                              double anchorY) {
    const std::optional<double> slope = CapturedSlopeOf(tangentText);
    if (!slope) return before;
    return CapturedTangent{anchorX, anchorY, *slope};
}

std::optional<float> Indentation(double anchorX, double anchorY, double slope,
                                 double zeroDeflectionLevel, double baselineX) {
    if (slope == 0 || !std::isfinite(slope)) return {};
    const float x0 = static_cast<float>(anchorX + (zeroDeflectionLevel - anchorY) / slope);
    return static_cast<float>(std::fabs(x0 - baselineX));
}

std::string IndentationText(std::optional<float> indentation) {
    return indentation ? AnalysisReadout(*indentation) : std::string(kUndefinedReadout);
}

std::string IndentationReadout(const CapturedTangent& tangent, double zeroDeflectionLevel,
                               std::string_view baselineText) {
    const std::optional<double> baseline = StrictNumber(baselineText);
    if (!baseline) return kUndefinedReadout;
    return IndentationText(Indentation(tangent.anchorX, tangent.anchorY, tangent.slope,
                                       zeroDeflectionLevel, *baseline));
}

std::optional<PlotEdges> AnalysisZoomEdges(double anchorX, double anchorY, double endX,
                                           double endY) {
    if (anchorX == endX || anchorY == endY) return {};
    return PlotEdges{std::min(anchorX, endX), std::max(anchorY, endY), std::max(anchorX, endX),
                     std::min(anchorY, endY)};
}

std::optional<std::string> IndentationCapture(std::string_view indentation) {
    if (indentation.empty() || indentation == kUndefinedReadout) return {};
    return "Indentation (nm)," + std::string(indentation);
}

std::optional<std::string> OffsetCapture(std::string_view horizontal, std::string_view vertical) {
    if (horizontal.empty() || vertical.empty()) return {};
    return "Offset(nm)," + std::string(horizontal) + "," + std::string(vertical);
}

std::optional<std::string> CoordinatesCapture(std::string_view x, std::string_view y) {
    if (x.empty() || y.empty()) return {};
    return "Coordinates (nm)," + std::string(x) + "," + std::string(y);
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
