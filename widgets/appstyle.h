// The program's look: the platform's own style, with the few standard icons that every window
// asks for at its making drawn in code, a frame that shows where the keyboard focus is, and
// the program's icon.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QProxyStyle>

class QFocusFrame;

namespace kaldex::ui {

/// The platform style, except that the toolbar and menu-bar extension arrows are drawn in code:
/// the style reads them from image files, and reading an image file loads every image-format
/// plugin, which costs a start several libraries. As the application's style it also rings
/// the control that has the keyboard focus, in every window, in the highlight colour: the
/// platform style shows the focus of some controls faintly and of others not at all.
class AppStyle : public QProxyStyle {
  public:
    /// base: the style to follow, taken over (e.g. QApplication::style(), the one already made);
    /// none: the one QApplication would pick.
    explicit AppStyle(QStyle* base = nullptr);
    ~AppStyle() override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

  private:
    void FollowFocus(QWidget* focus);

    QMetaObject::Connection focusChanges_;
    QPointer<QFocusFrame> focusFrame_;
};

/// The width of the focus ring, in pixels, outside the control's edges.
inline constexpr int kFocusRingWidth = 2;

/// The program's icon (packaging/kaldex.png), which every window carries.
QIcon ProgramIcon();

/// The double arrow of an extension button in the given colour: pointing along the toolbar
/// (right, or left for right-to-left) when horizontal, else down.
QIcon ExtensionArrows(Qt::Orientation orientation, Qt::LayoutDirection direction,
                      const QColor& color);

}  // namespace kaldex::ui
