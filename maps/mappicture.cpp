/*
 * Draws a grid image at a whole-number scale, centred in the widget, maps pointer positions back
 * to grid cells, and turns left-button press, drag and release into hover, click and region
 * signals; the file also paints a colour scale bar and a histogram's bars. Drawn() is the one
 * source of scale and offset, and PixelAt, PixelCentre and paintEvent each divide it back out, so
 * hit-testing and drawing agree. A press stores its cell in pressed_, moves redraw region_ while
 * the button is held, and the release either emits clicked on the same cell or fixes the region
 * and emits regionMarked.
 */
#include "maps/mappicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kaldex {

MapPicture::MapPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MapPicture::SetImage(const QImage& image) {
    // A region survives a new image of the same size, so switching maps keeps the marked cells; a
    // new size drops it because its cells would no longer match.
    if (image.size() != image_.size()) region_.reset();
    image_ = image;
    update();
}

void MapPicture::ClearRegion() {
    region_.reset();
    update();
}

void MapPicture::MarkRegion(const QRect& cells) {
    // Clipped to the image, so a region wholly outside it, or any region on a null image, becomes
    // empty and is dropped below.
    region_ = cells.intersected(image_.rect());
    if (region_->isEmpty()) region_.reset();
    update();
}

QRect MapPicture::Drawn() const {
    // A null image gives an empty rectangle, which contains no point, so PixelAt then finds
    // nothing and no division by a zero width happens.
    if (image_.isNull()) return {};
    // Whole screen pixels a map pixel where they fit, so every pixel shows the same size.
    const int side = std::max(1, std::min(width() / image_.width(), height() / image_.height()));
    // Example: a 400 by 300 widget and a 64 by 32 image give side min(6, 9) = 6, a 384 by 192
    // drawing placed at (8, 54); a widget smaller than the image keeps side 1 and a negative
    // offset.
    const QSize size(side * image_.width(), side * image_.height());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

std::optional<QPoint> MapPicture::PixelAt(QPoint at) const {
    const QRect drawn = Drawn();
    if (!drawn.contains(at)) return std::nullopt;
    // Exact, since Drawn's width is side times the image width; the point returned is (column,
    // row) as (x, y).
    const int side = drawn.width() / image_.width();
    return QPoint((at.x() - drawn.left()) / side, (at.y() - drawn.top()) / side);
}

QPoint MapPicture::PixelCentre(int row, int column) const {
    const QRect drawn = Drawn();
    // The null check avoids dividing by zero; Drawn is then empty, so the result is only the cell
    // offset from the origin.
    const int side = image_.isNull() ? 1 : drawn.width() / image_.width();
    return drawn.topLeft() + QPoint(column * side + side / 2, row * side + side / 2);
}

QRect MapPicture::CellsBetween(QPoint a, QPoint b) const {
    // QRect(a, b) includes both corner cells and normalized() makes dragging up or left work;
    // pressing (5, 2) and releasing at (3, 7) gives columns 3 to 5, rows 2 to 7.
    return QRect(a, b).normalized();
}

void MapPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (image_.isNull()) return;
    const QRect drawn = Drawn();
    p.drawImage(drawn, image_);
    if (region_) {
        const int side = drawn.width() / image_.width();
        const QRect box(drawn.topLeft() + region_->topLeft() * side, region_->size() * side);
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one so the one-pixel pen stays on the region's own cells instead of
        // overlapping the next ones.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void MapPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Empty when the press is off the drawing, so such a drag never marks a region and its release
    // is ignored.
    pressed_ = PixelAt(event->position().toPoint());
}

void MapPicture::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<QPoint> at = PixelAt(event->position().toPoint());
    if (at)
        emit hovered(at->y(), at->x());
    else
        emit left();
    // The region is redrawn only while the left button is held and the pointer has left the
    // pressed cell, so jitter inside that cell stays a click; regionMarked waits for the release.
    if (pressed_ && at && (event->buttons() & Qt::LeftButton) && *at != *pressed_) {
        region_ = CellsBetween(*pressed_, *at);
        update();
    }
}

void MapPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const QPoint from = *pressed_;
    // Cleared first so a release anywhere ends the drag; a release off the picture leaves the
    // region drawn during the drag showing but emits nothing.
    pressed_.reset();
    const std::optional<QPoint> at = PixelAt(event->position().toPoint());
    if (!at) return;
    if (*at == from) {
        emit clicked(at->y(), at->x());
        return;
    }
    region_ = CellsBetween(from, *at);
    update();
    emit regionMarked(*region_);
}

void MapPicture::leaveEvent(QEvent*) {
    emit left();
}

ColourBar::ColourBar(QWidget* parent) : QWidget(parent) {
    setMinimumSize(90, 160);
}

void ColourBar::Show(const ColourRange& range, const QString& lowText, const QString& highText,
                     const QString& unit) {
    range_ = range;
    low_ = lowText;
    high_ = highText;
    unit_ = unit;
    update();
}

void ColourBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int text = fontMetrics().height();
    // A text line is kept above for the unit and below for the log-scale note; a widget too short
    // for any bar draws nothing.
    const QRect bar(4, text + 4, 18, height() - 2 * text - 8);
    if (bar.height() <= 0) return;
    for (int y = 0; y < bar.height(); ++y) {
        // Each row is sampled at its centre, top high and bottom low: with a 100-row bar, row 0
        // takes 0.995 and row 99 takes 0.005.
        const Rgb c = ScaleColour(1.0 - (y + 0.5) / bar.height());
        p.setPen(QColor(c.r, c.g, c.b));
        p.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    p.setPen(palette().windowText().color());
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    const int x = bar.right() + 6;
    p.drawText(QRect(0, 0, width(), text + 2), Qt::AlignLeft | Qt::AlignTop, unit_);
    p.drawText(QRect(x, bar.top(), width() - x, text), Qt::AlignLeft | Qt::AlignTop, high_);
    p.drawText(QRect(x, bar.bottom() - text, width() - x, text + 1),
               Qt::AlignLeft | Qt::AlignBottom, low_);
    if (range_.logarithmic)
        p.drawText(QRect(0, height() - text - 2, width(), text + 2), Qt::AlignLeft,
                   QStringLiteral("log scale"));
}

HistogramBars::HistogramBars(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 110);
}

void HistogramBars::Show(const Histogram& histogram, const QString& lowText,
                         const QString& highText) {
    histogram_ = histogram;
    low_ = lowText;
    high_ = highText;
    update();
}

void HistogramBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int text = fontMetrics().height();
    const QRect area(4, 4, width() - 8, height() - text - 10);
    if (histogram_.counts.empty() || area.height() <= 0) return;
    const int most = *std::max_element(histogram_.counts.begin(), histogram_.counts.end());
    // Fractional widths let the bars fill the area exactly whatever the bin count.
    const double barWidth = static_cast<double>(area.width()) / histogram_.counts.size();
    p.setPen(palette().windowText().color());
    p.setBrush(QColor(70, 110, 170));
    for (std::size_t i = 0; i < histogram_.counts.size(); ++i) {
        // Heights are scaled to the tallest bin, multiplying before the integer division; when
        // every count is zero, every bar has no height.
        const int h = most > 0 ? histogram_.counts[i] * area.height() / most : 0;
        p.drawRect(QRectF(area.left() + i * barWidth, area.bottom() - h, barWidth, h));
    }
    p.drawText(QRect(area.left(), area.bottom() + 4, area.width(), text + 2), Qt::AlignLeft, low_);
    p.drawText(QRect(area.left(), area.bottom() + 4, area.width(), text + 2), Qt::AlignRight,
               high_);
}

}  // namespace kaldex
