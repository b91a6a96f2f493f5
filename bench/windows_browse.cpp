// A browse page change: six files read from disk, drawn into their panels, the set restored.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include "app/appcontext.h"
#include "app/form1.h"
#include "browse/form5.h"
#include "core/forcefile_writer.h"
#include "core/programdata.h"
#include "widgets/dialogs.h"

namespace kaldex {
namespace {

void BM_BrowsePageChange(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    for (int i = 0; i < 12; ++i) {
        ForceFileLayout layout;
        SyntheticCurve shape;
        shape.points = points;
        shape.seed = static_cast<unsigned>(i + 1);
        MakeSyntheticSamples(shape, layout.retract, layout.extend);
        WriteForceFile(QDir(folder.path()).filePath(QStringLiteral("c%1.001").arg(i)).toStdString(),
                       layout);
    }
    ProgramData data;
    ui::ScriptedDialogs dialogs;
    AppContext ctx(data, dialogs);
    CreateWindows(ctx);
    ctx.form1->SetSourceFolder(folder.path());
    ctx.form1->File1->item(0)->setSelected(true);
    ctx.form1->BrowseFromFirstSelected();
    // Two files in the set, as a user who picks while paging has.
    ctx.form5->chkSelect[0]->click();
    ctx.form5->chkSelect[3]->click();

    bool next = true;
    for (auto _ : state) {
        if (next)
            ctx.form5->NextPage();
        else
            ctx.form5->PreviousPage();
        next = !next;
    }
    if (!dialogs.Texts().isEmpty() || data.browse.SelectedCount != 2)
        state.SkipWithError("the page change did not load cleanly");
    ctx.form5->hide();
    DestroyWindows(ctx);
}
BENCHMARK(BM_BrowsePageChange)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaldex
