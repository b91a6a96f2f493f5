// The Line and Box tools: a rubber band from the press to the pointer, and the line measure.
#pragma once

#include <functional>

#include "graph/graphstate.h"
#include "widgets/pointertool.h"
#include "widgets/rubberband.h"

namespace kaldex {

class ReadoutsPanel;

namespace ui {
class PictureBox;
}

/// A drag draws a straight line (a rectangle with the Box tool) in invert mode, so the
/// curves are never redrawn; the figure stays after the release until the next press or a
/// tool change erases it. The readouts are the Linear measurement: relative piezo travel,
/// relative tip deflection and slope, times the factor of the curve measured on (its force
/// constant while forces are shown).
class LineBoxTool : public ui::PointerTool {
  public:
    /// pressedAt learns where each drag begins (the graph takes the curve measured on there);
    /// factor gives the readouts' factor from then on.
    LineBoxTool(const GraphMode& mode, ui::PictureBox& picture, ReadoutsPanel& readouts,
                std::function<void(double x, double y)> pressedAt, std::function<double()> factor);

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::CrossCursor; }

    /// Erases the figure shown, if any.
    void EraseFigure() { band_.Erase(); }
    /// The picture was cleared or redrawn: the figure is gone without being erased.
    void ForgetFigure() { band_.Forget(); }
    bool FigureShown() const { return band_.Shown(); }
    /// The picture was drawn again at a new size: the figure shown is drawn on it again.
    void RedrawFigure() { band_.Redraw(); }

    /// Where the current or last drag began, and where the last one ended.
    double AnchorX() const { return anchorX_; }
    double AnchorY() const { return anchorY_; }
    double EndX() const { return endX_; }
    double EndY() const { return endY_; }

  private:
    void ShowLine(double x, double y);

    const GraphMode& mode_;
    ReadoutsPanel& readouts_;
    std::function<void(double, double)> pressedAt_;
    std::function<double()> factor_;
    ui::RubberBand band_;
    double anchorX_ = 0, anchorY_ = 0;
    double dragX_ = 0, dragY_ = 0;
    double endX_ = 0, endY_ = 0;
};

}  // namespace kaldex
