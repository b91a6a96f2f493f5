// Drawing the composite graph's overlay: extents, point tables and every segment of ten curves.
#include <benchmark/benchmark.h>

#include "bench/syntheticoverlay.h"
#include "core/programdata.h"
#include "graph/graphdrawing.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

void BM_DrawOverlay(benchmark::State& state) {
    const int curves = 10;
    const int points = static_cast<int>(state.range(0));
    ProgramData data;
    // The composite graph's picture, at its layout size.
    ui::PictureBox picture;
    picture.resize(ui::Px(7215), ui::Px(4455));

    FillSyntheticOverlay(data, curves, points);
    PlotState plot;

    for (auto _ : state) {
        if (!DrawOverlay(picture, data.store, true, plot)) {
            state.SkipWithError("overlay not drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * curves * (points - 1));
}
BENCHMARK(BM_DrawOverlay)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaldex
