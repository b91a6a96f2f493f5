// The program-wide data: one instance is made in main and handed to every window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/capturelist.h"
#include "core/curvegrid.h"
#include "core/curveset.h"
#include "core/forcefile.h"
#include "core/numtext.h"

namespace kaldex {

/// Curves and values every window shares.
struct CurveStore {
    CurveGrid CurveTable;
    /// Samples per trace; 0 while blank.
    int PointCount = 0;
    float ForceConstant = 0;
    bool ForceConstantEntered = false;
    /// Columns of the composite set, files that are not force curves included.
    int CurveCount = 0;
    std::string CurveComments;
};

/// The curve set the main window loaded last (or the browse window handed over): the windows
/// show its names; column k of CurveTable holds file k.
struct CurrentSet {
    /// The folder the files were read from.
    std::string folder;
    /// File names as shown (relative to folder where they lie in it).
    std::vector<std::string> names;
    /// The set holds retraction traces (otherwise extension traces or a full curve).
    bool retraction = true;
    /// Header lines per file, each ended by CR LF; empty for a file that is not a force curve.
    std::vector<std::string> headers;
    /// Spring constant (N/m) each file records; 0 when it records none.
    std::vector<double> springConstants;

    /// Empties the header lines and spring constants and gives them entries 0..lastEntry.
    void SizeHeaders(int lastEntry) {
        headers.assign(lastEntry + 1, std::string());
        springConstants.assign(lastEntry + 1, 0.0);
    }
    /// Whether file k records its own spring constant.
    bool RecordsSpringConstant(int k) const {
        return k >= 0 && k < static_cast<int>(springConstants.size()) &&
               springConstants[static_cast<std::size_t>(k)] > 0;
    }
};

/// The browse window's selected set, in the alphabetical order of its paths: each entry the
/// curve its panel showed (path, both traces, header lines, spring constant).
struct SelectedSet {
    std::vector<LoadedCurve> curves;

    int Count() const { return static_cast<int>(curves.size()); }
    /// Full paths, in the set's order.
    std::vector<std::string> Paths() const;
};

/// Measurements logged on the composite graph, ready for the log window.
struct MeasurementLog {
    /// The heading over the first line; while the log is empty, over the lines to come.
    std::string heading = "Tip Force (nN)";
    std::vector<std::string> lines;
    /// Each line's own heading: the measurement and the units it was made in.
    std::vector<std::string> lineHeadings;
    /// False once a line is logged that has not been saved.
    bool MeasurementsSaved = true;

    void Add(std::string line, std::string lineHeading);
    void RemoveLast();
    void Clear();
    /// The lines, each one whose heading differs from the heading above it preceded by its
    /// own, so that every line sits under the heading of its units; `above` heads the first.
    std::vector<std::string> Rows(const std::string& above) const;
};

/// The main window's source folder and its files, in the order its file list shows them.
struct SourceListing {
    std::string folder;
    std::vector<std::string> files;
};

/// Extents, reference levels and point tables of one window's drawing; each window keeps its own.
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

/// One curve chosen for the subtraction: its name and its points (index k - 1 holds row k).
struct SubtractionSlot {
    std::string name;
    std::vector<float> x, y;
    bool operator==(const SubtractionSlot&) const = default;
};

/// The two chosen curves; slot1 is the top panel, slot2 the middle one.
struct SubtractionTable {
    SubtractionSlot slot1, slot2;
};

/// The average of the overlaid curves: index k - 1 holds point k.
struct AverageCurve {
    std::vector<float> meanX, meanY;
    /// Population standard deviation (divisor n) of the piezo positions about meanX.
    std::vector<double> deviation;
    /// Some deflection was taken between two points of its curve, at the first's positions.
    bool interpolated = false;
    /// Points of the first curve outside the range every curve covers, which it leaves out.
    int pointsLeftOut = 0;
    bool operator==(const AverageCurve&) const = default;
};

/// The short date text of the start-up comment ("2026-12-03").
std::string ShortDateText(const Date& d);

struct ProgramData {
    CurveStore store;
    CurrentSet set;
    SelectedSet selected;
    MeasurementLog log;
    /// Lines captured in the full curve analysis window; kept for the whole run, only its
    /// delete commands remove them.
    CaptureList captures;
    SourceListing source;
    /// The curves of the last O.K. of the curve listing.
    SubtractionTable subtraction;
    /// Conversion output is comma-delimited (true) or tab-delimited.
    bool ConvertAsCsv = true;
    /// A fixed date for tests; otherwise the date is read from the clock whenever it is needed,
    /// so a program left running past midnight writes the new day.
    std::optional<Date> fixedDate;
    Date CurrentDate() const { return fixedDate ? *fixedDate : Today(); }

    /// Start-up values: empty tables, comment = today's date, flags as the program starts.
    void Reset();
};

/// Makes set the composite set: CurveTable, CurveCount and PointCount (the last force curve's)
/// from its curves, and the current set's folder, names, trace, header lines and spring
/// constants.
void StoreCompositeSet(const CurveSet& set, ProgramData& data);

/// The current set's names as the curve lists show them: "Not a force curve file" for a column
/// of CurveTable that holds none.
std::vector<std::string> ListedNames(const ProgramData& data);

/// The force constant (N/m) the curve of file k of the current set is measured with: the spring
/// constant its file records, else the one entered for the others (store.ForceConstant).
float ForceConstantOf(const ProgramData& data, int k);

/// Names of the current set's force curves whose files record no spring constant, in order:
/// the curves an entered force constant serves.
std::vector<std::string> NamesWithoutSpringConstant(const ProgramData& data);

/// The current set's names as the graph's file list shows them: each file by its name, one
/// that holds no force curve marked as such, so it is not taken for a curve.
std::vector<std::string> GraphListNames(const ProgramData& data);

}  // namespace kaldex
