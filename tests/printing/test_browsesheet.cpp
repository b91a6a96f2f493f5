// The browse printout laid out on a recording printer (8 points: 96 by 192 twips a character)
// and once on a real PDF page.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "printing/browsesheet.h"
#include "printing/qtprinter.h"
#include "printing/recordingprinter.h"
#include "tests/printing/pdftools.h"
#include "tests/printing/sheetfixture.h"

namespace kaldex {
namespace {

// The browse window's panels, twips.
constexpr double kLefts[] = {840, 4680, 8520};
constexpr double kTops[] = {1320, 4440};
constexpr double kW = 2775, kH = 2295;

std::string Title(int p) {
    return "/data/set/f" + std::to_string(p) + ".001";
}

// x from -100 to 100; the second trace rises above the top (70) and falls below the bottom
// (-20). Ranges: x -120..120, y -12..60, zero level 2.
PanelCurve Curve() {
    PanelCurve c;
    c.x = {-100, 0, 100};
    c.y1 = {50, 0, -10};
    c.y2 = {70, -20, 5};
    c.ranges = {-120, 120, 60, -12, 2};
    return c;
}

BrowseSheet Sheet() {
    BrowseSheet s;
    s.header.date = Date{2024, 3, 7};
    s.header.folder = "/data/set";
    s.header.comment = "tip radius 20 nm";
    for (int p = 0; p < kBrowsePanels; ++p)
        s.panels[p] = {kLefts[p % 3], kTops[p / 3], kW, kH, false, Title(p), {}};
    return s;
}

TEST(BrowseSheet, PrintsHeaderFramesCurvesOfCheckedPanelsAndLegend) {
    BrowseSheet sheet = Sheet();
    for (int p : {1, 3}) {
        sheet.panels[p].checked = true;
        sheet.panels[p].curve = Curve();
    }
    sheet.panels[5].curve = Curve();  // not checked: not printed
    sheet.panels[4].checked = true;   // checked without a curve: its frame only
    RecordingPrinter printer;
    ASSERT_TRUE(PrintBrowseSheet(sheet, printer));
    EXPECT_TRUE(printer.Ended());
    EXPECT_EQ(printer.Pages(), 1);

    EXPECT_EQ(TextsOf(printer), (std::vector<std::string>{
                                    "KALDEX Force Curve Conversion Version 1.0",
                                    "The KALDEX developers, first released 2026", "24/3/7",
                                    "FORCE CURVE BROWSE", "Files selected : /data/set", Title(1),
                                    Title(3), "Comments : ", "tip radius 20 nm", Title(1), Title(3),
                                    "Legend", "Zero Tip Deflection", "Setpoint"}));
    const auto& t = printer.Texts();
    ExpectAt(t[0], 1296, 192, 12, true);  // column 10 of the 12-point font
    ExpectAt(t[1], 864, 480);
    ExpectAt(t[2], 864, 864);
    ExpectAt(t[3], 864, 1248);
    ExpectAt(t[4], 864, 1632);
    ExpectAt(t[5], 2784, 1824);  // column 30
    ExpectAt(t[6], 2784, 2016);
    ExpectAt(t[7], 1344, 2400);  // column 15
    ExpectAt(t[8], 2400, 2400);  // column 26 of the same line

    // Six empty lines: the frames start at 3744, centred across the page.
    const double x0 = 11906 / 2.0 - 10455 / 2.0, y0 = 3744;
    ASSERT_EQ(printer.Boxes().size(), 6u);
    for (int p = 0; p < kBrowsePanels; ++p) {
        const double left = x0 + kLefts[p % 3] - 840, top = y0 + kTops[p / 3] - 1320;
        ExpectLine(printer.Boxes()[p], left, top, left + kW, top + kH, 1, PenStyle::Solid);
    }
    ExpectAt(t[9], x0 + 3840, y0 - 192);  // one text height above panel 1's frame
    ExpectAt(t[10], x0, y0 + 3120 - 192);

    // Panel 1: XS = 2775 / 240, YS = 2295 / 72; its frame spans x 4565.5..7340.5, y 3744..6039.
    const auto& lines = printer.Lines();
    ASSERT_EQ(lines.size(), 6u + 6u + 2u);
    ExpectLine(lines[0], 4796.75, 4062.75, 5953, 5656.5, 1, PenStyle::Solid);
    ExpectLine(lines[2], 4796.75, 3744, 5953, 6294, 1, PenStyle::Solid);  // top held, bottom not
    ExpectLine(lines[4], 4565.5, 5656.5, 7340.5, 5656.5, 1, PenStyle::Dash);     // setpoint
    ExpectLine(lines[5], 4565.5, 5592.75, 7340.5, 5592.75, 1, PenStyle::Solid);  // zero level
    // Panel 3 lies one row of panels down at the left.
    ExpectLine(lines[6], 4796.75 - 3840, 4062.75 + 3120, 5953 - 3840, 5656.5 + 3120, 1,
               PenStyle::Solid);

    // Legend under the block (YB = 3744 + 5415), its lines in the width the curves left.
    const double yb = y0 + 5415;
    ExpectAt(t[11], x0, yb + 3 * 192, 8, true);
    ExpectAt(t[12], x0, yb + 5 * 192 - 96);
    ExpectAt(t[13], x0, yb + 6.5 * 192 - 96);
    const double tw = 22 * 96, length = 0.75 * kW;  // "Zero Tip Deflection   "
    ExpectLine(lines[12], x0 + tw, yb + 5 * 192, x0 + tw + length, yb + 5 * 192, 5,
               PenStyle::Solid);
    ExpectLine(lines[13], x0 + tw, yb + 6.5 * 192, x0 + tw + length, yb + 6.5 * 192, 5,
               PenStyle::Dash);
}

TEST(BrowseSheet, WithNoBoxCheckedPrintsTheHeaderEmptyFramesAndLegend) {
    BrowseSheet sheet = Sheet();
    for (auto& panel : sheet.panels) panel.curve = Curve();
    RecordingPrinter printer;
    ASSERT_TRUE(PrintBrowseSheet(sheet, printer));
    EXPECT_EQ(TextsOf(printer),
              (std::vector<std::string>{"KALDEX Force Curve Conversion Version 1.0",
                                        "The KALDEX developers, first released 2026", "24/3/7",
                                        "FORCE CURVE BROWSE", "Files selected : /data/set",
                                        "Comments : ", "tip radius 20 nm", "Legend",
                                        "Zero Tip Deflection", "Setpoint"}));
    ASSERT_EQ(printer.Boxes().size(), 6u);
    EXPECT_DOUBLE_EQ(printer.Boxes()[0].y1, 3360);
    EXPECT_EQ(printer.Lines().size(), 2u);  // the legend's
}

TEST(BrowseSheet, RangeLabelsGoBelowEachDrawnFrameOnlyWhenAsked) {
    for (bool labels : {false, true}) {
        SCOPED_TRACE(labels);
        BrowseSheet sheet = Sheet();
        sheet.rangeLabels = labels;
        sheet.panels[4].checked = true;
        sheet.panels[4].curve = Curve();
        sheet.panels[5].checked = true;  // no curve: no ranges
        RecordingPrinter printer;
        ASSERT_TRUE(PrintBrowseSheet(sheet, printer));
        EXPECT_EQ(Printed(printer, "x -120.00 to 120.00"), labels);
        EXPECT_EQ(Printed(printer, "y -12.00 to 60.00"), labels);
        if (!labels) continue;
        // Left-aligned with frame 4, one line (192 twips) after the other below its bottom.
        const PrintedLine& frame = printer.Boxes().at(4);
        ExpectAt(TextOf(printer, "x -120.00 to 120.00"), frame.x1, frame.y2);
        ExpectAt(TextOf(printer, "y -12.00 to 60.00"), frame.x1, frame.y2 + 192);
        int ranges = 0;
        for (const std::string& text : TextsOf(printer)) ranges += text.rfind("x ", 0) == 0;
        EXPECT_EQ(ranges, 1);  // the panel without a curve has none
    }
}

TEST(BrowseSheet, ALongCommentWrapsWithinThePage) {
    BrowseSheet sheet = Sheet();
    sheet.header.comment = LongComment();
    for (auto& panel : sheet.panels) panel.checked = true, panel.curve = Curve();
    RecordingPrinter printer;
    ASSERT_TRUE(PrintBrowseSheet(sheet, printer));
    ExpectCommentWrapped(printer, sheet.header.comment);
}

TEST(BrowseSheet, AFailingPrinterPrintsNothingAndEndsTheDocument) {
    BrowseSheet sheet = Sheet();
    sheet.panels[0].checked = true;
    sheet.panels[0].curve = Curve();
    RecordingPrinter printer;
    printer.Fail();
    EXPECT_FALSE(PrintBrowseSheet(sheet, printer));
    EXPECT_TRUE(printer.Texts().empty());
    EXPECT_TRUE(printer.Lines().empty());
    EXPECT_TRUE(printer.Ended());
}

TEST(BrowseSheet, PdfHoldsTheTextsAndTheCurvesInTheCheckedFrames) {
#ifndef KALDEX_PDFTOTEXT
    GTEST_SKIP() << "poppler's pdftotext and pdftoppm are not installed";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("browse.pdf");
    BrowseSheet sheet = Sheet();
    sheet.panels[0].checked = true;
    sheet.panels[0].curve = Curve();
    sheet.panels[1].curve = Curve();  // shown, not checked
    double pageWidth = 0;
    {
        auto printer = QtPrinter::ToPdf(pdf);
        pageWidth = printer->PageWidth();
        ASSERT_TRUE(PrintBrowseSheet(sheet, *printer));
    }
    EXPECT_EQ(pdftools::PdfPages(pdf), 1);
    const QString text = pdftools::PdfText(pdf);
    for (const char* line :
         {"KALDEX Force Curve Conversion Version 1.0", "The KALDEX developers, first released 2026",
          "24/3/7", "FORCE CURVE BROWSE", "Files selected : /data/set", "/data/set/f0.001",
          "Comments :", "tip radius 20 nm", "Legend", "Zero Tip Deflection", "Setpoint"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(text.contains("/data/set/f1.001"));

    // 300 dots per inch: find the frames' top edge, the first long dark row; then count dark
    // dots inside panel 0 (its curve and lines) and panel 1 (empty).
    const QImage page = pdftools::PdfPage(pdf, 300, dir.path());
    ASSERT_FALSE(page.isNull());
    auto dark = [&page](int x, int y) { return pdftools::Dark(page, x, y); };
    const double dotsPerTwip = 300.0 / 1440;
    const int left0 =
        static_cast<int>((QtPrinter::kPdfMarginTwips + pageWidth / 2 - 10455 / 2.0) * dotsPerTwip);
    const int w = static_cast<int>(kW * dotsPerTwip), h = static_cast<int>(kH * dotsPerTwip);
    const int top = pdftools::FrameTop(page, left0, w);
    ASSERT_GT(top, 0);
    auto darkInside = [&](int panelLeft) {
        int count = 0;
        for (int y = top + 3; y < top + h - 3; ++y)
            for (int x = panelLeft + 3; x < panelLeft + w - 3; ++x) count += dark(x, y);
        return count;
    };
    EXPECT_GT(darkInside(left0), 2 * w);  // two traces and two reference lines
    EXPECT_EQ(darkInside(left0 + static_cast<int>(3840 * dotsPerTwip)), 0);
#endif
}

}  // namespace
}  // namespace kaldex
