#include "core/programdata.h"

#include <cstdio>

namespace kaldex {

void ProgramData::Reset() {
    store = CurveStore{};
    plot = PlotState{};
    graph = GraphFlags{};
    browse = BrowseState{};
    ConvertAsCsv = true;
    // The short date form; labels show it as "yy/m/d".
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", today.year, today.month, today.day);
    store.CurveComments = text;
}

}  // namespace kaldex
