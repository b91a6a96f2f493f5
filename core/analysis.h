// Arithmetic of the full curve analysis: its plot, the tangent, the indentation and captures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capturelist.h"
#include "core/curveset.h"
#include "core/datalist.h"
#include "core/numtext.h"
#include "core/plotting.h"

namespace kaldex {

/// One curve as the analysis draws it: both traces on the same piezo positions.
struct AnalysisPlot {
    /// The curve's full path.
    std::string name;
    /// The full view: extents from the retraction trace, widened.
    PlotEdges extents;
    /// The retraction's last deflection (nm).
    double zeroDeflectionLevel = 0;
    /// Index j - 1 holds point j: the piezo positions, the retraction and the extension (nm).
    std::vector<float> x, retract, extend;

    int PointCount() const { return static_cast<int>(x.size()); }
};

/// Plots one curve of a set: N = the curve's point count; extents from the retraction (x ends
/// x 1.2, top x 1.2, bottom x 1.2 below 0 else x 0.5), each edge moved out where a point of
/// either trace lies beyond it (HoldPoints), a flat range widened to a unit span; the zero
/// deflection level at the retraction's last point. NoForceCurve for a file that is not a force
/// curve, BadCell when a trace holds fewer than N points; out changes only when the result is
/// Ok.
PlotStatus PlanAnalysisCurve(const LoadedCurve& curve, AnalysisPlot& out);

/// An indentation: nothing when the tangent never meets the zero deflection level.
using IndentationValue = std::optional<float>;

/// What the analysis window's readouts hold, in nm (the slope in nm/nm); nothing where a
/// readout is empty.
struct AnalysisReadouts {
    /// The pointer, last moved with a tool other than the Cursor.
    std::optional<double> pointerX, pointerY;
    /// The piezo position of the horizontal baseline and the deflection of the vertical one.
    std::optional<double> horizontal, vertical;
    /// The slope of the tangent dragged last; nothing for a vertical one.
    std::optional<double> slope;
    /// Set at each baseline move once a tangent has been captured.
    std::optional<IndentationValue> indentation;
};

/// A position or offset readout: "###0.00" (three significant digits where that shows fewer
/// than two); the empty text for nothing.
std::string AnalysisReadout(std::optional<double> v);
/// The tangent's slope: "0.00" (three significant digits where that shows fewer than two);
/// the empty text without a slope.
std::string SlopeText(std::optional<double> slope);
/// The indentation: as AnalysisReadout, "----" when it is undefined, empty before the first.
std::string IndentationText(const std::optional<IndentationValue>& indentation);
/// The text an undefined indentation shows.
inline constexpr const char* kUndefinedReadout = "----";

/// Slope of a tangent dragged from (anchorX, anchorY) to (x, y); nothing for a vertical one.
std::optional<double> TangentSlope(double anchorX, double anchorY, double x, double y);

/// A finished tangent: where its drag began and the slope it had at the release.
struct CapturedTangent {
    double anchorX = 0, anchorY = 0, slope = 0;
};
/// The tangent a release captures: the drag's start with the slope of the last drag. Without
/// a slope (no drag yet, a vertical one) the tangent captured before stays whole.
std::optional<CapturedTangent> CaptureTangent(const std::optional<CapturedTangent>& before,
                                              std::optional<double> slope, double anchorX,
                                              double anchorY);

/// The tangent through (anchorX, anchorY) with slope s meets the zero deflection level at
/// x0 = anchorX + (zero - anchorY) / s (in double precision, kept as single); the indentation
/// is |x0 - baselineX|. Nothing for a slope of 0, which never meets the level.
IndentationValue Indentation(double anchorX, double anchorY, double slope,
                             double zeroDeflectionLevel, double baselineX);
/// The indentation of a captured tangent for a baseline at baselineX.
inline IndentationValue Indentation(const CapturedTangent& tangent, double zeroDeflectionLevel,
                                    double baselineX) {
    return Indentation(tangent.anchorX, tangent.anchorY, tangent.slope, zeroDeflectionLevel,
                       baselineX);
}

/// The scale a zoom box gives: its left and right, its top (higher y) and bottom, whichever
/// corner the drag began at. Nothing for a box without width or height (a click): the full
/// view.
std::optional<PlotEdges> AnalysisZoomEdges(double anchorX, double anchorY, double endX,
                                           double endY);

/// Capture lines of the values, with the readouts' texts; nothing when a value is missing (an
/// undefined indentation is refused like a missing one).
std::optional<std::string> IndentationCapture(const std::optional<IndentationValue>& indentation);
std::optional<std::string> OffsetCapture(std::optional<double> horizontal,
                                         std::optional<double> vertical);
std::optional<std::string> CoordinatesCapture(std::optional<double> x, std::optional<double> y);

/// The saved captures: "Measurement data : " + date, "File : " + curve name, then the lines in
/// the data-list frame without a heading.
DataList CaptureFile(const Date& date, std::string_view curveName,
                     const std::vector<std::string>& lines);

}  // namespace kaldex
