#include "widgets/loadprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

namespace kaldex::ui {

namespace {
// A load shorter than this shows no dialog.
constexpr int kShowAfterMs = 400;
constexpr int kRefreshMs = 50;
}  // namespace

std::optional<LoadOutcome> LoadWithProgress(QWidget* parent, const LoadRequest& request) {
    const int files = static_cast<int>(request.names.size());
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::atomic<int> read{0};

    LoadRequest work;
    work.folder = request.folder;
    work.names = request.names;
    work.options = request.options;
    work.onRead = [&](int k, const LoadedCurve&) {
        read.store(k + 1);
        return !cancelled.load();
    };

    QProgressDialog progress(QStringLiteral("Reading files..."), QStringLiteral("Cancel"), 0, files,
                             parent);
    progress.setObjectName(QStringLiteral("dlgLoadProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kShowAfterMs);
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled.store(true); });
    QTimer refresh;
    // cancel() as a slot sets wasCanceled without the canceled signal.
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (progress.wasCanceled())
            cancelled.store(true);
        else
            progress.setValue(read.load());
    });
    refresh.start(kRefreshMs);
    progress.setValue(0);

    LoadOutcome outcome;
    std::thread reader([&] {
        outcome = LoadCurveSet(work);
        finished.store(true);
        // Wakes the loop below.
        QMetaObject::invokeMethod(
            &refresh, [] {}, Qt::QueuedConnection);
    });
    while (!finished.load()) {
        // Until the dialog shows, a click or key waits for the load's end instead of starting
        // another command halfway through this one.
        const auto input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
    reader.join();
    refresh.stop();
    progress.hide();
    if (cancelled.load() || progress.wasCanceled()) return std::nullopt;
    return ReplayLoad(request, std::move(outcome));
}

}  // namespace kaldex::ui
