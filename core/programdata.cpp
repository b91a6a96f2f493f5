#include "core/programdata.h"

#include <cstdio>

namespace kaldex {

std::string ShortDateText(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

void ProgramData::Reset() {
    store = CurveStore{};
    plot = PlotState{};
    graph = GraphFlags{};
    browse = BrowseState{};
    ConvertAsCsv = true;
    // Labels show the comment date as "yy/m/d".
    store.CurveComments = ShortDateText(CurrentDate());
}

}  // namespace kaldex
