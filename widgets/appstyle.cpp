#include "widgets/appstyle.h"

#include <QApplication>
#include <QFocusFrame>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyleOption>
#include <QTransform>
#include <QWidget>

// Resources of a static library are registered by name, from the global namespace.
static void InitAppStyleResources() {
    Q_INIT_RESOURCE(appstyle);
}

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

AppStyle::~AppStyle() {
    delete focusFrame_;
}

void AppStyle::polish(QApplication* application) {
    QProxyStyle::polish(application);
    if (!focusChanges_)
        focusChanges_ = connect(application, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { FollowFocus(now); });
    FollowFocus(QApplication::focusWidget());
}

void AppStyle::unpolish(QApplication* application) {
    disconnect(focusChanges_);
    focusChanges_ = {};
    delete focusFrame_;
    QProxyStyle::unpolish(application);
}

void AppStyle::FollowFocus(QWidget* focus) {
    // A window (a menu, a dialog without controls) needs no ring: it is the active one.
    if (!focus || focus->isWindow()) {
        if (focusFrame_) focusFrame_->setWidget(nullptr);
        return;
    }
    // One ring for the program; it moves into the window of the control it rings.
    if (!focusFrame_) focusFrame_ = new QFocusFrame(focus);
    focusFrame_->setWidget(focus);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    if (element == CE_FocusFrame) {
        // The frame's mask leaves only the ring outside the control.
        painter->fillRect(option->rect,
                          option->palette.color(QPalette::Active, QPalette::Highlight));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const {
    if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return kFocusRingWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // Above its neighbours, which may stand close to the control; its mask keeps it off the
    // control itself.
    if (hint == SH_FocusFrame_AboveWidget) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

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

QIcon ProgramIcon() {
    // An image, not an icon, is kept: a pixmap must not outlive the application.
    static const QImage image = [] {
        InitAppStyleResources();
        // Read as PNG, told so: guessing the format, even to check it, loads every
        // image-format plugin.
        QImageReader reader(QStringLiteral(":/kaldex/kaldex.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return QIcon(QPixmap::fromImage(image));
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
