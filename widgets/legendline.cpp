/*
 * Paints a black horizontal line through the widget's vertical middle, edge to edge, in the given
 * pen style and width.
 */
#include "widgets/legendline.h"

#include <QPainter>
#include <QPen>

namespace kaldex::ui {

LegendLine::LegendLine(Qt::PenStyle style, int width, QWidget* parent)
    : QWidget(parent), style_(style), width_(width) {}

void LegendLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(Qt::black, width_, style_, Qt::FlatCap);
    p.setPen(pen);
    const int y = height() / 2;
    p.drawLine(0, y, width(), y);
}

}  // namespace kaldex::ui
