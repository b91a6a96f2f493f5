#include "widgets/loadprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTimer>
#include <memory>
#include <mutex>
#include <thread>

namespace kaldex::ui {

namespace {
// Work shorter than this shows no dialog.
constexpr int kShowAfterMs = 400;
constexpr int kRefreshMs = 50;

// Shared by the worker and the window until both are done with it: a cancelled worker may
// outlive the window's wait.
struct Job {
    BackgroundProgress progress;
    std::function<void(BackgroundProgress&)> work;
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;  // the window no longer waits: nothing is posted to it
};
}  // namespace

bool RunWithProgress(QWidget* parent, int total, std::function<void(BackgroundProgress&)> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    BackgroundProgress& shared = job->progress;

    QProgressDialog progress(QStringLiteral("Reading files..."), QStringLiteral("Cancel"), 0, total,
                             parent);
    progress.setObjectName(QStringLiteral("dlgLoadProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kShowAfterMs);
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { shared.cancelled.store(true); });
    QTimer refresh;
    // cancel() as a slot sets wasCanceled without the canceled signal.
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (progress.wasCanceled())
            shared.cancelled.store(true);
        else
            progress.setValue(shared.done.load());
    });
    refresh.start(kRefreshMs);
    progress.setValue(0);

    std::thread worker([job] {
        job->work(job->progress);
        job->work = nullptr;
        const std::lock_guard lock(job->mutex);
        job->finished = true;
        // Wakes the loop below, while it waits.
        if (!job->abandoned)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    const auto finished = [&job] {
        const std::lock_guard lock(job->mutex);
        return job->finished;
    };
    while (!finished() && !shared.cancelled.load() && !progress.wasCanceled()) {
        // Until the dialog shows, a click or key waits for the work's end instead of starting
        // another command halfway through this one.
        const auto input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(input | QEventLoop::WaitForMoreEvents);
    }
    bool ended;
    {
        const std::lock_guard lock(job->mutex);
        job->abandoned = true;
        ended = job->finished;
    }
    if (ended)
        worker.join();
    else
        worker.detach();
    refresh.stop();
    progress.hide();
    return ended && !shared.cancelled.load() && !progress.wasCanceled();
}

std::optional<LoadOutcome> LoadWithProgress(QWidget* parent, const LoadRequest& request) {
    // The worker's own copy: the request's callbacks touch windows and run here afterwards.
    auto work = std::make_shared<LoadRequest>();
    work->folder = request.folder;
    work->names = request.names;
    work->options = request.options;
    auto outcome = std::make_shared<LoadOutcome>();
    const bool ended = RunWithProgress(parent, static_cast<int>(request.names.size()),
                                       [work, outcome](BackgroundProgress& p) {
                                           work->onRead = [&p](int k, const LoadedCurve&) {
                                               p.done.store(k + 1);
                                               return !p.cancelled.load();
                                           };
                                           *outcome = LoadCurveSet(*work);
                                       });
    if (!ended) return std::nullopt;
    return ReplayLoad(request, std::move(*outcome));
}

}  // namespace kaldex::ui
