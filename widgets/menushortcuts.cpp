#include "widgets/menushortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kaldex::ui {

namespace {

// Watches the whole program's events, as the control with the focus may be any of the window's
// (and ones made later); it lives and dies with its window.
class MenuShortcutFilter : public QObject {
  public:
    explicit MenuShortcutFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        const auto* control = qobject_cast<QWidget*>(watched);
        if (!control || control->window() != window_) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
        for (const QAction* action : window_->findChildren<QAction*>()) {
            if (!action->isEnabled() || !action->shortcuts().contains(pressed)) continue;
            // Not taken by the control: the shortcut map gives the key to the action.
            e->ignore();
            return true;
        }
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

void KeepMenuShortcuts(QWidget* window) {
    qApp->installEventFilter(new MenuShortcutFilter(window));
}

}  // namespace kaldex::ui
