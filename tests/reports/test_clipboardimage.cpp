// The clipboard gets the picture's drawn image: curves and rubber bands, not overlays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "reports/clipboardimage.h"
#include "widgets/picturebox.h"
#include "widgets/rubberband.h"

namespace kaldex {
namespace {

TEST(CopyPicture, ClipboardHoldsCurvesAndRubberBandButNotLineOverlays) {
    ui::PictureBox pic;
    pic.resize(101, 51);
    ASSERT_TRUE(pic.SetScale(0, 0, 100, 50));
    pic.Cls();
    pic.Line(0, 40, 100, 10, Qt::blue);
    ui::RubberBand band(&pic);
    band.Draw(10, 5, 90, 5);
    ui::LineOverlay baseline(&pic);
    baseline.SetColour(Qt::magenta);
    baseline.SetLine(0, 25, 100, 25);
    pic.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pic));
    ASSERT_EQ(pic.grab().toImage().pixel(50, 25), QColor(Qt::magenta).rgb());  // on screen

    QApplication::clipboard()->clear();
    CopyPicture(pic);
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(copied.size(), QSize(101, 51));
    EXPECT_EQ(copied, pic.Image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(copied.pixel(0, 40), qRgb(0, 0, 255));     // the curve
    EXPECT_EQ(copied.pixel(50, 5), qRgb(0, 0, 0));       // the inverted band over white
    EXPECT_EQ(copied.pixel(5, 5), qRgb(255, 255, 255));  // beyond the band
    for (int x = 0; x < copied.width(); ++x)
        EXPECT_NE(copied.pixel(x, 25), QColor(Qt::magenta).rgb()) << x;
}

}  // namespace
}  // namespace kaldex
