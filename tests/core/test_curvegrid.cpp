#include <gtest/gtest.h>

#include "core/curvegrid.h"

using namespace kaldex;

TEST(CurveGrid, CellsHoldTheTextFormOfTheirPoint) {
    CurveGrid g;
    g.Size(2);
    EXPECT_EQ(g.ColumnCount(), 3);
    g.SetPoint(1, 0, 1.07421875f, -0.5f);
    EXPECT_EQ(g.Cell(1, 0), "1.074219,-0.5");
    float x = 0, y = 0;
    ASSERT_TRUE(g.Split(1, 0, x, y));
    // Reading back gives what the text says, not the unrounded value.
    EXPECT_EQ(x, 1.074219f);
    EXPECT_EQ(y, -0.5f);

    g.SetCell(2, 1, "3.5,1E-05");
    ASSERT_TRUE(g.Split(2, 1, x, y));
    EXPECT_EQ(x, 3.5f);
    EXPECT_EQ(y, 1e-05f);
    g.SetCell(3, 1, "no comma");
    EXPECT_FALSE(g.Split(3, 1, x, y));
    EXPECT_FALSE(g.Split(4, 1, x, y)) << "empty cell";
    EXPECT_EQ(g.Cell(kRowCount, 0), "") << "outside the table";

    g.SetCell(0, 2, "*");
    EXPECT_TRUE(g.IsNotForceCurve(2));
    EXPECT_EQ(FirstLoadedColumn(g, 3), 0);

    g.Size(1);  // sizing empties every cell
    EXPECT_TRUE(g.IsEmpty(1, 0));
    EXPECT_EQ(g.ColumnCount(), 2);
}

TEST(CurveGrid, PointCountInference) {
    struct Case {
        int lastFilledRow;
        int oneTrace;
        int twoTrace;
    };
    const Case cases[] = {{128, 128, 128}, {256, 256, 128}, {257, 512, 256},
                          {512, 512, 256}, {513, 512, 512}, {1024, 512, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFilledRow);
        CurveGrid g;
        g.Size(0);
        for (int r = 1; r <= c.lastFilledRow; ++r) g.SetPoint(r, 0, float(r), 1.0f);
        EXPECT_EQ(InferOneTraceCount(g, 0), c.oneTrace);
        EXPECT_EQ(InferTwoTraceCount(g, 0), c.twoTrace);
    }
}

TEST(CurveGrid, ColumnsMoveOnInsertAndRemove) {
    CurveGrid g;
    g.Size(1);
    g.SetCell(0, 0, "A");
    g.SetCell(0, 1, "C");
    g.InsertColumn(1);
    g.SetCell(0, 1, "B");
    EXPECT_EQ(g.ColumnCount(), 3);
    EXPECT_EQ(g.Marker(0) + g.Marker(1) + g.Marker(2), "ABC");
    g.RemoveColumn(0);
    EXPECT_EQ(g.Marker(0) + g.Marker(1), "BC");

    CurveGrid other;
    other.Size(0);
    other.CopyRows(g, 1, 0, 0, kLastRow);
    EXPECT_EQ(other.Marker(0), "C");
}

TEST(CurveGrid, StoresBothTracesOnOneAxis) {
    ForceCurve c;
    c.pointCount = 3;
    c.positions = {1, 2, 3};
    c.retract = {10, 11, 12};
    c.extend = {20, 21, 22};
    CurveGrid g;
    g.Size(0);
    StoreTwoTrace(g, 0, c);
    EXPECT_EQ(g.Cell(1, 0), "1,10");
    EXPECT_EQ(g.Cell(4, 0), "1,20");
    EXPECT_EQ(g.Cell(6, 0), "3,22");
    EXPECT_TRUE(g.IsEmpty(7, 0));

    c.retract.clear();  // a one-trace read of the extension
    g.Size(1);
    StoreOneTrace(g, 1, c);
    EXPECT_EQ(g.Cell(3, 1), "3,22");
    EXPECT_TRUE(g.IsEmpty(4, 1));
}

namespace {

// A curve of n points per trace: x = k, retraction 1000 + k, extension 2000 + k.
ForceCurve Curve(int n, FileLayout layout) {
    ForceCurve c;
    c.layout = layout;
    c.pointCount = n;
    for (int k = 1; k <= n; ++k) {
        c.positions.push_back(static_cast<float>(k));
        c.retract.push_back(1000.0f + k);
        c.extend.push_back(2000.0f + k);
    }
    return c;
}

}  // namespace

TEST(CurveGrid, LongCurvesGrowTheirColumnAndCountByTheirRows) {
    struct Case {
        int points;
        FileLayout layout;
        int lastRow, oneTrace, twoTrace;
    };
    const Case cases[] = {
        // Newer-layout curves: the column grows to 2N and the count is the filled rows.
        {948, FileLayout::Newer, 1896, 948, 948},
        {4096, FileLayout::Newer, 8192, 4096, 4096},
        {300, FileLayout::Newer, kLastRow, 300, 300},
        // An old curve keeps the 128/256/512 rule: 300 points read as 512 both ways.
        {300, FileLayout::Old, kLastRow, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.layout == FileLayout::Old ? " old" : " newer"));
        const ForceCurve curve = Curve(c.points, c.layout);
        CurveGrid g;
        g.Size(1);
        StoreTwoTrace(g, 0, curve);
        EXPECT_EQ(g.LastRow(0), c.lastRow);
        EXPECT_EQ(g.LastRow(1), kLastRow) << "other columns keep their rows";
        EXPECT_EQ(InferTwoTraceCount(g, 0), c.twoTrace);
        float x = 0, y = 0;
        ASSERT_TRUE(g.Split(2 * c.points, 0, x, y));
        EXPECT_EQ(y, 2000.0f + c.points);
        EXPECT_TRUE(g.IsEmpty(2 * c.points + 1, 0));

        StoreOneTrace(g, 1, curve);  // a one-trace read stores the retraction here
        EXPECT_EQ(InferOneTraceCount(g, 1), c.oneTrace);

        // A copy carries rows, growth and counting rule; the browse hand-over's one-trace copy
        // of rows 1..N counts N.
        CurveGrid copy;
        copy.Size(1);
        copy.CopyRows(g, 0, 0, 1, 2 * c.points);
        copy.CopyRows(g, 0, 1, 1, c.points);
        EXPECT_EQ(copy.LastRow(0), c.lastRow);
        EXPECT_EQ(InferTwoTraceCount(copy, 0), c.twoTrace);
        EXPECT_EQ(InferOneTraceCount(copy, 1), c.oneTrace);
        EXPECT_EQ(copy.Cell(2 * c.points, 0), g.Cell(2 * c.points, 0));
    }
}

TEST(CurveGrid, GrownColumnsResetOnSizingAndOldCurvesDropTheRule) {
    CurveGrid g;
    g.Size(0);
    StoreTwoTrace(g, 0, Curve(2000, FileLayout::Newer));
    EXPECT_TRUE(g.CountsByRows(0));
    g.SetCell(3000, 0, "note");  // text cells work in grown rows too
    EXPECT_EQ(g.Cell(3000, 0), "note");
    g.ExtendRows(0, 10 * kMostRows);
    EXPECT_EQ(g.LastRow(0), kMostRows - 1) << "growth has a bound";

    // An old curve stored over it counts by the old rule again.
    StoreTwoTrace(g, 0, Curve(128, FileLayout::Old));
    EXPECT_FALSE(g.CountsByRows(0));
    g.Size(0);
    EXPECT_EQ(g.LastRow(0), kLastRow);
    EXPECT_FALSE(g.CountsByRows(0));
    EXPECT_TRUE(g.IsEmpty(3000, 0));
    EXPECT_EQ(g.Cell(3000, 0), "");
}
