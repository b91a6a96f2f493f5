// The rubber band: inverted figures over curves, erased by drawing them again.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "widgets/picturebox.h"
#include "widgets/rubberband.h"

namespace kaldex::ui {
namespace {

// Compares pixel by pixel over a's size, so both images must be the same size.
int PixelsDiffering(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A 201 x 101 picture (user x 0..200, y 50..-50) with a sine curve, an axis and a thick line
// drawn in copy mode, and a merge mode left set by the window.
struct CurvePicture : ::testing::Test {
    PictureBox pic;
    QImage before;
    CurvePicture() {
        pic.resize(201, 101);
        // The y axis runs from 50 at the top to -50 at the bottom, so positive user y is up.
        EXPECT_TRUE(pic.SetScale(0, 50, 200, -50));
        pic.Cls();
        for (int x = 0; x < 200; ++x)
            pic.Line(x, 40 * std::sin(x / 20.0), x + 1, 40 * std::sin((x + 1) / 20.0), Qt::blue);
        pic.Line(0, 0, 200, 0);
        pic.SetDrawWidth(5);
        pic.Line(100, -50, 100, 50, Qt::red);
        // Mode, width and style are changed after the picture is drawn, so the band must leave
        // them as it found them; ExpectSettingsKept checks this.
        pic.SetDrawMode(PictureBox::DrawMode::MergeNotPen);
        pic.SetDrawStyle(PictureBox::LineStyle::Dash);
        // copy() detaches the snapshot from later drawing on the picture.
        before = pic.Image().copy();
    }
    void ExpectSettingsKept() {
        EXPECT_EQ(pic.drawMode(), PictureBox::DrawMode::MergeNotPen);
        EXPECT_EQ(pic.drawWidth(), 5);
        EXPECT_EQ(pic.drawStyle(), PictureBox::LineStyle::Dash);
    }
};

TEST_F(CurvePicture, EachFigureShowsAndErasesToTheSamePixels) {
    struct Figure {
        const char* name;
        RubberBand::Shape shape;
        double x1, y1, x2, y2;
        int minPixels;  // a figure this size changes at least this many pixels
    };
    using S = RubberBand::Shape;
    const Figure figures[] = {
        {"horizontal line", S::Line, 10, 0, 190, 0, 150},
        {"vertical line", S::Line, 50, -45, 50, 45, 80},
        {"steep line", S::Line, 20, -50, 60, 50, 80},
        {"shallow line", S::Line, 0, 10, 200, -30, 180},
        {"diagonal right to left", S::Line, 180, 40, 30, -40, 130},
        {"box", S::Box, 30, 30, 170, -20, 350},
        {"box from its bottom right", S::Box, 170, -20, 30, 30, 350},
        {"box over the thick line", S::Box, 95, 5, 105, -5, 30},
    };
    for (const Figure& f : figures) {
        RubberBand band(&pic);
        band.SetShape(f.shape);
        band.Draw(f.x1, f.y1, f.x2, f.y2);
        EXPECT_TRUE(band.Shown()) << f.name;
        EXPECT_GE(PixelsDiffering(pic.Image(), before), f.minPixels) << f.name;
        ExpectSettingsKept();
        // Drawing the same inverted figure a second time restores every pixel, including those on
        // the curve, the axis and the thick red line.
        band.Erase();
        EXPECT_FALSE(band.Shown()) << f.name;
        EXPECT_EQ(pic.Image(), before) << f.name;
        ExpectSettingsKept();
    }
}

TEST_F(CurvePicture, ADragOfManyBandsLeavesOnlyTheLastOne) {
    RubberBand band(&pic);
    // Each Draw first removes the previous figure. The last one, at i = 20, runs from (20, -30) to
    // (180, 30), the same line that single draws.
    for (int i = 0; i <= 20; ++i) band.Draw(20, -30, 20 + 8 * i, -30 + 3 * i);
    PictureBox alone;
    alone.resize(201, 101);
    ASSERT_TRUE(alone.SetScale(0, 50, 200, -50));
    alone.Cls();
    // On the blank white picture, every non-white pixel belongs to the line.
    RubberBand single(&alone);
    single.Draw(20, -30, 180, 30);
    // The pixels changed are exactly those of the last line drawn alone.
    const QImage now = pic.Image();
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            ASSERT_EQ(now.pixel(x, y) != before.pixel(x, y),
                      alone.Image().pixel(x, y) != qRgb(255, 255, 255))
                << x << "," << y;
    band.Erase();
    EXPECT_EQ(pic.Image(), before);
}

TEST_F(CurvePicture, EraseUsesTheShapeTheFigureWasDrawnWith) {
    RubberBand band(&pic);
    band.SetShape(RubberBand::Shape::Line);
    band.Draw(10, 10, 150, -40);
    band.SetShape(RubberBand::Shape::Box);
    // The line is still removed after the shape changes to Box, so the band erases with the shape
    // it was drawn with.
    band.Erase();
    EXPECT_EQ(pic.Image(), before);
    band.Erase();  // nothing shown: no change
    EXPECT_EQ(pic.Image(), before);
}

TEST_F(CurvePicture, ForgetAfterARedrawLeavesTheNewPictureAlone) {
    RubberBand band(&pic);
    band.Draw(10, 10, 150, -40);
    pic.Cls();
    // Forget drops the band's record without drawing. The following Erase must therefore not
    // invert anything on the cleared picture.
    band.Forget();
    EXPECT_FALSE(band.Shown());
    const QImage cleared = pic.Image().copy();
    band.Erase();
    EXPECT_EQ(pic.Image(), cleared);
}

}  // namespace
}  // namespace kaldex::ui
