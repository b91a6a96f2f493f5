// A picture box with a persistent image, a user scale and copy / invert / merge draw modes.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kaldex::ui {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    enum class DrawMode { Copy, Invert, MergeNotPen };
    enum class LineStyle { Solid, Dash };

    explicit PictureBox(QWidget* parent = nullptr);

    /// Clears the image to the back colour.
    void Cls();
    /// Sets the user scale by the values of the left, top, right and bottom edges. Mirrored
    /// scales are allowed (y grows upwards when top > bottom). A scale of zero width or height
    /// (or not finite) is refused: false, and the old scale stays.
    [[nodiscard]] bool SetScale(double left, double top, double right, double bottom);
    double ScaleLeft() const { return left_; }
    double ScaleTop() const { return top_; }
    double ScaleRight() const { return right_; }
    double ScaleBottom() const { return bottom_; }

    /// A straight line in user coordinates, in the fore colour or the given colour, with the
    /// current width, style and draw mode. Far-away points are clipped before drawing.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, const QColor& colour);
    /// A rectangle outline with corners (x1, y1) and (x2, y2).
    void Box(double x1, double y1, double x2, double y2);
    void Box(double x1, double y1, double x2, double y2, const QColor& colour);

    void SetDrawMode(DrawMode m) { mode_ = m; }
    DrawMode drawMode() const { return mode_; }
    /// 1, 2 or 5 pixels.
    void SetDrawWidth(int w) { width_ = w; }
    int drawWidth() const { return width_; }
    void SetDrawStyle(LineStyle s) { style_ = s; }
    LineStyle drawStyle() const { return style_; }
    /// Solid lines drawn in copy mode get soft, blended edges; the pen's own pixels stay exact,
    /// so a line drawn again in another colour still covers it. For pictures that draw their
    /// curves once on a cleared image (never erase a line by drawing over it).
    void SetSmoothLines(bool smooth) { smooth_ = smooth; }
    void SetForeColor(const QColor& c) { fore_ = c; }
    QColor foreColor() const { return fore_; }
    void SetBackColor(const QColor& c);
    QColor backColor() const { return back_; }

    /// User coordinates to widget pixels and back.
    QPointF ToPixel(double x, double y) const;
    QPointF ToUser(const QPointF& pixel) const;

    /// The persistent image (what is drawn; overlays excluded), the size of the widget in
    /// device pixels.
    const QImage& Image() const {
        EnsureImage();
        return image_;
    }

    /// The window's drawing routine: it draws the whole picture again after the picture took a
    /// new size (the image then starts blank at that size). Without one a resized picture
    /// stays blank.
    void SetRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
    /// The picture's size in the window's layout: what the clipboard and reports take.
    void SetLayoutSize(const QSize& size) { layoutSize_ = size; }
    QSize LayoutSize() const { return layoutSize_; }
    /// The image as drawn at the layout's size, one pixel per logical pixel, whatever the
    /// picture's size now (drawn again by the drawing routine when the size differs).
    QImage LayoutSizedImage() const;

    /// Places the line and image overlays again (after a scale or size change).
    void RelayoutOverlays();

  signals:
    /// Button that was pressed or released, or the buttons held during a move; user coordinates.
    void MouseDown(Qt::MouseButtons buttons, double x, double y);
    void MouseMove(Qt::MouseButtons buttons, double x, double y);
    void MouseUp(Qt::MouseButtons buttons, double x, double y);
    void DoubleClicked(Qt::MouseButtons buttons, double x, double y);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

  private:
    // A widget resized while hidden gets its resize event only when shown, so the image follows
    // the widget's size lazily; what was drawn at the current size is kept.
    void EnsureImage() const;
    // The size user coordinates map to: the widget's, or the layout's while drawing for a copy.
    QSize LogicalSize() const;
    double PixelRatio() const;
    // User coordinates to pixels of the image.
    QPointF ToImagePixel(double x, double y) const;
    // Draws the picture again if its image was replaced after something was drawn on it.
    void RedrawIfStale();
    // The image pixels a segment starts and ends on, clipped to the picture; none when the
    // segment misses it.
    std::optional<std::pair<QPoint, QPoint>> SegmentEnds(double x1, double y1, double x2,
                                                         double y2);
    void MarkSegment(double x1, double y1, double x2, double y2);
    // The anti-aliased edges of a solid copy-mode segment, drawn under its exact pixels.
    void SmoothSegment(double x1, double y1, double x2, double y2, const QColor& colour);
    void MarkPixel(int x, int y);
    void ApplyFigure(const QColor& colour);

    mutable QImage image_;
    // Something was drawn since the image was made or cleared; stale: such an image was
    // replaced by a blank one of another size, so the picture must be drawn again.
    mutable bool dirty_ = false;
    mutable bool stale_ = false;
    std::function<void()> redraw_;
    QSize layoutSize_;
    // Set while drawing at the layout's size for a copy.
    mutable QSize forcedSize_;
    // Pixels of the figure being drawn: every pixel is changed once per figure, so an inverted
    // figure drawn twice restores the image exactly.
    mutable std::vector<unsigned char> mask_;
    std::vector<int> touched_;
    double left_ = 0, top_ = 0, right_ = 1, bottom_ = 1;
    DrawMode mode_ = DrawMode::Copy;
    LineStyle style_ = LineStyle::Solid;
    int width_ = 1;
    bool smooth_ = false;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
};

/// A line control placed over a picture in user coordinates; not part of its image.
class LineOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit LineOverlay(PictureBox* picture);
    void SetLine(double x1, double y1, double x2, double y2);
    void SetColour(const QColor& c);
    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    double X2() const { return x2_; }
    double Y2() const { return y2_; }
    /// Places the control again after the picture's scale changed.
    void Relayout();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    PictureBox* picture_;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor colour_ = Qt::black;
};

/// A small image placed over a picture with its anchor (its centre unless set) at user
/// coordinates.
class ImageOverlay : public QWidget {
    Q_OBJECT
  public:
    ImageOverlay(PictureBox* picture, const QImage& image);
    /// The image's point that MoveTo places, as fractions of its width and height from its
    /// top-left corner: (0.5, 1) is the middle of its bottom edge.
    void SetAnchor(double fx, double fy);
    void MoveTo(double x, double y);
    double X() const { return x_; }
    double Y() const { return y_; }
    void Relayout();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    PictureBox* picture_;
    QImage image_;
    double x_ = 0, y_ = 0;
    double anchorX_ = 0.5, anchorY_ = 0.5;
};

}  // namespace kaldex::ui
