// Start-up: creating every window and showing the main window (the target is under 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/appcontext.h"
#include "app/form1.h"
#include "core/programdata.h"
#include "widgets/dialogs.h"

namespace {

void BM_CreateWindowsAndShowMain(benchmark::State& state) {
    for (auto _ : state) {
        kaldex::ProgramData data;
        kaldex::ui::ScriptedDialogs dialogs;
        kaldex::AppContext ctx(data, dialogs);
        kaldex::CreateWindows(ctx);
        ctx.form1->SetSourceFolder(QStringLiteral(KALDEX_SAMPLES_DIR));
        ctx.form1->show();
        QApplication::processEvents();
        state.PauseTiming();
        kaldex::DestroyWindows(ctx);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateWindowsAndShowMain)->Unit(benchmark::kMillisecond);

}  // namespace
