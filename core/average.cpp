#include "core/average.h"

#include <algorithm>
#include <cmath>

#include "core/measure.h"

namespace kaldex {

bool AverageApplies(int curveCount) {
    return curveCount >= 2;
}

std::vector<int> ForceCurveColumns(const CurveGrid& table, int curveCount) {
    std::vector<int> cols;
    for (int c = 0; c < curveCount && c < table.ColumnCount(); ++c)
        if (!table.IsNotForceCurve(c)) cols.push_back(c);
    return cols;
}

std::optional<AverageCurve> AverageOf(const PlotState& plot, const std::vector<int>& columns) {
    if (columns.empty()) return {};
    std::vector<int> counts;
    for (int c : columns) counts.push_back(PlotColumnPointCount(plot, c));
    // Rows past a curve's end read 0 in the tables: only the rows all curves hold are averaged.
    const int pointCount = *std::min_element(counts.begin(), counts.end());
    if (pointCount < 1) return {};
    const float n = static_cast<float>(columns.size());
    AverageCurve avg;
    avg.meanX.resize(pointCount);
    avg.meanY.resize(pointCount);
    avg.deviation.resize(pointCount);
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
    for (int count : counts) avg.pointsLeftOut += count - pointCount;
    return avg;
}

std::string AverageLeftOutText(int pointsLeftOut) {
    if (pointsLeftOut <= 0) return {};
    return std::to_string(pointsLeftOut) + (pointsLeftOut == 1 ? " point" : " points") +
           " of longer curves left out";
}

void StoreAverage(PlotState& plot, int curveCount, const AverageCurve& avg) {
    const int col = curveCount + 1;
    const int n = static_cast<int>(avg.meanX.size());
    if (col < 0 || col >= static_cast<int>(plot.PlotX.size()) ||
        col >= static_cast<int>(plot.PlotY.size()))
        return;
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
    return field(avg.meanX[k]) + "," + field(avg.meanY[k]) + "," + field(avg.deviation[k]);
}

// Means keep their single-precision digits, deviations their double ones.
const auto kPlain = [](auto v) { return FormatPicture(v, "###0.00"); };
const auto kAligned = [](auto v) { return FormatText(kPlain(v), "@@@@@@@"); };

}  // namespace

std::vector<std::string> StatisticsRows(const AverageCurve& avg) {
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
    list.header.insert(list.header.end(), graphFiles.begin(), graphFiles.end());
    list.heading = {"Piezo Position (nm) , Mean Tip Position (nm) , Std Deviation (nm)"};
    for (std::size_t k = 0; k < avg.meanX.size(); ++k)
        list.rows.push_back(StatisticsRow(avg, k, kPlain));
    return list;
}

}  // namespace kaldex
