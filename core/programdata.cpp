#include "core/programdata.h"

#include <cstdio>

namespace kaldex {

std::string ShortDateText(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::vector<std::string> ListedNames(const ProgramData& data) {
    std::vector<std::string> rows;
    rows.reserve(data.set.names.size());
    for (std::size_t k = 0; k < data.set.names.size(); ++k)
        rows.push_back(data.store.CurveTable.IsNotForceCurve(static_cast<int>(k))
                           ? "Not a force curve file"
                           : data.set.names[k]);
    return rows;
}

void ProgramData::Reset() {
    store = CurveStore{};
    plot = PlotState{};
    browse = BrowseState{};
    set = CurrentSet{};
    selected = SelectedSet{};
    log = MeasurementLog{};
    subtraction = SubtractionTable{};
    ConvertAsCsv = true;
    // Labels show the comment date as "yy/m/d".
    store.CurveComments = ShortDateText(CurrentDate());
}

}  // namespace kaldex
