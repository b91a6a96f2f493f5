#include "graph/tools/lineboxtool.h"

#include "core/measure.h"
#include "graph/readoutspanel.h"

namespace kaldex {

LineBoxTool::LineBoxTool(const GraphMode& mode, ui::PictureBox& picture, ReadoutsPanel& readouts,
                         std::function<void(double x, double y)> pressedAt,
                         std::function<double()> factor)
    : mode_(mode),
      readouts_(readouts),
      pressedAt_(std::move(pressedAt)),
      factor_(std::move(factor)),
      band_(&picture) {}

void LineBoxTool::Press(Qt::MouseButtons, double x, double y) {
    band_.Erase();
    anchorX_ = dragX_ = x;
    anchorY_ = dragY_ = y;
    if (pressedAt_) pressedAt_(x, y);
}

void LineBoxTool::Move(Qt::MouseButtons, double x, double y) {
    readouts_.ShowCoordinates(x, y);
    band_.SetShape(mode_.BoxMode() ? ui::RubberBand::Shape::Box : ui::RubberBand::Shape::Line);
    // The band erases its last figure before drawing the new one.
    band_.Draw(anchorX_, anchorY_, x, y);
    dragX_ = x;
    dragY_ = y;
    ShowLine(x, y);
}

void LineBoxTool::Release(Qt::MouseButtons, double x, double y) {
    endX_ = x;
    endY_ = y;
    // The figure left on the picture is the one the readouts and a zoom use.
    if (band_.Shown() && (x != dragX_ || y != dragY_)) band_.Draw(anchorX_, anchorY_, x, y);
    ShowLine(x, y);
}

void LineBoxTool::ShowLine(double x, double y) {
    readouts_.ShowLineMeasure(MeasureLine(anchorX_, anchorY_, x, y), factor_ ? factor_() : 1.0);
}

}  // namespace kaldex
