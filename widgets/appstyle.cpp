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

// Two chevrons pointing right, in the proportions of the style's own image (16 by 10 at
// scale 1): tall and shallow, each about two pixels thick.
QPixmap RightArrows(int scale, const QColor& color) {
    QPixmap pixmap(16 * scale, 10 * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.9 * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    for (const double left : {4.2, 11.0}) {
        const QPolygonF chevron({QPointF(left, 0.6), QPointF(left + 3.4, 5.0), QPointF(left, 9.4)});
        p.drawPolyline(QTransform::fromScale(scale, scale).map(chevron));
    }
    return pixmap;
}

}  // namespace

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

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
    // Drawn at two scales so that a high-density screen gets sharp arrows too.
    for (const int scale : {1, 2}) icon.addPixmap(RightArrows(scale, color).transformed(turn));
    return icon;
}

}  // namespace kaldex::ui
