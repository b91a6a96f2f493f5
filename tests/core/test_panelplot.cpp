// Browse arithmetic: panel ranges and points, paging, markers, unit labels, the set's order.
#include <gtest/gtest.h>

#include <vector>

#include "core/panelplot.h"
#include "core/selection.h"

namespace kaldex {
namespace {

// A two-trace column 0 of n rows per trace: x = step * j, first and second trace as given.
CurveGrid TwoTrace(const std::vector<float>& y1, const std::vector<float>& y2, float step = 2) {
    CurveGrid g;
    g.Size(1);
    const int n = static_cast<int>(y1.size());
    for (int j = 1; j <= n; ++j) {
        g.SetPoint(j, 0, step * j, y1[j - 1]);
        g.SetPoint(n + j, 0, step * j, y2[j - 1]);
    }
    return g;
}

TEST(PanelRanges, ScalesTheEndsByTheRules) {
    struct Case {
        const char* name;
        float firstX, lastX, firstY, minY;
        double minX, maxX, maxY, bottom;
        bool setpoint;
    };
    const Case cases[] = {
        {"all positive: half the minimum", 1, 550, 10, 2, 1.2, 660, 12, 1, false},
        {"negative minimum: 1.2 times it", 1, 550, 10, -5, 1.2, 660, 12, -6, true},
        {"minimum 0 is not below 0", 2, 100, 4, 0, 2.4, 120, 4.8, 0, false},
        {"negative x ends scale by 1.2 too", -10, -2, 3, 1, -12, -2.4, 3.6, 0.5, false},
        // A flat axis is drawn on the unit span around its value.
        {"zero deflections: y from -0.5 to 0.5", 1, 550, 0, 0, 1.2, 660, 0.5, -0.5, true},
        {"one piezo position: x around it", 5, 5, 10, 2, 5.5, 6.5, 12, 1, false},
        {"both flat at zero", 0, 0, 0, 0, -0.5, 0.5, 0.5, -0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelRanges r = PanelRangesFrom(c.firstX, c.lastX, c.firstY, c.minY, 7);
        EXPECT_NEAR(r.minX, c.minX, 1e-9);
        EXPECT_NEAR(r.maxX, c.maxX, 1e-9);
        EXPECT_NEAR(r.maxY, c.maxY, 1e-9);
        EXPECT_NEAR(r.minY, c.bottom, 1e-9);
        EXPECT_EQ(HasSetpointLine(r), c.setpoint);
        EXPECT_EQ(r.zeroLevel, 7.0f);
    }
}

TEST(PanelCurve, RangesFollowTheFirstTraceAndHoldEveryPoint) {
    // x = 2, 4, .. 10 in every case: the rule's left edge 2.4 cuts off the first point, so the
    // left edge goes a tenth of the x span (0.8) below it; the right edge 12 holds 10.
    struct Case {
        const char* name;
        std::vector<float> y1, y2;
        double bottom, top;
    };
    const Case cases[] = {
        // The first trace's rule: bottom 1.2 x its minimum -2, top 1.2 x its first point.
        {"the rule holds every point", {10, 4, -2, 3, 1.5f}, {9, 4, -1, 0, 1}, -2.4, 12},
        // The second trace dips to -60: the bottom goes a tenth of the span (70) below it.
        {"second trace below the rule", {10, 4, -2, 3, 1.5f}, {9, -50, -60, 0, 1}, -67, 12},
        // All deflections negative: the rule's top -481.2 lies below every point; it goes a
        // tenth of the span (75) above the greatest, -401. The bottom -571.2 holds -476.
        {"every deflection negative",
         {-401, -420, -476, -450, -430},
         {-402, -410, -470, -440, -420},
         -571.2,
         -393.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CurveGrid g = TwoTrace(c.y1, c.y2);
        PanelCurve p;
        ASSERT_TRUE(ReadPanelCurve(g, 0, 5, p));
        EXPECT_NEAR(p.ranges.minY, c.bottom, 1e-3);
        EXPECT_NEAR(p.ranges.maxY, c.top, 1e-3);
        EXPECT_NEAR(p.ranges.minX, 1.2, 1e-6);
        EXPECT_NEAR(p.ranges.maxX, 12, 1e-6);
        EXPECT_EQ(p.ranges.zeroLevel, c.y1[4]);  // last point of the first trace
        EXPECT_EQ(p.x, (std::vector<float>{2, 4, 6, 8, 10}));
        EXPECT_EQ(p.y2, c.y2);
    }
}

TEST(PanelCurve, RefusesCellsThatDoNotHoldTwoNumbers) {
    CurveGrid g = TwoTrace({1, 2, 3}, {1, 2, 3});
    PanelCurve c;
    EXPECT_FALSE(ReadPanelCurve(g, 0, 0, c)) << "no points";
    EXPECT_FALSE(ReadPanelCurve(g, 0, 4, c)) << "rows past the data are empty";
    g.SetCell(5, 0, "4,abc");
    EXPECT_FALSE(ReadPanelCurve(g, 0, 3, c)) << "bad cell in the second trace";
    g.SetCell(5, 0, "4,2");
    EXPECT_TRUE(ReadPanelCurve(g, 0, 3, c));
}

TEST(PanelCurve, FromACurveAsATableWouldHoldIt) {
    // Values that need more digits than a cell keeps come out as the cell would give them.
    ForceCurve curve;
    curve.pointCount = 3;
    curve.positions = {1.00000012f, 2, 3};
    curve.retract = {5.123456789f, -1, 2};
    curve.extend = {6, 7, 8.987654321f};
    CurveGrid g;
    g.Size(0);
    StoreTwoTrace(g, 0, curve);
    PanelCurve fromTable, fromCurve;
    ASSERT_TRUE(ReadPanelCurve(g, 0, 3, fromTable));
    ASSERT_TRUE(PanelCurveFrom(curve, fromCurve));
    EXPECT_EQ(fromCurve.x, fromTable.x);
    EXPECT_EQ(fromCurve.y1, fromTable.y1);
    EXPECT_EQ(fromCurve.y2, fromTable.y2);
    EXPECT_EQ(fromCurve.y1[0], 5.123457f) << "seven digits";
    // The extension's 8.987654 lies above the rule's top 1.2 x 5.123457: the top goes a tenth
    // of the span (9.987654) above it.
    EXPECT_NEAR(fromCurve.ranges.maxY, 8.987654 + 0.9987654, 1e-5);
    EXPECT_NEAR(fromCurve.ranges.minY, -1.2, 1e-6);
    EXPECT_EQ(fromCurve.ranges.zeroLevel, 2.0f);

    ForceCurve oneTrace = curve;
    oneTrace.extend.clear();
    EXPECT_FALSE(PanelCurveFrom(oneTrace, fromCurve)) << "both traces are drawn";
    EXPECT_FALSE(PanelCurveFrom(ForceCurve{}, fromCurve)) << "no points";
}

TEST(PanelCurve, LeavesItsNumbersInThePlotState) {
    const CurveGrid g = TwoTrace({5, -1, 2}, {6, 7, 8});
    PanelCurve c;
    ASSERT_TRUE(ReadPanelCurve(g, 0, 3, c));
    PlotState plot;
    SetPanelPlotState(c, plot);
    // The rule's 2.4 and 6 cut off x = 2 and y = 8: they go a tenth of the span beyond.
    EXPECT_NEAR(plot.PlotXMin, 2 - 0.4, 1e-6);
    EXPECT_NEAR(plot.PlotXMax, 7.2, 1e-6);
    EXPECT_NEAR(plot.PlotYMax, 8 + 0.9, 1e-6);
    EXPECT_NEAR(plot.PlotYMin, -1.2, 1e-6);
    EXPECT_EQ(plot.ZeroDeflectionLevel, 2);
    ASSERT_EQ(plot.PlotX.size(), 3u);
    ASSERT_EQ(plot.PlotX[1].size(), 4u);  // rows 0..N
    EXPECT_EQ(plot.PlotX[1][3], 6);
    EXPECT_EQ(plot.PlotX[2][3], 6);
    EXPECT_EQ(plot.PlotY[1][2], -1);
    EXPECT_EQ(plot.PlotY[2][2], 7);
    EXPECT_EQ(plot.PlotY[0][1], 0) << "column 0 is not used";
}

TEST(TwoTraceCount, CountsTheFilledRows) {
    struct Case {
        int filledRows, points;
    };
    // 64 points fill rows 1..128: the row-257 rule would call that 128 and take both traces.
    const Case cases[] = {{0, 0},     {2, 1},      {128, 64}, {256, 128},
                          {512, 256}, {1024, 512}, {200, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filledRows);
        CurveGrid g;
        g.Size(2);
        for (int r = 1; r <= c.filledRows; ++r) g.SetPoint(r, 1, static_cast<float>(r), 1);
        g.SetPoint(c.filledRows + 2, 1, 1, 1);  // a cell past the first gap does not count
        EXPECT_EQ(TwoTraceCount(g, 1), c.points);
        if (c.points == 128 || c.points == 256 || c.points == 512) {
            EXPECT_EQ(TwoTraceCount(g, 1), InferTwoTraceCount(g, 1));
        }
        EXPECT_EQ(TwoTraceCount(g, 0), 0) << "an empty column";
        EXPECT_EQ(TwoTraceCount(g, 5), 0) << "a column outside the table";
    }
}

TEST(PanelCurve, LongCurveOfTheNewerLayout) {
    const int n = 2048;
    ForceCurve c;
    c.layout = FileLayout::Newer;
    c.pointCount = n;
    for (int k = 1; k <= n; ++k) {
        c.positions.push_back(0.5f * k);
        c.retract.push_back(50.0f - 0.05f * k);
        c.extend.push_back(-1.0f);
    }
    CurveGrid g;
    g.Size(0);
    StoreTwoTrace(g, 0, c);
    ASSERT_EQ(TwoTraceCount(g, 0), n);
    PanelCurve out;
    ASSERT_TRUE(ReadPanelCurve(g, 0, n, out));
    EXPECT_EQ(out.y2.size(), static_cast<std::size_t>(n));
    EXPECT_DOUBLE_EQ(out.ranges.maxX, 0.5 * n * 1.2);
    EXPECT_FALSE(ReadPanelCurve(g, 0, n + 1, out)) << "past the curve's rows";
    PlotState plot;
    SetPanelPlotState(out, plot);
    EXPECT_FLOAT_EQ(plot.PlotY[1][n], 50.0f - 0.05f * n);
}

TEST(RangeLabel, UsesTheRangePicture) {
    const std::pair<double, const char*> cases[] = {
        {12.345, "12.35"}, {0.5, ".5"}, {-0.5, "-.5"}, {0, "."}, {1234.5, "1234.5"}, {-6, "-6."},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(RangeLabel(v), text) << v;
}

TEST(Paging, FollowsThePageTable) {
    struct Case {
        const char* step;
        int first, files, expected;
        bool next;
    };
    const Case cases[] = {
        {"Next from 12 of 20 shows the last six", 12, 20, 14, true},
        {"Next again stays on the last six", 14, 20, 14, true},
        {"Next from 6 of 20", 6, 20, 12, true},
        {"Next from 8 of 20 stops at the last six", 8, 20, 14, true},
        {"Previous from 14", 14, 20, 8, false},
        {"Previous from 3 stops at 0", 3, 20, 0, false},
        {"Previous from 0", 0, 20, 0, false},
        {"Next with exactly six files", 0, 6, 0, true},
        {"Next with four files: the one short page", 0, 4, 0, true},
        {"Previous with four files", 0, 4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(c.next ? NextPageFirst(c.first, c.files) : PreviousPageFirst(c.first, c.files),
                  c.expected);
    }
    // A page asked for near the end is the list's last six files.
    struct From {
        int first, files, expected;
    };
    for (const From& f : std::vector<From>{
             {0, 20, 0}, {14, 20, 14}, {15, 20, 14}, {19, 20, 14}, {3, 4, 0}, {0, 6, 0}, {2, 7, 1}})
        EXPECT_EQ(PageFirstFrom(f.first, f.files), f.expected) << f.first << " of " << f.files;
    EXPECT_EQ(PageLastFile(14, 20), 19);
    EXPECT_EQ(PageLastFile(0, 4), 3);
}

TEST(Markers, MeasureTravelOnOnePanel) {
    MarkerState m;
    EXPECT_EQ(PressMarker(m, 2, 100), MarkerPress::First);
    EXPECT_TRUE(m.pending);
    EXPECT_EQ(PressMarker(m, 2, 40.5), MarkerPress::Second);
    EXPECT_FALSE(m.pending);
    EXPECT_EQ(RelativeTravelText(m), "59.50");
    EXPECT_EQ(PressMarker(m, 2, 10), MarkerPress::First) << "a new pair starts";
    EXPECT_EQ(PressMarker(m, 4, 30), MarkerPress::Restarted);
    EXPECT_EQ(m.panel, 4);
    EXPECT_EQ(m.x1, 30);
    EXPECT_TRUE(m.pending);
}

TEST(Markers, CoordinatesShowTipThenPiezo) {
    EXPECT_EQ(CoordinateText(12.345, -3.5), "(-3.50,12.35)");
    EXPECT_EQ(CoordinateText(0, 0.004), "(0.00,0.00)");
}

TEST(Units, RoundTripThroughForce) {
    EXPECT_EQ(ForceUnitsLabel(12.5, 0.1f), "1.25");
    EXPECT_EQ(DeflectionUnitsLabel(1.25, 0.1f), "12.5");
    EXPECT_EQ(ForceUnitsLabelAfterLoad(12.5, 0.1f), "1.25");
    EXPECT_EQ(ForceUnitsLabelAfterLoad(-0.5, 2), "-1");
    EXPECT_EQ(DeflectionUnitsLabel(3, 0), std::nullopt) << "no constant: nothing to divide by";
}

TEST(Units, ConversionsStartFromTheValueTheLabelShows) {
    // The nm label shows two decimals; force units multiply what it shows.
    const std::pair<double, double> cases[] = {
        {12.345, 12.35}, {0.5, 0.5}, {-0.004, 0}, {11.520000457763672, 11.52}, {1234.5, 1234.5}};
    for (const auto& [v, shown] : cases) EXPECT_DOUBLE_EQ(ShownRangeValue(v), shown) << v;
    EXPECT_EQ(ForceUnitsLabelAfterLoad(ShownRangeValue(11.520000457763672), 0.1f), "1.152");
}

TEST(Units, RangeLabelsThatHoldNumbers) {
    EXPECT_EQ(RangeLabelNumber(".5"), 0.5);
    EXPECT_EQ(RangeLabelNumber("-.5"), -0.5);
    EXPECT_EQ(RangeLabelNumber("."), 0.0);
    EXPECT_EQ(RangeLabelNumber("12.35"), 12.35);
    EXPECT_EQ(RangeLabelNumber(""), std::nullopt);
    EXPECT_EQ(RangeLabelNumber("nm"), std::nullopt);
}

TEST(SelectedSet, ListsAlphabeticallyWithoutRegardToCase) {
    std::vector<std::string> list;
    EXPECT_EQ(SortedPlace(list, "/d/B.001"), 0);
    list = {"/d/B.001"};
    EXPECT_EQ(SortedPlace(list, "/d/A.001"), 0);
    list = {"/d/a.001", "/d/C.001"};
    EXPECT_EQ(SortedPlace(list, "/d/B.001"), 1);
    EXPECT_EQ(SortedPlace(list, "/d/c.002"), 2);
    EXPECT_TRUE(ListsBefore("/d/A.001", "/d/a.001")) << "case settles ties only";
    EXPECT_EQ(FindExact(list, "/d/C.001"), 1);
    EXPECT_EQ(FindExact(list, "/d/c.001"), -1) << "the comparison is exact";
}

}  // namespace
}  // namespace kaldex
