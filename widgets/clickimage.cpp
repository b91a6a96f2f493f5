/*
 * Makes an image that reports clicks, and paints the question-mark and page-arrow pictures such
 * images show. The press handler remembers a left press, and the release handler turns it into
 * Clicked.
 */
#include "widgets/clickimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace kaldex::ui {

ClickImage::ClickImage(const QPixmap& picture, bool bordered, QWidget* parent) : QLabel(parent) {
    setPixmap(picture);
    setAlignment(Qt::AlignCenter);
    if (bordered) setFrameStyle(QFrame::Box | QFrame::Plain);
}

void ClickImage::mousePressEvent(QMouseEvent* e) {
    // Any other button clears the flag, so a left release after a right press is no click.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void ClickImage::mouseReleaseEvent(QMouseEvent* e) {
    // A release off the image, such as after dragging away, emits nothing; the flag is cleared
    // before emitting.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->pos());
    pressed_ = false;
    e->accept();
    if (click) emit Clicked();
}

QPixmap QuestionPicture(int side) {
    QPixmap picture(side, side);
    picture.fill(Qt::yellow);
    QPainter p(&picture);
    p.setPen(Qt::black);
    // Using side - 1 keeps the one-pixel outline inside the pixmap.
    p.drawRect(0, 0, side - 1, side - 1);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(side - 4);
    p.setFont(f);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

QPixmap ArrowPicture(int width, int height, bool pointsRight) {
    QPixmap picture(width, height);
    picture.fill(Qt::lightGray);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::darkBlue);
    // For 20 by 10 the shaft runs from x 4 to 10 at y 3.5 to 6.5, and the head from y 1.5 to 8.5
    // to its tip at x 16.
    const double mid = height / 2.0;
    const double l = width * 0.2, r = width * 0.8, shaft = height * 0.15;
    const double head = width * 0.5;
    QPolygonF arrow;
    if (pointsRight) {
        arrow << QPointF(l, mid - shaft) << QPointF(head, mid - shaft)
              << QPointF(head, height * 0.15) << QPointF(r, mid) << QPointF(head, height * 0.85)
              << QPointF(head, mid + shaft) << QPointF(l, mid + shaft);
    } else {
        arrow << QPointF(r, mid - shaft) << QPointF(head, mid - shaft)
              << QPointF(head, height * 0.15) << QPointF(l, mid) << QPointF(head, height * 0.85)
              << QPointF(head, mid + shaft) << QPointF(r, mid + shaft);
    }
    p.drawPolygon(arrow);
    return picture;
}

}  // namespace kaldex::ui
