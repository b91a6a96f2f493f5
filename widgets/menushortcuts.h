// Menu shortcuts that work whatever control of a window has the focus.
#pragma once

class QWidget;

namespace kaldex::ui {

/// A focused text box keeps keys such as Ctrl+X (cut) and Ctrl+E (end of line) for itself, so
/// the window's menu items with those shortcuts would never fire. From this call on, a key that
/// is the shortcut of an enabled action of window goes to that action, whichever control of
/// window has the focus; other keys reach the control as before.
void KeepMenuShortcuts(QWidget* window);

}  // namespace kaldex::ui
