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
