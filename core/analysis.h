// Arithmetic of the full curve analysis: its plot, the tangent, the indentation and captures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capturelist.h"
#include "core/curvegrid.h"
#include "core/datalist.h"
#include "core/numtext.h"
#include "core/plotting.h"
#include "core/programdata.h"

namespace kaldex {

/// Points per trace of a two-trace column as the analysis infers them: 128 if row 257 is
/// empty, else 512 if row 1024 is filled, else 256. A column that counts by rows (a curve of
/// the newer layout): half its filled rows from row 1.
int AnalysisPointCount(const CurveGrid& table, int col);

/// What PlanAnalysisCurve found besides the plot state.
struct AnalysisCurve {
    int pointCount = 0;
    /// Row 0 of the column: the curve's full path.
    std::string name;
};
/// Plots column col of table: extents from the retraction trace (x ends x 1.2, top x 1.2,
/// bottom x 1.2 below 0 else x 0.5, a flat range widened to a unit span), the zero deflection
/// level at the retraction's last point, and PlotX/PlotY with rows 0..N and columns 0..2
/// (column 1 the retraction, column 2 the extension on the same x). Nothing in plot changes
/// unless the result is Ok.
PlotStatus PlanAnalysisCurve(const CurveGrid& table, int col, PlotState& plot, AnalysisCurve& out);

/// A readout of the analysis window (lblXpos, lblHorizontal, lblIndentation...): "###0.00".
std::string AnalysisReadout(double v);

/// Slope of a tangent dragged from (anchorX, anchorY) to (x, y); nothing for a vertical one.
std::optional<double> TangentSlope(double anchorX, double anchorY, double x, double y);
/// lblTangent: the slope "0.00", or the empty text without a slope.
std::string TangentText(std::optional<double> slope);
/// The slope a release captures: the number lblTangent shows (so rounded to two decimals);
/// nothing for an empty text, and the slope captured before stays in force.
std::optional<double> CapturedSlopeOf(std::string_view tangentText);

/// A finished tangent: where its drag began and the slope lblTangent showed at the release.
struct CapturedTangent {
    double anchorX = 0, anchorY = 0, slope = 0;
};
/// The tangent a release captures: the drag's start with the slope lblTangent shows. Without
/// a slope shown (no drag yet, a vertical one) the tangent captured before stays whole.
std::optional<CapturedTangent> CaptureTangent(const std::optional<CapturedTangent>& before,
                                              std::string_view tangentText, double anchorX,
                                              double anchorY);

/// The tangent through (anchorX, anchorY) with slope s meets the zero deflection level at
/// x0 = anchorX + (zero - anchorY) / s (in double precision, kept as single); the indentation
/// is |x0 - baselineX|. Nothing for a slope of 0, which never meets the level.
std::optional<float> Indentation(double anchorX, double anchorY, double slope,
                                 double zeroDeflectionLevel, double baselineX);
/// lblIndentation for a baseline at the x that baselineText shows: the indentation of the
/// captured tangent; "----" for a slope of 0 or a baseline text that holds no number.
std::string IndentationReadout(const CapturedTangent& tangent, double zeroDeflectionLevel,
                               std::string_view baselineText);
/// lblIndentation: the indentation "###0.00", or "----" when it is undefined.
std::string IndentationText(std::optional<float> indentation);
/// The text an undefined indentation shows.
inline constexpr const char* kUndefinedReadout = "----";

/// The scale a zoom box gives: its left and right, its top (higher y) and bottom, whichever
/// corner the drag began at. Nothing for a box without width or height (a click): the full
/// view.
std::optional<PlotEdges> AnalysisZoomEdges(double anchorX, double anchorY, double endX,
                                           double endY);

/// Capture lines, or nothing when their readouts are empty (an undefined indentation "----"
/// is refused like an empty one).
std::optional<std::string> IndentationCapture(std::string_view indentation);
std::optional<std::string> OffsetCapture(std::string_view horizontal, std::string_view vertical);
std::optional<std::string> CoordinatesCapture(std::string_view x, std::string_view y);

/// The saved captures: "Measurement data : " + date, "File : " + curve name, then the lines in
/// the data-list frame without a heading.
DataList CaptureFile(const Date& date, std::string_view curveName,
                     const std::vector<std::string>& lines);

}  // namespace kaldex
