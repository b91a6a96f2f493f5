// The composite graph's drawing: functions of a picture, the graph's state and the curve store,
// no window, so the screen, a printout and the clipboard can share them.
#pragma once

#include "core/programdata.h"
#include "graph/graphstate.h"

namespace kaldex {

namespace ui {
class PictureBox;
}

/// Plans the overlay of the composite set into plot (extents, point tables) and draws it:
/// reference lines in the resting invert mode, curves on top. False when no column holds a
/// force curve or the scale cannot be set.
bool DrawOverlay(ui::PictureBox& picture, CurveStore& store, bool retractionSet, PlotState& plot);
/// Plans and draws the single full curve of CurveTable column 0; false on a drawing error.
bool DrawFullCurve(ui::PictureBox& picture, const CurveStore& store, PlotState& plot);
/// Redraws the graph's set under the scale with top-left (x1, y1) and bottom-right (x2, y2);
/// the extents are not changed.
void ReplotZoom(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store,
                double x1, double y1, double x2, double y2);
/// Draws the average curve (column CurveCount + 1, rows 1..PointCount) in blue, without the
/// offset display's lift.
void PlotAverageCurve(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store);
/// Takes the average off: its segments again with the black pen merged inverted (white, also
/// where it crossed a curve or line), then every curve again in black with the offset display's
/// lift. Reference lines are not redrawn.
void EraseAverageCurve(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store);

/// Draws what the graph shows again under the picture's current scale, after the picture took
/// a new size: the overlay or full curve (stacked when the offset display is on, as zoomed when
/// zoomed), the average when shown and the highlighted curve.
void RedrawGraph(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store);

/// Draws list entry `entry`'s curve in red (highlighted) or black, raised by its display
/// offset, in copy mode; the picture is left in invert mode.
void DrawEntryCurve(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store,
                    int entry, bool highlighted);
/// Redraws the overlay under the current scale: stacked (curve k raised by k x OffsetStep, the
/// neutral piezo line only) or plain (reference lines, curves). The average is drawn in blue,
/// never raised, when shown.
void DrawOffsetOverlay(ui::PictureBox& picture, const GraphState& graph, const CurveStore& store,
                       bool stacked);

}  // namespace kaldex
