// Subtraction arithmetic: slots, the scaled difference, panel ranges, the factor, the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/subtraction.h"

namespace kaldex {
namespace {

// An overlay's point tables: curve 0 falls 40, 30, 20, 10; curve 1 falls 20, 16, 12, 8 on
// piezo positions 5 nm further on; column 2 is a file that is not a force curve.
PlotState TwoCurves() {
    PlotState p;
    p.SizeTables(kLastRow, 4);
    const float y0[] = {40, 30, 20, 10}, y1[] = {20, 16, 12, 8};
    for (int k = 1; k <= 4; ++k) {
        p.PlotX[0][k] = 10.0f * k;
        p.PlotY[0][k] = y0[k - 1];
        p.PlotX[1][k] = 10.0f * k + 5;
        p.PlotY[1][k] = y1[k - 1];
    }
    return p;
}

SubtractionTable Chosen(const PlotState& p, int first, int second) {
    return {SlotFromPlot(p, first, 4, std::string("c").append(std::to_string(first)), true),
            SlotFromPlot(p, second, 4, std::string("c").append(std::to_string(second)), true)};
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
        EXPECT_EQ(r.x, (std::vector<float>{15, 25, 35, 45})) << "curve 2's piezo positions";
        ASSERT_EQ(r.y.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.y[k], c.y[k], 1e-12) << c.f << " row " << k;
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
    EXPECT_EQ(panel->maxYText, ".5");
    EXPECT_EQ(panel->minYText, "-.5");

    const SubtractionSlot star = SlotFromPlot(p, 2, 4, "Not a force curve file", false);
    EXPECT_EQ(star.name, "Not a force curve file");
    EXPECT_TRUE(star.x.empty());
    EXPECT_FALSE(PanelOf(star.x, star.y)) << "empty panel";
    const SubtractionResult r = Subtract({SlotFromPlot(p, 0, 4, "c0", true), star}, 0.5);
    EXPECT_TRUE(r.x.empty());
    EXPECT_FALSE(PanelOf(r.x, r.y));
    EXPECT_TRUE(SlotFromPlot(p, 9, 4, "c9", true).x.empty()) << "column beyond the tables";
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

TEST(Subtraction, PanelRangesAndLabels) {
    const struct {
        const char* name;
        std::vector<float> x, y;
        double left, top, right, bottom;
        bool setpoint;
        const char *minY, *maxY, *minX, *maxX;
    } cases[] = {
        {"all positive: bottom halved",
         {10, 20, 40},
         {40, 25, 10},
         12,
         48,
         48,
         5,
         false,
         "5.",
         "48.",
         "12.",
         "48."},
        {"negative dip: bottom x 1.2",
         {-10, 0, 10},
         {5, -5, 1},
         -12,
         6,
         12,
         -6,
         true,
         "-6.",
         "6.",
         "-12.",
         "12."},
        {"one piezo position: unit x span",
         {3, 3},
         {1, 2},
         3.1,
         1.2,
         4.1,
         0.5,
         false,
         ".5",
         "1.2",
         "3.1",
         "4.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = PanelOf(c.x, c.y);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->edges.left, c.left, 1e-5);
        EXPECT_NEAR(p->edges.top, c.top, 1e-5);
        EXPECT_NEAR(p->edges.right, c.right, 1e-5);
        EXPECT_NEAR(p->edges.bottom, c.bottom, 1e-5);
        EXPECT_EQ(p->setpointLine, c.setpoint);
        EXPECT_EQ(p->minYText, c.minY);
        EXPECT_EQ(p->maxYText, c.maxY);
        EXPECT_EQ(p->minXText, c.minX);
        EXPECT_EQ(p->maxXText, c.maxX);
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
    EXPECT_DOUBLE_EQ(FactorValue(FactorText(ScrollBy(kScrollTop, -kScrollSmallStep))), 0.99);
}

TEST(Factor, TypedTextMovesTheScrollBarOrIsClamped) {
    using A = FactorEdit::Action;
    const struct {
        const char* typed;
        A action;
        int scroll;
        const char* text;
    } cases[] = {
        {"2", A::ReplaceText, 0, "1"},
        {"-5", A::ReplaceText, 0, "-1"},
        {"1", A::SetScroll, 1000, ""},
        {"-1", A::SetScroll, -1000, ""},
        {".5", A::SetScroll, 500, ""},
        {"-.25", A::SetScroll, -250, ""},
        {"0.0125", A::SetScroll, 12, ""},
        {"1.", A::SetScroll, 1000, ""},
        {"", A::None, 0, ""},
        {"abc", A::None, 0, ""},
        {".", A::None, 0, ""},
        {"-", A::None, 0, ""},
        {"0.5x", A::None, 0, ""},
    };
    for (const auto& c : cases) {
        const FactorEdit e = EditFactor(c.typed);
        EXPECT_EQ(e.action, c.action) << c.typed;
        EXPECT_EQ(e.scroll, c.scroll) << c.typed;
        EXPECT_EQ(e.text, c.text) << c.typed;
    }
    // Typed 2 becomes "1", which sets the scroll bar to its top and the text to "1.".
    const FactorEdit clamped = EditFactor(EditFactor("2").text);
    EXPECT_EQ(clamped.scroll, kScrollTop);
    EXPECT_EQ(FactorText(clamped.scroll), "1.");
    EXPECT_EQ(FactorText(EditFactor(EditFactor("-5").text).scroll), "-1.");

    const struct {
        const char* text;
        double value;
    } lenient[] = {{".5", 0.5}, {"1.", 1}, {"", 0}, {"abc", 0}, {"-.25x", -0.25}};
    for (const auto& c : lenient) EXPECT_EQ(FactorValue(c.text), c.value) << c.text;
}

TEST(Subtraction, SavedResultHasSevenLinesThenRowsThenTheEnd) {
    SubtractionTable t;
    t.slot1 = {"/d/a.001", {1, 2, 3}, {0.1f, 0.2f, 0.3f}};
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
