// Windows laid out in twips that can be resized: anchored controls, a scroll area when the window
// is smaller than its controls need, and a size and position remembered between runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <vector>

class QScrollArea;
class QWidget;

namespace kaldex::ui {

/// The program's settings: its organisation is its name when none is set.
QSettings ProgramSettings();

/// How a control follows the client's extra width dx and height dy (negative when smaller than
/// the layout): left += moveX * dx, width += growX * dx, and the same for top and height.
struct Anchor {
    double moveX = 0, growX = 0, moveY = 0, growY = 0;

    /// The anchor of the point at fractions (fx, fy) of a control anchored so: (0, 0) is its
    /// top-left corner, (1, 1) its bottom-right. Controls placed beside a picture follow it so.
    Anchor At(double fx, double fy) const { return {moveX + fx * growX, 0, moveY + fy * growY, 0}; }
    /// A control spanning fractions fx0..fx1 of this one's width (fy0..fy1 of its height).
    Anchor Span(double fx0, double fx1, double fy0, double fy1) const {
        return {moveX + fx0 * growX, (fx1 - fx0) * growX, moveY + fy0 * growY, (fy1 - fy0) * growY};
    }
};

inline constexpr Anchor kFollowRight{1, 0, 0, 0};
inline constexpr Anchor kFollowBottom{0, 0, 1, 0};
inline constexpr Anchor kFollowBottomRight{1, 0, 1, 0};
inline constexpr Anchor kStretch{0, 1, 0, 1};
inline constexpr Anchor kStretchWidth{0, 1, 0, 0};
inline constexpr Anchor kStretchHeight{0, 0, 0, 1};

/// Attached to a window whose controls were placed on a client widget at the layout's client
/// size. The client moves into a scroll area that fills the window (below its menu bar); the
/// window opens at the layout's size unless a size was remembered, and may be resized. Controls
/// not anchored keep their place and size. A client narrower or lower than the anchored
/// controls allow keeps that least size and scrolls.
class Resizer : public QObject {
    Q_OBJECT
  public:
    /// window is a QMainWindow (client is, or becomes, its central widget) or a plain window
    /// whose child controls move onto client. The layout's client size is width x height twips.
    Resizer(QWidget* window, QWidget* client, int widthTwips, int heightTwips);

    /// Sets a control's anchor; its geometry now is its place at the layout's size.
    void Follow(QWidget* control, Anchor anchor);
    /// Pictures (controls that grow) keep at least this fraction of their layout size.
    void SetLeastFraction(double fraction);

    /// The client size below which the client scrolls.
    QSize LeastClientSize() const;
    QWidget* Client() const { return client_; }
    QScrollArea* ScrollArea() const { return scroll_; }

    /// The settings key of the window's remembered size and position.
    static QString SettingsGroup(const QWidget* window);
    /// Forgets every window's remembered size and position.
    static void ForgetAll();

    /// A rectangle of the given size at pos (when hasPos), fitted to the available area: no
    /// larger than it yet never below least (the size the window will take), and moved wholly
    /// inside it; one larger than the area starts at its top-left corner.
    static QRect FitToArea(QRect want, bool hasPos, const QRect& area, const QSize& frame,
                           const QSize& least = QSize(0, 0));

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Item {
        QPointer<QWidget> control;
        QRect layout;
        Anchor anchor;
    };
    void Arrange();
    void UpdateLeastSize();
    void Restore();
    void Remember() const;

    QWidget* window_;
    QWidget* client_;
    QScrollArea* scroll_ = nullptr;
    QSize layout_;
    std::vector<Item> items_;
    double leastFraction_ = 0.4;
    bool restored_ = false;
    // The size the window was opened at, and the one it was asked for (remembered, else the
    // layout's): a size squeezed to a screen is not the user's choice and is not remembered.
    QSize opened_;
    QSize asked_;
};

}  // namespace kaldex::ui
