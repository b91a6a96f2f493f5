// Arithmetic of the average curve and its statistics.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/curvegrid.h"
#include "core/datalist.h"
#include "core/numtext.h"
#include "core/programdata.h"
#include "core/resample.h"

namespace kaldex {

/// Whether "&Average" draws an average: the set has at least two files.
bool AverageApplies(int curveCount);

/// Columns 0..curveCount-1 of table that hold force curves (row 0 is not "*").
std::vector<int> ForceCurveColumns(const CurveGrid& table, int curveCount);

enum class AverageStatus {
    Ok,
    /// No columns, or a column outside the tables or without points.
    NoCurves,
    /// The curves' ranges of piezo positions do not overlap.
    NoSharedRange,
    /// The range all curves cover holds none of the first curve's positions.
    NoPositionInSharedRange,
};

struct AverageResult {
    AverageStatus status = AverageStatus::NoCurves;
    /// The average, when the status is Ok.
    std::optional<AverageCurve> curve;
    /// Each column's range of piezo positions, in the order of the columns, when the curves
    /// were taken at the first one's positions (so always when they have points but no
    /// average).
    std::vector<PositionRange> ranges;
};

/// Averages the given columns of PlotX/PlotY, each over its own points (PlotColumnPointCount).
/// Curves with the very same piezo positions are averaged point by point: sums and squares in
/// single precision, the deviation of the positions sqrt(Q / n) in double. Otherwise every
/// curve is taken at the first one's positions by linear interpolation, over the range all
/// cover (interpolated; the first curve's points outside it counted in pointsLeftOut), and
/// the positions have no spread. The divisor n is the number of columns, so files that are
/// not force curves, left out of `columns`, count nowhere. No average without columns, when a
/// column is outside the tables or holds no points, or when the curves share no positions:
/// the status says which.
AverageResult AverageOf(const PlotState& plot, const std::vector<int>& columns);
/// What the statistics window says of an average taken at interpolated positions (how many
/// points it left out); empty for curves averaged point by point.
std::string AverageNote(const AverageCurve& avg);
/// Puts the average into its column of the point tables, curveCount + 1, rows 1..N (as far as
/// the tables reach).
void StoreAverage(PlotState& plot, int curveCount, const AverageCurve& avg);

/// The rows of lstStatistics: "Piezo(nm),Average(nm),Std.Dev (nm)", then per point the three
/// values "###0.00", each right-aligned in 7 characters, joined by ",".
std::vector<std::string> StatisticsRows(const AverageCurve& avg);

/// An exported statistics file: "Statistics Data File", "Date : " + date, "Statistics for
/// following files: ", the graph's list rows, then the heading and per point the three values
/// "###0.00" joined by "," in the data-list frame.
DataList StatisticsFile(const Date& date, const std::vector<std::string>& graphFiles,
                        const AverageCurve& avg);

}  // namespace kaldex
