// A line or box drawn over a picture's image in invert mode, so that drawing it again erases it.
#pragma once

namespace kaldex::ui {

class PictureBox;

/// Keeps the figure it shows, with its shape, so Erase removes exactly what was drawn even
/// when the shape changed since. The picture's draw mode, width and style are restored after
/// each figure. After the picture was cleared or redrawn, call Forget (nothing to erase).
class RubberBand {
  public:
    enum class Shape { Line, Box };

    explicit RubberBand(PictureBox* picture) : picture_(picture) {}

    void SetShape(Shape s) { shape_ = s; }
    Shape shape() const { return shape_; }

    /// Erases the figure shown, if any, then draws and keeps the new one.
    void Draw(double x1, double y1, double x2, double y2);
    /// Draws the figure shown again, which restores the picture; nothing when none is shown.
    void Erase();
    /// The picture was redrawn: the figure is gone without being erased.
    void Forget() { shown_ = false; }
    /// The picture was drawn again (at a new size): the figure shown is drawn on it again.
    void Redraw();
    bool Shown() const { return shown_; }

  private:
    void Invert(Shape shape, double x1, double y1, double x2, double y2);

    PictureBox* picture_;
    Shape shape_ = Shape::Line;
    bool shown_ = false;
    Shape shownShape_ = Shape::Line;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

}  // namespace kaldex::ui
