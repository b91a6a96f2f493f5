// Reading files on a thread of their own, with progress and Cancel.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/forcefile_writer.h"
#include "widgets/loadprogress.h"

namespace kaldex {
namespace {

// Holds a reader inside a file until opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void Wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
    }
    void Open() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    bool IsOpen() {
        const std::lock_guard lock(mutex);
        return open;
    }
};

TEST(LoadProgressTest, CancelReturnsAtOnceWhileAFileIsStillBeingRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ForceFileLayout layout;
    MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
    ASSERT_TRUE(WriteForceFile(dir.filePath(QStringLiteral("a.001")).toStdString(), layout));

    auto gate = std::make_shared<Gate>();
    const std::weak_ptr<Gate> watched = gate;
    LoadRequest request;
    request.folder = dir.path().toStdString();
    request.names = {"a.001"};
    request.options = BrowseReadOptions();
    // The reader stops inside the file, as on a disk that does not answer.
    request.options.onForceCurve = [gate] { gate->Wait(); };
    bool handedOver = false;
    request.onRead = [&handedOver](int, const LoadedCurve&) { return handedOver = true; };

    QWidget parent;
    // The user presses Cancel once the progress shows.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&parent] {
        auto* progress = parent.findChild<QProgressDialog*>(QStringLiteral("dlgLoadProgress"));
        if (progress && progress->isVisible())
            if (auto* cancel = progress->findChild<QPushButton*>()) cancel->click();
    });
    user.start(10);
    // Should the wait go on after Cancel, the reader is let go later: this test then fails
    // instead of hanging.
    QTimer::singleShot(10000, [watched] {
        if (const auto g = watched.lock()) g->Open();
    });

    const std::optional<LoadOutcome> loaded = ui::LoadWithProgress(&parent, request);
    const bool stillReading = !gate->IsOpen();
    user.stop();
    EXPECT_FALSE(loaded.has_value());
    EXPECT_TRUE(stillReading) << "Cancel waited for the file being read";
    EXPECT_FALSE(handedOver) << "a cancelled load hands nothing over";
    auto* progress = parent.findChild<QProgressDialog*>(QStringLiteral("dlgLoadProgress"));
    EXPECT_TRUE(progress == nullptr || !progress->isVisible());

    // Let go, the reader ends unseen and frees what it held.
    gate->Open();
    gate.reset();
    request.options.onForceCurve = nullptr;  // the worker's copy alone holds the gate now
    EXPECT_TRUE(QTest::qWaitFor([&watched] { return watched.expired(); }, 5000));
}

TEST(LoadProgressTest, WorkThatEndsHandsItsResultOver) {
    int result = 0;
    auto shared = std::make_shared<int>(0);
    const bool ended = ui::RunWithProgress(nullptr, 3, [shared](ui::BackgroundProgress& p) {
        for (int k = 1; k <= 3; ++k) {
            *shared += k * k;
            p.done.store(k);
        }
    });
    result = *shared;
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, 1 + 4 + 9);
    EXPECT_EQ(shared.use_count(), 1) << "the work's own copy is gone once it has ended";
}

}  // namespace
}  // namespace kaldex
