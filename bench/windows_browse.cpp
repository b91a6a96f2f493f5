// A browse page change: six files read from disk, drawn into their panels, the set restored.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include "app/mainwindow.h"
#include "app/windowhub.h"
#include "browse/browsewindow.h"
#include "core/forcefile_writer.h"
#include "core/programdata.h"
#include "tests/support/scripteddialogs.h"
#include "widgets/dialogs.h"

namespace kaldex {
namespace {

// Pages back and forth through twelve files of the folder, written by write(path, shape).
template <typename Write>
void PageChanges(benchmark::State& state, Write write) {
    const int points = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    for (int i = 0; i < 12; ++i) {
        SyntheticCurve shape;
        shape.points = points;
        shape.seed = static_cast<unsigned>(i + 1);
        write(QDir(folder.path()).filePath(QStringLiteral("c%1.001").arg(i)).toStdString(), shape);
    }
    ProgramData data;
    ui::ScriptedDialogs dialogs;
    WindowHub hub(data, dialogs);
    hub.Main()->SetSourceFolder(folder.path());
    hub.Main()->findChild<QListWidget*>(QStringLiteral("File1"))->item(0)->setSelected(true);
    hub.Main()->findChild<QAction*>(QStringLiteral("mnuBrowse"))->trigger();
    // Two files in the set, as a user who picks while paging has.
    hub.Browse()->findChild<QCheckBox*>(QStringLiteral("chkSelect0"))->click();
    hub.Browse()->findChild<QCheckBox*>(QStringLiteral("chkSelect3"))->click();

    bool next = true;
    for (auto _ : state) {
        if (next)
            hub.Browse()->NextPage();
        else
            hub.Browse()->PreviousPage();
        next = !next;
    }
    if (!dialogs.Texts().isEmpty() || data.selected.Count() != 2)
        state.SkipWithError("the page change did not load cleanly");
    hub.Browse()->hide();
}

void BM_BrowsePageChange(benchmark::State& state) {
    PageChanges(state, [](const std::string& path, const SyntheticCurve& shape) {
        ForceFileLayout layout;
        MakeSyntheticSamples(shape, layout.retract, layout.extend);
        WriteForceFile(path, layout);
    });
}
BENCHMARK(BM_BrowsePageChange)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// Today's files: six pages' worth of the newer layout, every slot a valid sample.
void BM_BrowsePageChangeNewer(benchmark::State& state) {
    PageChanges(state, [](const std::string& path, const SyntheticCurve& shape) {
        WriteNewerForceFile(path, SyntheticNewerLayout(shape, shape.points, 2, true));
    });
}
BENCHMARK(BM_BrowsePageChangeNewer)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaldex
