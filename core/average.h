// Arithmetic of the average curve and its statistics.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/curvegrid.h"
#include "core/datalist.h"
#include "core/numtext.h"
#include "core/programdata.h"

namespace kaldex {

/// Whether "&Average" draws an average: the set has at least two files.
bool AverageApplies(int curveCount);

/// Columns 0..curveCount-1 of table that hold force curves (row 0 is not "*").
std::vector<int> ForceCurveColumns(const CurveGrid& table, int curveCount);

/// Averages the given columns of PlotX/PlotY over the rows every one of them holds (each column's
/// own point count, PlotColumnPointCount): sums and squares in single precision, the deviation
/// sqrt(Q / n) in double. The divisor n is the number of columns, so files that are not force
/// curves, left out of `columns`, count nowhere; the points of longer curves beyond the
/// shortest are counted in pointsLeftOut. Nothing without columns, or when a column is outside
/// the tables or holds no points.
std::optional<AverageCurve> AverageOf(const PlotState& plot, const std::vector<int>& columns);
/// What the statistics window says of the points an average left out: "384 points of longer
/// curves left out"; empty when it left out none.
std::string AverageLeftOutText(int pointsLeftOut);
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
