// Drawing the composite graph's overlay: extents, point tables and every segment of ten curves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/forcefile_writer.h"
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

    CurveStore& store = data.store;
    store.CurveCount = curves;
    store.CurveTable.Size(curves);
    for (int c = 0; c < curves; ++c) {
        SyntheticCurve shape;
        shape.points = points;
        shape.seed = static_cast<unsigned>(c + 1);
        std::vector<std::int16_t> retract, extend;
        MakeSyntheticSamples(shape, retract, extend);
        // Minima registered: the positions start below zero.
        for (int j = 0; j < points; ++j)
            store.CurveTable.SetPoint(j + 1, c, -150.0f + 0.75f * j + c,
                                      static_cast<float>(retract[j]) * 0.0125f);
    }

    for (auto _ : state) {
        if (!DrawOverlay(picture, data, true)) {
            state.SkipWithError("overlay not drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * curves * (points - 1));
}
BENCHMARK(BM_DrawOverlay)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kaldex
