/*
 * Draws the composite graph onto a PictureBox from the graph's PlotState point tables and the
 * CurveStore, with no window of its own. DrawOverlay and DrawFullCurve plan the plot and set the
 * scale. The later routines reuse those point tables and extents without planning again: zoom,
 * redraw after a resize, the offset stack, the highlight and the average. In the point tables,
 * column k holds curve k and column CurveCount + 1 holds the average, while a full curve uses
 * columns 1 and 2. After drawing, the public routines leave the picture in invert mode, and curves
 * always go down in copy mode.
 */
#include "graph/graphdrawing.h"

#include <QColor>
#include <algorithm>

#include "core/measure.h"
#include "core/plotting.h"
#include "widgets/picturebox.h"

namespace kaldex {

namespace {

// Black is used for every force curve, blue for the average and red for the highlighted list
// entry.
const QColor kCurveColour(0, 0, 0);
const QColor kAverageColour(0, 0, 255);
const QColor kHighlightColour(255, 0, 0);

// The average holds only the rows every curve has: no more than that is drawn of its column.
int AveragePoints(const GraphState& g) {
    return static_cast<int>(g.average.meanX.size());
}

// Joins rows 1..points of the column with segments raised by lift, and row 0 is never drawn.
// points is clamped to the column's last row: with points 5 and a column of 4 entries (rows 0..3),
// only segments 1-2 and 2-3 are drawn. A points value below 2, or a column outside PlotX, draws
// nothing.
void DrawCurve(ui::PictureBox& picture, const PlotState& p, int column, int points, double lift,
               const QColor& colour) {
    if (column < 0 || column >= static_cast<int>(p.PlotX.size())) return;
    const auto& x = p.PlotX[column];
    const auto& y = p.PlotY[column];
    points = std::min(points, static_cast<int>(x.size()) - 1);
    for (int j = 2; j <= points; ++j)
        picture.Line(x[j - 1], y[j - 1] + lift, x[j], y[j] + lift, colour);
}

// The zero-deflection level is always drawn. setpoint adds a dashed line at y = 0, and the style
// goes back to solid so that later lines are not dashed.
void DrawZeroLines(ui::PictureBox& picture, const PlotState& p, bool setpoint) {
    if (setpoint) {
        picture.SetDrawStyle(ui::PictureBox::LineStyle::Dash);
        picture.Line(p.PlotXMin, 0, p.PlotXMax, 0);
        picture.SetDrawStyle(ui::PictureBox::LineStyle::Solid);
    }
    picture.Line(p.PlotXMin, p.ZeroDeflectionLevel, p.PlotXMax, p.ZeroDeflectionLevel);
}

// The neutral line spans the whole y extent. The width returns to 1 so that curves drawn
// afterwards stay one pixel wide.
void DrawNeutralLine(ui::PictureBox& picture, const PlotState& p) {
    picture.SetDrawWidth(2);
    picture.Line(p.NeutralPiezoPosition, p.PlotYMin, p.NeutralPiezoPosition, p.PlotYMax);
    picture.SetDrawWidth(1);
}

}  // namespace

bool DrawOverlay(ui::PictureBox& picture, CurveStore& store, bool retractionSet, PlotState& plot) {
    // p aliases plot, so once PlanOverlay has filled plot, p reads the new extents.
    const PlotState& p = plot;
    // Clearing before planning leaves the picture blank when the plan fails.
    picture.Cls();
    if (PlanOverlay(store, retractionSet, plot) != PlotStatus::Ok) return false;
    picture.Cls();
    // The top-left corner is (XMin, YMax) and the bottom-right is (XMax, YMin), so y grows upward
    // on screen.
    if (!picture.SetScale(p.PlotXMin, p.PlotYMax, p.PlotXMax, p.PlotYMin)) return false;

    // Reference lines in the resting invert mode, curves on top in copy mode.
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    // The dashed y = 0 line appears only when the extents reach below zero, and the neutral line
    // appears only for a retraction set.
    DrawZeroLines(picture, p, p.PlotYMin < 0);
    if (retractionSet) DrawNeutralLine(picture, p);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    // Each force curve is drawn by its own point count and unlifted; files that are not force
    // curves are skipped.
    for (int k = 0; k < store.CurveCount; ++k) {
        if (store.CurveTable.IsNotForceCurve(k)) continue;
        DrawCurve(picture, p, k, CurvePointCount(store.CurveTable, k), 0, kCurveColour);
    }
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    return true;
}

// Follows the same order as DrawOverlay, but both traces run store.PointCount rows and no neutral
// line is drawn.
bool DrawFullCurve(ui::PictureBox& picture, const CurveStore& store, PlotState& plot) {
    const PlotState& p = plot;
    picture.Cls();
    if (PlanFullCurve(store, plot) != PlotStatus::Ok) return false;
    picture.Cls();
    if (!picture.SetScale(p.PlotXMin, p.PlotYMax, p.PlotXMax, p.PlotYMin)) return false;

    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    DrawZeroLines(picture, p, p.PlotYMin < 0);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    const int n = store.PointCount;
    DrawCurve(picture, p, 1, n, 0, kCurveColour);
    DrawCurve(picture, p, 2, n, 0, kCurveColour);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    return true;
}

void ReplotZoom(ui::PictureBox& picture, const GraphState& g, const CurveStore& store, double x1,
                double y1, double x2, double y2) {
    const PlotState& p = g.plot;
    picture.Cls();
    // A degenerate box keeps the old scale; the zoom offers none.
    (void)picture.SetScale(x1, y1, x2, y2);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    // The full curve's row count is taken from the length of PlotX column 0.
    if (g.mode.fullCurve) {
        // The point tables hold the full curve's two traces, not the composite set.
        const int n = p.PlotX.empty() ? 0 : static_cast<int>(p.PlotX[0].size()) - 1;
        DrawCurve(picture, p, 1, n, 0, kCurveColour);
        DrawCurve(picture, p, 2, n, 0, kCurveColour);
    } else {
        for (int k = 0; k < store.CurveCount; ++k) {
            if (store.CurveTable.IsNotForceCurve(k)) continue;
            // With the offset display on, curve k is raised by k × OffsetStep: with a step of 0.5,
            // curve 3 sits 1.5 higher. The average is never raised.
            const double lift = g.mode.offsetDisplay ? k * g.flags.OffsetStep : 0.0;
            DrawCurve(picture, p, k, CurvePointCount(store.CurveTable, k), lift, kCurveColour);
        }
        if (g.flags.AverageShown)
            DrawCurve(picture, p, store.CurveCount + 1, AveragePoints(g), 0, kAverageColour);
    }
    // Reference lines go over the curves in copy mode. The dashed y = 0 line is drawn whatever the
    // extents, but neither zero line is drawn while the curves are stacked. The neutral line is
    // drawn in every case, the full curve included.
    if (!g.mode.offsetDisplay) DrawZeroLines(picture, p, true);
    DrawNeutralLine(picture, p);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

// Chooses a path by mode, checking zoom first. A zoomed graph reuses the picture's current scale
// as its box, and a stacked overlay goes to DrawOffsetOverlay. Otherwise the first drawing is
// repeated, with the average added when it is shown. The highlight comes last so that it lies over
// everything.
void RedrawGraph(ui::PictureBox& picture, const GraphState& g, const CurveStore& store) {
    const PlotState& p = g.plot;
    const GraphMode& m = g.mode;
    // Empty point tables mean nothing has been planned yet, so the picture is only cleared.
    if (p.PlotX.empty()) {
        picture.Cls();
        return;
    }
    if (m.zoomed) {
        ReplotZoom(picture, g, store, picture.ScaleLeft(), picture.ScaleTop(), picture.ScaleRight(),
                   picture.ScaleBottom());
    } else if (m.offsetDisplay && !m.fullCurve) {
        DrawOffsetOverlay(picture, g, store, true);
    } else {
        // As the overlay or the full curve was first drawn: reference lines in invert mode.
        picture.Cls();
        picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
        DrawZeroLines(picture, p, p.PlotYMin < 0);
        if (g.flags.RetractionSet && !m.fullCurve) DrawNeutralLine(picture, p);
        picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
        if (m.fullCurve) {
            DrawCurve(picture, p, 1, store.PointCount, 0, kCurveColour);
            DrawCurve(picture, p, 2, store.PointCount, 0, kCurveColour);
        } else {
            for (int k = 0; k < store.CurveCount; ++k) {
                if (store.CurveTable.IsNotForceCurve(k)) continue;
                DrawCurve(picture, p, k, CurvePointCount(store.CurveTable, k), 0, kCurveColour);
            }
            if (g.flags.AverageShown)
                DrawCurve(picture, p, store.CurveCount + 1, AveragePoints(g), 0, kAverageColour);
        }
        picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    }
    if (m.curveHighlighted) DrawEntryCurve(picture, g, store, m.highlighted, true);
}

// EntryColumn maps the list entry to its point-table column. The curve is drawn for
// PlotColumnPointCount rows, raised by the same DisplayOffset the stacked overlay uses, so a red
// or black redraw follows the curve's displayed path.
void DrawEntryCurve(ui::PictureBox& picture, const GraphState& g, const CurveStore& store,
                    int entry, bool highlighted) {
    const PlotState& p = g.plot;
    const bool full = g.mode.fullCurve;
    const int column = EntryColumn(full, entry);
    // A file that is not a force curve has an empty column: nothing to draw.
    if (!full && store.CurveTable.IsNotForceCurve(column)) return;
    const float lift =
        full ? 0.0f
             : DisplayOffset(column, g.mode.offsetDisplay, static_cast<float>(g.flags.OffsetStep));
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    DrawCurve(picture, p, column, PlotColumnPointCount(p, column), lift,
              highlighted ? kHighlightColour : kCurveColour);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

// In the plain form, the zero lines and the neutral line come first and the curves are unlifted.
// In the stacked form, the zero lines are left out and the neutral line is drawn after the curves.
void DrawOffsetOverlay(ui::PictureBox& picture, const GraphState& g, const CurveStore& store,
                       bool stacked) {
    const PlotState& p = g.plot;
    picture.Cls();
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    if (!stacked) {
        DrawZeroLines(picture, p, p.PlotYMin < 0);
        DrawNeutralLine(picture, p);
    }
    for (int k = 0; k < store.CurveCount; ++k) {
        // A skipped file's column is empty and draws nothing.
        if (store.CurveTable.IsNotForceCurve(k)) continue;
        const float lift =
            stacked ? DisplayOffset(k, true, static_cast<float>(g.flags.OffsetStep)) : 0.0f;
        DrawCurve(picture, p, k, PlotColumnPointCount(p, k), lift, kCurveColour);
    }
    if (g.flags.AverageShown)
        DrawCurve(picture, p, store.CurveCount + 1, AveragePoints(g), 0, kAverageColour);
    if (stacked) DrawNeutralLine(picture, p);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

}  // namespace kaldex

namespace kaldex {

// Copy mode puts the blue average over the black curves.
void PlotAverageCurve(ui::PictureBox& picture, const GraphState& g, const CurveStore& store) {
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    DrawCurve(picture, g.plot, store.CurveCount + 1, AveragePoints(g), 0, kAverageColour);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

// Erasing retraces exactly the average's segments: the same column, the same AveragePoints row
// count and no lift. The curves are then redrawn to repaint the pixels the erase whitened where
// they crossed the average.
void EraseAverageCurve(ui::PictureBox& picture, const GraphState& g, const CurveStore& store) {
    const PlotState& p = g.plot;
    picture.SetDrawMode(ui::PictureBox::DrawMode::MergeNotPen);
    DrawCurve(picture, p, store.CurveCount + 1, AveragePoints(g), 0, picture.foreColor());
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    for (int k = 0; k < store.CurveCount; ++k) {
        if (store.CurveTable.IsNotForceCurve(k)) continue;
        const double lift = g.mode.offsetDisplay ? k * g.flags.OffsetStep : 0.0;
        DrawCurve(picture, p, k, CurvePointCount(store.CurveTable, k), lift, kCurveColour);
    }
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

}  // namespace kaldex
