// Full curve analysis arithmetic: plot, tangent, indentation, captures and their file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis.h"

namespace kaldex {
namespace {

// A curve of n points per trace at x = x0 + dx * j; the retraction falls from `top` by `fall`
// per point down to `base`, the extension lies `lift` above it.
LoadedCurve TwoTraceCurve(int n, float x0, float dx, float top, float fall, float base, float lift,
                          const std::string& path) {
    LoadedCurve loaded;
    loaded.name = "c.001";
    loaded.path = path;
    loaded.isForceCurve = true;
    loaded.curve.pointCount = n;
    for (int j = 0; j < n; ++j) {
        const float y = std::max(top - fall * static_cast<float>(j), base);
        loaded.curve.positions.push_back(x0 + dx * static_cast<float>(j));
        loaded.curve.retract.push_back(y);
        loaded.curve.extend.push_back(y + lift);
    }
    return loaded;
}

TEST(AnalysisCurve, EachCurveHasItsOwnPointCountAndTraces) {
    // The old files' 128, 256 and 512 points, and the newer layout's 64 and 700, which a count
    // inferred from rows 257 and 1024 would get wrong. Retraction at 40, extension at 43.
    for (const int n : {64, 128, 256, 512, 700}) {
        AnalysisPlot plot;
        ASSERT_EQ(PlanAnalysisCurve(TwoTraceCurve(n, 1, 1, 40, 0, 0, 3, "p"), plot), PlotStatus::Ok)
            << n;
        EXPECT_EQ(plot.PointCount(), n);
        ASSERT_EQ(plot.retract.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(plot.extend.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(plot.retract.back(), 40) << n;
        EXPECT_EQ(plot.extend.front(), 43) << n;
        EXPECT_EQ(plot.x.back(), static_cast<float>(n)) << n;
    }
}

TEST(AnalysisCurve, ExtentsFromTheRetractionHoldBothTraces) {
    // 128 points from 10 nm in 2 nm steps; retraction 40 down to -5, extension 3 above it,
    // except that one point dips to -50. The rule gives left 12, right 316.8, top 48, bottom
    // -6; the first x and the dip lie beyond it, so those edges go a tenth of the span (254 in
    // x, 93 in y) beyond them.
    LoadedCurve dip = TwoTraceCurve(128, 10, 2, 40, 1, -5, 3, "/data/c.001");
    dip.curve.extend[59] = -50;
    // A cell curve: every deflection negative, the retraction from -401 down to -476 nm, the
    // extension 2 above. Top -401 x 1.2 = -481.2 lies below every point: it goes to -399 plus
    // a tenth of 77.
    const LoadedCurve cell = TwoTraceCurve(896, 0, 1, -401, 1, -476, 2, "/data/cell.001");
    const struct {
        const char* name;
        LoadedCurve curve;
        double left, top, right, bottom, zero;
    } cases[] = {
        {"a dip of the extension", dip, 10 - 25.4, 48, 316.8, -50 - 9.3, -5},
        {"all deflections negative", cell, 0, -399 + 7.7, 895 * 1.2, -476 * 1.2, -476},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisPlot plot;
        ASSERT_EQ(PlanAnalysisCurve(c.curve, plot), PlotStatus::Ok);
        EXPECT_EQ(plot.name, c.curve.path);
        EXPECT_NEAR(plot.extents.left, c.left, 1e-4);
        EXPECT_NEAR(plot.extents.top, c.top, 1e-4);
        EXPECT_NEAR(plot.extents.right, c.right, 1e-3);
        EXPECT_NEAR(plot.extents.bottom, c.bottom, 1e-4);
        EXPECT_EQ(plot.zeroDeflectionLevel, c.zero);
        for (int j = 0; j < plot.PointCount(); ++j) {
            EXPECT_LE(plot.extents.left, plot.x[j]);
            EXPECT_GE(plot.extents.right, plot.x[j]);
            for (const float y : {plot.retract[j], plot.extend[j]}) {
                EXPECT_LE(plot.extents.bottom, y) << j;
                EXPECT_GE(plot.extents.top, y) << j;
            }
        }
    }
    AnalysisPlot plot;
    ASSERT_EQ(PlanAnalysisCurve(dip, plot), PlotStatus::Ok);
    EXPECT_EQ(plot.PointCount(), 128);
    EXPECT_EQ(plot.x.back(), 264);
    EXPECT_EQ(plot.retract.front(), 40);
    EXPECT_EQ(plot.extend.front(), 43);
    EXPECT_EQ(plot.extend[59], -50);
}

TEST(AnalysisCurve, FlatCurveIsDrawnOnAUnitSpanAndOtherFilesRefused) {
    const LoadedCurve flat = TwoTraceCurve(128, 1, 1, 0, 0, 0, 0, "flat");
    AnalysisPlot plot;
    ASSERT_EQ(PlanAnalysisCurve(flat, plot), PlotStatus::Ok);
    EXPECT_EQ(plot.extents.top, 0.5);
    EXPECT_EQ(plot.extents.bottom, -0.5);

    AnalysisPlot untouched;
    untouched.extents.left = 7;
    LoadedCurve notForce;
    notForce.path = "/data/notes.txt";
    EXPECT_EQ(PlanAnalysisCurve(notForce, untouched), PlotStatus::NoForceCurve);
    LoadedCurve shortTrace = flat;
    shortTrace.curve.extend.resize(100);  // one trace only partly read
    EXPECT_EQ(PlanAnalysisCurve(shortTrace, untouched), PlotStatus::BadCell);
    LoadedCurve oneTrace = flat;
    oneTrace.curve.extend.clear();
    EXPECT_EQ(PlanAnalysisCurve(oneTrace, untouched), PlotStatus::BadCell);
    LoadedCurve noPoints = flat;
    noPoints.curve.pointCount = 0;
    EXPECT_EQ(PlanAnalysisCurve(noPoints, untouched), PlotStatus::BadCell);
    EXPECT_EQ(untouched.extents.left, 7);
    EXPECT_TRUE(untouched.x.empty());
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
        // A soft sample: slope 24.8 / 1000 = 0.0248 meets the level at
        // 500 - 80 / 0.0248 = -2725.806; from a baseline at 360 that is 3085.806 (the slope
        // rounded to 0.02 would give 500 - 4000 = -3500, and 3860).
        {"a slope of 0.0248 is used whole", 500, 80, 1500, 104.8, 0, 360, "0.0248", "3085.81"},
        // 0.004 meets the level at 0 + (0 - 0) / 0.004 = 0.
        {"a slope of 0.004 is not 0", 0, 0, 1000, 4, 0, 5, "0.00400", "5.00"},
        {"a horizontal tangent never meets the level", 0, 0, 1000, 0, 3, 5, "0.00", "----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> slope = TangentSlope(c.ax, c.ay, c.x, c.y);
        EXPECT_EQ(SlopeText(slope), c.tangent);
        const auto captured = CaptureTangent(std::nullopt, slope, c.ax, c.ay);
        ASSERT_TRUE(captured);
        const IndentationValue indentation = Indentation(*captured, c.zero, c.baseline);
        EXPECT_EQ(IndentationText(indentation), c.indentation);
        if (!indentation) continue;
        const double slopeByHand = (c.y - c.ay) / (c.x - c.ax);
        const double x0 = c.ax + (c.zero - c.ay) / slopeByHand;
        EXPECT_NEAR(*indentation, std::fabs(x0 - c.baseline), 1e-3);
    }
    // A vertical drag shows nothing and captures nothing: the earlier slope stays.
    EXPECT_EQ(SlopeText(TangentSlope(5, 1, 5, 9)), "");
    EXPECT_EQ(AnalysisReadout(-3.214), "-3.21");
    EXPECT_EQ(AnalysisReadout(0.5), "0.50");
    EXPECT_EQ(AnalysisReadout(-0.00123456), "-0.00123");
    EXPECT_EQ(AnalysisReadout(std::nullopt), "");
    EXPECT_EQ(IndentationText(std::nullopt), "") << "no indentation yet";
}

TEST(Tangent, ACaptureKeepsItsAnchorAndSlopeTogether) {
    const CapturedTangent earlier{100, 40, 2};
    const struct {
        const char* name;
        std::optional<CapturedTangent> before;
        std::optional<double> slope;
        double ax, ay;
        std::optional<CapturedTangent> expected;
    } cases[] = {
        {"a drag's slope with its start", std::nullopt, 2, 100, 40, earlier},
        {"a click keeps the slope of the last drag, from the click", earlier, 2, 7, 8,
         CapturedTangent{7, 8, 2}},
        {"a small slope is captured whole", earlier, 0.004, 1, 2, CapturedTangent{1, 2, 0.004}},
        {"a slope of 0 is captured as 0", earlier, 0, 1, 2, CapturedTangent{1, 2, 0}},
        {"no slope keeps the earlier tangent whole", earlier, std::nullopt, 7, 8, earlier},
        {"no slope and nothing before", std::nullopt, std::nullopt, 7, 8, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = CaptureTangent(c.before, c.slope, c.ax, c.ay);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->anchorX, c.expected->anchorX);
        EXPECT_EQ(got->anchorY, c.expected->anchorY);
        EXPECT_EQ(got->slope, c.expected->slope);
    }
}

TEST(Tangent, IndentationOfACapturedTangent) {
    const struct {
        CapturedTangent tangent;
        double zero, baseline;
        const char* expected;
    } cases[] = {
        {{100, 40, 2}, 0, 95, "15.00"},
        {{100, 40, 2}, 10, 95, "10.00"},  // x0 = 100 + (10 - 40) / 2 = 85
        {{100, 40, 2}, 0, 95.004, "15.00"},
        {{100, 40, 2}, 0, 80.004, "0.00400"},  // not rounded to the baseline's 80.00 first
        {{100, 40, 0}, 0, 95, "----"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndentationText(Indentation(c.tangent, c.zero, c.baseline)), c.expected)
            << c.baseline;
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

TEST(Captures, LinesOfTheValuesAndRefusals) {
    const IndentationValue undefined;
    const struct {
        const char* name;
        std::optional<std::string> line, expected;
    } cases[] = {
        {"indentation", IndentationCapture(IndentationValue{15.0f}), "Indentation (nm),15.00"},
        {"offsets", OffsetCapture(95, -3.214), "Offset(nm),95.00,-3.21"},
        {"coordinates", CoordinatesCapture(12.5, -0.4), "Coordinates (nm),12.50,-0.40"},
        // Values the picture would show as 0.00 or 0.01 keep three significant digits.
        {"a small indentation", IndentationCapture(IndentationValue{0.0248f}),
         "Indentation (nm),0.0248"},
        {"a small offset", OffsetCapture(95, 0.004), "Offset(nm),95.00,0.00400"},
        {"small coordinates", CoordinatesCapture(-0.0123456, 0.0), "Coordinates (nm),-0.0123,0.00"},
        {"no indentation", IndentationCapture(std::nullopt), std::nullopt},
        {"undefined indentation", IndentationCapture(undefined), std::nullopt},
        {"one baseline not dragged", OffsetCapture(95, std::nullopt), std::nullopt},
        {"no coordinates", CoordinatesCapture(std::nullopt, 1), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected) << c.name;
}

TEST(Captures, ListDeletesCopiesAndSaves) {
    CaptureList list;
    EXPECT_EQ(list.CopyText(), "");
    EXPECT_FALSE(list.DeleteLast());
    EXPECT_FALSE(list.DeleteAll());
    list.Add(IndentationCapture(IndentationValue{15.0f}));
    list.Add(IndentationCapture(std::nullopt));  // refused: nothing added
    list.Add(OffsetCapture(95, -3.21));
    list.Add(CoordinatesCapture(1, 2));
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
