// A composite set of synthetic curves for the window benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "core/forcefile_writer.h"
#include "core/programdata.h"

namespace kaldex {

/// Fills CurveTable with `curves` retraction traces of `points` points each, minima registered
/// (the positions start below zero), every curve shifted by one nm from the last.
inline void FillSyntheticOverlay(ProgramData& data, int curves, int points) {
    CurveStore& store = data.store;
    store.CurveCount = curves;
    store.CurveTable.Size(curves);
    for (int c = 0; c < curves; ++c) {
        SyntheticCurve shape;
        shape.points = points;
        shape.seed = static_cast<unsigned>(c + 1);
        std::vector<std::int16_t> retract, extend;
        MakeSyntheticSamples(shape, retract, extend);
        for (int j = 0; j < points; ++j)
            store.CurveTable.SetPoint(j + 1, c, -150.0f + 0.75f * j + c,
                                      static_cast<float>(retract[j]) * 0.0125f);
    }
}

}  // namespace kaldex
