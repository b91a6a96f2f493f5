// Subtraction arithmetic: slots, the scaled difference, panel ranges, the factor, the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/subtraction.h"

namespace kaldex {
namespace {

// Point tables of four rows: curve 0 falls 40, 30, 20, 10; curve 1 falls 20, 16, 12, 8 on
// the same piezo positions 10, 20, 30, 40; column 2 is a file that is not a force curve.
PlotState TwoCurves() {
    PlotState p;
    p.SizeTables(4, 4);
    const float y0[] = {40, 30, 20, 10}, y1[] = {20, 16, 12, 8};
    for (int k = 1; k <= 4; ++k) {
        p.PlotX[0][k] = 10.0f * k;
        p.PlotY[0][k] = y0[k - 1];
        p.PlotX[1][k] = 10.0f * k;
        p.PlotY[1][k] = y1[k - 1];
    }
    return p;
}

SubtractionTable Chosen(const PlotState& p, int first, int second) {
    return {SlotFromPlot(p, first, std::string("c").append(std::to_string(first)), true),
            SlotFromPlot(p, second, std::string("c").append(std::to_string(second)), true)};
}

TEST(Subtraction, ExactlyTwoRowsAreChosen) {
    using O = CurveChoice::Outcome;
    const struct {
        std::vector<bool> selected;
        O outcome;
        int first, second;
    } cases[] = {
        {{false, true, false, true}, O::Chosen, 1, 3},
        {{true, true}, O::Chosen, 0, 1},
        {{false, true, false}, O::TooFew, 1, -1},
        {{false, false}, O::TooFew, -1, -1},
        {{}, O::TooFew, -1, -1},
        {{true, true, true, true}, O::TooMany, 0, 1},
    };
    for (const auto& c : cases) {
        const CurveChoice choice = ChooseTwoCurves(c.selected);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_EQ(choice.first, c.first);
        EXPECT_EQ(choice.second, c.second);
    }
}

TEST(Subtraction, TopCurveMinusFactorTimesMiddleCurve) {
    const PlotState p = TwoCurves();
    const SubtractionTable t = Chosen(p, 0, 1);
    const struct {
        double f;
        std::vector<double> y;
    } cases[] = {
        {0, {40, 30, 20, 10}},  // curve 1 as it is
        {1, {20, 14, 8, 2}},    // minus the whole of curve 2
        {0.99, {40 - 19.8, 30 - 15.84, 20 - 11.88, 10 - 7.92}},
        {-1, {60, 46, 32, 18}},
    };
    for (const auto& c : cases) {
        const SubtractionResult r = Subtract(t, c.f);
        EXPECT_EQ(r.x, (std::vector<float>{10, 20, 30, 40})) << "the curves' piezo positions";
        ASSERT_EQ(r.y.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.y[k], c.y[k], 1e-12) << c.f << " row " << k;
        EXPECT_FALSE(r.interpolated);
        EXPECT_EQ(r.pointsLeftOut, 0);
        EXPECT_EQ(SubtractionNote(r), "") << "nothing to say of curves on one grid";
    }
}

TEST(Subtraction, WherePositionsDifferTheMiddleCurveIsTakenAtTheTopCurvesPositions) {
    // Expected deflections worked out by hand on the straight line between the middle curve's
    // neighbouring points; f is 1 unless given.
    const struct {
        const char* name;
        SubtractionSlot top, middle;
        double f;
        std::vector<float> x;
        std::vector<double> y;
        int outside;
    } cases[] = {
        {"steps of 10 against 10 shifted by 5: 10 lies below the middle curve",
         {"a", {10, 20, 30, 40}, {40, 30, 20, 0.1f}},
         {"b", {15, 25, 35, 45}, {8, 4, 6, 0}},
         1,
         {20, 30, 40},
         // 20: halfway from 8 to 4; 30: halfway from 4 to 6; 40: halfway from 6 to 0.
         {30 - 6, 20 - 5, static_cast<double>(0.1f) - 3},
         1},
        {"middle curve running downwards and wider",
         {"a", {0, 1, 2, 3}, {0, 0, 0, 0}},
         {"b", {4, 2, 0, -2}, {1, 3, 7, 15}},
         -0.5,
         {0, 1, 2, 3},
         // 1: halfway from 7 (at 0) to 3 (at 2); 3: halfway from 3 to 1; then times 0.5.
         {3.5, 2.5, 1.5, 1},
         0},
        {"the top curve wider on both sides",
         {"a", {-10, 0, 5, 10, 20}, {1, 2, 3, 4, 5}},
         {"b", {0, 10}, {0, 100}},
         1,
         {0, 5, 10},
         {2 - 0.0, 3 - 50.0, 4 - 100.0},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubtractionResult r = Subtract({c.top, c.middle}, c.f);
        EXPECT_EQ(r.x, c.x);
        ASSERT_EQ(r.y.size(), c.y.size());
        for (std::size_t k = 0; k < c.y.size(); ++k) EXPECT_NEAR(r.y[k], c.y[k], 1e-12) << k;
        EXPECT_TRUE(r.interpolated);
        EXPECT_EQ(r.pointsLeftOut, c.outside);
    }

    // Piezo steps of 257.81 and 322.27 nm: the top curve's -257.81 meets the middle curve
    // four fifths of the way from 0 (deflection 0) to -322.27 (deflection 100), not its
    // -322.27.
    const SubtractionTable steps{{"a", {0, -257.81f, -515.62f}, {0, 10, 20}},
                                 {"b", {0, -322.27f, -644.54f}, {0, 100, 200}}};
    const SubtractionResult r = Subtract(steps, 1);
    ASSERT_EQ(r.x, steps.slot1.x);
    EXPECT_NEAR(r.y[1], 10 - 100 * 257.81 / 322.27, 1e-4);
    EXPECT_NEAR(r.y[2], 20 - (100 + 100 * (515.62 - 322.27) / 322.27), 1e-4);
    EXPECT_EQ(r.pointsLeftOut, 0);

    const struct {
        bool interpolated;
        int outside;
        const char* text;
    } notes[] = {
        {false, 0, ""},
        {true, 0,
         "Piezo positions differ: the middle curve is taken at the top curve's positions."},
        {true, 1,
         "Piezo positions differ: the middle curve is taken at the top curve's positions. 1 point "
         "of the top curve lies outside the middle curve's range and is left out."},
        {false, 12,
         "12 points of the top curve lie outside the middle curve's range and are left out."},
    };
    for (const auto& n : notes) {
        SubtractionResult noted;
        noted.interpolated = n.interpolated;
        noted.pointsLeftOut = n.outside;
        EXPECT_EQ(SubtractionNote(noted), n.text);
    }
}

TEST(Subtraction, SelfSubtractionIsFlatAndAMissingCurveEmpty) {
    const PlotState p = TwoCurves();
    const SubtractionResult self = Subtract(Chosen(p, 0, 0), 1);
    EXPECT_EQ(self.y, (std::vector<double>{0, 0, 0, 0}));
    const auto panel = PanelOf(self.x, self.y);
    ASSERT_TRUE(panel) << "a flat result is shown, not refused";
    EXPECT_EQ(panel->edges.top, 0.5);
    EXPECT_EQ(panel->edges.bottom, -0.5);
    // Drawn on a unit span, labelled by the deflection the result has: 0.
    EXPECT_EQ(panel->maxYText, ".");
    EXPECT_EQ(panel->minYText, ".");

    const SubtractionSlot star = SlotFromPlot(p, 2, "Not a force curve file", false);
    EXPECT_EQ(star.name, "Not a force curve file");
    EXPECT_TRUE(star.x.empty());
    EXPECT_FALSE(PanelOf(star.x, star.y)) << "empty panel";
    const SubtractionResult r = Subtract({SlotFromPlot(p, 0, "c0", true), star}, 0.5);
    EXPECT_TRUE(r.x.empty());
    EXPECT_FALSE(PanelOf(r.x, r.y));
    EXPECT_TRUE(SlotFromPlot(p, 9, "c9", true).x.empty()) << "column beyond the tables";
}

TEST(Subtraction, CurvesOfDifferentLengthsMeetOverTheRangeBothCover) {
    // An overlay of a 128-point and a 256-point curve: the tables read 0 past the first's end.
    // The first has a step of 1 nm from 1 to 128, the second of 0.5 nm from 0.5 to 128.
    PlotState overlay;
    overlay.SizeTables(kLastRow, 3);
    for (int k = 1; k <= 256; ++k) {
        if (k <= 128) {
            overlay.PlotX[0][k] = static_cast<float>(k);
            overlay.PlotY[0][k] = 100 - static_cast<float>(k) / 2;
        }
        overlay.PlotX[1][k] = static_cast<float>(k) / 2;
        overlay.PlotY[1][k] = static_cast<float>(k);
    }
    const SubtractionTable chosen{SlotFromPlot(overlay, 0, "a", true),
                                  SlotFromPlot(overlay, 1, "b", true)};
    EXPECT_EQ(chosen.slot1.x.size(), 128u);
    EXPECT_EQ(chosen.slot2.y.size(), 256u);
    // Every position of the first is one of the second's, where its deflection is 2 x.
    const SubtractionResult fromTables = Subtract(chosen, 1);
    ASSERT_EQ(fromTables.y.size(), 128u);
    EXPECT_EQ(fromTables.pointsLeftOut, 0);
    EXPECT_FALSE(fromTables.interpolated);
    EXPECT_EQ(fromTables.x.back(), 128);
    EXPECT_EQ(fromTables.y.back(), 100 - 64 - 256);
    EXPECT_EQ(fromTables.y[9], 100 - 5 - 20);

    // The same steps, one curve shorter: the longer one's points beyond are outside only when
    // the longer is on top.
    SubtractionTable t;
    t.slot1 = {"short", {1, 2, 3}, {10, 20, 30}};
    t.slot2 = {"long", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}};
    const SubtractionResult shortOnTop = Subtract(t, 1);
    EXPECT_EQ(shortOnTop.y, (std::vector<double>{9, 18, 27}));
    EXPECT_EQ(shortOnTop.pointsLeftOut, 0);
    SwapSlots(t);
    const SubtractionResult longOnTop = Subtract(t, 1);
    EXPECT_EQ(longOnTop.x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(longOnTop.y, (std::vector<double>{-9, -18, -27}));
    EXPECT_EQ(longOnTop.pointsLeftOut, 2);
    t.slot2 = {"Not a force curve file", {}, {}};
    const SubtractionResult none = Subtract(t, 1);
    EXPECT_TRUE(none.x.empty());
    EXPECT_EQ(SubtractionNote(none), "") << "nothing subtracted, nothing left out";
    EXPECT_EQ(Subtract({{"a", {1, 2}, {1, 2}}, {"b", {5, 6}, {1, 2}}}, 1).pointsLeftOut, 2)
        << "no range in common";
}

TEST(Subtraction, SwapTwiceRestoresTheSlots) {
    const PlotState p = TwoCurves();
    const SubtractionTable before = Chosen(p, 0, 1);
    SubtractionTable t = before;
    SwapSlots(t);
    EXPECT_EQ(t.slot1, before.slot2);
    EXPECT_EQ(t.slot2, before.slot1);
    EXPECT_EQ(Subtract(t, 0).y, (std::vector<double>{20, 16, 12, 8}));
    SwapSlots(t);
    EXPECT_EQ(t.slot1, before.slot1);
    EXPECT_EQ(t.slot2, before.slot2);
}

TEST(Subtraction, PanelRangesHoldEveryPoint) {
    // The rule (x ends and the first deflection x 1.2, the least deflection x 1.2 or x 0.5)
    // where it holds the points; an edge that misses one goes a tenth of the span beyond it.
    // Edges left, top, right, bottom; labels lblMinY, lblMaxY, lblMinX, lblMaxX.
    const struct {
        const char* name;
        std::vector<float> x, y;
        PlotEdges edges;
        bool setpoint;
        std::array<const char*, 4> labels;
    } cases[] = {
        {"rule holds all but the first x: left 10 - 30 / 10",
         {10, 20, 40},
         {40, 25, 10},
         {7, 48, 48, 5},
         false,
         {"5.", "48.", "7.", "48."}},
        {"negative dip: the rule as it is",
         {-10, 0, 10},
         {5, -5, 1},
         {-12, 6, 12, -6},
         true,
         {"-6.", "6.", "-12.", "12."}},
        {"all deflections negative: top above the highest",
         {0, 50, 100},
         {-401.6f, -476, -430},
         {0, -401.6 + 74.4 / 10, 120, -476 * 1.2},
         true,
         {"-571.2", "-394.16", ".", "120."}},
        {"rising deflection: top above the last point",
         {10, 20},
         {1, 10},
         {9, 10.9, 24, 0.5},
         false,
         {".5", "10.9", "9.", "24."}},
        {"piezo running downwards: right below the least x",
         {40, 20, 10},
         {40, 25, 10},
         {48, 48, 7, 5},
         false,
         {"5.", "48.", "48.", "7."}},
        {"one piezo position at 5: left a tenth of 5 below it",
         {5, 5},
         {1, 2},
         {4.5, 2.1, 6, 0.5},
         false,
         {".5", "2.1", "4.5", "6."}},
        {"one piezo position at 0: unit x span labelled 0",
         {0, 0},
         {1, 2},
         {-0.5, 2.1, 0.5, 0.5},
         false,
         {".5", "2.1", ".", "."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = PanelOf(c.x, c.y);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->edges.left, c.edges.left, 1e-4);
        EXPECT_NEAR(p->edges.top, c.edges.top, 1e-4);
        EXPECT_NEAR(p->edges.right, c.edges.right, 1e-4);
        EXPECT_NEAR(p->edges.bottom, c.edges.bottom, 1e-4);
        EXPECT_EQ(p->setpointLine, c.setpoint);
        EXPECT_EQ(p->minYText, c.labels[0]);
        EXPECT_EQ(p->maxYText, c.labels[1]);
        EXPECT_EQ(p->minXText, c.labels[2]);
        EXPECT_EQ(p->maxXText, c.labels[3]);
        // Every point lies within the edges, whichever way the x axis runs.
        const double low = std::min(p->edges.left, p->edges.right);
        const double high = std::max(p->edges.left, p->edges.right);
        for (std::size_t k = 0; k < c.x.size(); ++k) {
            EXPECT_LE(low, c.x[k]);
            EXPECT_GE(high, c.x[k]);
            EXPECT_LE(p->edges.bottom, c.y[k]);
            EXPECT_GE(p->edges.top, c.y[k]);
        }
    }
}

TEST(Factor, ScrollValuesShownAsText) {
    const struct {
        int scroll;
        const char* text;
    } cases[] = {{1000, "1."}, {500, ".5"},    {-250, "-.25"}, {0, "."},
                 {990, ".99"}, {-1000, "-1."}, {7, ".007"}};
    for (const auto& c : cases) EXPECT_EQ(FactorText(c.scroll), c.text) << c.scroll;

    EXPECT_EQ(ScrollBy(kScrollTop, -kScrollSmallStep), 990);
    EXPECT_EQ(ScrollBy(kScrollTop, kScrollSmallStep), kScrollTop);
    EXPECT_EQ(ScrollBy(-950, -kScrollLargeStep), kScrollBottom);
    EXPECT_EQ(ScrollBy(0, kScrollLargeStep), 100);
    // One small step down from the top subtracts 0.99 times the middle curve.
    EXPECT_EQ(ScrollFactor(ScrollBy(kScrollTop, -kScrollSmallStep)), 0.99);
    // The factor is the very number its text shows, at every step of the bar.
    for (int v = kScrollBottom; v <= kScrollTop; ++v)
        ASSERT_EQ(ScrollFactor(v), LeadingNumber(FactorText(v))) << v;
}

TEST(Factor, TypedTextAsksForAScrollValueHeldToTheBar) {
    const struct {
        const char* typed;
        std::optional<int> scroll;
    } cases[] = {
        {"2", 1000},           {"-5", -1000},          {"1.5", 1000},
        {"1", 1000},           {"-1", -1000},          {".5", 500},
        {"0.5", 500},          {"-.25", -250},         {"0.0125", 12},
        {"1.", 1000},          {" .5 ", 500},          {"", std::nullopt},
        {"abc", std::nullopt}, {".", std::nullopt},    {"-", std::nullopt},
        {"-.", std::nullopt},  {"0.5x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TypedScroll(c.typed), c.scroll) << c.typed;
}

TEST(Subtraction, SavedResultHasSevenLinesThenRowsThenTheEnd) {
    SubtractionTable t;
    t.slot1 = {"/d/a.001", {0.1f, 1e7f, 3}, {0.1f, 0.2f, 0.3f}};
    t.slot2 = {"/d/b.001", {0.1f, 1e7f, 3}, {0, 0, 1}};
    const DataList file =
        SubtractionFile(Date{2026, 12, 13}, "/d/a.001", "/d/b.001", ".", Subtract(t, 0));
    EXPECT_EQ(DataListText(file),
              "Subtraction Result Data File\r\n"
              "Date : 26/12/13\r\n"
              "File1 : /d/a.001\r\n"
              "File2 : /d/b.001\r\n"
              "Scaling Factor : .\r\n"
              "*Data\r\n"
              "Piezo Position (nm) , Tip Deflection (nm)\r\n"
              // x in single precision, y in double: 0.1f keeps its binary digits.
              "0.1,0.100000001490116\r\n"
              "1E+07,0.200000002980232\r\n"
              "3,0.300000011920929\r\n"
              "*End of data list\r\n");
    const SubtractionResult big{std::vector<float>(512, 1.5f), std::vector<double>(512, -2)};
    const DataList many = SubtractionFile(Date{}, "a", "b", "1.", big);
    EXPECT_EQ(many.header.size() + 1 + many.heading.size(), 7u);
    EXPECT_EQ(many.rows.size(), 512u);
    EXPECT_EQ(many.rows.front(), "1.5,-2");
}

TEST(Subtraction, ShiftMarkerLabelSitsInThePanelsMiddle) {
    const struct {
        double top, bottom, y;
    } cases[] = {{10, -2, 4}, {-2, 10, 4}, {0.6, 0.6, 0.6}, {48, 5, 26.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MarkerLabelY(c.top, c.bottom), c.y) << c.top << " " << c.bottom;
}

}  // namespace
}  // namespace kaldex
