// Average curve arithmetic: means, deviation with divisor n, skipped files, statistics texts.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Average, CurvesOnOneGridAveragedPointByPoint) {
    const struct {
        const char* name;
        std::vector<float> xs, ys;
        std::vector<bool> skipped;
        float meanX, meanY;  // at row 1
    } cases[] = {
        // Piezo position 100 at row 1 (x0 + 1), deflections 10 and 20.
        {"two curves", {99, 99}, {9, 19}, {}, 100, 15},
        {"three curves", {99, 99, 99}, {0, 3, 6}, {}, 100, 4},
        {"a skipped file counts nowhere", {99, 0, 99}, {9, 0, 19}, {false, true, false}, 100, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Overlay o = OverlayOf(c.xs, c.ys, 128, c.skipped);
        const int count = static_cast<int>(c.xs.size());
        const auto avg = AverageOf(o.plot, ForceCurveColumns(o.table, count)).curve;
        ASSERT_TRUE(avg);
        ASSERT_EQ(avg->meanX.size(), 128u);
        EXPECT_EQ(avg->pointsLeftOut, 0);
        EXPECT_FALSE(avg->interpolated);
        EXPECT_EQ(AverageNote(*avg), "");
        EXPECT_EQ(avg->meanX[0], c.meanX);
        EXPECT_EQ(avg->meanY[0], c.meanY);
        EXPECT_DOUBLE_EQ(avg->deviation[0], 0) << "one grid: no spread of positions";
        EXPECT_EQ(avg->meanX[127], c.meanX + 127);

        PlotState plot = o.plot;
        StoreAverage(plot, count, *avg);
        EXPECT_EQ(plot.PlotX[count + 1][1], c.meanX);
        EXPECT_EQ(plot.PlotY[count + 1][128], c.meanY + 127);
        EXPECT_EQ(plot.PlotY[count + 1][129], 0) << "rows past N stay empty";
    }
}

TEST(Average, CurvesWithDifferentPositionsAreTakenAtTheFirstCurvesPositions) {
    // Three curves of four points: the first at 10, 20, 30, 40; the second 5 nm further on;
    // the third at 0, 20, 40, 60. All cover 15 to 40, so the first curve's 10 is left out.
    PlotState p;
    p.SizeTables(4, 4);
    const float x[3][4] = {{10, 20, 30, 40}, {15, 25, 35, 45}, {0, 20, 40, 60}};
    const float y[3][4] = {{40, 30, 20, 10}, {8, 4, 6, 0}, {0, 10, 20, 30}};
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k <= 4; ++k) {
            p.PlotX[c][k] = x[c][k - 1];
            p.PlotY[c][k] = y[c][k - 1];
        }
    const auto avg = AverageOf(p, {0, 1, 2}).curve;
    ASSERT_TRUE(avg);
    EXPECT_EQ(avg->meanX, (std::vector<float>{20, 30, 40}));
    // At 20: 30, halfway from 8 to 4, and 10; at 30: 20, halfway from 4 to 6, and halfway from
    // 10 to 20; at 40: 10, halfway from 6 to 0, and 20.
    const double expected[] = {(30 + 6 + 10) / 3.0, (20 + 5 + 15) / 3.0, (10 + 3 + 20) / 3.0};
    ASSERT_EQ(avg->meanY.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(avg->meanY[k], expected[k], 1e-5) << k;
    EXPECT_EQ(avg->deviation, (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(avg->interpolated);
    EXPECT_EQ(avg->pointsLeftOut, 1);
    EXPECT_EQ(AverageNote(*avg),
              "Piezo positions differ: the curves are taken at the first curve's positions. 1 "
              "point of the first curve lies outside the others' range and is left out.");

    EXPECT_EQ(AverageOf(p, {0, 1, 2}).status, AverageStatus::Ok);
}

TEST(Average, CurvesThatShareNoPositionsSayWhy) {
    // The first curve at 10, 20, 30, 40; the second 5 nm further on, the third as given.
    const struct {
        const char* name;
        std::vector<float> third;
        AverageStatus status;
    } cases[] = {
        // 101 to 104 lie beyond the others' 10 to 45.
        {"no overlap", {101, 102, 103, 104}, AverageStatus::NoSharedRange},
        {"no overlap, in any order", {-4, -1, -3, -2}, AverageStatus::NoSharedRange},
        // All cover 21 to 24, where the first curve has no point.
        {"no position of the first inside",
         {21, 22, 23, 24},
         AverageStatus::NoPositionInSharedRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlotState p;
        p.SizeTables(4, 4);
        const std::vector<float> x[3] = {{10, 20, 30, 40}, {15, 25, 35, 45}, c.third};
        for (int col = 0; col < 3; ++col)
            for (int k = 1; k <= 4; ++k) {
                p.PlotX[col][k] = x[col][k - 1];
                p.PlotY[col][k] = static_cast<float>(k);
            }
        const AverageResult result = AverageOf(p, {0, 1, 2});
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.curve);
        const auto [low, high] = std::minmax_element(c.third.begin(), c.third.end());
        EXPECT_EQ(result.ranges, (std::vector<PositionRange>{{10, 40}, {15, 45}, {*low, *high}}));
    }
}

TEST(Average, WhenThereIsNothingToAverage) {
    EXPECT_FALSE(AverageApplies(1));
    EXPECT_TRUE(AverageApplies(2));
    const Overlay o = OverlayOf({1, 2}, {1, 2}, 128);
    for (const std::vector<int>& columns : {std::vector<int>{}, std::vector<int>{0, 7}}) {
        const AverageResult result = AverageOf(o.plot, columns);
        EXPECT_FALSE(result.curve) << columns.size();
        EXPECT_EQ(result.status, AverageStatus::NoCurves) << "none, or beyond the tables";
    }
}

TEST(Average, CurvesOfDifferentLengthsAverageOverTheRangeAllCover) {
    // 128, 256 and 512 points of step 1 from 1, 11 and 21 nm; the tables read 0 past each
    // curve's end. All cover 21 to 128: the first curve's points 1 to 20 are left out. Each
    // deflection is its position plus 0, 20 or 40: the mean is the position plus 20.
    const Overlay o = OverlayOf({0, 10, 20}, {0, 30, 60}, 0, {}, {128, 256, 512});
    const auto avg = AverageOf(o.plot, {0, 1, 2}).curve;
    ASSERT_TRUE(avg);
    ASSERT_EQ(avg->meanX.size(), 108u);
    ASSERT_EQ(avg->meanY.size(), 108u);
    ASSERT_EQ(avg->deviation.size(), 108u);
    EXPECT_EQ(avg->meanX.front(), 21);
    EXPECT_EQ(avg->meanY.front(), 41);
    EXPECT_EQ(avg->meanX.back(), 128);
    EXPECT_EQ(avg->meanY.back(), 148);
    EXPECT_EQ(avg->deviation.back(), 0);
    EXPECT_EQ(avg->pointsLeftOut, 20);
    EXPECT_FALSE(avg->interpolated) << "every position is a point of every curve";
    EXPECT_EQ(AverageNote(*avg),
              "20 points of the first curve lie outside the others' range and are left out.");
    EXPECT_EQ(StatisticsRows(*avg).size(), 109u);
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
    const Overlay o = OverlayOf({0, 0, 0}, {5, 6, 7}, 256);
    const auto avg = AverageOf(o.plot, ForceCurveColumns(o.table, 3)).curve;
    ASSERT_TRUE(avg);
    const DataList file = StatisticsFile(Date{}, {"a", "b", "c", "Average"}, *avg);
    EXPECT_EQ(file.header.size(), 7u);
    EXPECT_EQ(file.heading.size(), 1u);
    EXPECT_EQ(file.rows.size(), 256u);
    EXPECT_EQ(file.rows.front(), "1.00,7.00,0.00");  // deflections 6, 7 and 8 at position 1
    EXPECT_EQ(StatisticsRows(*avg).size(), 257u);
}

}  // namespace
}  // namespace kaldex
