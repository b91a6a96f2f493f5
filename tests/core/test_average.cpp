// Average curve arithmetic: means, deviation with divisor n, skipped files, statistics texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/average.h"
#include "core/textlines.h"

namespace kaldex {
namespace {

// An overlay of `xs.size()` columns with rows 1..n (or lengths[c] where given): column c has
// x = xs[c] + k, y = ys[c] + k at row k; an empty entry of `skipped` marks a file that is not a
// force curve (all zeros).
struct Overlay {
    CurveGrid table;
    PlotState plot;
};
Overlay OverlayOf(const std::vector<float>& xs, const std::vector<float>& ys, int n,
                  const std::vector<bool>& skipped = {}, const std::vector<int>& lengths = {}) {
    Overlay o;
    const int count = static_cast<int>(xs.size());
    o.table.Size(count - 1);
    o.plot.SizeTables(kLastRow, count + 1);
    for (int c = 0; c < count; ++c) {
        if (c < static_cast<int>(skipped.size()) && skipped[c]) {
            o.table.SetCell(0, c, "*");
            continue;
        }
        const int rows = c < static_cast<int>(lengths.size()) ? lengths[c] : n;
        for (int k = 1; k <= rows; ++k) {
            o.plot.PlotX[c][k] = xs[c] + static_cast<float>(k);
            o.plot.PlotY[c][k] = ys[c] + static_cast<float>(k);
            o.table.SetPoint(k, c, o.plot.PlotX[c][k], o.plot.PlotY[c][k]);
        }
    }
    return o;
}

TEST(Average, MeansAndDeviationWithDivisorN) {
    const struct {
        const char* name;
        std::vector<float> xs, ys;
        std::vector<bool> skipped;
        float meanX, meanY;  // at row 1
        double deviation;
    } cases[] = {
        // Piezo positions 100 and 110, deflections 10 and 20 at row 1 (x0 + 1, y0 + 1).
        {"two curves", {99, 109}, {9, 19}, {}, 105, 15, 5},
        {"one piezo grid: no spread", {99, 99, 99}, {0, 3, 6}, {}, 100, 4, 0},
        {"a skipped file counts nowhere",
         {99, 0, 109},
         {9, 0, 19},
         {false, true, false},
         105,
         15,
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Overlay o = OverlayOf(c.xs, c.ys, 128, c.skipped);
        const int count = static_cast<int>(c.xs.size());
        const auto avg = AverageOf(o.plot, ForceCurveColumns(o.table, count));
        ASSERT_TRUE(avg);
        ASSERT_EQ(avg->meanX.size(), 128u);
        EXPECT_EQ(avg->pointsLeftOut, 0);
        EXPECT_EQ(avg->meanX[0], c.meanX);
        EXPECT_EQ(avg->meanY[0], c.meanY);
        EXPECT_DOUBLE_EQ(avg->deviation[0], c.deviation);
        EXPECT_EQ(avg->meanX[127], c.meanX + 127);

        PlotState plot = o.plot;
        StoreAverage(plot, count, *avg);
        EXPECT_EQ(plot.PlotX[count + 1][1], c.meanX);
        EXPECT_EQ(plot.PlotY[count + 1][128], c.meanY + 127);
        EXPECT_EQ(plot.PlotY[count + 1][129], 0) << "rows past N stay empty";
    }
}

TEST(Average, WhenThereIsNothingToAverage) {
    EXPECT_FALSE(AverageApplies(1));
    EXPECT_TRUE(AverageApplies(2));
    const Overlay o = OverlayOf({1, 2}, {1, 2}, 128);
    EXPECT_FALSE(AverageOf(o.plot, {}));
    EXPECT_FALSE(AverageOf(o.plot, {0, 7})) << "column beyond the tables";
}

TEST(Average, CurvesOfDifferentLengthsAverageTheRowsAllHold) {
    // 128, 256 and 512 points; the tables read 0 past each curve's end.
    const Overlay o = OverlayOf({0, 10, 20}, {0, 30, 60}, 0, {}, {128, 256, 512});
    const auto avg = AverageOf(o.plot, {0, 1, 2});
    ASSERT_TRUE(avg);
    ASSERT_EQ(avg->meanX.size(), 128u);
    ASSERT_EQ(avg->meanY.size(), 128u);
    ASSERT_EQ(avg->deviation.size(), 128u);
    // Row 128: x 128, 138, 148; y 128, 158, 188.
    EXPECT_EQ(avg->meanX[127], 138);
    EXPECT_EQ(avg->meanY[127], 158);
    EXPECT_NEAR(avg->deviation[127], std::sqrt(200.0 / 3), 1e-5);
    EXPECT_EQ(avg->pointsLeftOut, (256 - 128) + (512 - 128));
    EXPECT_EQ(StatisticsRows(*avg).size(), 129u);

    const struct {
        int leftOut;
        const char* text;
    } texts[] = {{0, ""},
                 {1, "1 point of longer curves left out"},
                 {512, "512 points of longer curves left out"}};
    for (const auto& t : texts) EXPECT_EQ(AverageLeftOutText(t.leftOut), t.text);
}

TEST(Statistics, RowsRightAlignedInSevenCharacters) {
    AverageCurve avg;
    avg.meanX = {105, 12345.678f, -3.5f};
    avg.meanY = {15, 0.125f, -1234.5f};
    avg.deviation = {5, 0, 0.004};
    const std::vector<std::string> rows = StatisticsRows(avg);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Piezo(nm),Average(nm),Std.Dev (nm)",
                        " 105.00,  15.00,   5.00",
                        "12345.68,   0.13,   0.00",  // a longer field is written whole
                        "  -3.50,-1234.50,   0.00",
                    }));
    EXPECT_EQ(CrLfText(rows).substr(0, 36), "Piezo(nm),Average(nm),Std.Dev (nm)\r\n");

    const DataList file = StatisticsFile(Date{2026, 1, 2}, {"a.001", "b.001", "Average"}, avg);
    EXPECT_EQ(DataListText(file),
              "Statistics Data File\r\n"
              "Date : 26/1/2\r\n"
              "Statistics for following files: \r\n"
              "a.001\r\nb.001\r\nAverage\r\n"
              "*Data\r\n"
              "Piezo Position (nm) , Mean Tip Position (nm) , Std Deviation (nm)\r\n"
              "105.00,15.00,5.00\r\n"
              "12345.68,0.13,0.00\r\n"
              "-3.50,-1234.50,0.00\r\n"
              "*End of data list\r\n");
}

TEST(Statistics, ExportOfA256PointAverageOfThreeCurves) {
    const Overlay o = OverlayOf({0, 1, 2}, {5, 6, 7}, 256);
    const auto avg = AverageOf(o.plot, ForceCurveColumns(o.table, 3));
    ASSERT_TRUE(avg);
    const DataList file = StatisticsFile(Date{}, {"a", "b", "c", "Average"}, *avg);
    EXPECT_EQ(file.header.size(), 7u);
    EXPECT_EQ(file.heading.size(), 1u);
    EXPECT_EQ(file.rows.size(), 256u);
    EXPECT_EQ(file.rows.front(), "2.00,7.00,0.82");  // positions 1, 2, 3: sqrt(2/3)
    EXPECT_EQ(StatisticsRows(*avg).size(), 257u);
}

}  // namespace
}  // namespace kaldex
