// Small habits shared by every window: status hints, modal display, the hourglass pointer.
#pragma once

#include <QString>
#include <functional>

class QAbstractItemView;
class QLabel;
class QWidget;

namespace kaldex::ui {

/// Shows hint in status while the pointer is over control and empties it when it leaves.
void SetStatusHint(QWidget* control, QLabel* status, const QString& hint);

/// Shows a window application-modal without a nested event loop; whenHidden runs once when
/// the window is next hidden (the caller's "resume after the dialog" step), inside the hide.
/// Minimising does not count. ShowModal on the same window from that callback shows it again
/// as soon as the hide is complete.
void ShowModal(QWidget* window, std::function<void()> whenHidden = {});

/// Rows wider than the list show their two ends with an ellipsis between, within the visible
/// width (names that share a long beginning stay told apart), and the whole text as a tool tip;
/// the list no longer scrolls sideways.
void ElideRowsInTheMiddle(QAbstractItemView* list);

/// The hourglass pointer for the whole screen while it lives; restored on every exit path.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    /// Restores the normal pointer early (idempotent).
    void Restore();

  private:
    bool active_ = true;
};

}  // namespace kaldex::ui
