/*
 * Draws each analysis tool's icon, antialiased, on a square pixmap. Every coordinate is a fraction
 * of the side, so the figures scale to any size. Two helpers draw the shared pieces: a line with
 * an arrowhead at each end, and a coloured baseline crossed by such an arrow.
 */
#include "analysis/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kaldex {

namespace {

// A double-headed arrow from a to b.
void DoubleArrow(QPainter& p, QPointF a, QPointF b, double head) {
    p.drawLine(a, b);
    // d is the direction from a to b, for example (0.6, 0.8) for a = (0, 0) and b = (3, 4). The
    // divisor is held at 1 or more, so equal points divide by 1 rather than 0.
    const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
    // n is d turned a quarter turn. Each head's base spreads sideways by 0.6 of the head length
    // along n.
    const QPointF n(-d.y(), d.x());
    // Each head is a triangle with its point at the tip and its base pulled back along dir,
    // towards the other end of the line.
    for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}})
        p.drawPolygon(
            QPolygonF({tip, tip + dir * head + n * head * 0.6, tip + dir * head - n * head * 0.6}));
}

// A baseline from a to b in its colour, with the arrow it is dragged along across it.
void BaselineAcross(QPainter& p, const QColor& colour, QPointF a, QPointF b) {
    p.setPen(QPen(colour, 2));
    p.drawLine(a, b);
    p.setPen(QPen(Qt::black, 1.5));
    const QPointF middle = (a + b) / 2;
    // across is b − a turned a quarter turn, so the arrow crosses the baseline at right angles and
    // spans 0.94 of its length. For the vertical baseline (.5s, .1s)–(.5s, .9s), across is (.8s,
    // 0), so the arrow runs from x = .124s to .876s and each head is .16s long.
    const QPointF across(b.y() - a.y(), a.x() - b.x());
    DoubleArrow(p, middle - across * 0.47, middle + across * 0.47,
                std::hypot(a.x() - b.x(), a.y() - b.y()) * 0.2);
}

}  // namespace

QPixmap ToolIconPicture(AnalysisToolKind tool, int side) {
    QPixmap picture(side, side);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::black);
    switch (tool) {
        case AnalysisToolKind::Cursor:
            p.drawPolygon(QPolygonF({{s * .3, s * .15},
                                     {s * .3, s * .8},
                                     {s * .45, s * .65},
                                     {s * .58, s * .88},
                                     {s * .66, s * .84},
                                     {s * .54, s * .61},
                                     {s * .74, s * .6}}));
            break;
        case AnalysisToolKind::Coordinates:
            p.drawLine(QPointF(s * .5, s * .1), QPointF(s * .5, s * .9));
            p.drawLine(QPointF(s * .1, s * .5), QPointF(s * .9, s * .5));
            // The brush is cleared so the circle around the cross is drawn as an outline only.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(s * .5, s * .5), s * .2, s * .2);
            break;
        case AnalysisToolKind::HorizontalBaseline:
            BaselineAcross(p, Qt::blue, {s * .5, s * .1}, {s * .5, s * .9});
            break;
        case AnalysisToolKind::VerticalBaseline:
            BaselineAcross(p, Qt::red, {s * .1, s * .5}, {s * .9, s * .5});
            break;
        // The braces keep curve inside this case, which C++ requires for a declaration that later
        // case labels would jump over.
        case AnalysisToolKind::Tangent: {
            QPainterPath curve(QPointF(s * .1, s * .85));
            curve.cubicTo(QPointF(s * .5, s * .85), QPointF(s * .6, s * .6),
                          QPointF(s * .9, s * .1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            p.setPen(QPen(Qt::red, 1.5));
            p.drawLine(QPointF(s * .35, s * .95), QPointF(s * .95, s * .25));
            break;
        }
        case AnalysisToolKind::Zoom:
            // The lens is filled white, then a thicker pen draws the handle.
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(s * .42, s * .42), s * .25, s * .25);
            p.setPen(QPen(Qt::black, 3));
            p.drawLine(QPointF(s * .6, s * .6), QPointF(s * .88, s * .88));
            break;
    }
    return picture;
}

}  // namespace kaldex
