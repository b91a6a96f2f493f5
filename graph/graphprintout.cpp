#include "graph/graphprintout.h"

#include <algorithm>

#include "core/plotting.h"

namespace kaldex {

namespace {

/// Rows 1..points of a column of the point tables (as far as the tables reach).
GraphSheetCurve TableCurve(const PlotState& plot, int column, int points) {
    GraphSheetCurve curve;
    if (column < 0 || column >= static_cast<int>(plot.PlotX.size()) ||
        column >= static_cast<int>(plot.PlotY.size()))
        return curve;
    const auto& x = plot.PlotX[column];
    const auto& y = plot.PlotY[column];
    const int last =
        std::min({points, static_cast<int>(x.size()) - 1, static_cast<int>(y.size()) - 1});
    for (int j = 1; j <= last; ++j) {
        curve.x.push_back(x[j]);
        curve.y.push_back(y[j]);
    }
    return curve;
}

}  // namespace

GraphSheet MakeGraphSheet(const ProgramData& data, const GraphState& graph,
                          std::vector<std::string> listedFiles) {
    const PlotState& plot = graph.plot;
    const GraphFlags& flags = graph.flags;
    const bool fullCurve = graph.mode.fullCurve;
    const CurveStore& store = data.store;

    GraphSheet sheet;
    sheet.header = SheetHeaderFrom(data);
    sheet.header.files = std::move(listedFiles);
    // The traces the graph shows, as its caption names them: a browse overlay is retraction
    // whatever the main window's trace option says.
    sheet.traces = TracesShown(fullCurve, flags.RetractionSet);
    const bool retractionOverlay = sheet.traces == GraphTraces::Retraction;
    sheet.offsetDisplay = graph.mode.offsetDisplay;
    sheet.xMin = plot.PlotXMin;
    sheet.xMax = plot.PlotXMax;
    sheet.yMax = plot.PlotYMax;
    sheet.yMin = plot.PlotYMin;
    sheet.zeroLevel = plot.ZeroDeflectionLevel;
    sheet.neutralLine = retractionOverlay;
    sheet.neutralPosition = plot.NeutralPiezoPosition;

    if (fullCurve) {
        // A full curve keeps its two traces in columns 1 and 2.
        for (int column : {1, 2})
            sheet.curves.push_back(TableCurve(plot, column, store.PointCount));
        return sheet;
    }
    const double step = graph.mode.offsetDisplay ? flags.OffsetStep : 0.0;
    for (int k = 0; k < store.CurveCount; ++k) {
        if (store.CurveTable.IsNotForceCurve(k)) continue;
        GraphSheetCurve curve = TableCurve(plot, k, CurvePointCount(store.CurveTable, k));
        curve.lift = k * step;
        sheet.curves.push_back(std::move(curve));
    }
    if (flags.AverageShown) {
        const int column = store.CurveCount + 1;
        GraphSheetCurve average =
            TableCurve(plot, column, static_cast<int>(graph.average.meanX.size()));
        average.lift = column * step;
        average.thick = true;
        sheet.curves.push_back(std::move(average));
    }
    return sheet;
}

}  // namespace kaldex
