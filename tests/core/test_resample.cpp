// A curve taken at other piezo positions: the straight line between neighbouring points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/resample.h"

namespace kaldex {
namespace {

TEST(Resample, DeflectionOnTheLineBetweenNeighbouringPoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Positions out of order, one not a number and one given twice (the first counts).
    const std::vector<float> x{30, 10, nan, 20, 10, 50};
    const std::vector<float> y{3, 1, 99, 2, 7, -5};
    const CurveInterpolation line(x, y);
    EXPECT_EQ(line.Low(), 10);
    EXPECT_EQ(line.High(), 50);
    const struct {
        double at, y;
        bool position;
    } cases[] = {
        {10, 1, true},   {12.5, 1.25, false}, {20, 2, true},     {25, 2.5, false},    {30, 3, true},
        {40, -1, false}, {50, -5, true},      {47.5, -4, false}, {30.1, 2.96, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(line.At(c.at), c.y, 1e-12) << c.at;
        EXPECT_EQ(line.IsPosition(c.at), c.position) << c.at;
    }
    // A point's own deflection exactly, with no rounding of the line.
    const CurveInterpolation thirds({0, 0.1f, 0.3f}, {0.1f, 0.7f, 1.3f});
    EXPECT_EQ(thirds.At(0.3f), static_cast<double>(1.3f));
    EXPECT_EQ(thirds.At(0.1f), static_cast<double>(0.7f));

    const CurveInterpolation empty({}, {});
    EXPECT_TRUE(empty.Empty());
    EXPECT_TRUE(std::isnan(empty.Low()));
}

TEST(Resample, CurvesAlignedToTheFirstOverTheRangeAllCover) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> x0{-5, 0, 5, nan, 10, 15}, y0{9, 8, 7, 6, 5, 4};
    const std::vector<float> x1{0, 10, 20}, y1{0, 10, 0};
    const std::vector<float> x2{12, -1}, y2{13, 0};
    const AlignedCurves a = AlignToFirst({{x0, y0}, {x1, y1}, {x2, y2}});
    // All cover 0 to 10; -5, 15 and the position that is not a number are outside.
    EXPECT_EQ(a.x, (std::vector<float>{0, 5, 10}));
    ASSERT_EQ(a.y.size(), 3u);
    EXPECT_EQ(a.y[0], (std::vector<double>{8, 7, 5}));
    EXPECT_EQ(a.y[1], (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(a.y[2], (std::vector<double>{1, 6, 11}));
    EXPECT_EQ(a.pointsOutside, 3);
    EXPECT_TRUE(a.interpolated);
    EXPECT_EQ(a.ranges, (std::vector<PositionRange>{{-5, 15}, {0, 20}, {-1, 12}}));
    EXPECT_EQ(a.shared, (PositionRange{0, 12}));
    EXPECT_FALSE(a.shared.Empty());

    // Ranges that do not overlap: the first ends at 20 where the second begins at 30.
    const std::vector<float> far{40, 30}, farY{1, 2};
    const AlignedCurves apart = AlignToFirst({{x1, y1}, {far, farY}});
    EXPECT_TRUE(apart.x.empty());
    EXPECT_EQ(apart.ranges, (std::vector<PositionRange>{{0, 20}, {30, 40}}));
    EXPECT_TRUE(apart.shared.Empty());
    // Ranges that only touch share their one position.
    const std::vector<float> touching{20, 30};
    const AlignedCurves touch = AlignToFirst({{x1, y1}, {touching, farY}});
    EXPECT_EQ(touch.x, (std::vector<float>{20}));
    EXPECT_EQ(touch.shared, (PositionRange{20, 20}));

    // A curve with no position that is a number covers nothing: every point is outside.
    const std::vector<float> lost{nan, nan, nan};
    const AlignedCurves none = AlignToFirst({{x1, y1}, {lost, y1}});
    EXPECT_TRUE(none.x.empty());
    EXPECT_EQ(none.pointsOutside, 3);
    EXPECT_TRUE(none.shared.Empty());
    ASSERT_EQ(none.ranges.size(), 2u);
    EXPECT_TRUE(none.ranges[1].Empty()) << "no position: no range";

    EXPECT_TRUE(SamePositions({{x1, y1}, {x1, y0}}));
    EXPECT_FALSE(SamePositions({{x1, y1}, {x2, y2}}));
    EXPECT_FALSE(SamePositions({{x0, y0}, {x0, y1}})) << "the second is cut to its 3 deflections";
}

}  // namespace
}  // namespace kaldex
