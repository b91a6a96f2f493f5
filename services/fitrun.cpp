/*
 * Fits force files on worker threads. Each worker claims the next index from a shared atomic
 * counter and posts every result back as a queued call, so fitted_ and done_ run on this object's
 * thread. The destructor cancels the run and joins the workers.
 */
#include "services/fitrun.h"

#include <QMetaObject>
#include <algorithm>

namespace kaldex {

FitRun::FitRun(std::vector<std::string> paths, const FitSettings& settings, Fitted fitted,
               std::function<void(bool)> done, QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      settings_(settings),
      fitted_(std::move(fitted)),
      done_(std::move(done)) {}

FitRun::~FitRun() {
    cancelled_ = true;
    for (std::thread& t : workers_) t.join();
}

void FitRun::Start() {
    // hardware_concurrency may report 0; the clamp keeps one to eight threads, and never more
    // threads than files.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const auto count = static_cast<unsigned>(std::min<std::size_t>(cores, paths_.size()));
    if (count == 0) {
        QMetaObject::invokeMethod(
            this, [this] { done_(false); }, Qt::QueuedConnection);
        return;
    }
    running_ = static_cast<int>(count);
    for (unsigned t = 0; t < count; ++t) workers_.emplace_back([this] { Work(); });
}

void FitRun::Work() {
    // fetch_add hands each index to exactly one worker, and cancellation is checked before each
    // claim.
    for (std::size_t i; !cancelled_ && (i = next_.fetch_add(1)) < paths_.size();) {
        ForceCurve curve;
        FileFit fit = FitForceFile(paths_[i], settings_, keepCurves_ ? &curve : nullptr);
        // Results are handed over through the event queue; once this object is deleted the
        // queued calls are dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, i, fit = std::move(fit), curve = std::move(curve)] {
                fitted_(static_cast<int>(i), fit, curve);
            },
            Qt::QueuedConnection);
    }
    // Only the worker that brings running_ to zero posts done_, passing whether the run was
    // cancelled.
    if (--running_ == 0) {
        QMetaObject::invokeMethod(
            this, [this] { done_(cancelled_); }, Qt::QueuedConnection);
    }
}

}  // namespace kaldex
