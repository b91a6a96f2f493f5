/*
 * Averages chosen force-curve columns of the plot tables and formats the result. AverageOf copies
 * each column's own rows out of PlotX/PlotY and, when SamePositions holds, averages them point by
 * point in place. Otherwise it hands the copies to AlignedAverage, which works on the curves as
 * AlignToFirst resampled them. The AverageCurve it yields feeds StoreAverage, which writes it back
 * into column curveCount + 1. It also feeds StatisticsRows and StatisticsFile, which build one
 * text row per point through one shared row builder with different number formats.
 */
#include "core/average.h"

#include <algorithm>
#include <cmath>

#include "core/measure.h"
#include "core/resample.h"

namespace kaldex {

bool AverageApplies(int curveCount) {
    return curveCount >= 2;
}

std::vector<int> ForceCurveColumns(const CurveGrid& table, int curveCount) {
    std::vector<int> cols;
    // The loop also stops at the table's column count, so a curveCount larger than the table is
    // clipped rather than read past its end.
    for (int c = 0; c < curveCount && c < table.ColumnCount(); ++c)
        if (!table.IsNotForceCurve(c)) cols.push_back(c);
    return cols;
}

namespace {

// Every curve taken at the first one's positions: the mean of their deflections there, and no
// spread of positions.
AverageResult AlignedAverage(const std::vector<CurvePoints>& curves) {
    const AlignedCurves aligned = AlignToFirst(curves);
    AverageResult result;
    result.ranges = aligned.ranges;
    // No aligned positions means no average; the status tells an empty shared range apart from a
    // shared range holding none of the first curve's positions, and the ranges are still returned.
    if (aligned.x.empty()) {
        result.status = aligned.shared.Empty() ? AverageStatus::NoSharedRange
                                               : AverageStatus::NoPositionInSharedRange;
        return result;
    }
    AverageCurve avg;
    avg.interpolated = aligned.interpolated;
    avg.pointsLeftOut = aligned.pointsOutside;
    avg.meanX = aligned.x;
    // Every curve is read at the first curve's positions, so the positions have no spread and each
    // deviation is 0.
    avg.deviation.assign(aligned.x.size(), 0.0);
    for (std::size_t k = 0; k < aligned.x.size(); ++k) {
        double sum = 0;
        // y[k] is each curve's resampled deflection at aligned.x[k]; the sum and the division run
        // in double, and only the mean is stored as float.
        for (const std::vector<double>& y : aligned.y) sum += y[k];
        avg.meanY.push_back(static_cast<float>(sum / static_cast<double>(aligned.y.size())));
    }
    result.status = AverageStatus::Ok;
    result.curve = std::move(avg);
    return result;
}

}  // namespace

AverageResult AverageOf(const PlotState& plot, const std::vector<int>& columns) {
    // A default result carries the NoCurves status and no curve.
    if (columns.empty()) return {};
    std::vector<std::vector<float>> xs, ys;
    for (int c : columns) {
        const int count = PlotColumnPointCount(plot, c);
        // One column without points makes the whole average fail with NoCurves, even if the others
        // have points.
        if (count < 1) return {};
        // Rows past a curve's end read 0 in the tables: each curve's own points only.
        xs.emplace_back(plot.PlotX[c].begin() + 1, plot.PlotX[c].begin() + count + 1);
        // Row 0 of both tables is skipped: a count of 3 copies rows 1, 2 and 3.
        ys.emplace_back(plot.PlotY[c].begin() + 1, plot.PlotY[c].begin() + count + 1);
    }
    std::vector<CurvePoints> curves;
    for (std::size_t i = 0; i < xs.size(); ++i) curves.push_back({xs[i], ys[i]});
    if (!SamePositions(curves)) return AlignedAverage(curves);

    // The count comes from the first column; the point-by-point loop below reads every column at
    // rows 1..pointCount.
    const int pointCount = static_cast<int>(xs.front().size());
    const float n = static_cast<float>(columns.size());
    AverageCurve avg;
    avg.meanX.resize(pointCount);
    avg.meanY.resize(pointCount);
    avg.deviation.resize(pointCount);
    // Table rows start at 1, outputs at 0. Example with two columns whose x at row k are 10 and
    // 12: mx = 11, q = 1 + 1 = 2, deviation sqrt(2 / 2) = 1.
    for (int k = 1; k <= pointCount; ++k) {
        float sx = 0, sy = 0;
        for (int c : columns) {
            sx += plot.PlotX[c][k];
            sy += plot.PlotY[c][k];
        }
        const float mx = sx / n;
        float q = 0;
        for (int c : columns) {
            const float d = plot.PlotX[c][k] - mx;
            q += d * d;
        }
        avg.meanX[k - 1] = mx;
        avg.meanY[k - 1] = sy / n;
        avg.deviation[k - 1] = std::sqrt(static_cast<double>(q) / static_cast<double>(n));
    }
    // On this path the ranges stay empty: they are only filled when the curves were aligned.
    return {AverageStatus::Ok, std::move(avg), {}};
}

std::string AverageNote(const AverageCurve& avg) {
    // The two counts come from the aligned path; the phrases fill in AlignmentNote's wording.
    return AlignmentNote(avg.interpolated, avg.pointsLeftOut,
                         "the curves are taken at the first curve's positions", "the first curve",
                         "the others' range");
}

void StoreAverage(PlotState& plot, int curveCount, const AverageCurve& avg) {
    // The average goes one column past the curves: curveCount 3 writes column 4. An index outside
    // either table changes nothing.
    const int col = curveCount + 1;
    const int n = static_cast<int>(avg.meanX.size());
    if (col < 0 || col >= static_cast<int>(plot.PlotX.size()) ||
        col >= static_cast<int>(plot.PlotY.size()))
        return;
    // Writing stops at the average's last point or either column's end, whichever comes first;
    // rows past that keep their old values.
    for (int k = 1; k <= n && k < static_cast<int>(plot.PlotX[col].size()) &&
                    k < static_cast<int>(plot.PlotY[col].size());
         ++k) {
        plot.PlotX[col][k] = avg.meanX[k - 1];
        plot.PlotY[col][k] = avg.meanY[k - 1];
    }
}

namespace {

// The three values of point k, each through `field`, joined by ",".
template <typename Field>
std::string StatisticsRow(const AverageCurve& avg, std::size_t k, Field field) {
    // field is generic, so one builder formats the float means and the double deviation.
    return field(avg.meanX[k]) + "," + field(avg.meanY[k]) + "," + field(avg.deviation[k]);
}

// Means keep their single-precision digits, deviations their double ones.
const auto kPlain = [](auto v) { return FormatPicture(v, "###0.00"); };
// kAligned pads kPlain's text with the "@@@@@@@" picture, so every value takes the same width in
// the list.
const auto kAligned = [](auto v) { return FormatText(kPlain(v), "@@@@@@@"); };

}  // namespace

std::vector<std::string> StatisticsRows(const AverageCurve& avg) {
    // The heading row comes first, then one row per point.
    std::vector<std::string> rows{"Piezo(nm),Average(nm),Std.Dev (nm)"};
    for (std::size_t k = 0; k < avg.meanX.size(); ++k)
        rows.push_back(StatisticsRow(avg, k, kAligned));
    return rows;
}

DataList StatisticsFile(const Date& date, const std::vector<std::string>& graphFiles,
                        const AverageCurve& avg) {
    DataList list;
    list.header = {"Statistics Data File", "Date : " + FormatDate(date, "yy/m/d"),
                   "Statistics for following files: "};
    // The graph's file names follow the three fixed header lines, in the order given.
    list.header.insert(list.header.end(), graphFiles.begin(), graphFiles.end());
    list.heading = {"Piezo Position (nm) , Mean Tip Position (nm) , Std Deviation (nm)"};
    for (std::size_t k = 0; k < avg.meanX.size(); ++k)
        list.rows.push_back(StatisticsRow(avg, k, kPlain));
    return list;
}

}  // namespace kaldex
