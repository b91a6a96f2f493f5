#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/plotting.h"

namespace kaldex {
namespace {

// A curve as the overlay stores it: row j (1-based) at index j-1.
struct Trace {
    std::vector<float> x, y;
};

// n points from x0 in steps of dx; deflection falls from top by `fall` per point down to
// `base`, so the free end is flat.
Trace Ramp(int n, float x0, float dx, float top, float fall, float base) {
    Trace t;
    for (int j = 0; j < n; ++j) {
        t.x.push_back(x0 + dx * j);
        const float y = top - fall * j;
        t.y.push_back(y < base ? base : y);
    }
    return t;
}

// A store whose composite set is the given columns; an empty trace is a file that is not a
// force curve.
CurveStore SetOf(const std::vector<Trace>& traces) {
    CurveStore s;
    s.CurveCount = static_cast<int>(traces.size());
    s.CurveTable.Size(s.CurveCount);
    for (int c = 0; c < s.CurveCount; ++c) {
        if (traces[c].x.empty()) {
            s.CurveTable.SetCell(0, c, "*");
            continue;
        }
        for (std::size_t j = 0; j < traces[c].x.size(); ++j)
            s.CurveTable.SetPoint(static_cast<int>(j) + 1, c, traces[c].x[j], traces[c].y[j]);
    }
    return s;
}

// An overlay of traces and the edges its plan should have, worked out by hand.
struct EdgesCase {
    const char* name;
    std::vector<Trace> set;
    bool retraction;
    double left, right, bottom, top;
};

// Plans the case's overlay and checks its edges; then every point of every curve lies inside.
void ExpectOverlayEdges(const EdgesCase& c) {
    SCOPED_TRACE(c.name);
    CurveStore s = SetOf(c.set);
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, c.retraction, p), PlotStatus::Ok);
    EXPECT_NEAR(p.PlotXMin, c.left, 1e-4);
    EXPECT_NEAR(p.PlotXMax, c.right, 1e-4);
    EXPECT_NEAR(p.PlotYMin, c.bottom, 1e-4);
    EXPECT_NEAR(p.PlotYMax, c.top, 1e-4);
    for (std::size_t k = 0; k < c.set.size(); ++k)
        for (std::size_t j = 1; j <= c.set[k].x.size(); ++j) {
            const float x = p.PlotX[k][j], y = p.PlotY[k][j];
            ASSERT_TRUE(x >= p.PlotXMin && x <= p.PlotXMax && y >= p.PlotYMin && y <= p.PlotYMax)
                << "curve " << k << " row " << j << " (" << x << ", " << y << ")";
        }
}

TEST(CurvePointCount, InferredFromFirstEmptyRow) {
    const struct {
        int rows;
        int expected;
    } cases[] = {{128, 128}, {100, 128}, {129, 256}, {256, 256}, {257, 512}, {512, 512}};
    for (const auto& c : cases) {
        CurveStore s = SetOf({Ramp(c.rows, 0, 1, 10, 1, 0)});
        EXPECT_EQ(CurvePointCount(s.CurveTable, 0), c.expected) << c.rows << " rows";
    }
}

TEST(OverlayEdges, WideningBySignOfEachEdge) {
    const struct {
        double v, left, right, bottom, top;
    } cases[] = {
        {10, 5, 12, 5, 12},
        {-10, -12, -5, -12, -12},
        {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(WidenLeft(c.v), c.left);
        EXPECT_DOUBLE_EQ(WidenRight(c.v), c.right);
        EXPECT_DOUBLE_EQ(WidenBottom(c.v), c.bottom);
        EXPECT_DOUBLE_EQ(WidenTop(c.v), c.top);
    }
}

TEST(PlotRanges, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    const struct {
        double v;
        long long expected;
    } cases[] = {{0.5, 0},  {1.5, 2},  {2.5, 2},   {-0.5, 0}, {-1.5, -2},
                 {0.49, 0}, {0.51, 1}, {-2.6, -3}, {7, 7},    {1e30, 9000000000000000000LL}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

TEST(PlotRanges, AFlatRangeBecomesTheUnitSpanAroundItsValue) {
    const struct {
        double low, high, expectLow, expectHigh;
    } cases[] = {
        {3, 3, 2.5, 3.5},   // flat: unit span around 3
        {0, 0, -0.5, 0.5},  // a flat zero curve
        {-2, 5, -2, 5},     // a real range is kept
        {5, -2, 5, -2},     // so is a mirrored one
    };
    for (const auto& c : cases) {
        double low = c.low, high = c.high;
        SpanFlatRange(low, high);
        EXPECT_EQ(low, c.expectLow);
        EXPECT_EQ(high, c.expectHigh);
    }
    const PlotEdges e = SpanFlatEdges(PlotEdges{10, 4, 10, 4});
    EXPECT_EQ(e.left, 9.5);
    EXPECT_EQ(e.right, 10.5);
    EXPECT_EQ(e.top, 4.5);
    EXPECT_EQ(e.bottom, 3.5);
}

TEST(PlanOverlay, OneRetractionCurve) {
    // Deflection 64 falling by 1 per point to -2 (reached at point 67), rising back to 0.5.
    Trace t = Ramp(128, 10, 2, 64, 1, -2);
    t.y.back() = 0.5f;
    CurveStore s = SetOf({t});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.ZeroDeflectionLevel, 0.5);
    // First point at or below 0.5 is y = 0 at point 65 (x = 10 + 2 * 64).
    EXPECT_DOUBLE_EQ(p.NeutralPiezoPosition, 138);
    EXPECT_DOUBLE_EQ(p.PlotYMax, 64 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMin, -2 * 1.2);
    EXPECT_EQ(s.PointCount, 128);
}

TEST(PlanOverlay, AllPositivePositionsHalveTheLeftEdge) {
    CurveStore s = SetOf(
        {Ramp(128, 20, 1, 30, 1, -1), Ramp(128, 40, 1.5f, 30, 1, -1), Ramp(128, 30, 1, 30, 1, -1)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    // The lowest position of any curve is halved, so every curve starts inside.
    EXPECT_DOUBLE_EQ(p.PlotXMin, 20 * 0.5);
    EXPECT_DOUBLE_EQ(p.PlotXMax, (40 + 1.5 * 127) * 1.2);
}

TEST(PlanOverlay, RegisteredMinimaWidenTheMostNegativeStart) {
    CurveStore s = SetOf(
        {Ramp(128, -50, 1, 30, 1, -1), Ramp(128, -80, 1, 30, 1, -1), Ramp(128, -20, 1, 30, 1, -1)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.PlotXMin, -80 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotXMax, (-20 + 127) * 1.2);
}

TEST(PlanOverlay, AllPositiveDeflectionsHalveTheBottomEdge) {
    CurveStore s = SetOf({Ramp(128, 0, 1, 40, 1, 6), Ramp(128, 0, 1, 50, 1, 4)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.PlotYMin, 4 * 0.5);
    EXPECT_DOUBLE_EQ(p.PlotYMax, 50 * 1.2);
    EXPECT_GT(p.PlotYMin, 0);  // no setpoint line is drawn for such a set
}

TEST(PlanOverlay, SkippedMiddleFileKeepsItsColumnAndLeavesTheMeans) {
    const Trace a = Ramp(128, 0, 1, 40, 1, -4), b = Ramp(128, 0, 1, 60, 1, 2);
    CurveStore both = SetOf({a, b}), skipped = SetOf({a, Trace{}, b});
    PlotState pb, ps;
    ASSERT_EQ(PlanOverlay(both, true, pb), PlotStatus::Ok);
    ASSERT_EQ(PlanOverlay(skipped, true, ps), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(ps.ZeroDeflectionLevel, -1);
    EXPECT_DOUBLE_EQ(ps.ZeroDeflectionLevel, pb.ZeroDeflectionLevel);
    EXPECT_DOUBLE_EQ(ps.NeutralPiezoPosition, pb.NeutralPiezoPosition);
    EXPECT_DOUBLE_EQ(ps.PlotYMax, pb.PlotYMax);
    ASSERT_EQ(ps.PlotX.size(), 5u);  // columns 0..CurveCount + 1
    EXPECT_FLOAT_EQ(ps.PlotY[2][1], 60);
    for (int j = 0; j <= kLastRow; ++j) ASSERT_EQ(ps.PlotY[1][j], 0) << j;
}

TEST(PlanOverlay, MixedPointCountsFillEachColumnToItsOwnCount) {
    CurveStore s =
        SetOf({Ramp(512, 0, 1, 30, 1, 0), Ramp(128, 0, 4, 30, 1, 0), Ramp(256, 0, 2, 30, 1, 0)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    const int counts[] = {512, 128, 256};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NE(p.PlotX[c][counts[c]], 0) << c;
        EXPECT_EQ(p.PlotX[c][counts[c] + 1], 0) << c;
    }
    EXPECT_EQ(s.PointCount, 256);  // the last valid curve's count
    EXPECT_DOUBLE_EQ(p.PlotXMax, 511 * 1.2);
}

TEST(PlanOverlay, CurveThatNeverReachesTheZeroLevelContributesItsLastPoint) {
    // Free ends at -10 and +10: the mean 0 is never reached by the second curve.
    CurveStore s = SetOf({Ramp(128, 0, 1, 50, 1, -10), Ramp(128, 100, 1, 50, 1, 10)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.ZeroDeflectionLevel, 0);
    EXPECT_DOUBLE_EQ(p.NeutralPiezoPosition, (50 + 227) / 2.0);
}

TEST(PlanOverlay, ExtensionSetShiftsEachFreeEndOntoTheZeroLevel) {
    CurveStore s = SetOf({Ramp(128, 0, 1, 50, 1, -6), Ramp(128, 0, 1, 50, 1, 2)});
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, false, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.ZeroDeflectionLevel, -2);
    EXPECT_DOUBLE_EQ(p.NeutralPiezoPosition, 0);
    EXPECT_FLOAT_EQ(p.PlotY[0][128], -2);
    EXPECT_FLOAT_EQ(p.PlotY[1][128], -2);
    EXPECT_FLOAT_EQ(p.PlotY[0][1], 50 + 4);
    EXPECT_FLOAT_EQ(p.PlotY[1][1], 50 - 4);
    EXPECT_FLOAT_EQ(p.PlotX[1][128], 127);  // x is not shifted
    // The extents hold the curves as they are drawn, shifted: 54 down to -2.
    EXPECT_DOUBLE_EQ(p.PlotYMin, -2 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMax, 54 * 1.2);
}

// Flat sets are drawn on a unit span around their value rather than refused.
TEST(PlanOverlay, FlatSetsSpanAUnitAroundTheirValue) {
    const EdgesCase cases[] = {
        {"zero deflections", {Ramp(128, 0, 1, 0, 0, 0)}, true, 0, 127 * 1.2, -0.5, 0.5},
        {"extension set of zero deflections",
         {Ramp(128, 0, 1, 0, 0, 0)},
         false,
         0,
         127 * 1.2,
         -0.5,
         0.5},
        {"one piezo position", {Ramp(128, 0, 0, 10, 0.05f, 0)}, true, -0.5, 0.5, 1.825, 12},
        {"two flat curves whose extents coincide",
         {Ramp(128, 0, 0, 0, 0, 0), Ramp(128, 0, 0, 0, 0, 0)},
         true,
         -0.5,
         0.5,
         -0.5,
         0.5},
    };
    for (const EdgesCase& c : cases) ExpectOverlayEdges(c);
}

TEST(PlanFullCurve, AFlatCurveSpansAUnitInDeflection) {
    CurveStore s;
    s.CurveTable.Size(1);
    s.PointCount = 128;
    for (int j = 1; j <= 256; ++j) s.CurveTable.SetPoint(j, 0, 3.0f, 0.0f);
    PlotState p;
    ASSERT_EQ(PlanFullCurve(s, p), PlotStatus::Ok);
    // A single positive position lies between its half and 1.2 times it.
    EXPECT_DOUBLE_EQ(p.PlotXMin, 3 * 0.5);
    EXPECT_DOUBLE_EQ(p.PlotXMax, 3 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMin, -0.5);
    EXPECT_DOUBLE_EQ(p.PlotYMax, 0.5);
}

// Whatever the signs and the order of the positions and deflections, every point of every
// curve lies inside the overlay's range; each edge moves away from the points by its sign.
TEST(PlanOverlay, TheRangeHoldsEveryPointOfEveryCurve) {
    // Positions from -0.6 down to -61 nm (a negative travel), deflections falling to -3.
    const Trace down = Ramp(128, -0.6f, -60.4f / 127, 10, 0.2f, -3);
    // Positions from 9.35 to 61.37 nm.
    const Trace up = Ramp(128, 9.35f, (61.37f - 9.35f) / 127, 20, 0.3f, -2);
    // Every deflection negative, the first the lowest: rising from -100 to -5.
    Trace negative;
    for (int j = 0; j < 128; ++j) {
        negative.x.push_back(-70.0f + 0.5f * j);
        negative.y.push_back(std::min(-100.0f + j, -5.0f));
    }
    // A later curve reaching higher than the first one's start, and lower than any other.
    Trace later = Ramp(128, 5, 1, 15, 1, -40);
    later.y[60] = 90;

    // Edges by hand: the lowest and highest values, widened.
    const EdgesCase cases[] = {
        {"negative positions, then positive ones",
         {down, up},
         true,
         -61 * 1.2,
         61.37 * 1.2,
         -3 * 1.2,
         20 * 1.2},
        {"positive positions, then negative ones",
         {up, down},
         true,
         -61 * 1.2,
         61.37 * 1.2,
         -3 * 1.2,
         20 * 1.2},
        {"every value negative, the first deflection the lowest",
         {negative},
         true,
         -70 * 1.2,
         -6.5 * 0.5,
         -100 * 1.2,
         -5 * 0.5},
        {"the same as an extension set",
         {negative},
         false,
         -70 * 1.2,
         -6.5 * 0.5,
         -100 * 1.2,
         -5 * 0.5},
        {"a later curve above and below the first",
         {up, later},
         true,
         5 * 0.5,
         132 * 1.2,
         -40 * 1.2,
         90 * 1.2},
    };
    for (const EdgesCase& c : cases) ExpectOverlayEdges(c);
}

TEST(PlanOverlay, NothingToPlot) {
    PlotState p;
    p.PlotXMin = 7;
    CurveStore none = SetOf({Trace{}, Trace{}});
    EXPECT_EQ(PlanOverlay(none, true, p), PlotStatus::NoForceCurve);
    CurveStore empty;
    EXPECT_EQ(PlanOverlay(empty, true, p), PlotStatus::NoForceCurve);
    EXPECT_EQ(p.PlotXMin, 7);
}

TEST(PlanOverlay, MissingRowWithinTheInferredCountIsRefused) {
    // 100 points are inferred as 128: rows 101..128 hold nothing to draw.
    CurveStore s = SetOf({Ramp(128, 0, 1, 30, 1, 0), Ramp(100, 0, 1, 30, 1, 0)});
    PlotState p;
    EXPECT_EQ(PlanOverlay(s, true, p), PlotStatus::BadCell);
    EXPECT_TRUE(p.PlotX.empty());
}

TEST(PlanFullCurve, BothTracesOnTheFirstTracesPositions) {
    const int n = 128;
    CurveStore s;
    s.CurveTable.Size(1);
    s.PointCount = n;
    for (int j = 1; j <= n; ++j) {
        s.CurveTable.SetPoint(j, 0, -20.0f + j, 40.0f - j * 0.5f);  // first trace
        s.CurveTable.SetPoint(n + j, 0, -20.0f + j, 30.0f - j);     // second trace
    }
    PlotState p;
    ASSERT_EQ(PlanFullCurve(s, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.PlotXMin, -19 * 1.2);  // negative left edge widened by 1.2 as well
    EXPECT_DOUBLE_EQ(p.PlotXMax, 108 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMax, 39.5 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMin, (30 - 128) * 1.2);  // the second trace's lowest point
    EXPECT_DOUBLE_EQ(p.ZeroDeflectionLevel, 40 - 64);
    ASSERT_EQ(p.PlotX.size(), 3u);
    ASSERT_EQ(p.PlotX[1].size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(p.PlotX[1], p.PlotX[2]);
    EXPECT_FLOAT_EQ(p.PlotY[1][n], 40 - 64);
    EXPECT_FLOAT_EQ(p.PlotY[2][1], 29);
    EXPECT_FLOAT_EQ(p.PlotY[2][n], 30 - 128);
}

// A full curve whose deflections are all negative, the first the lowest, on negative
// positions: both traces lie inside the range.
TEST(PlanFullCurve, EveryPointOfBothTracesLiesInside) {
    const int n = 128;
    CurveStore s;
    s.CurveTable.Size(1);
    s.PointCount = n;
    for (int j = 1; j <= n; ++j) {
        const float x = -0.5f * static_cast<float>(j);
        s.CurveTable.SetPoint(j, 0, x, std::min(-100.0f + j, -5.0f));  // first trace
        s.CurveTable.SetPoint(n + j, 0, x, -90.0f + 0.5f * j);         // second, to -26
    }
    PlotState p;
    ASSERT_EQ(PlanFullCurve(s, p), PlotStatus::Ok);
    EXPECT_DOUBLE_EQ(p.PlotXMin, -64 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotXMax, -0.5 * 0.5);
    EXPECT_DOUBLE_EQ(p.PlotYMin, -99 * 1.2);
    EXPECT_DOUBLE_EQ(p.PlotYMax, -5 * 0.5);
    for (int col : {1, 2})
        for (int j = 1; j <= n; ++j) {
            const float x = p.PlotX[col][j], y = p.PlotY[col][j];
            ASSERT_TRUE(x >= p.PlotXMin && x <= p.PlotXMax && y >= p.PlotYMin && y <= p.PlotYMax)
                << "column " << col << " row " << j;
        }
}

TEST(PlanFullCurve, RefusesACountThatDoesNotFitOrMissingRows) {
    CurveStore s;
    s.CurveTable.Size(1);
    for (int j = 1; j <= 256; ++j) s.CurveTable.SetPoint(j, 0, float(j), 1.0f);
    PlotState p;
    s.PointCount = 0;
    EXPECT_EQ(PlanFullCurve(s, p), PlotStatus::BadCell);
    s.PointCount = 513;
    EXPECT_EQ(PlanFullCurve(s, p), PlotStatus::BadCell);
    s.PointCount = 200;  // rows 257..400 are empty
    EXPECT_EQ(PlanFullCurve(s, p), PlotStatus::BadCell);
    s.PointCount = 128;
    EXPECT_EQ(PlanFullCurve(s, p), PlotStatus::Ok);
}

// Long curves of the newer layout: each column's count is its filled rows, and the point
// tables grow past the old 1024 rows.
TEST(PlanOverlay, LongCurvesKeepEveryPoint) {
    CurveStore s = SetOf({Ramp(948, 0, 1, 30, 0.1f, 0), Ramp(4096, 0, 0.25f, 40, 0.1f, 0)});
    for (int c = 0; c < 2; ++c) s.CurveTable.SetCountsByRows(c, true);
    s.CurveTable.ExtendRows(1, 4096);
    for (int j = 1; j <= 4096; ++j)  // rows past 1024 went nowhere before the column grew
        s.CurveTable.SetPoint(j, 1, 0.25f * (j - 1), std::max(40 - 0.1f * (j - 1), 0.0f));
    PlotState p;
    ASSERT_EQ(PlanOverlay(s, true, p), PlotStatus::Ok);
    EXPECT_EQ(s.PointCount, 4096);
    ASSERT_EQ(p.PlotX[1].size(), 4097u);
    EXPECT_FLOAT_EQ(p.PlotX[1][4096], 0.25f * 4095);
    EXPECT_FLOAT_EQ(p.PlotX[0][948], 947);
    EXPECT_FLOAT_EQ(p.PlotX[0][949], 0) << "the shorter curve ends at its own count";
    EXPECT_DOUBLE_EQ(p.PlotXMax, 0.25 * 4095 * 1.2);
}

TEST(PlanFullCurve, LongCurveOfTheNewerLayout) {
    const int n = 948;
    ForceCurve c;
    c.layout = FileLayout::Newer;
    c.pointCount = n;
    for (int k = 1; k <= n; ++k) {
        c.positions.push_back(static_cast<float>(k));
        c.retract.push_back(100.0f - k * 0.1f);
        c.extend.push_back(90.0f - k * 0.1f);
    }
    CurveStore s;
    s.CurveTable.Size(1);
    StoreTwoTrace(s.CurveTable, 0, c);
    s.PointCount = InferTwoTraceCount(s.CurveTable, 0);
    ASSERT_EQ(s.PointCount, n);
    PlotState p;
    ASSERT_EQ(PlanFullCurve(s, p), PlotStatus::Ok);
    ASSERT_EQ(p.PlotY[2].size(), static_cast<std::size_t>(n + 1));
    EXPECT_FLOAT_EQ(p.PlotY[2][n], 90.0f - n * 0.1f);
    s.PointCount = n + 1;  // one row past the curve
    EXPECT_EQ(PlanFullCurve(s, p), PlotStatus::BadCell);

    // An overlay column that counts by rows but holds none has nothing to draw.
    CurveStore empty = SetOf({Ramp(128, 0, 1, 30, 1, 0), Trace{}});
    empty.CurveTable.SetCell(0, 1, "");
    empty.CurveTable.SetCountsByRows(1, true);
    EXPECT_EQ(PlanOverlay(empty, true, p), PlotStatus::BadCell);
}

}  // namespace
}  // namespace kaldex
