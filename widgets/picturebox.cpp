#include "widgets/picturebox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace kaldex::ui {

namespace {

// Pixels beyond the picture's edge kept when clipping, so wide pens near an edge look whole.
constexpr double kClipMargin = 8.0;
// Dashes, counted in steps along the line's longer axis.
constexpr int kDashOn = 8;
constexpr int kDashPeriod = 12;

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

int OutCode(double x, double y, double xmin, double ymin, double xmax, double ymax) {
    int c = 0;
    if (x < xmin) c |= 1;
    if (x > xmax) c |= 2;
    if (y < ymin) c |= 4;
    if (y > ymax) c |= 8;
    return c;
}

// Clips a segment to the rectangle in double precision. The new end is always computed from
// the other end, so a point far away (1e30) does not swamp the one near the rectangle.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                 double xmax, double ymax) {
    if (!Finite(x0, y0, x1, y1)) return false;
    for (int pass = 0; pass < 8; ++pass) {
        const int c0 = OutCode(x0, y0, xmin, ymin, xmax, ymax);
        const int c1 = OutCode(x1, y1, xmin, ymin, xmax, ymax);
        if ((c0 | c1) == 0) return true;
        if ((c0 & c1) != 0) return false;
        const bool first = c0 != 0;
        const int c = first ? c0 : c1;
        double& ox = first ? x0 : x1;
        double& oy = first ? y0 : y1;
        const double bx = first ? x1 : x0;
        const double by = first ? y1 : y0;
        double nx = 0, ny = 0;
        if (c & 4) {
            ny = ymin;
            nx = bx + (ox - bx) * ((ymin - by) / (oy - by));
        } else if (c & 8) {
            ny = ymax;
            nx = bx + (ox - bx) * ((ymax - by) / (oy - by));
        } else if (c & 1) {
            nx = xmin;
            ny = by + (oy - by) * ((xmin - bx) / (ox - bx));
        } else {
            nx = xmax;
            ny = by + (oy - by) * ((xmax - bx) / (ox - bx));
        }
        if (!std::isfinite(nx) || !std::isfinite(ny)) return false;
        ox = nx;
        oy = ny;
    }
    // Rounding may leave an end a hair outside after the passes; such a segment is degenerate.
    return OutCode(x0, y0, xmin, ymin, xmax, ymax) == 0 &&
           OutCode(x1, y1, xmin, ymin, xmax, ymax) == 0;
}

// Bresenham from the lesser end, so a line and its reverse cover the same pixels. Both ends
// are plotted; plot(x, y, step) gets the step index along the line.
template <typename Plot>
void TraceSegment(int x0, int y0, int x1, int y1, Plot plot) {
    if (std::tie(x1, y1) < std::tie(x0, y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int step = 0;; ++step) {
        plot(x0, y0, step);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Clips a segment given in widget pixels to the w x h picture plus margin; false when nothing
// of it is near the picture.
bool ClipToPicture(QPointF& a, QPointF& b, int w, int h, double margin) {
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (!ClipSegment(x0, y0, x1, y1, -margin, -margin, w - 1 + margin, h - 1 + margin))
        return false;
    a = QPointF(x0, y0);
    b = QPointF(x1, y1);
    return true;
}

QPoint Rounded(const QPointF& p) {
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    EnsureImage();
}

QSize PictureBox::LogicalSize() const {
    return forcedSize_.isValid() ? forcedSize_ : size();
}

double PictureBox::PixelRatio() const {
    return forcedSize_.isValid() ? 1.0 : devicePixelRatioF();
}

void PictureBox::EnsureImage() const {
    const double ratio = PixelRatio();
    const QSize logical = LogicalSize().expandedTo(QSize(0, 0));
    const QSize device(static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio)));
    if (image_.size() == device && image_.devicePixelRatio() == ratio && !image_.isNull()) return;
    if (dirty_) stale_ = true;
    dirty_ = false;
    image_ = QImage(device, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(back_);
    mask_.assign(static_cast<size_t>(device.width()) * device.height(), 0);
}

void PictureBox::RedrawIfStale() {
    EnsureImage();
    if (!stale_ || !redraw_) return;
    stale_ = false;
    redraw_();
    update();
}

QImage PictureBox::LayoutSizedImage() const {
    EnsureImage();
    if (!layoutSize_.isValid() || !redraw_ ||
        (image_.size() == layoutSize_ && image_.devicePixelRatio() == 1.0))
        return image_;
    // The picture is drawn once more at the layout's size, then its own image comes back.
    QImage own = image_;
    const bool dirty = dirty_;
    forcedSize_ = layoutSize_;
    dirty_ = false;
    EnsureImage();
    redraw_();
    QImage copy = image_;
    copy.setDevicePixelRatio(1.0);
    forcedSize_ = QSize();
    image_ = own;
    dirty_ = dirty;
    stale_ = false;
    mask_.assign(static_cast<size_t>(image_.width()) * image_.height(), 0);
    // The drawing routine may have set the scale, which placed the overlays for the copy.
    const_cast<PictureBox*>(this)->RelayoutOverlays();
    return copy;
}

void PictureBox::Cls() {
    EnsureImage();
    image_.fill(back_);
    dirty_ = false;
    update();
}

void PictureBox::SetBackColor(const QColor& c) {
    // As on the original platform, a new back colour clears the picture.
    back_ = c;
    Cls();
}

bool PictureBox::SetScale(double left, double top, double right, double bottom) {
    if (!Finite(left, top, right, bottom)) return false;
    const double w = right - left;
    const double h = bottom - top;
    if (!std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0) return false;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    RelayoutOverlays();
    return true;
}

QPointF PictureBox::ToPixel(double x, double y) const {
    const QSize s = LogicalSize();
    const double pw = std::max(0, s.width() - 1);
    const double ph = std::max(0, s.height() - 1);
    return QPointF((x - left_) / (right_ - left_) * pw, (y - top_) / (bottom_ - top_) * ph);
}

QPointF PictureBox::ToImagePixel(double x, double y) const {
    const double pw = std::max(0, image_.width() - 1);
    const double ph = std::max(0, image_.height() - 1);
    return QPointF((x - left_) / (right_ - left_) * pw, (y - top_) / (bottom_ - top_) * ph);
}

QPointF PictureBox::ToUser(const QPointF& pixel) const {
    const QSize s = LogicalSize();
    const double pw = std::max(1, s.width() - 1);
    const double ph = std::max(1, s.height() - 1);
    return QPointF(left_ + pixel.x() / pw * (right_ - left_),
                   top_ + pixel.y() / ph * (bottom_ - top_));
}

void PictureBox::MarkPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    const int i = y * image_.width() + x;
    if (mask_[static_cast<size_t>(i)]) return;
    mask_[static_cast<size_t>(i)] = 1;
    touched_.push_back(i);
}

std::optional<std::pair<QPoint, QPoint>> PictureBox::SegmentEnds(double x1, double y1, double x2,
                                                                 double y2) {
    EnsureImage();
    QPointF a = ToImagePixel(x1, y1);
    QPointF b = ToImagePixel(x2, y2);
    if (!ClipToPicture(a, b, image_.width(), image_.height(),
                       kClipMargin * image_.devicePixelRatio()))
        return std::nullopt;
    return std::pair{Rounded(a), Rounded(b)};
}

void PictureBox::MarkSegment(double x1, double y1, double x2, double y2) {
    const auto ends = SegmentEnds(x1, y1, x2, y2);
    if (!ends) return;
    const auto [p, q] = *ends;
    // Pens and dashes are sized in logical pixels, drawn in the image's own (device) pixels.
    const double ratio = image_.devicePixelRatio();
    const int w = std::clamp(static_cast<int>(std::lround(width_ * ratio)), 1, 100);
    const int dashOn = std::max(1, static_cast<int>(std::lround(kDashOn * ratio)));
    const int dashPeriod = std::max(2, static_cast<int>(std::lround(kDashPeriod * ratio)));
    const int lo = -(w - 1) / 2;
    const int hi = w / 2;
    const double r2 = (w / 2.0) * (w / 2.0);
    const bool dashed = style_ == LineStyle::Dash;
    TraceSegment(p.x(), p.y(), q.x(), q.y(), [&](int x, int y, int step) {
        if (dashed && step % dashPeriod >= dashOn) return;
        for (int dy = lo; dy <= hi; ++dy) {
            for (int dx = lo; dx <= hi; ++dx) {
                // Wide pens are round: the corners of the square stamp are left out.
                if (w >= 3 && dx * dx + dy * dy > r2) continue;
                MarkPixel(x + dx, y + dy);
            }
        }
    });
}

void PictureBox::ApplyFigure(const QColor& colour) {
    const QRgb pen = colour.rgb();
    const int w = image_.width();
    for (const int i : touched_) {
        const int y = i / w;
        QRgb& px = reinterpret_cast<QRgb*>(image_.scanLine(y))[i - y * w];
        switch (mode_) {
            case DrawMode::Copy:
                px = pen | 0xFF000000u;
                break;
            case DrawMode::Invert:
                px = (px ^ 0x00FFFFFFu) | 0xFF000000u;
                break;
            case DrawMode::MergeNotPen:
                px = px | (~pen & 0x00FFFFFFu) | 0xFF000000u;
                break;
        }
        mask_[static_cast<size_t>(i)] = 0;
    }
    if (!touched_.empty()) {
        dirty_ = true;
        update();
    }
    touched_.clear();
}

void PictureBox::Line(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, fore_);
}

void PictureBox::Line(double x1, double y1, double x2, double y2, const QColor& colour) {
    if (smooth_ && mode_ == DrawMode::Copy && style_ == LineStyle::Solid)
        SmoothSegment(x1, y1, x2, y2, colour);
    MarkSegment(x1, y1, x2, y2);
    ApplyFigure(colour);
}

void PictureBox::SmoothSegment(double x1, double y1, double x2, double y2, const QColor& colour) {
    const auto ends = SegmentEnds(x1, y1, x2, y2);
    if (!ends) return;
    // Through the centres of the pixels the exact segment starts and ends on; the painter works
    // in logical pixels.
    const auto [p, q] = *ends;
    const double ratio = image_.devicePixelRatio();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF((p.x() + 0.5) / ratio, (p.y() + 0.5) / ratio),
                     QPointF((q.x() + 0.5) / ratio, (q.y() + 0.5) / ratio));
    dirty_ = true;
}

void PictureBox::Box(double x1, double y1, double x2, double y2) {
    Box(x1, y1, x2, y2, fore_);
}

void PictureBox::Box(double x1, double y1, double x2, double y2, const QColor& colour) {
    // One figure: the corners are shared by two sides but changed once.
    MarkSegment(x1, y1, x2, y1);
    MarkSegment(x2, y1, x2, y2);
    MarkSegment(x2, y2, x1, y2);
    MarkSegment(x1, y2, x1, y1);
    ApplyFigure(colour);
}

void PictureBox::RelayoutOverlays() {
    for (QObject* child : children()) {
        if (auto* line = qobject_cast<LineOverlay*>(child)) line->Relayout();
        if (auto* image = qobject_cast<ImageOverlay*>(child)) image->Relayout();
    }
}

void PictureBox::paintEvent(QPaintEvent* e) {
    // A move to a screen of another pixel ratio gives a new image too.
    RedrawIfStale();
    QPainter painter(this);
    const double ratio = image_.devicePixelRatio();
    const QRect r = e->rect();
    const QRectF source(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
    painter.drawImage(QRectF(r), image_, source);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    EnsureImage();
    RelayoutOverlays();
    RedrawIfStale();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    const QPointF u = ToUser(e->position());
    emit MouseDown(e->button(), u.x(), u.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    const QPointF u = ToUser(e->position());
    emit MouseMove(e->buttons(), u.x(), u.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF u = ToUser(e->position());
    emit MouseUp(e->button(), u.x(), u.y());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click is reported only as the double click.
    const QPointF u = ToUser(e->position());
    emit DoubleClicked(e->button(), u.x(), u.y());
}

// ---- overlays

LineOverlay::LineOverlay(PictureBox* picture) : QWidget(picture), picture_(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Relayout();
}

void LineOverlay::SetLine(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    Relayout();
}

void LineOverlay::SetColour(const QColor& c) {
    colour_ = c;
    update();
}

void LineOverlay::Relayout() {
    QPointF a = picture_->ToPixel(x1_, y1_);
    QPointF b = picture_->ToPixel(x2_, y2_);
    if (!ClipToPicture(a, b, picture_->width(), picture_->height(), 0.0)) {
        setGeometry(QRect(-2, -2, 0, 0));
        return;
    }
    const QPoint p = Rounded(a);
    const QPoint q = Rounded(b);
    setGeometry(QRect(QPoint(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                      QPoint(std::max(p.x(), q.x()), std::max(p.y(), q.y()))));
    update();
}

void LineOverlay::paintEvent(QPaintEvent*) {
    QPointF a = picture_->ToPixel(x1_, y1_);
    QPointF b = picture_->ToPixel(x2_, y2_);
    if (!ClipToPicture(a, b, picture_->width(), picture_->height(), 0.0)) return;
    const QPoint origin = pos();
    const QPoint p = Rounded(a) - origin;
    const QPoint q = Rounded(b) - origin;
    QPainter painter(this);
    painter.setPen(colour_);
    TraceSegment(p.x(), p.y(), q.x(), q.y(), [&](int x, int y, int) { painter.drawPoint(x, y); });
}

ImageOverlay::ImageOverlay(PictureBox* picture, const QImage& image)
    : QWidget(picture), picture_(picture), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Relayout();
}

void ImageOverlay::SetAnchor(double fx, double fy) {
    anchorX_ = fx;
    anchorY_ = fy;
    Relayout();
}

void ImageOverlay::MoveTo(double x, double y) {
    x_ = x;
    y_ = y;
    Relayout();
}

void ImageOverlay::Relayout() {
    const QPointF c = picture_->ToPixel(x_, y_);
    // An image made for a high-density screen covers its size in logical pixels.
    const QSize s = (QSizeF(image_.size()) / image_.devicePixelRatio()).toSize();
    // Far-away centres are held just off the picture instead of overflowing int.
    const double lim = 2.0 * (picture_->width() + picture_->height() + s.width() + s.height());
    const double cx = std::isfinite(c.x()) ? std::clamp(c.x(), -lim, lim) : -lim;
    const double cy = std::isfinite(c.y()) ? std::clamp(c.y(), -lim, lim) : -lim;
    const int left = static_cast<int>(std::lround(cx - s.width() * anchorX_));
    const int top = static_cast<int>(std::lround(cy - s.height() * anchorY_));
    setGeometry(QRect(QPoint(left, top), s));
    update();
}

void ImageOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

}  // namespace kaldex::ui
