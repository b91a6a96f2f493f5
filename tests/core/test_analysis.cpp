// Full curve analysis arithmetic: plot, tangent, indentation, captures and their file.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis.h"

namespace kaldex {
namespace {

// Column 0 in two-trace layout: n points per trace at x = x0 + dx * j; the retraction falls
// from `top` by `fall` per point down to `base`, the extension lies `lift` above it.
CurveGrid TwoTraceColumn(int n, float x0, float dx, float top, float fall, float base, float lift,
                         const std::string& path) {
    CurveGrid g;
    g.Size(0);
    g.SetCell(0, 0, path);
    for (int j = 0; j < n; ++j) {
        const float x = x0 + dx * static_cast<float>(j);
        const float y = std::max(top - fall * static_cast<float>(j), base);
        g.SetPoint(j + 1, 0, x, y);
        g.SetPoint(n + j + 1, 0, x, y + lift);
    }
    return g;
}

TEST(AnalysisCurve, PointCountFromRows257And1024) {
    const struct { int n, expected; } cases[] = {{128, 128}, {256, 256}, {512, 512}};
    for (const auto& c : cases) {
        const CurveGrid g = TwoTraceColumn(c.n, 1, 1, 40, 1, -5, 3, "p");
        EXPECT_EQ(AnalysisPointCount(g, 0), c.expected) << c.n;
    }
}

TEST(AnalysisCurve, AColumnCountingByRowsHasHalfItsFilledRows) {
    // Curves of the newer layout: 64 points (row 257 empty) and 700 (row 1024 filled) would
    // otherwise read part of one trace as the other. Retraction at 40, extension at 43.
    for (const int n : {64, 700}) {
        CurveGrid g;
        g.Size(0);
        g.ExtendRows(0, 2 * n);
        g.SetCell(0, 0, "p");
        for (int j = 1; j <= n; ++j) {
            g.SetPoint(j, 0, static_cast<float>(j), 40);
            g.SetPoint(n + j, 0, static_cast<float>(j), 43);
        }
        g.SetCountsByRows(0, true);
        EXPECT_EQ(AnalysisPointCount(g, 0), n);
        PlotState plot;
        AnalysisCurve curve;
        ASSERT_EQ(PlanAnalysisCurve(g, 0, plot, curve), PlotStatus::Ok) << n;
        EXPECT_EQ(curve.pointCount, n);
        EXPECT_EQ(plot.PlotY[1][n], 40) << n;
        EXPECT_EQ(plot.PlotY[2][1], 43) << n;
    }
}

TEST(AnalysisCurve, ExtentsFromTheRetractionTrace) {
    // 128 points from 10 nm in 2 nm steps; retraction 40 down to -5, extension 3 above it,
    // except that its lowest point dips to -50 (outside the retraction's range).
    CurveGrid g = TwoTraceColumn(128, 10, 2, 40, 1, -5, 3, "/data/c.001");
    g.SetPoint(128 + 60, 0, 128, -50);
    PlotState plot;
    AnalysisCurve curve;
    ASSERT_EQ(PlanAnalysisCurve(g, 0, plot, curve), PlotStatus::Ok);
    EXPECT_EQ(curve.pointCount, 128);
    EXPECT_EQ(curve.name, "/data/c.001");
    EXPECT_NEAR(plot.PlotXMin, 12, 1e-5);     // 10 x 1.2
    EXPECT_NEAR(plot.PlotXMax, 316.8, 1e-4);  // 264 x 1.2
    EXPECT_NEAR(plot.PlotYMax, 48, 1e-5);
    EXPECT_NEAR(plot.PlotYMin, -6, 1e-5);
    EXPECT_EQ(plot.ZeroDeflectionLevel, -5);
    ASSERT_EQ(plot.PlotX.size(), 3u);
    ASSERT_EQ(plot.PlotX[1].size(), 129u);
    EXPECT_EQ(plot.PlotX[2][128], 264);
    EXPECT_EQ(plot.PlotY[1][1], 40);
    EXPECT_EQ(plot.PlotY[2][1], 43);
    EXPECT_EQ(plot.PlotY[2][60], -50);
}

TEST(AnalysisCurve, FlatCurveIsDrawnOnAUnitSpanAndOtherColumnsRefused) {
    const CurveGrid flat = TwoTraceColumn(128, 1, 1, 0, 0, 0, 0, "flat");
    PlotState plot;
    AnalysisCurve curve;
    ASSERT_EQ(PlanAnalysisCurve(flat, 0, plot, curve), PlotStatus::Ok);
    EXPECT_EQ(plot.PlotYMax, 0.5);
    EXPECT_EQ(plot.PlotYMin, -0.5);

    CurveGrid star;
    star.Size(0);
    star.SetCell(0, 0, "*");
    PlotState untouched;
    untouched.PlotXMin = 7;
    EXPECT_EQ(PlanAnalysisCurve(star, 0, untouched, curve), PlotStatus::NoForceCurve);
    EXPECT_EQ(PlanAnalysisCurve(flat, 3, untouched, curve), PlotStatus::NoForceCurve);
    CurveGrid holed = flat;
    holed.Clear(100, 0);
    EXPECT_EQ(PlanAnalysisCurve(holed, 0, untouched, curve), PlotStatus::BadCell);
    EXPECT_EQ(untouched.PlotXMin, 7);
    EXPECT_TRUE(untouched.PlotX.empty());
}

TEST(Tangent, SlopeIndentationAndTheirTexts) {
    const struct {
        const char* name;
        double ax, ay, x, y;  // the tangent drag
        double zero, baseline;
        const char *tangent, *indentation;
    } cases[] = {
        // Meets the zero level at 100 + (0 - 40) / 2 = 80; baseline at 95.
        {"the worked example", 100, 40, 110, 60, 0, 95, "2.00", "15.00"},
        {"baseline left of x0", 100, 40, 110, 60, 0, 70, "2.00", "10.00"},
        {"falling tangent", 0, 10, 10, 5, 2, 3, "-0.50", "13.00"},
        {"slope shown 0.00 is 0: undefined", 0, 0, 1000, 4, 0, 5, "0.00", "----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tangent = TangentText(TangentSlope(c.ax, c.ay, c.x, c.y));
        EXPECT_EQ(tangent, c.tangent);
        const std::optional<double> captured = CapturedSlopeOf(tangent);
        ASSERT_TRUE(captured);
        EXPECT_EQ(IndentationText(Indentation(c.ax, c.ay, *captured, c.zero, c.baseline)),
                  c.indentation);
    }
    // A vertical drag shows nothing and captures nothing: the earlier slope stays.
    EXPECT_EQ(TangentText(TangentSlope(5, 1, 5, 9)), "");
    EXPECT_FALSE(CapturedSlopeOf(""));
    EXPECT_EQ(AnalysisReadout(-3.214), "-3.21");
    EXPECT_EQ(AnalysisReadout(0.5), "0.50");
}

TEST(Tangent, ACaptureKeepsItsAnchorAndSlopeTogether) {
    const CapturedTangent earlier{100, 40, 2};
    const struct {
        const char* name;
        std::optional<CapturedTangent> before;
        const char* shown;
        double ax, ay;
        std::optional<CapturedTangent> expected;
    } cases[] = {
        {"a drag's slope with its start", std::nullopt, "2.00", 100, 40, earlier},
        {"a click keeps the slope shown, from the click", earlier, "2.00", 7, 8,
         CapturedTangent{7, 8, 2}},
        {"a slope shown 0.00 is captured as 0", earlier, "0.00", 1, 2, CapturedTangent{1, 2, 0}},
        {"nothing shown keeps the earlier tangent whole", earlier, "", 7, 8, earlier},
        {"nothing shown and nothing before", std::nullopt, "", 7, 8, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = CaptureTangent(c.before, c.shown, c.ax, c.ay);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->anchorX, c.expected->anchorX);
        EXPECT_EQ(got->anchorY, c.expected->anchorY);
        EXPECT_EQ(got->slope, c.expected->slope);
    }
}

TEST(Tangent, IndentationReadoutOfABaselineText) {
    const struct {
        CapturedTangent tangent;
        double zero;
        const char *baseline, *expected;
    } cases[] = {
        {{100, 40, 2}, 0, "95.00", "15.00"},
        {{100, 40, 2}, 10, "95.00", "10.00"},  // x0 = 100 + (10 - 40) / 2 = 85
        {{100, 40, 0}, 0, "95.00", "----"},
        {{100, 40, 2}, 0, "", "----"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndentationReadout(c.tangent, c.zero, c.baseline), c.expected) << c.baseline;
}

TEST(Zoom, TheBoxGivesAnUprightScaleAndAClickTheFullView) {
    const struct {
        double ax, ay, ex, ey;
        std::optional<PlotEdges> expected;
    } cases[] = {
        {10, 50, 30, 20, PlotEdges{10, 50, 30, 20}},  // from the top-left corner
        {30, 20, 10, 50, PlotEdges{10, 50, 30, 20}},  // from the bottom-right corner
        {10, 20, 30, 50, PlotEdges{10, 50, 30, 20}},  // from the bottom-left corner
        {10, 20, 10, 20, std::nullopt},               // a click
        {10, 20, 30, 20, std::nullopt},               // no height
        {10, 20, 10, 50, std::nullopt},               // no width
    };
    for (const auto& c : cases) {
        const auto got = AnalysisZoomEdges(c.ax, c.ay, c.ex, c.ey);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.ax << "," << c.ay;
        if (!got) continue;
        EXPECT_EQ(got->left, c.expected->left);
        EXPECT_EQ(got->top, c.expected->top);
        EXPECT_EQ(got->right, c.expected->right);
        EXPECT_EQ(got->bottom, c.expected->bottom);
    }
}

TEST(Captures, LinesAndRefusals) {
    const struct {
        const char* name;
        std::optional<std::string> line, expected;
    } cases[] = {
        {"indentation", IndentationCapture("15.00"), "Indentation (nm),15.00"},
        {"offsets", OffsetCapture("95.00", "-3.21"), "Offset(nm),95.00,-3.21"},
        {"coordinates", CoordinatesCapture("12.50", "-0.40"), "Coordinates (nm),12.50,-0.40"},
        {"no indentation", IndentationCapture(""), std::nullopt},
        {"undefined indentation", IndentationCapture("----"), std::nullopt},
        {"one baseline not dragged", OffsetCapture("95.00", ""), std::nullopt},
        {"no coordinates", CoordinatesCapture("", "1.00"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected) << c.name;
}

TEST(Captures, ListDeletesCopiesAndSaves) {
    CaptureList list;
    EXPECT_EQ(list.CopyText(), "");
    EXPECT_FALSE(list.DeleteLast());
    EXPECT_FALSE(list.DeleteAll());
    list.Add(IndentationCapture("15.00"));
    list.Add(IndentationCapture(""));  // refused: nothing added
    list.Add(OffsetCapture("95.00", "-3.21"));
    list.Add(CoordinatesCapture("1.00", "2.00"));
    ASSERT_EQ(list.Lines().size(), 3u);

    const DataList file = CaptureFile(Date{2026, 11, 5}, "/data/c.001", list.Lines());
    EXPECT_EQ(DataListText(file),
              "Measurement data : 26/11/5\r\nFile : /data/c.001\r\n*Data\r\n"
              "Indentation (nm),15.00\r\nOffset(nm),95.00,-3.21\r\nCoordinates (nm),1.00,2.00\r\n"
              "*End of data list\r\n");

    EXPECT_TRUE(list.DeleteLast());
    EXPECT_TRUE(list.DeleteLast());
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"Indentation (nm),15.00"});
    EXPECT_EQ(list.CopyText(), "Indentation (nm),15.00\r\n");
    EXPECT_TRUE(list.DeleteAll());
    EXPECT_TRUE(list.Lines().empty());
}

}  // namespace
}  // namespace kaldex
