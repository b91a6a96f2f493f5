#include "widgets/appstyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyleOption>
#include <QTransform>
#include <QWidget>

namespace kaldex::ui {

namespace {

// Two chevrons pointing right in a square of side size, as the style's own image shows them.
QPixmap RightArrows(int size, const QColor& color) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, size / 8.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    const double unit = size / 16.0;
    for (const double left : {4.0, 8.5}) {
        const QPolygonF chevron({QPointF(left * unit, 4.5 * unit),
                                 QPointF((left + 3.5) * unit, 8 * unit),
                                 QPointF(left * unit, 11.5 * unit)});
        p.drawPolyline(chevron);
    }
    return pixmap;
}

}  // namespace

AppStyle::AppStyle() = default;

QIcon AppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                             const QWidget* widget) const {
    const bool horizontal = standardIcon == SP_ToolBarHorizontalExtensionButton;
    if (!horizontal && standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const QPalette palette = option   ? option->palette
                             : widget ? widget->palette()
                                      : QGuiApplication::palette();
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    return ExtensionArrows(horizontal ? Qt::Horizontal : Qt::Vertical, direction,
                           palette.color(QPalette::ButtonText));
}

QIcon ExtensionArrows(Qt::Orientation orientation, Qt::LayoutDirection direction,
                      const QColor& color) {
    QTransform turn;
    if (orientation == Qt::Vertical)
        turn.rotate(90);
    else if (direction == Qt::RightToLeft)
        turn.scale(-1, 1);
    QIcon icon;
    // Drawn at two sizes so that a high-density screen gets sharp arrows too.
    for (const int size : {16, 32}) icon.addPixmap(RightArrows(size, color).transformed(turn));
    return icon;
}

}  // namespace kaldex::ui
