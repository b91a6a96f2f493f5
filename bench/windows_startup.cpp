// Start-up: creating every window and showing the main window (the target is under 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/mainwindow.h"
#include "app/windowhub.h"
#include "core/programdata.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/dialogs.h"

namespace {

// Each iteration times building fresh data, scripted dialogs and the hub of every window, then
// showing the main window and handling its pending events.
void BM_CreateWindowsAndShowMain(benchmark::State& state) {
    for (auto _ : state) {
        kaldex::ProgramData data;
        kaldex::ui::ScriptedDialogs dialogs;
        auto hub = std::make_unique<kaldex::WindowHub>(data, dialogs);
        hub->Main()->SetSourceFolder(QStringLiteral(KALDEX_SAMPLES_DIR));
        hub->Main()->show();
        QApplication::processEvents();
        // Destroying the hub and handling the events its teardown posts is left out of the timing,
        // so each iteration starts from nothing.
        state.PauseTiming();
        hub.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateWindowsAndShowMain)->Unit(benchmark::kMillisecond);

}  // namespace
