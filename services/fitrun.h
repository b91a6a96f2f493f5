// Fits a list of files on worker threads and hands each result to the thread that made the run,
// in the order they finish; can be cancelled at any time.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/contact.h"

namespace kaldex {

class FitRun : public QObject {
    Q_OBJECT
  public:
    /// fitted(index, fit, curve) runs on this object's thread for each file fitted (curve
    /// empty unless curves are kept); done(cancelled) once every worker has stopped.
    using Fitted = std::function<void(int, const FileFit&, const ForceCurve&)>;
    FitRun(std::vector<std::string> paths, const FitSettings& settings, Fitted fitted,
           std::function<void(bool)> done, QObject* parent = nullptr);
    /// Cancels and waits for the workers.
    ~FitRun() override;

    /// Hands each file's curve to fitted as well (for a few files: the curves are kept until
    /// then). Before Start.
    void KeepCurves() { keepCurves_ = true; }
    /// Starts the workers: one per core (at most 8), no more than files.
    void Start();
    /// Workers take no new file; the ones being fitted still report.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    int Count() const { return static_cast<int>(paths_.size()); }

  private:
    void Work();

    const std::vector<std::string> paths_;
    const FitSettings settings_;
    Fitted fitted_;
    bool keepCurves_ = false;
    std::function<void(bool)> done_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<int> running_{0};
    std::vector<std::thread> workers_;
};

}  // namespace kaldex
