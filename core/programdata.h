// The program-wide data: one instance is made in main and handed to every window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "core/numtext.h"

namespace kaldex {

/// Curves and values every window shares.
struct CurveStore {
    CurveGrid CurveTable;
    CurveGrid BrowseTable;
    /// Header lines per loaded file, each ended by CR LF.
    std::vector<std::string> HeaderText;
    /// Samples per trace; 0 while blank.
    int PointCount = 0;
    float ForceConstant = 0;
    bool ForceConstantEntered = false;
    /// Columns of the composite set, files that are not force curves included.
    int CurveCount = 0;
    std::string CurveComments;

    /// Empties HeaderText and gives it entries 0..lastEntry.
    void SizeHeaderText(int lastEntry) { HeaderText.assign(lastEntry + 1, std::string()); }
};

/// Extents, reference levels and point tables of whichever window drew last.
struct PlotState {
    double PlotXMin = 0, PlotXMax = 0, PlotYMax = 0, PlotYMin = 0;
    double ZeroDeflectionLevel = 0;
    double NeutralPiezoPosition = 0;
    /// PlotX[col][row], rows 0..1024; an unfilled cell reads 0.
    std::vector<std::vector<float>> PlotX, PlotY;

    /// Re-creates both tables empty with the given last row and last column.
    void SizeTables(int lastRow, int lastColumn) {
        PlotX.assign(lastColumn + 1, std::vector<float>(lastRow + 1, 0.0f));
        PlotY.assign(lastColumn + 1, std::vector<float>(lastRow + 1, 0.0f));
    }
};

/// State flags of the composite graph and its tools.
struct GraphFlags {
    bool FullCurveShown = false;
    /// The overlay shown holds retraction traces (browse overlays always do, whatever the
    /// main window's trace option says).
    bool RetractionSet = false;
    bool AverageShown = false;
    bool IntegrateMode = false;
    bool PullOffOption = true;
    bool SlopeOption = false;
    bool OffsetDisplayOn = false;
    double OffsetStep = 0;
    bool Zoomed = false;
    int HighlightedCurve = -1;
    bool MeasurementsSaved = true;
    int CurveMenuCount = 0;
};

/// The browse page and the selected set.
struct BrowseState {
    int BrowsePageFirst = 0;
    int BrowsePageLast = 5;
    int SelectedCount = 0;
    /// Curves of the selected set, one column per entry, in the set's list order.
    CurveGrid SelectedTable;
    /// Header lines of the selected set's files, parallel to SelectedTable.
    std::vector<std::string> SelectedHeaders;
    std::vector<double> PanelMinX, PanelMaxX, PanelMaxY, PanelMinY, PanelZeroLevel;

    void SizePanels(int lastPanel) {
        for (auto* v : {&PanelMinX, &PanelMaxX, &PanelMaxY, &PanelMinY, &PanelZeroLevel})
            v->assign(lastPanel + 1, 0.0);
    }
};

/// The short date text of the start-up comment ("2026-12-03").
std::string ShortDateText(const Date& d);

struct ProgramData {
    CurveStore store;
    PlotState plot;
    GraphFlags graph;
    BrowseState browse;
    /// Conversion output is comma-delimited (true) or tab-delimited.
    bool ConvertAsCsv = true;
    /// A fixed date for tests; otherwise the date is read from the clock whenever it is needed,
    /// so a program left running past midnight writes the new day.
    std::optional<Date> fixedDate;
    Date CurrentDate() const { return fixedDate ? *fixedDate : Today(); }

    /// Start-up values: empty tables, comment = today's date, flags as the program starts.
    void Reset();
};

}  // namespace kaldex
