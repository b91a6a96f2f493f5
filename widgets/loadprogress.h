// Reading a set of files without freezing the window that asked for it.
#pragma once

#include <optional>

#include "core/curveset.h"

class QWidget;

namespace kaldex::ui {

/// Reads request's files on a thread of their own while this thread's event loop runs: windows
/// repaint and timers fire. After a moment a progress dialog (modal, over parent) counts the
/// files read and offers Cancel; user input elsewhere waits until the load is over. Then the
/// request's callbacks get the files on this thread (ReplayLoad). Nothing when the user
/// cancelled: the callbacks are not called. A cancel takes effect once the file being read
/// is done.
std::optional<LoadOutcome> LoadWithProgress(QWidget* parent, const LoadRequest& request);

}  // namespace kaldex::ui
