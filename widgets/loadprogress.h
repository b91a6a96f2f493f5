// Reading files without freezing the window that asked for it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "core/curveset.h"

class QWidget;

namespace kaldex::ui {

/// What background work and the window waiting for it share.
struct BackgroundProgress {
    std::atomic<int> done{0};            // steps done, as the work counts them
    std::atomic<bool> cancelled{false};  // the user cancelled: the work may stop early
};

/// Runs work on a thread of its own while this thread's event loop runs: windows repaint and
/// timers fire. After a moment a progress dialog (modal, over parent) counts the steps done of
/// total and offers Cancel; user input elsewhere waits until the work is over. True once the
/// work has ended. Cancel returns false at once, without waiting for the work: it runs on
/// (a read stuck on a slow disk, say) and ends unseen, so it must own everything it uses.
bool RunWithProgress(QWidget* parent, int total, std::function<void(BackgroundProgress&)> work);

/// Reads request's files with RunWithProgress, then hands them to the request's callbacks on
/// this thread (ReplayLoad); options.onForceCurve, a reader's hook, runs on the reading
/// thread. Nothing when the user cancelled: the callbacks are not called.
std::optional<LoadOutcome> LoadWithProgress(QWidget* parent, const LoadRequest& request);

}  // namespace kaldex::ui
