// A map picture's arithmetic: percentiles, robust colour ranges, the colour scale, region
// statistics and the CSV grid, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/mapimage.h"

namespace kaldex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MapImage, PercentilesInterpolateAndSkipMissingValues) {
    // 1..101 in a jumbled order with NaN and infinity among them: the p-th percentile is 1 + p.
    std::vector<double> v;
    for (int i = 0; i <= 100; ++i) v.push_back((i * 37) % 101 + 1);
    v.push_back(kNaN);
    v.push_back(std::numeric_limits<double>::infinity());
    struct Case {
        double p, expected;
    };
    for (const Case c : {Case{0, 1}, {2, 3}, {50, 51}, {98, 99}, {100, 101}, {2.5, 3.5}})
        EXPECT_DOUBLE_EQ(Percentile(v, c.p), c.expected) << c.p;
    EXPECT_DOUBLE_EQ(Percentile({10, 20}, 25), 12.5);
    EXPECT_TRUE(std::isnan(Percentile({kNaN}, 50)));
}

TEST(MapImage, RobustRangesLeaveOutliersAndHandleLogarithmicScales) {
    // 100 values 1..100 and one far outlier: 2nd to 98th percentile of 101 values.
    std::vector<double> v;
    for (int i = 1; i <= 100; ++i) v.push_back(i);
    v.push_back(1e9);
    const ColourRange linear = RobustRange(v, false);
    EXPECT_DOUBLE_EQ(linear.low, 3);    // index 2 of 0..100
    EXPECT_DOUBLE_EQ(linear.high, 99);  // index 98
    EXPECT_FALSE(linear.logarithmic);

    // Logarithmic: percentiles of log10, zero and negatives left out.
    const std::vector<double> moduli{-5, 0, 1e3, 1e4, 1e5};
    const ColourRange log = RobustRange(moduli, true, 0, 100);
    EXPECT_NEAR(log.low, 1e3, 1e-9);
    EXPECT_NEAR(log.high, 1e5, 1e-6);
    EXPECT_DOUBLE_EQ(ScalePosition(1e4, log), 0.5);  // halfway in decades
    EXPECT_DOUBLE_EQ(ScalePosition(1e2, log), 0);
    EXPECT_DOUBLE_EQ(ScalePosition(-1, log), 0);
    EXPECT_DOUBLE_EQ(ScalePosition(1e7, log), 1);
    EXPECT_TRUE(std::isnan(ScalePosition(kNaN, log)));

    // One value: a range that holds it in the middle.
    const ColourRange one = RobustRange({4, 4, 4}, false);
    EXPECT_LT(one.low, 4);
    EXPECT_GT(one.high, 4);
    EXPECT_DOUBLE_EQ(ScalePosition(4, one), 0.5);
    const ColourRange none = RobustRange({kNaN}, false);
    EXPECT_LT(none.low, none.high);
}

TEST(MapImage, TheColourScaleGrowsLighterAlongTheRange) {
    double last = -1;
    for (int i = 0; i <= 100; ++i) {
        const Rgb c = ScaleColour(i / 100.0);
        const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        EXPECT_GT(luma, last) << i;
        EXPECT_DOUBLE_EQ(Luma(c), luma);
        last = luma;
        // Never a grey: missing and flagged pixels are grey.
        EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 40) << i;
    }
    const Rgb below = ScaleColour(-3), low = ScaleColour(0), above = ScaleColour(7),
              high = ScaleColour(1);
    EXPECT_EQ(below.r, low.r);
    EXPECT_EQ(below.b, low.b);
    EXPECT_EQ(above.g, high.g);
}

TEST(MapImage, RegionStatisticsOfFiniteValues) {
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squares about it 32, sample deviation sqrt(32 / 7).
    const RegionStats s = Statistics({2, 4, kNaN, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.count, 8);
    EXPECT_DOUBLE_EQ(s.mean, 5);
    EXPECT_DOUBLE_EQ(s.median, 4.5);
    EXPECT_DOUBLE_EQ(s.deviation, std::sqrt(32.0 / 7));
    const RegionStats one = Statistics({3});
    EXPECT_EQ(one.count, 1);
    EXPECT_DOUBLE_EQ(one.median, 3);
    EXPECT_DOUBLE_EQ(one.deviation, 0);
    EXPECT_EQ(Statistics({kNaN}).count, 0);
}

TEST(MapImage, TheCsvGridHasARowPerLineAndEmptyFieldsForMissingValues) {
    EXPECT_EQ(GridCsv({1, 2.5, kNaN, -4, 1e-12, 123456789.375}, 2, 3),
              "1,2.5,\n-4,1e-12,123456789.4\n");
    EXPECT_EQ(GridCsv({kNaN}, 1, 1), "\n");
    // Fewer values than the grid: the rest empty.
    EXPECT_EQ(GridCsv({7}, 1, 2), "7,\n");
}

}  // namespace
}  // namespace kaldex
