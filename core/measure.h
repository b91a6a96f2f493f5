// Arithmetic of the composite graph's tools and measurements, and the texts of its log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datalist.h"
#include "core/numtext.h"
#include "core/plotting.h"
#include "core/programdata.h"

namespace kaldex {

// ---- Line tool, coordinates and zoom ----

/// Factor of the line readouts: the force constant while forces are shown, else 1.
double ReadoutFactor(bool forcesShown, float forceConstant);

/// The line measure of a drag from (anchorX, anchorY) to (x, y), in distances: the relative
/// piezo travel |x - anchorX|, the relative tip deflection |y - anchorY| and the signed tip /
/// piezo slope (y - anchorY) / (x - anchorX), none when x equals anchorX. The two last are
/// shown times the readout factor.
struct LineMeasure {
    double relPiezo = 0, relTip = 0;
    std::optional<double> slope;
};
LineMeasure MeasureLine(double anchorX, double anchorY, double x, double y);

/// A marker's values (Point1X/Point1Y, Point2X/Point2Y): the whole-nm position and the
/// deflection without the display offset.
struct MarkerValues {
    int x = 0;
    float y = 0;
};

/// A measurement readout: empty until a measurement gives it a value, then a distance shown
/// times a scale (the force constant it is shown in, or 1); a relative offset level outside
/// the first trace gives no distance but the mark "----".
struct Readout {
    std::optional<double> distance;
    double scale = 1;
    bool outOfRange = false;

    static Readout Of(double distance, double scale = 1) { return Readout{distance, scale}; }
    static Readout OutOfRange() { return Readout{std::nullopt, 1, true}; }
    bool Empty() const { return !distance && !outOfRange; }
    /// The value shown: distance x scale; none while empty or out of range.
    std::optional<double> Shown() const {
        return distance ? std::optional<double>(*distance * scale) : std::nullopt;
    }
};
/// What a readout shows under a number picture: "" while empty, "----" out of range, else
/// ReadoutText of its value.
std::string ReadoutShown(const Readout& r, std::string_view picture);

/// The composite graph's readouts as numbers; its labels only show them.
struct GraphReadouts {
    /// The pointer's position (picture units, nm, whatever the units option says).
    std::optional<double> piezoPosition, tipDeflection;
    /// The line measure or the relative offset.
    Readout relTip, relPiezo, tipPiezo;
    /// The integrated energy (aJ) and the end points it spans, shown with endForceConstant.
    std::optional<double> energy;
    std::optional<MarkerValues> end1, end2;
    float endForceConstant = 1;

    /// The units switch: the relative tip deflection and the slope are shown times scale
    /// from now on (their distances are kept, so switching back shows the first text again).
    void Rescale(double scale) {
        relTip.scale = scale;
        tipPiezo.scale = scale;
    }
    /// Empties the integration readouts.
    void ClearIntegration() {
        energy.reset();
        end1.reset();
        end2.reset();
    }
};

/// A coordinate readout (piezo position, tip deflection): "0.00".
std::string CoordinateReadout(double v);

/// Whether the box of the last drag can be zoomed into: its width rounded to a whole number
/// (a half to the even neighbour) is not 0 and its height is above 0.
bool BoxZooms(double anchorX, double anchorY, double endX, double endY);
/// The zoomed scale: the drag's first corner is the top-left one, so a box dragged from its
/// bottom-right corner gives a view mirrored both ways.
PlotEdges ZoomScale(double anchorX, double anchorY, double endX, double endY);
/// The full view of the plot state (a flat range widened to a unit span).
PlotEdges FullScale(const PlotState& plot);

// ---- Curves, rows and the nearest point ----

/// Column of PlotX/PlotY that list entry `entry` shows: the entry itself in an overlay, entry
/// + 1 in the full-curve display (column 1 "-Ret", column 2 "-Ext").
int EntryColumn(bool fullCurveShown, int entry);

/// Point count of a plotted column: 128 if row 129 is unfilled (both tables 0 there, or past
/// the table's end), else 256 if row 257 is unfilled, else 512 if row 513 is unfilled, else
/// (a long curve) its last filled row; never more rows than the table has. A column outside
/// the tables has 0 points.
int PlotColumnPointCount(const PlotState& plot, int col);

/// A row of a plotted column and its point as the tables hold it.
struct PickedPoint {
    int row = 0;
    float x = 0, y = 0;
};
/// The row that a mouse x picks on column col of pointCount points: the floor of
/// P x (x - x(1)) / (x(P) - x(1)), held to 1..P (rows are taken as evenly spaced). Nothing
/// when the column is outside the tables or shorter than pointCount, when pointCount < 1, or
/// when its first and last piezo positions coincide (a column without points among them).
std::optional<PickedPoint> NearestPoint(const PlotState& plot, int col, int pointCount, double x);

/// The plotted curve a point (x, y) of the picture lies on or nearest to, among columns (each
/// drawn raised by its display offset): of the curves whose piezo span holds x, the one whose
/// deflection there, read along the segment across x, lies nearest y; when no span holds x,
/// the one with a point nearest in x (then in y). -1 when no column given holds points.
int NearestCurve(const PlotState& plot, const std::vector<int>& columns, double x, double y,
                 bool offsetDisplayOn, float offsetStep);

/// Display offset of column col: col x step while the offset display is on, else 0.
float DisplayOffset(int col, bool offsetDisplayOn, float offsetStep);

/// The vertical step of the offset display: |PlotYMax - ZeroDeflectionLevel| / (1.2 x
/// curveCount) in double precision, kept as single. 0 for a set without curves.
float OffsetStep(double plotYMax, double zeroDeflectionLevel, int curveCount);
/// Whether "&Offset" stacks the curves: an overlay of at least two files. In the full-curve
/// display it does nothing.
bool OffsetDisplayApplies(int curveCount, bool fullCurveShown);

// ---- Integration ----

/// A marker's whole-nm piezo position: rounded to the nearest (a half to the even neighbour)
/// and held to the 16-bit range.
int MarkerPosition(double pickX);
/// The marker values of a pick whose y carries the display offset.
MarkerValues MarkerAt(const PickedPoint& pick, float displayOffset);
/// An integration end point as shown: "( " + x "0.00" + " nm, " + y x k "0.0000" + " nN)".
std::string MarkerText(int pointX, float pointY, float forceConstant);

/// Level of a baseline dragged to pointerY (picture units): never below the first marker,
/// which the picture shows raised by the curve's display offset.
float BaselineDragLevel(float pointerY, float point1Y, float displayOffset);

/// The second marker's drag: candidate is NearestPoint's pick with the display offset added.
/// Left of the first marker (point1X > pointerX) the candidate is the first marker's point.
/// It is taken only when it lies below the baseline (baselineY > its y); otherwise nothing.
std::optional<PickedPoint> SecondMarkerCandidate(PickedPoint candidate, double pointerX,
                                                 int point1X, float point1Y, float baselineY,
                                                 float displayOffset);

/// The energy between rows startRow and endRow of column col, in single precision: the sum
/// of |(y(i-1) - b) + (y(i) - b)| / 2 x (x(i) - x(i-1)) x k over i = startRow+1..endRow, with
/// b = baselineY - displayOffset. 0 when endRow <= startRow; rows are held to the table.
float IntegrateEnergy(const PlotState& plot, int col, int startRow, int endRow, float baselineY,
                      float displayOffset, float forceConstant);
/// The energy as shown: "##0.00".
std::string EnergyText(float energy);

// ---- Relative offset (full-curve display) ----

/// The relative offset's level below the first trace's first deflection (PlotY row 1 of
/// column 1): that deflection - baselineY.
double RelativeLevel(const PlotState& plot, double baselineY);
/// The piezo distance between the traces at the level p: out of range above the first trace's
/// first deflection or below PlotYMin / 1.2; nothing (the readout keeps what it holds) at exactly 0
/// or without two traces of pointCount rows; else |x2(j) - x1(i)|, i and j the first rows of each
/// trace at or below p (at most P - 1).
std::optional<Readout> MeasureRelativeOffset(const PlotState& plot, int pointCount, double p);

// ---- Units ----

/// The force constant as shown: k "0.000" + " N/m".
std::string ForceConstantText(float forceConstant);
/// Caption of the relative tip deflection in distance or force units.
std::string RelTipCaption(bool forceUnits);

// ---- Logging ----

enum class MeasureKind { Linear, Integrate, RelativeOffset };
/// The measurement being logged: the relative offset in the full-curve display, else
/// Integrate while IntegrateMode is set, else Linear.
MeasureKind KindOf(bool integrateMode, bool fullCurveShown);

/// A number in a log field: ReadoutText "####0.00", right-aligned in `width` characters (8 for
/// F8, 7 for F7), a longer text whole; an empty readout is a field of blanks.
std::string LogField(std::optional<double> v, int width);

/// The measurement values a log line is made of, as shown (force readouts times the force
/// constant they are shown in); nothing where no measurement gave one.
struct LogReadouts {
    std::optional<double> relTip, tipPiezo, relPiezo, energy;
    /// The relative offset level lay outside the first trace ("----").
    bool relPiezoOutOfRange = false;
    /// The integration end points (whole-nm position, deflection without display offset).
    std::optional<MarkerValues> point1, point2;
    float forceConstant = 0;
};
/// The log values of the graph's readouts: the values they show, the end points with the
/// force constant they are shown with.
LogReadouts LogValues(const GraphReadouts& r);
/// The log line of the current measurement: Linear needs the relative tip deflection and an
/// option; Integrate the energy and both end points; the relative offset its level and its
/// piezo distance (or "----"). Nothing otherwise.
std::optional<std::string> LogLine(MeasureKind kind, bool pullOff, bool slope,
                                   const LogReadouts& r);
/// The heading shown above the log; nothing (keep the old one) for Linear
/// with neither option set.
std::optional<std::string> LogHeading(MeasureKind kind, bool pullOff, bool slope,
                                      bool forceConstantEntered);

// ---- Measurement log files ----

/// Heading lines of a saved log: the full-curve heading, the two Integrate lines (naming the
/// entry selected in the graph's list), or the Linear heading of the units and options.
std::vector<std::string> SaveHeading(MeasureKind kind, bool pullOff, bool slope,
                                     bool forceConstantEntered, std::string_view selectedEntry);
/// A saved log: "Measurement data : " + date, "Files selected : " + directory, the graph's
/// file names, then the heading and the log lines in the data-list frame.
DataList MeasurementLogFile(const Date& date, std::string_view directory,
                            const std::vector<std::string>& graphFiles,
                            std::vector<std::string> heading, std::vector<std::string> log);

}  // namespace kaldex
