// The program's look: the platform's own style, with the few standard icons that every window
// asks for at its making drawn in code.
#pragma once

#include <QProxyStyle>

namespace kaldex::ui {

/// The platform style, except that the toolbar and menu-bar extension arrows are drawn in code:
/// the style reads them from image files, and reading an image file loads every image-format
/// plugin, which costs a start several libraries.
class AppStyle : public QProxyStyle {
  public:
    /// base: the style to follow, taken over (e.g. QApplication::style(), the one already made);
    /// none: the one QApplication would pick.
    explicit AppStyle(QStyle* base = nullptr);
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

/// The double arrow of an extension button in the given colour: pointing along the toolbar
/// (right, or left for right-to-left) when horizontal, else down.
QIcon ExtensionArrows(Qt::Orientation orientation, Qt::LayoutDirection direction,
                      const QColor& color);

}  // namespace kaldex::ui
