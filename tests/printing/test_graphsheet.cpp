// The composite graph printout laid out on a recording printer (8 points: 96 by 192 twips a
// character) and once on a real PDF page.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "printing/graphsheet.h"
#include "printing/imageprinter.h"
#include "printing/qtprinter.h"
#include "printing/recordingprinter.h"
#include "tests/printing/pdftools.h"
#include "tests/printing/sheetfixture.h"

namespace kaldex {
namespace {

// x -100..400 and y -50..200 on the 7215 by 4455 frame: XS = 14.43, YS = 17.82 twips per nm.
// Three curves 10 nm apart and a thick average; zero level 10, neutral position 150.
GraphSheet Sheet() {
    GraphSheet s;
    s.header.date = Date{2024, 3, 7};
    s.header.folder = "/data/set";
    s.header.files = {"a.001", "b.001", "c.001"};
    s.header.comment = "three curves";
    s.traces = GraphTraces::Retraction;
    s.xMin = -100, s.xMax = 400, s.yMin = -50, s.yMax = 200;
    s.zeroLevel = 10;
    s.neutralLine = true;
    s.neutralPosition = 150;
    for (int k = 0; k < 3; ++k) {
        const float up = 10.0f * k;
        s.curves.push_back({{-100, 0, 100}, {0 + up, 100 + up, 150 + up}, 0, false});
    }
    s.curves.push_back({{-100, 0, 100}, {10, 110, 160}, 0, true});
    return s;
}

constexpr double kX0 = 11906 / 2.0 - 7215 / 2.0;  // 2345.5

TEST(GraphSheet, PrintsHeaderFrameLinesCurvesAxesAndLegend) {
    RecordingPrinter printer;
    ASSERT_TRUE(PrintGraphSheet(Sheet(), printer));
    EXPECT_TRUE(printer.Ended());

    const std::vector<std::string> header = {"KALDEX Force Curve Conversion Version 1.0",
                                             "The KALDEX developers, first released 2026",
                                             "24/3/7",
                                             "Files selected : /data/set",
                                             "a.001",
                                             "b.001",
                                             "c.001",
                                             "Retraction Curves",
                                             "Comments : ",
                                             "three curves"};
    const std::vector<std::string> texts = TextsOf(printer);
    ASSERT_GE(texts.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + header.size()), header);
    ExpectAt(TextOf(printer, "Files selected : /data/set"), 864, 1248);
    ExpectAt(TextOf(printer, "a.001"), 2784, 1440);  // column 30
    ExpectAt(TextOf(printer, "c.001"), 2784, 1824);
    ExpectAt(TextOf(printer, "Retraction Curves"), 1344, 2208, 8, true);
    ExpectAt(TextOf(printer, "Comments : "), 1344, 2592, 8, true);
    ExpectAt(TextOf(printer, "three curves"), 2400, 2592);

    // Three empty lines: the frame's top is at 3360, its bottom (YB) at 7815.
    const double y0 = 3360, yb = y0 + 4455;
    ASSERT_EQ(printer.Boxes().size(), 1u);
    ExpectLine(printer.Boxes()[0], kX0, y0, kX0 + 7215, yb, 1, PenStyle::Solid);

    const auto& lines = printer.Lines();
    ASSERT_EQ(lines.size(), 3u + 6u + 2u + 3u);
    ExpectLine(lines[0], kX0, 6924, kX0 + 7215, 6924, 1, PenStyle::Dash);       // setpoint, y 0
    ExpectLine(lines[1], kX0, 6745.8, kX0 + 7215, 6745.8, 1, PenStyle::Solid);  // zero, y 10
    ExpectLine(lines[2], 5953, yb, 5953, y0, 5, PenStyle::Solid);               // neutral, x 150
    ExpectLine(lines[3], kX0, yb - 50 * 17.82, 3788.5, yb - 150 * 17.82, 1, PenStyle::Solid);
    ExpectLine(lines[6], 3788.5, yb - 160 * 17.82, 5231.5, yb - 210 * 17.82, 1, PenStyle::Solid);
    ExpectLine(lines[9], kX0, yb - 60 * 17.82, 3788.5, yb - 160 * 17.82, 5, PenStyle::Solid);

    // Axis titles and value labels.
    ExpectAt(TextOf(printer, "Piezo Travel (nm)"), 5137, yb + 336);
    ExpectAt(TextOf(printer, "Tip"), kX0 - 960, yb - 2227.5 - 192);
    ExpectAt(TextOf(printer, "Deflection"), kX0 - 960 - 288, yb - 2227.5);
    ExpectAt(TextOf(printer, "(nm)"), kX0 - 960, yb - 2227.5 + 192);
    EXPECT_EQ(AxisValueLabels(-100, 400), (std::vector<std::string>{"-100.00", "0.00", "100.00",
                                                                    "200.00", "300.00", "400.00"}));
    EXPECT_EQ(AxisValueLabels(-50, 200),
              (std::vector<std::string>{"-50.00", "0.00", "50.00", "100.00", "150.00", "200.00"}));
    ExpectAt(TextOf(printer, "-100.00"), kX0 - 336, yb + 153.6);  // centred on the left edge
    ExpectAt(TextOf(printer, "400.00"), kX0 + 7215 - 288, yb + 153.6);
    ExpectAt(TextOf(printer, "50.00"), kX0 - 576, yb - 1782 - 96);  // left of the frame
    ExpectAt(TextOf(printer, "-50.00"), kX0 - 1.2 * 576, yb - 96);

    // Legend: its lines run right from the frame's middle, each label ends three blanks before.
    ExpectAt(TextOf(printer, "Legend"), kX0 + 0.35 * 7215, yb + 576, 8, true);
    ExpectAt(TextOf(printer, "Zero Tip Deflection"), 5953 - 22 * 96, yb + 960 - 96);
    ExpectAt(TextOf(printer, "Setpoint"), 5953 - 11 * 96, yb + 1248 - 96);
    ExpectAt(TextOf(printer, "Neutral Piezo Position"), 5953 - 25 * 96, yb + 1536 - 96);
    ExpectLine(lines[11], 5953, yb + 960, 6674.5, yb + 960, 1, PenStyle::Solid);
    ExpectLine(lines[12], 5953, yb + 1248, 6674.5, yb + 1248, 1, PenStyle::Dash);
    ExpectLine(lines[13], 5953, yb + 1536, 6674.5, yb + 1536, 5, PenStyle::Solid);
}

TEST(GraphSheet, ReferenceLinesFollowTheOffsetDisplayAndTheBottom) {
    struct Case {
        bool offset;
        double yMin;
        bool setpoint, zero;
    };
    for (const Case& c : {Case{false, -50, true, true}, Case{false, 0, false, true},
                          Case{true, -50, false, false}, Case{true, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " yMin " << c.yMin);
        GraphSheet sheet = Sheet();
        sheet.offsetDisplay = c.offset;
        sheet.yMin = c.yMin;
        RecordingPrinter printer;
        ASSERT_TRUE(PrintGraphSheet(sheet, printer));
        const double yb = printer.Boxes().at(0).y2;
        const double ys = 4455 / (200 - c.yMin);
        // The dashed lines other than the legend's, and full-width solid lines at the zero level.
        EXPECT_EQ(LinesOf(printer, 1, PenStyle::Dash).size(), c.setpoint ? 2u : 1u);
        int zero = 0;
        for (const PrintedLine& l : LinesOf(printer, 1, PenStyle::Solid))
            zero += l.x2 - l.x1 == 7215 && std::abs(l.y1 - (yb - (10 - c.yMin) * ys)) < 1e-6;
        EXPECT_EQ(zero, c.zero ? 1 : 0);
        EXPECT_EQ(Printed(printer, "Offset"), c.offset);
        EXPECT_EQ(LinesOf(printer, 5, PenStyle::Solid).size(), 1u + 2u + 1u);  // neutral line too
    }
}

TEST(GraphSheet, OffsetDisplayRaisesEachCurveAndHoldsItAtTheTop) {
    GraphSheet sheet = Sheet();
    sheet.offsetDisplay = true;
    sheet.curves.pop_back();
    for (int k = 0; k < 3; ++k) sheet.curves[k].lift = 30.0 * k;
    RecordingPrinter printer;
    ASSERT_TRUE(PrintGraphSheet(sheet, printer));
    const double y0 = printer.Boxes().at(0).y1, yb = printer.Boxes().at(0).y2;
    const auto curves = LinesOf(printer, 1, PenStyle::Solid);
    ASSERT_GE(curves.size(), 6u);
    // Curve 1 ends at 160 + 30; curve 2 would end at 170 + 60 = 230, above the top of 200.
    EXPECT_NEAR(curves[3].y2, yb - 240 * 17.82, 1e-6);
    EXPECT_NEAR(curves[5].y1, yb - 230 * 17.82, 1e-6);
    EXPECT_NEAR(curves[5].y2, y0, 1e-6);
}

TEST(GraphSheet, ExtensionCurvesAndNoNeutralLineWhenTheGraphShowsNone) {
    GraphSheet sheet = Sheet();
    sheet.traces = GraphTraces::Extension;
    sheet.neutralLine = false;
    RecordingPrinter printer;
    ASSERT_TRUE(PrintGraphSheet(sheet, printer));
    EXPECT_TRUE(Printed(printer, "Extension Curves"));
    EXPECT_FALSE(Printed(printer, "Retraction Curves"));
    EXPECT_EQ(LinesOf(printer, 5, PenStyle::Solid).size(), 2u + 1u);  // average and legend
}

TEST(GraphSheet, HeaderNamesTheTracesShownInBoldAtColumnFifteen) {
    const struct {
        GraphTraces traces;
        const char* heading;
    } cases[] = {{GraphTraces::Retraction, "Retraction Curves"},
                 {GraphTraces::Extension, "Extension Curves"},
                 {GraphTraces::FullCurve, "Full Curve"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        GraphSheet sheet = Sheet();
        sheet.traces = c.traces;
        RecordingPrinter printer;
        ASSERT_TRUE(PrintGraphSheet(sheet, printer));
        // Below the three files (rows 1440 to 1824) and an empty line.
        ExpectAt(TextOf(printer, c.heading), 1344, 2208, 8, true);
        for (const auto& other : cases) {
            if (other.traces == c.traces) continue;
            EXPECT_FALSE(Printed(printer, other.heading)) << other.heading;
        }
    }
}

TEST(GraphSheet, ExtentsThatCannotBeScaledPrintTheEmptyFrame) {
    GraphSheet sheet = Sheet();
    sheet.xMax = sheet.xMin;
    RecordingPrinter printer;
    ASSERT_TRUE(PrintGraphSheet(sheet, printer));
    EXPECT_EQ(printer.Boxes().size(), 1u);
    EXPECT_EQ(printer.Lines().size(), 3u);  // the legend's
    EXPECT_FALSE(Printed(printer, "Piezo Travel (nm)"));
}

TEST(GraphSheet, AGraphOfManyFilesStaysOnItsPageAndListsEveryFile) {
    // 60 names: 40 characters (3840 twips) go two to a line beside column 30; 80 characters
    // (7680 twips) only one, and 60 lines leave no room for the graph on A4.
    struct Case {
        std::size_t nameLength;
        int pages;
    };
    for (const Case& c : {Case{40, 1}, Case{80, 2}}) {
        SCOPED_TRACE(c.nameLength);
        GraphSheet sheet = Sheet();
        sheet.header.files.clear();
        for (int i = 0; i < 60; ++i) {
            std::string name = "/very/long/folder/" + std::to_string(100 + i) + ".001";
            name.insert(1, std::string(c.nameLength - name.size(), 'd'));
            sheet.header.files.push_back(name);
        }
        RecordingPrinter printer;
        ASSERT_TRUE(PrintGraphSheet(sheet, printer));
        ExpectWithinPage(printer);
        EXPECT_EQ(printer.Pages(), c.pages);
        for (const std::string& name : sheet.header.files) EXPECT_TRUE(Printed(printer, name));
        // The graph, its labels and its legend are on the first page.
        ASSERT_EQ(printer.Boxes().size(), 1u);
        EXPECT_EQ(printer.Boxes()[0].page, 1);
        for (const char* text : {"Piezo Travel (nm)", "-100.00", "Neutral Piezo Position"})
            EXPECT_EQ(TextOf(printer, text).page, 1) << text;
        // Two columns side by side, or the names alone on the second page.
        const PrintedText top = TextOf(printer, sheet.header.files[0]);
        const PrintedText second = TextOf(printer, sheet.header.files[30]);
        EXPECT_EQ(top.page, c.pages);
        EXPECT_EQ(second.x > top.x, c.pages == 1);
        EXPECT_EQ(Printed(printer, "60 files, listed on the following sheet"), c.pages == 2);
    }
}

TEST(GraphSheet, ALongCommentWrapsWithinThePage) {
    GraphSheet sheet = Sheet();
    sheet.header.comment = LongComment();
    RecordingPrinter printer;
    ASSERT_TRUE(PrintGraphSheet(sheet, printer));
    ExpectCommentWrapped(printer, sheet.header.comment);
    ExpectWithinPage(printer);
    EXPECT_EQ(printer.Pages(), 1);
}

TEST(GraphSheet, ThePictureOfThePrintoutIsItsDrawingAtScreenSize) {
    const GraphSheet sheet = Sheet();
    const QImage picture = PrintoutPicture([&sheet](Printer& p) { PrintGraphSheet(sheet, p); });
    ASSERT_FALSE(picture.isNull());
    // 15 twips a pixel: the frame is 481 by 297 pixels; A4 less half-inch margins 698 wide.
    EXPECT_LE(picture.width(), 698);
    int frameRows = 0;  // rows dark across the frame's width: its top and bottom edges
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = qGray(picture.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        frameRows += longest >= 475;
    }
    EXPECT_GE(frameRows, 2);
    // The header above the frame and the legend below it: far taller than the frame.
    EXPECT_GT(picture.height(), 297 + 150);

    // A second sheet of files becomes part of the picture, below the first.
    GraphSheet many = sheet;
    many.header.files.assign(200, std::string(80, 'n'));
    const QImage longer = PrintoutPicture([&many](Printer& p) { PrintGraphSheet(many, p); });
    EXPECT_GT(longer.height(), picture.height() + 300);
}

TEST(GraphSheet, PdfHoldsTheTextsAndTheCurvesInTheFrame) {
#ifndef KALDEX_PDFTOTEXT
    GTEST_SKIP() << "poppler's pdftotext and pdftoppm are not installed";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("graph.pdf");
    GraphSheet sheet = Sheet();
    sheet.traces = GraphTraces::Extension;
    double pageWidth = 0;
    {
        auto printer = QtPrinter::ToPdf(pdf);
        pageWidth = printer->PageWidth();
        ASSERT_TRUE(PrintGraphSheet(sheet, *printer));
    }
    EXPECT_EQ(pdftools::PdfPages(pdf), 1);
    const QString text = pdftools::PdfText(pdf);
    for (const char* line :
         {"KALDEX Force Curve Conversion Version 1.0", "The KALDEX developers, first released 2026",
          "24/3/7", "Files selected : /data/set", "a.001", "c.001", "Extension Curves",
          "Comments :", "three curves", "Piezo Travel (nm)", "Deflection", "-100.00", "400.00",
          "-50.00", "200.00", "Legend", "Zero Tip Deflection", "Setpoint",
          "Neutral Piezo Position"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;

    // 300 dots per inch: the frame is the first long dark row; the curves darken its inside.
    const QImage page = pdftools::PdfPage(pdf, 300, dir.path());
    ASSERT_FALSE(page.isNull());
    auto dark = [&page](int x, int y) { return pdftools::Dark(page, x, y); };
    const double dotsPerTwip = 300.0 / 1440;
    const int left =
        static_cast<int>((QtPrinter::kPdfMarginTwips + pageWidth / 2 - 7215 / 2.0) * dotsPerTwip);
    const int w = static_cast<int>(7215 * dotsPerTwip), h = static_cast<int>(4455 * dotsPerTwip);
    const int top = pdftools::FrameTop(page, left, w);
    ASSERT_GT(top, 0);
    // Along the column of piezo 50 nm (between the first two points) each of the four curves
    // crosses; count the dark runs there above the zero level line.
    const int column = left + static_cast<int>((150 * 14.43) * dotsPerTwip);
    int runs = 0;
    bool inRun = false;
    for (int y = top + 3; y < top + h / 2; ++y) {
        const bool d = dark(column, y);
        runs += d && !inRun;
        inRun = d;
    }
    EXPECT_GE(runs, 3);
#endif
}

}  // namespace
}  // namespace kaldex
