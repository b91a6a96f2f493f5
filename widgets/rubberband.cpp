/*
 * Draws a line or box on a picture in invert mode, where drawing a figure twice leaves the picture
 * as it was. The last figure and its shape are kept, so Erase and Redraw can draw it once more.
 */
#include "widgets/rubberband.h"

#include "widgets/picturebox.h"

namespace kaldex::ui {

void RubberBand::Draw(double x1, double y1, double x2, double y2) {
    Erase();
    Invert(shape_, x1, y1, x2, y2);
    shown_ = true;
    // The shape at drawing time is kept apart from shape_, which SetShape may change before Erase
    // runs.
    shownShape_ = shape_;
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

void RubberBand::Erase() {
    if (!shown_) return;
    Invert(shownShape_, x1_, y1_, x2_, y2_);
    shown_ = false;
}

void RubberBand::Redraw() {
    if (shown_) Invert(shownShape_, x1_, y1_, x2_, y2_);
}

void RubberBand::Invert(Shape shape, double x1, double y1, double x2, double y2) {
    // Mode, width and style are saved, forced to invert, 1 pixel and solid for the figure, then
    // set back.
    const auto mode = picture_->drawMode();
    const int width = picture_->drawWidth();
    const auto style = picture_->drawStyle();
    picture_->SetDrawMode(PictureBox::DrawMode::Invert);
    picture_->SetDrawWidth(1);
    picture_->SetDrawStyle(PictureBox::LineStyle::Solid);
    if (shape == Shape::Box)
        picture_->Box(x1, y1, x2, y2);
    else
        picture_->Line(x1, y1, x2, y2);
    picture_->SetDrawMode(mode);
    picture_->SetDrawWidth(width);
    picture_->SetDrawStyle(style);
}

}  // namespace kaldex::ui
