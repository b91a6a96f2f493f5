// Arithmetic of the browse window: panel ranges and points, paging, markers and unit labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/curvegrid.h"
#include "core/programdata.h"

namespace kaldex {

/// Panels on a browse page and files on a full page.
inline constexpr int kBrowsePanels = 6;

/// Ranges of one browse panel (nm) and the level of its zero tip deflection line.
struct PanelRanges {
    double minX = 0, maxX = 0, maxY = 0, minY = 0;
    float zeroLevel = 0;
};

/// Ranges from the first trace: x ends scaled by 1.2 whatever their sign, the top by 1.2, the
/// bottom by 1.2 when the minimum is below 0 and by 0.5 otherwise. An axis whose two ends
/// coincide (a flat curve) becomes the unit span around its value (SpanFlatRange).
PanelRanges PanelRangesFrom(float firstX, float lastX, float firstY, float minY, float zeroLevel);

/// A dashed setpoint line (deflection 0) is drawn only when the bottom lies below 0.
inline bool HasSetpointLine(const PanelRanges& r) {
    return r.minY < 0;
}

/// One panel's points: index j - 1 holds row j; y2 is the second trace (rows N+1..2N).
struct PanelCurve {
    std::vector<float> x, y1, y2;
    PanelRanges ranges;
};

/// Reads the two-trace column col (rows 1..2n) of grid and works out the panel's ranges: the
/// rule of PanelRangesFrom on its first trace, widened to hold every point of both traces
/// (HoldPoints). False when n < 1 or a cell does not hold two numbers.
bool ReadPanelCurve(const CurveGrid& grid, int col, int n, PanelCurve& out);

/// Reads both traces of a curve (its positions, retraction and extension; values as a curve
/// table holds them) and works out the panel's ranges as ReadPanelCurve does. False when the
/// curve has no points or a trace is shorter than its point count.
bool PanelCurveFrom(const ForceCurve& curve, PanelCurve& out);

/// Points per trace of a two-trace column: its filled rows from row 1 up to the first empty
/// one, halved. For 128, 256 and 512 points this is what InferTwoTraceCount gives; other
/// counts (64, say) come out as they are instead of running both traces into one curve.
int TwoTraceCount(const CurveGrid& grid, int col);

/// Leaves the panel's numbers in a plot state: extents, zero level, and point tables
/// of rows 0..N and columns 0..2 (column 1 the first trace, column 2 the second).
void SetPanelPlotState(const PanelCurve& curve, PlotState& plot);

/// A range label: the value with the picture "###.##" (0.5 -> ".5", 0 -> ".").
std::string RangeLabel(double v);

/// First file of the next page: six on, but never past the page that ends at the list's last
/// file. A list of fewer than six files has the one page 0.
int NextPageFirst(int first, int fileCount);
/// First file of the previous page: six back, never below 0.
int PreviousPageFirst(int first, int fileCount);
/// First file of a page asked to start at first: the last page always holds the list's last
/// six files, and a shorter list is one page from 0.
int PageFirstFrom(int first, int fileCount);
/// Last file of the page that starts at first (first + 5, or the list's last file).
int PageLastFile(int first, int fileCount);

/// The two piezo markers of the browse panels.
struct MarkerState {
    bool pending = false;
    int panel = 0;
    float x1 = 0, x2 = 0;
};
enum class MarkerPress {
    First,      // a first marker on a panel, no marker pending before
    Second,     // the second marker on the panel of the first: travel is known
    Restarted,  // a first marker on another panel than the pending one: travel is void
};
/// Applies a left-button press at piezo position x on panel.
MarkerPress PressMarker(MarkerState& m, int panel, double x);
/// Distance between the two markers, "0.00".
std::string RelativeTravelText(const MarkerState& m);
/// "(" + y "0.00" + "," + x "0.00" + ")": tip value first, piezo value second.
std::string CoordinateText(double x, double y);

/// The value a range label shows of v ("###.##" keeps two decimals): the number a unit
/// conversion of the label starts from.
double ShownRangeValue(double v);

/// The number a range label holds: any number, and the lone "." or "-." that "###.##" writes
/// for zero. Nothing for an empty label or other text.
std::optional<double> RangeLabelNumber(std::string_view text);
/// Force constant as it was typed (through its text form), so 12.5 nm at 0.1 N/m is 1.25 nN.
double ForceConstantValue(float forceConstant);
/// Label of a deflection converted to force by the Force Units command: "0.00".
std::string ForceUnitsLabel(double nm, float forceConstant);
/// Label of a deflection converted to force after a page load: general text form.
std::string ForceUnitsLabelAfterLoad(double nm, float forceConstant);
/// Label of a force converted back to deflection: general text form; nothing when the force
/// constant is 0.
std::optional<std::string> DeflectionUnitsLabel(double nN, float forceConstant);

}  // namespace kaldex
