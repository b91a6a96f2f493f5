// Composite graph arithmetic: readouts, zoom, nearest point, energy, offsets, log texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/measure.h"
#include "core/programdata.h"

namespace kaldex {
namespace {

// Point tables with rows 0..lastRow; column c holds points (x[j], y[j]) in rows 1.. as far
// as the table reaches.
struct Column {
    // Point j of a column goes to table row j + 1.
    std::vector<float> x, y;
};
// Row 0 of each column is left as SizeTables sets it; points past lastRow are dropped, so a short
// table cuts a long column.
PlotState TablesOf(const std::vector<Column>& cols, int lastRow = kLastRow) {
    PlotState p;
    // The second argument is the last column index, one less than the number of columns.
    p.SizeTables(lastRow, static_cast<int>(cols.size()) - 1);
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::size_t j = 0; j < cols[c].x.size() && j < std::size_t(lastRow); ++j) {
            p.PlotX[c][j + 1] = cols[c].x[j];
            p.PlotY[c][j + 1] = cols[c].y[j];
        }
    return p;
}

// n points x = x0, x0 + dx, ...; y from f(j), j = 0..n-1.
template <typename F>
Column Even(int n, float x0, float dx, F f) {
    // A dx of 0 gives every point the same x, which is how the cases below build a set whose first
    // and last piezo positions coincide.
    Column c;
    for (int j = 0; j < n; ++j) {
        c.x.push_back(x0 + dx * static_cast<float>(j));
        c.y.push_back(f(j));
    }
    return c;
}

// relPiezo is the drag's x span and relTip its y span, both shown as sizes; the slope keeps its
// sign. A factor k multiplies the tip values: 10 × 0.5 = 5.00, and (10 / 20) × 0.5 = 0.25.
TEST(LineTool, ReadoutsOfADrag) {
    const struct {
        const char* name;
        double ax, ay, x, y, k;
        const char *relPiezo, *relTip, *tipPiezo;
    } cases[] = {
        {"0.5 N/m: 10 nm over 20 nm", 0, 0, 20, 10, 0.5, "20.00", "5.00", "0.25"},
        {"without a force constant", 0, 0, 20, 10, 1, "20.00", "10.00", "0.50"},
        {"falling line keeps the slope's sign", 10, 20, 30, 10, 1, "20.00", "10.00", "-0.50"},
        {"ends at its starting x: no slope", 5, 3, 5, 9, 1, "0.00", "6.00", ""},
        // 0.124 / 5 = 0.0248: "0.00" would show one digit, so three are shown.
        {"a soft sample's slope keeps three digits", 0, 0, 5, 0.124, 1, "5.00", "0.12", "0.0248"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineMeasure m = MeasureLine(c.ax, c.ay, c.x, c.y);
        EXPECT_EQ(ReadoutShown(Readout::Of(m.relPiezo), "0.00"), c.relPiezo);
        EXPECT_EQ(ReadoutShown(Readout::Of(m.relTip, c.k), "0.00"), c.relTip);
        // A vertical line has no slope, and the default Readout shows as empty text.
        EXPECT_EQ(ReadoutShown(m.slope ? Readout::Of(*m.slope, c.k) : Readout{}, "0.00"),
                  c.tipPiezo);
    }
    // With force units on, the factor is the force constant; otherwise it is 1, leaving values in
    // nm.
    EXPECT_EQ(ReadoutFactor(true, 0.5f), 0.5);
    EXPECT_EQ(ReadoutFactor(false, 0.5f), 1.0);
    EXPECT_EQ(CoordinateReadout(-3.456), "-3.46");
}

// Width and height are rounded before the test, halves to even in these cases (0.5 to 0, 1.5 to
// 2); a box zooms only if both are non-zero.
TEST(Zoom, OnlyABoxWithWidthAndHeightZooms) {
    const struct {
        const char* name;
        double ax, ay, ex, ey;
        bool zooms;
    } cases[] = {
        {"plain box", 0, 0, 10, 5, true},
        {"mirrored box", 10, 5, 0, 0, true},
        {"width 0.5 rounds to 0", 0, 0, 0.5, 5, false},
        {"width 0.4", 3, 0, 3.4, 5, false},
        {"width 1.5 rounds to 2", 0, 0, 1.5, 5, true},
        {"width 0.51 rounds to 1", 0, 0, 0.51, 5, true},
        {"zero height", 0, 2, 10, 2, false},
        {"a click", 4, 4, 4, 4, false},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxZooms(c.ax, c.ay, c.ex, c.ey), c.zooms) << c.name;

    // Dragged from the bottom-right corner: the view is mirrored both ways.
    const PlotEdges z = ZoomScale(10, -5, 0, 20);
    EXPECT_EQ(z.left, 10);
    EXPECT_EQ(z.top, -5);
    EXPECT_EQ(z.right, 0);
    EXPECT_EQ(z.bottom, 20);

    PlotState plot;
    plot.PlotXMin = -12, plot.PlotXMax = 600, plot.PlotYMax = 48, plot.PlotYMin = -6;
    const PlotEdges full = FullScale(plot);
    EXPECT_EQ(full.left, -12);
    EXPECT_EQ(full.top, 48);
    EXPECT_EQ(full.right, 600);
    EXPECT_EQ(full.bottom, -6);
    // With no height in the data the full view is padded by 0.5 above and below, so it keeps a
    // non-zero height.
    plot.PlotYMax = plot.PlotYMin = 0;  // a flat set
    EXPECT_EQ(FullScale(plot).top, 0.5);
    EXPECT_EQ(FullScale(plot).bottom, -0.5);
}

// The cases fit row = floor(n × (x − first x) / (last x − first x)), held to 1..n: x 200.6 gives
// 199.6 × 512 / 511, about 199.99, so row 199, not 200.
TEST(NearestPoint, TakesTheFloorOfTheEvenlySpacedRow) {
    // 512 points from 1 nm to 512 nm; y = 1000 + row so the row can be read back.
    const PlotState plot = TablesOf({Even(512, 1, 1, [](int j) { return 1001.0f + j; })});
    const struct {
        double x;
        int row;
    } cases[] = {
        {256, 255},                // 512 x 255 / 511 is about 255.499
        {0, 1},                    // below the first point
        {-100, 1},                 // far below
        {1, 1},                    // on the first point: floor 0 is held to 1
        {512, 512},                // on the last point
        {600, 512},                // beyond the last
        {2, 1},                    // 512 / 511 is just above 1
        {3, 2},     {200.6, 199},  // 199.99...: the floor, not the nearest row
    };
    for (const auto& c : cases) {
        const auto p = NearestPoint(plot, 0, 512, c.x);
        ASSERT_TRUE(p) << c.x;
        EXPECT_EQ(p->row, c.row) << c.x;
        // x here equals the row number, and y is 1000 + row, so both show that the row's own point
        // comes back.
        EXPECT_EQ(p->x, static_cast<float>(c.row)) << c.x;
        EXPECT_EQ(p->y, 1000.0f + c.row) << c.x;
    }
}

TEST(NearestPoint, NothingToPickWhereNoRowCanBeFound) {
    const PlotState plot = TablesOf({Even(128, 1, 2, [](int) { return 3.0f; }),
                                     Column{},  // a file that is not a force curve
                                     Even(128, 5, 0, [](int j) { return float(j); })});
    EXPECT_TRUE(NearestPoint(plot, 0, 128, 50));
    EXPECT_FALSE(NearestPoint(plot, 1, 128, 50)) << "column without points";
    // With first and last x equal the span is zero, so no row can be derived and nothing is
    // picked.
    EXPECT_FALSE(NearestPoint(plot, 2, 128, 50)) << "first and last piezo positions coincide";
    EXPECT_FALSE(NearestPoint(plot, 3, 128, 50)) << "index beyond the set";
    EXPECT_FALSE(NearestPoint(plot, -1, 128, 50));
    EXPECT_FALSE(NearestPoint(plot, 0, 0, 50)) << "no points";
    // A count of 128 in a table of 100 rows is refused rather than read past the table.
    EXPECT_FALSE(
        NearestPoint(TablesOf({Even(128, 1, 1, [](int) { return 0.0f; })}, 100), 0, 128, 50))
        << "count beyond the table";
}

// The line measure's curve: the one under the press, along its segments, raised as drawn.
TEST(NearestCurve, TheCurveUnderThePoint) {
    const PlotState plot = TablesOf({
        Even(128, 0, 1, [](int) { return 10.0f; }),                           // 0: flat at 10
        Column{},                                                             // 1: not given
        Even(128, 0, 1, [](int j) { return 2.0f * static_cast<float>(j); }),  // 2: y = 2x
        Even(128, 200, 1, [](int) { return 50.0f; }),                         // 3: beyond x 127
    });
    // Column 1 has no points and is not offered.
    const std::vector<int> all{0, 2, 3};
    const struct {
        const char* name;
        double x, y;
        bool offsetDisplay;
        int expected;
    } cases[] = {
        {"just above the flat curve", 50, 12, false, 0},
        {"nearer the rising one", 50, 95, false, 2},
        {"between two points of the rising one", 50.5, 101, false, 2},
        {"only one curve spans x, however far in y", 250, 0, false, 3},
        {"no span holds x: the nearest end, then the nearest in y", 150, 10, false, 0},
        {"the rising curve as drawn", 20, 45, false, 2},
        // Raised by 2 x 40 the rising curve is at 120 there; the flat one is not raised.
        {"the curves as the offset display raises them", 20, 45, true, 0},
    };
    // The offset display raises column i by i times the step: column 2 by 80 and column 0 by 0. At
    // x 20 the rising curve then sits at 40 + 80 = 120, 75 from y 45, while the flat one is 35
    // away.
    for (const auto& c : cases)
        EXPECT_EQ(NearestCurve(plot, all, c.x, c.y, c.offsetDisplay, 40), c.expected) << c.name;
    // Column 2 would be nearer at (50, 95), but only the columns listed are considered.
    EXPECT_EQ(NearestCurve(plot, {0, 3}, 50, 95, false, 0), 0) << "only the columns given";
    EXPECT_EQ(NearestCurve(plot, {}, 50, 10, false, 0), -1);
    EXPECT_EQ(NearestCurve(plot, {9}, 50, 10, false, 0), -1) << "a column past the tables";
}

// The count is the number of filled rows, up to the first unfilled one or the table's end; a
// column past the tables counts 0.
TEST(PlotColumnPointCount, InferredFromTheFirstUnfilledRow) {
    const auto ones = [](int) { return 1.0f; };
    const PlotState overlay =
        TablesOf({Even(128, 1, 1, ones), Even(256, 1, 1, ones), Even(512, 1, 1, ones)});
    EXPECT_EQ(PlotColumnPointCount(overlay, 0), 128);
    EXPECT_EQ(PlotColumnPointCount(overlay, 1), 256);
    EXPECT_EQ(PlotColumnPointCount(overlay, 2), 512);
    EXPECT_EQ(PlotColumnPointCount(overlay, 3), 0);
    // Full-curve tables end at row N: rows past the end count as unfilled.
    const PlotState full = TablesOf({Column{}, Even(128, 1, 1, ones), Even(128, 1, 1, ones)}, 128);
    EXPECT_EQ(PlotColumnPointCount(full, 2), 128);
    const PlotState shortFull = TablesOf({Column{}, Even(64, 1, 1, ones)}, 64);
    EXPECT_EQ(PlotColumnPointCount(shortFull, 1), 64);
    // A long curve (tables grown past 1024 rows, or a curve counted by its rows) is as long as
    // its last filled row, whatever (0, 0) points it holds on the way.
    auto longCurve = Even(2000, -300, 0.25f, ones);
    // Point 700 (row 701) is (0, 0), and the count still runs on past it.
    longCurve.x[700] = longCurve.y[700] = 0;
    const PlotState longer =
        TablesOf({longCurve, Even(600, 1, 1, ones), Even(512, 1, 1, ones)}, 4096);
    EXPECT_EQ(PlotColumnPointCount(longer, 0), 2000);
    EXPECT_EQ(PlotColumnPointCount(longer, 1), 600);
    EXPECT_EQ(PlotColumnPointCount(longer, 2), 512);
    // x runs from −300 to 199.75 over 2000 points: (0 + 300) × 2000 / 499.75 is about 1200.6, so
    // row 1200.
    EXPECT_EQ(NearestPoint(longer, 0, PlotColumnPointCount(longer, 0), 0.0)->row, 1200);
    // With the first argument true the column is one higher.
    EXPECT_EQ(EntryColumn(true, 1), 2);
    EXPECT_EQ(EntryColumn(false, 1), 1);
}

TEST(Integration, EnergySum) {
    // 101 points over 100 nm of piezo travel, 2 nm below a baseline at 0.
    const PlotState flat = TablesOf({Even(101, 0, 1, [](int) { return -2.0f; })});
    // Two points above the baseline, two below: the trapezoids' mean heights add as values.
    // The table ends at row 4, so a marker row past it is held to row 4.
    const PlotState crossing = TablesOf({Column{{0, 1, 2, 3}, {2, 2, -2, -2}}}, 4);
    const struct {
        const char* name;
        const PlotState* plot;
        int start, end;
        float baseline, offset, k;
        const char* text;
    } cases[] = {
        {"flat curve, 0.1 N/m", &flat, 1, 101, 0, 0, 0.1f, "20.00"},
        {"one row", &flat, 40, 40, 0, 0, 0.1f, "0.00"},
        {"markers reversed", &flat, 60, 40, 0, 0, 0.1f, "0.00"},
        {"offset display: baseline raised with the curve", &flat, 1, 101, 25, 25, 0.1f, "20.00"},
        {"Cancel on the force constant: nm x nm", &flat, 1, 101, 0, 0, 1, "200.00"},
        {"above and below both add", &crossing, 1, 4, 0, 0, 1, "4.00"},
        {"rows past the table are left out", &crossing, 1, 2000, 0, 0, 1, "4.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The energy is the trapezoid area between curve and baseline over the marker rows, times
        // k. Flat: 2 nm deep over 100 nm is 200, times 0.1 gives 20.00. Reversed or equal markers
        // give 0, and the baseline is compared with the curve raised by the offset, so 25 and 25
        // cancel.
        const float e = IntegrateEnergy(*c.plot, 0, c.start, c.end, c.baseline, c.offset, c.k);
        EXPECT_EQ(EnergyText(e), c.text);
    }
    // An unknown column yields 0 rather than reading outside the tables.
    EXPECT_EQ(IntegrateEnergy(flat, 5, 1, 101, 0, 0, 1), 0) << "column beyond the set";
}

TEST(Integration, MarkersAndBaseline) {
    const struct {
        double x;
        int whole;
    } positions[] = {{120.4, 120}, {120.5, 120},   {121.5, 122},    {-0.5, 0},
                     {-1.5, -2},   {40000, 32767}, {-40000, -32768}};
    // Positions round halves to even and are held to the 16-bit range: 40000 becomes 32767 and
    // −40000 becomes −32768.
    for (const auto& p : positions) EXPECT_EQ(MarkerPosition(p.x), p.whole) << p.x;
    // The marker x is rounded (120.5 to 120) and the display offset is taken off y: 48.5 − 50 =
    // −1.5.
    const MarkerValues m = MarkerAt(PickedPoint{7, 120.5f, 48.5f}, 50);
    EXPECT_EQ(m.x, 120);
    EXPECT_EQ(m.y, -1.5f);
    // The text multiplies y by the force constant, −1.5 × 0.06 = −0.09, shown with four decimals;
    // x gets two.
    EXPECT_EQ(MarkerText(m.x, m.y, 0.06f), "( 120.00 nm, -0.0900 nN)");
    EXPECT_EQ(MarkerText(-3, 2, 1), "( -3.00 nm, 2.0000 nN)");

    // The baseline is held at the first marker, as the picture shows it.
    EXPECT_EQ(BaselineDragLevel(-10, -2, 0), -2);
    EXPECT_EQ(BaselineDragLevel(5, -2, 0), 5);
    EXPECT_EQ(BaselineDragLevel(10, -2, 25), 23);

    const PickedPoint below{30, 130, -4};
    const PickedPoint above{30, 130, 6};
    // A point above the baseline is refused as the second marker.
    EXPECT_FALSE(SecondMarkerCandidate(above, 130, 120, -1.5f, 0, 0)) << "above the baseline";
    const auto taken = SecondMarkerCandidate(below, 130, 120, -1.5f, 0, 0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->x, 130);
    EXPECT_EQ(taken->y, -4);
    // Left of the first marker the candidate is the first marker's point.
    const auto back = SecondMarkerCandidate(below, 100, 120, -1.5f, 20, 10);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, 8.5f);
}

TEST(RelativeOffset, DistanceBetweenTheTracesAtALevel) {
    // Full-curve tables: column 1 the first trace, column 2 the second, same x.
    const std::vector<float> x{0, 10, 20, 30, 40};
    PlotState plot =
        TablesOf({Column{}, Column{x, {40, 30, 20, 10, -10}}, Column{x, {40, 38, 32, 24, -5}}}, 5);
    plot.PlotYMax = 48;   // 1.2 x the first deflection
    plot.PlotYMin = -12;  // 1.2 x the least
    const struct {
        double level;
        std::optional<std::string> text;  // nothing: the readout keeps what it holds
    } cases[] = {
        {25, "10.00"},  // rows 3 (x 20) and 4 (x 30)
        {30, "20.00"},  // "at or below": row 2 (x 10) of the first trace, row 4 (x 30)
        {45, "----"},   // above the first trace's first deflection
        {-11, "----"},  // below the least deflection
        {0, std::nullopt}, {-9, "0.00"},  // nothing reaches it: both stop at row P - 1
        {40, "0.00"},                     // on the first point of both
    };
    for (const auto& c : cases) {
        // For each trace the first row at or below the level is found, and the readout is the x
        // distance between the two rows: level 25 gives rows 3 and 4, x 20 and 30, so 10.
        const std::optional<Readout> r = MeasureRelativeOffset(plot, 5, c.level);
        EXPECT_EQ(r ? std::optional<std::string>(ReadoutShown(*r, "0.00")) : std::nullopt, c.text)
            << c.level;
    }
    EXPECT_DOUBLE_EQ(RelativeLevel(plot, 25), 15);
    // A single column holds no second trace, so nothing is measured.
    EXPECT_FALSE(MeasureRelativeOffset(TablesOf({Column{x, x}}), 5, 25)) << "no second trace";
}

TEST(Units, ReadoutsSwitchTheirValuesNeverTheirText) {
    using Texts = std::pair<std::string, std::string>;
    // Distances as a line measure leaves them; the same switched to force units at k and back.
    const struct {
        double relTip;
        std::optional<double> slope;
        double k;
        const char *relTipNm, *slopeNm, *relTipNN, *slopeNN;
    } cases[] = {
        {62.03, -0.43, 0.06, "62.03", "-0.43", "3.72", "-0.0258"},  // 3.7218, -0.0258
        {10, 0.5, 0.5, "10.00", "0.50", "5.00", "0.25"},
        {0.0248, 0.0248, 1, "0.0248", "0.0248", "0.0248", "0.0248"},
        {5, std::nullopt, 0, "5.00", "", "0.00", ""},  // a constant of 0 can be undone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relTipNm);
        GraphReadouts r;
        r.relTip = Readout::Of(c.relTip);
        r.tipPiezo = c.slope ? Readout::Of(*c.slope) : Readout{};
        const auto shown = [&r] {
            return std::pair(ReadoutShown(r.relTip, "0.00"), ReadoutShown(r.tipPiezo, "0.00"));
        };
        EXPECT_EQ(shown(), Texts(c.relTipNm, c.slopeNm));
        // Three rounds of switching to k and back show that the values come back exactly each time
        // and no rounding builds up.
        for (int round = 0; round < 3; ++round) {
            // Values are scaled from their nm base: 62.03 × 0.06 = 3.7218, shown as 3.72; −0.43 ×
            // 0.06 = −0.0258 keeps three significant digits.
            r.Rescale(c.k);
            EXPECT_EQ(shown(), Texts(c.relTipNN, c.slopeNN));
            r.Rescale(1);
            EXPECT_EQ(shown(), Texts(c.relTipNm, c.slopeNm));
        }
    }
    // An empty readout stays empty in any units.
    GraphReadouts empty;
    empty.Rescale(0.5);
    EXPECT_EQ(ReadoutShown(empty.relTip, "0.00"), "");
    EXPECT_FALSE(LogValues(empty).relTip);
    // An out-of-range readout shows dashes, not a number.
    EXPECT_EQ(ReadoutShown(Readout::OutOfRange(), "0.00"), "----");
    // The force constant is shown with three decimals and its unit.
    EXPECT_EQ(ForceConstantText(0.5f), "0.500 N/m");
    EXPECT_EQ(ForceConstantText(1), "1.000 N/m");
    EXPECT_EQ(RelTipCaption(true), "Rel. Tip Deflection (nN)");
    EXPECT_EQ(RelTipCaption(false), "Rel. Tip Deflection (nm)");
}

TEST(OffsetDisplay, StepAndRaise) {
    const float step = OffsetStep(120, 30, 3);
    EXPECT_EQ(step, 25.0f);
    // Curve i is raised by i steps when the display is on and by nothing when it is off; a count
    // of 0 gives a step of 0.
    EXPECT_EQ(DisplayOffset(0, true, step), 0);
    EXPECT_EQ(DisplayOffset(1, true, step), 25);
    EXPECT_EQ(DisplayOffset(2, true, step), 50);
    EXPECT_EQ(DisplayOffset(2, false, step), 0);
    EXPECT_EQ(OffsetStep(30, 120, 3), 25.0f) << "a zero line above the top";
    EXPECT_EQ(OffsetStep(120, 30, 0), 0);
    // The offset display applies only with more than one curve and not for a full curve.
    EXPECT_TRUE(OffsetDisplayApplies(2, false));
    EXPECT_FALSE(OffsetDisplayApplies(1, false));
    EXPECT_FALSE(OffsetDisplayApplies(2, true)) << "full curve";
}

TEST(Logging, LinesOfEachMeasurement) {
    using V = std::optional<double>;
    const auto R = [](V relTip, V tipPiezo) {
        LogReadouts r;
        r.relTip = relTip;
        r.tipPiezo = tipPiezo;
        return r;
    };
    LogReadouts integ;
    integ.energy = 4.5;
    integ.point1 = MarkerValues{120, -1.5f};
    integ.point2 = MarkerValues{180, -3};
    integ.forceConstant = 0.06f;
    LogReadouts firstMarkerOnly = integ;
    firstMarkerOnly.point2.reset();
    LogReadouts offset = R(3.2, {});
    offset.relPiezo = 12.34;
    LogReadouts outside = R(3.2, {});
    outside.relPiezoOutOfRange = true;
    LogReadouts levelOnly = R(3.2, {});

    const struct {
        const char* name;
        MeasureKind kind;
        bool pullOff, slope;
        LogReadouts r;
        std::optional<std::string> line;
    } cases[] = {
        {"pull-off only", MeasureKind::Linear, true, false, R(5, {}), "    5.00"},
        {"longer than 8", MeasureKind::Linear, true, false, R(123456.78, {}), "123456.78"},
        {"pull-off and slope", MeasureKind::Linear, true, true, R(12.3, -0.25),
         "   12.30,     -0.25"},
        {"slope only", MeasureKind::Linear, false, true, R(12.3, -0.25), "   -0.25"},
        {"three digits of a small slope", MeasureKind::Linear, false, true, R(12.3, 0.0248),
         "  0.0248"},
        {"full precision, not the text shown", MeasureKind::Linear, true, false, R(0.004999, {}),
         " 0.00500"},
        {"neither option", MeasureKind::Linear, false, false, R(12.3, -0.25), std::nullopt},
        {"no line measured", MeasureKind::Linear, false, true, R({}, -0.25), std::nullopt},
        {"vertical line: empty slope", MeasureKind::Linear, true, true, R(6, {}),
         "    6.00,          "},
        {"integrate (no line measure needed)", MeasureKind::Integrate, true, false, integ,
         "    4.50 ,   120.00,   -0.0900,   180.00,   -0.1800"},
        {"integrate before the second marker", MeasureKind::Integrate, true, false, firstMarkerOnly,
         std::nullopt},
        {"relative offset", MeasureKind::RelativeOffset, true, false, offset,
         "  12.34 ,      3.20"},
        {"relative offset out of range", MeasureKind::RelativeOffset, true, false, outside,
         "   ---- ,      3.20"},
        {"relative offset without its distance", MeasureKind::RelativeOffset, true, false,
         levelOnly, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogLine(c.kind, c.pullOff, c.slope, c.r), c.line) << c.name;

    // The first flag selects Integrate and the second RelativeOffset; neither gives Linear.
    EXPECT_EQ(KindOf(false, false), MeasureKind::Linear);
    EXPECT_EQ(KindOf(true, false), MeasureKind::Integrate);
    EXPECT_EQ(KindOf(false, true), MeasureKind::RelativeOffset);
    // A missing value fills its width with spaces.
    EXPECT_EQ(LogField(std::nullopt, 7), "       ");
}

TEST(Logging, Headings) {
    using K = MeasureKind;
    const struct {
        K kind;
        bool pullOff, slope, force;
        std::optional<std::string> heading;
    } cases[] = {
        {K::Linear, true, false, true, "Tip Force (nN)"},
        {K::Linear, true, true, true, "Tip Force (nN) , Tip / Piezo Slope (nN/nm)"},
        {K::Linear, false, true, true, "Tip / Piezo Slope (nN/nm)"},
        {K::Linear, true, false, false, "Tip Deflection (nm)"},
        {K::Linear, true, true, false, "Tip Deflection (nm) , Tip / Piezo Slope (nm/nm)"},
        {K::Linear, false, true, false, "Tip / Piezo Slope (nm/nm)"},
        {K::Linear, false, false, true, std::nullopt},
        {K::Integrate, false, false, true, "Energy (aJ) Point1 (nm, nN)  Point2 (nm, nN)"},
        {K::RelativeOffset, true, true, false,
         "Relative Curve Offset (nm)  Relative Vertical Offset (nm)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogHeading(c.kind, c.pullOff, c.slope, c.force), c.heading)
            << static_cast<int>(c.kind) << c.pullOff << c.slope << c.force;
}

// Add sets the log's heading from its first line; each later line whose heading differs from the
// one before is preceded in Rows by that heading.
TEST(Logging, EveryLineSitsUnderTheHeadingOfItsUnits) {
    const std::string nm = "Tip Deflection (nm)", nN = "Tip Force (nN)";
    MeasurementLog log;
    log.heading = nN;  // shown over the empty log
    log.Add("    1.00", nm);
    EXPECT_EQ(log.heading, nm) << "the first line's heading heads the log";
    log.Add("    2.00", nm);
    log.Add("    0.06", nN);
    log.Add("    3.00", nm);
    using Rows = std::vector<std::string>;
    EXPECT_EQ(log.Rows(log.heading),
              (Rows{"    1.00", "    2.00", nN, "    0.06", nm, "    3.00"}));
    // Under a heading of other units the first lines take their own too.
    EXPECT_EQ(log.Rows(nN), (Rows{nm, "    1.00", "    2.00", nN, "    0.06", nm, "    3.00"}));

    log.RemoveLast();
    // Removing "3.00" also drops the nm heading that only it needed.
    EXPECT_EQ(log.Rows(log.heading), (Rows{"    1.00", "    2.00", nN, "    0.06"}));
    log.RemoveLast();
    log.RemoveLast();
    log.RemoveLast();
    // RemoveLast on an empty log leaves it empty.
    log.RemoveLast();  // on an empty log: nothing
    EXPECT_TRUE(log.Rows(nm).empty());
    // In an emptied log the next line sets the heading again.
    log.Add("    0.10", nN);
    EXPECT_EQ(log.heading, nN);
    log.Clear();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(log.lineHeadings.empty());
}

TEST(LogFile, SaveHeadings) {
    using K = MeasureKind;
    using V = std::vector<std::string>;
    const struct {
        K kind;
        bool pullOff, slope, force;
        V heading;
    } cases[] = {
        {K::RelativeOffset, true, false, true, V{"Offset:  Piezo (nm) Tip (nm)"}},
        {K::Integrate, true, false, true,
         V{"Integrated Force Curve : b.001", "Energy (aJ) Point1 (nm, nN)  Point2 (nm, nN)"}},
        {K::Linear, true, false, true, V{"Tip Force (nN)"}},
        {K::Linear, false, true, true, V{"Force Curve Slope (nN/nm)"}},
        {K::Linear, true, true, true, V{"Tip Force (nN) Force Curve Slope (nN/nm)"}},
        {K::Linear, false, false, true, V{"Tip Force (nN) Force Curve Slope (nN/nm)"}},
        {K::Linear, true, false, false, V{"Tip Deflection (nm)"}},
        {K::Linear, false, true, false, V{"Force Curve Slope (nm/nm)"}},
        {K::Linear, true, true, false, V{"Tip Deflection (nm) Force Curve Slope (nm/nm)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveHeading(c.kind, c.pullOff, c.slope, c.force, "b.001"), c.heading)
            << static_cast<int>(c.kind) << c.pullOff << c.slope << c.force;
}

TEST(LogFile, SaveWritesTheFrameWithTheGraphsFiles) {
    const DataList list =
        MeasurementLogFile(Date{2026, 3, 7}, "/data/afm", {"a.001", "b.001"},
                           SaveHeading(MeasureKind::Linear, true, false, false, ""),
                           {"    5.00", "   12.30", "    0.25"});
    // The date is written as a two-digit year, month and day without padding (2026, 3, 7 gives
    // 26/3/7). Each line ends in CRLF, and the heading and lines sit between the *Data and end
    // markers.
    EXPECT_EQ(DataListText(list),
              "Measurement data : 26/3/7\r\n"
              "Files selected : /data/afm\r\n"
              "a.001\r\nb.001\r\n"
              "*Data\r\n"
              "Tip Deflection (nm)\r\n"
              "    5.00\r\n   12.30\r\n    0.25\r\n"
              "*End of data list\r\n");
}

}  // namespace
}  // namespace kaldex
