// The Qt printer end to end: a PDF file read back with poppler's text and raster tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "printing/qtprinter.h"
#include "tests/printing/pdftools.h"

namespace kaldex {
namespace {

#ifdef KALDEX_PDFTOTEXT
using pdftools::PdfPage;
using pdftools::PdfWords;
using pdftools::Word;
#endif

TEST(QtPrinter, PdfHoldsTheTextAtItsPlaceAndTheLine) {
#ifndef KALDEX_PDFTOTEXT
    GTEST_SKIP() << "poppler's pdftotext and pdftoppm are not installed";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("sheet.pdf");
    auto printer = QtPrinter::ToPdf(pdf);
    ASSERT_FALSE(printer->Failed());
    // A4 (595 by 842 points in whole points) less half an inch each side.
    EXPECT_NEAR(printer->PageWidth(), 595 * 20 - 1440, 1);
    EXPECT_NEAR(printer->PageHeight(), 842 * 20 - 1440, 1);

    printer->SetFontSize(12);
    printer->MoveTo(1440, 1440);  // one inch right and down from the margins' corner
    printer->Print("KALDEX placed");
    EXPECT_DOUBLE_EQ(printer->CurrentX(), 0);
    EXPECT_NEAR(printer->CurrentY(), 1440 + printer->TextHeight("K"), 1e-9);
    EXPECT_GT(printer->TextHeight("K"), 12 * 20);  // a 12-point line is taller than 12 points
    EXPECT_LT(printer->TextHeight("K"), 12 * 20 * 1.6);
    const double wordWidth = printer->TextWidth("KALDEX");
    printer->SetDrawWidth(5);
    printer->Line(1440, 4320, 7200, 4320);  // 3 inches down, from 1 to 5 inches across
    ASSERT_TRUE(printer->EndDoc());
    printer.reset();

    const std::vector<Word> words = PdfWords(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "KALDEX");
    EXPECT_EQ(words[1].text, "placed");
    EXPECT_NEAR(words[0].xMin, 36 + 72, 1.0);
    EXPECT_NEAR(words[0].yMin, 36 + 72, 3.0);  // the font's box starts near its top
    EXPECT_NEAR(words[0].xMax - words[0].xMin, wordWidth / 20, 1.5);

    // 100 dots per inch: the line's centre is at (0.5 + 3) inches = row 350, from column 150
    // to 550, about 1.7 dots thick (5/300 inch).
    const QImage page = PdfPage(pdf, 100, dir.path());
    ASSERT_FALSE(page.isNull());
    auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    for (int x : {155, 350, 545}) {
        EXPECT_TRUE(dark(x, 350) || dark(x, 349)) << x;
        EXPECT_FALSE(dark(x, 345)) << x;
        EXPECT_FALSE(dark(x, 355)) << x;
    }
    EXPECT_FALSE(dark(140, 350));
    EXPECT_FALSE(dark(560, 350));
#endif
}

TEST(QtPrinter, APrinterThatCannotStartFailsAndDrawsNothing) {
    auto printer = QtPrinter::ToPdf("/nonexistent-folder/sheet.pdf");
    EXPECT_TRUE(printer->Failed());
    printer->Print("nothing");
    printer->Line(0, 0, 100, 100);
    EXPECT_FALSE(printer->EndDoc());
}

TEST(AskForPrinter, CancellingPrintsNothingAndTheDialogGoesAway) {
    int calls = 0;
    QPointer<QPrintDialog> dialog = AskForPrinter(nullptr, [&calls](QtPrinter&) { ++calls; });
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(dialog);
}

}  // namespace
}  // namespace kaldex
