// Pixels of the picture box: user scale, draw modes, clipping, mouse reports and overlays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

#include "widgets/picturebox.h"

namespace kaldex::ui {
namespace {

using Mode = PictureBox::DrawMode;
using Style = PictureBox::LineStyle;

// Opaque ARGB values, as pixel() returns them for the picture.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// Pixels that differ from white, in row order.
std::vector<QPoint> Drawn(const QImage& image) {
    std::vector<QPoint> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) out.emplace_back(x, y);
    return out;
}

// Both ends included, so Row(5, 0, 10) is the 11 pixels of row 5.
std::vector<QPoint> Row(int y, int x0, int x1) {
    std::vector<QPoint> out;
    for (int x = x0; x <= x1; ++x) out.emplace_back(x, y);
    return out;
}

// In ascending y, which is also the order Drawn gives for a single column.
std::vector<QPoint> Column(int x, int y0, int y1) {
    std::vector<QPoint> out;
    for (int y = y0; y <= y1; ++y) out.emplace_back(x, y);
    return out;
}

// An 11 x 11 picture: with a scale of 0..10 each user unit is one pixel.
struct Picture : ::testing::Test {
    PictureBox pic;
    // With 11 pixels, a scale of 0..10 puts 0 on pixel 0 and 10 on pixel 10.
    Picture() { pic.resize(11, 11); }
};

// Scale edges first, then the two ends of the line in user units, then the pixels expected in
// Drawn's order.
struct ScaleCase {
    const char* name;
    double left, top, right, bottom;
    double x1, y1, x2, y2;
    std::vector<QPoint> pixels;
};

TEST_F(Picture, UserScaleMapsEdgesToFirstAndLastPixel) {
    const double inf = std::numeric_limits<double>::infinity();
    // For example, "y grows upwards" has top 5 and bottom -5, so y = -5 is row 10 and y = 3 is row
    // 2; "scaled units" maps x = 300 of 1000 to pixel 3 and y = 0.5 of 0..1 to row 5; "far point
    // near the axis" sits on row 4 and is cut at pixel 10; a right edge of 1e-12 makes x = 1 lie
    // about 1e13 pixels away, far past any int, yet the line is still cut to the 11 pixels.
    const std::vector<ScaleCase> cases = {
        {"x axis on the middle row", 0, 5, 10, -5, 0, 0, 10, 0, Row(5, 0, 10)},
        {"y grows upwards", 0, 5, 10, -5, 2, -5, 2, 3, Column(2, 2, 10)},
        {"mirrored x", 10, 5, 0, -5, 8, 5, 10, 5, Row(0, 0, 2)},
        {"y grows downwards", 0, 0, 10, 10, 0, 1, 0, 3, Column(0, 1, 3)},
        {"scaled units", 0, 0, 1000, 1, 0, 0.5, 300, 0.5, Row(5, 0, 3)},
        {"far point clipped", 0, 5, 10, -5, 0, 0, 1e30, 0, Row(5, 0, 10)},
        {"both ends far", 0, 5, 10, -5, 7, -1e30, 7, 1e30, Column(7, 0, 10)},
        {"far point near the axis", 0, 5, 10, -5, 4, 1, 1e30, 1, Row(4, 4, 10)},
        {"far point on a diagonal",
         0,
         5,
         10,
         -5,
         5,
         0,
         1e30,
         1e30,
         {{10, 0}, {9, 1}, {8, 2}, {7, 3}, {6, 4}, {5, 5}}},
        {"line outside the picture", 0, 5, 10, -5, 0, 7, 10, 7, {}},
        {"not a number", 0, 5, 10, -5, 0, std::nan(""), 10, 0, {}},
        {"infinite end", 0, 5, 10, -5, 0, 0, inf, 0, {}},
        {"range that overflows int", 0, 1, 1e-12, 0, 0, 0.5, 1, 0.5, Row(5, 0, 10)},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same picture serves every case, so it is cleared before each.
        pic.Cls();
        ASSERT_TRUE(pic.SetScale(c.left, c.top, c.right, c.bottom));
        pic.Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Drawn(pic.Image()), c.pixels);
    }
}

TEST_F(Picture, ScaleOfZeroSizeOrNotFiniteIsRefusedAndOldScaleStays) {
    ASSERT_TRUE(pic.SetScale(1, 2, 3, 4));
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const double refused[][4] = {{5, 0, 5, 1},   {0, 7, 1, 7},    {nan, 0, 1, 1},
                                 {0, 0, inf, 1}, {0, 0, 1, -inf}, {-1e308, 0, 1e308, 1}};
    for (const auto& s : refused) {
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2] << " " << s[3]);
        EXPECT_FALSE(pic.SetScale(s[0], s[1], s[2], s[3]));
        EXPECT_EQ(pic.ScaleLeft(), 1);
        EXPECT_EQ(pic.ScaleTop(), 2);
        EXPECT_EQ(pic.ScaleRight(), 3);
        EXPECT_EQ(pic.ScaleBottom(), 4);
    }
}

TEST_F(Picture, PixelAndUserCoordinatesRoundTrip) {
    ASSERT_TRUE(pic.SetScale(-20, 3, 80, -7));
    // x: (30 - -20) / 100 * 10 = 5; y: (3 - -2) / 10 * 10 = 5.
    const QPointF p = pic.ToPixel(30, -2);
    EXPECT_DOUBLE_EQ(p.x(), 5);
    EXPECT_DOUBLE_EQ(p.y(), 5);
    // Pixel (10, 0) is the right and top edge, so it gives back the scale's right and top values.
    const QPointF u = pic.ToUser(QPointF(10, 0));
    EXPECT_DOUBLE_EQ(u.x(), 80);
    EXPECT_DOUBLE_EQ(u.y(), 3);
}

TEST_F(Picture, LineInGivenColourLeavesForeColour) {
    ASSERT_TRUE(pic.SetScale(0, 0, 10, 10));
    pic.SetForeColor(QColor(0, 0, 255));
    pic.Line(0, 0, 10, 0, QColor(255, 0, 0));
    // Drawn without a colour, so it uses the fore colour; the red line before must not have
    // changed it.
    pic.Line(0, 10, 10, 10);
    EXPECT_EQ(pic.Image().pixel(4, 0), 0xFFFF0000u);
    EXPECT_EQ(pic.Image().pixel(4, 10), 0xFF0000FFu);
    EXPECT_EQ(pic.foreColor(), QColor(0, 0, 255));
}

TEST(PictureSmooth, SoftEdgesBesideTheExactPenPixelsAndInvertFiguresStillErase) {
    // A diagonal of slope 1/3 over a 31 x 11 picture: its exact pixels are the pen's own in
    // both pictures; only the smooth one blends the pixels beside them.
    const auto draw = [](bool smooth) {
        PictureBox pic;
        pic.resize(31, 11);
        pic.SetSmoothLines(smooth);
        EXPECT_TRUE(pic.SetScale(0, 0, 30, 10));
        // One pen pixel in each of the 31 columns, as the count below expects.
        pic.Line(0, 0, 30, 10, Qt::black);
        return pic.Image().copy();
    };
    const QImage sharp = draw(false), soft = draw(true);
    int penPixels = 0, blended = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            const QRgb a = sharp.pixel(x, y), b = soft.pixel(x, y);
            if (a == 0xFF000000u) {
                ++penPixels;
                EXPECT_EQ(b, 0xFF000000u) << x << "," << y;
            } else {
                EXPECT_EQ(a, 0xFFFFFFFFu);
                if (b != 0xFFFFFFFFu) {
                    ++blended;
                    // Black on white blends to an even grey, so red equals green.
                    EXPECT_EQ(qRed(b), qGreen(b));  // a grey between the pen and the paper
                    EXPECT_GT(qRed(b), 0);
                }
            }
        }
    }
    EXPECT_EQ(penPixels, 31);
    EXPECT_GT(blended, 10);

    // Dashed lines and inverted figures stay exact: drawn twice, an inverted line leaves the
    // smooth picture as it was.
    PictureBox pic;
    pic.resize(31, 11);
    pic.SetSmoothLines(true);
    ASSERT_TRUE(pic.SetScale(0, 0, 30, 10));
    pic.Line(0, 0, 30, 10, Qt::black);
    const QImage before = pic.Image().copy();
    pic.SetDrawMode(PictureBox::DrawMode::Invert);
    // XOR-style inversion applied twice must give back each pixel exactly, smoothing or not.
    for (int i = 0; i < 2; ++i) pic.Line(0, 10, 30, 0);
    EXPECT_EQ(pic.Image(), before);
    pic.SetDrawMode(PictureBox::DrawMode::Copy);
    pic.SetDrawStyle(PictureBox::LineStyle::Dash);
    pic.Cls();
    pic.Line(0, 10, 30, 0, Qt::black);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 31; ++x) {
            const QRgb c = pic.Image().pixel(x, y);
            // Only pen and paper appear: a dashed line gets no blended edge pixels.
            EXPECT_TRUE(c == 0xFF000000u || c == 0xFFFFFFFFu) << x << "," << y;
        }
}

TEST_F(Picture, BoxIsAnOutline) {
    ASSERT_TRUE(pic.SetScale(0, 0, 10, 10));
    pic.Box(2, 3, 6, 8);
    std::vector<QPoint> expected;
    // Built in row order to match Drawn: only the border pixels of 2..6 by 3..8, none inside.
    for (int y = 3; y <= 8; ++y)
        for (int x = 2; x <= 6; ++x)
            if (x == 2 || x == 6 || y == 3 || y == 8) expected.emplace_back(x, y);
    EXPECT_EQ(Drawn(pic.Image()), expected);
}

// Every width, style and figure: an inverted figure on white covers exactly the pixels the
// copied one does (no pixel inverted twice, e.g. corners or overlapping pen stamps), and the
// same figure inverted twice over a busy picture restores it exactly.
struct Figure {
    const char* name;
    bool box;
    double x1, y1, x2, y2;
};

void DrawFigure(PictureBox& pic, const Figure& f) {
    if (f.box)
        pic.Box(f.x1, f.y1, f.x2, f.y2);
    else
        pic.Line(f.x1, f.y1, f.x2, f.y2);
}

TEST(PictureInvert, InvertingTwiceRestoresAndNoPixelIsInvertedTwice) {
    const std::vector<Figure> figures = {
        {"shallow line", false, 3, 4, 93, 40},
        {"steep line", false, 50, 2, 47, 58},
        {"reversed line", false, 93, 40, 3, 4},
        {"box", true, 10, 10, 70, 45},
        {"thin box", true, 10, 20, 70, 21},
        {"line to a far point", false, 20, 20, 1e30, -3e29},
        {"box partly outside", true, -30, -30, 40, 40},
    };
    for (const int width : {1, 2, 5}) {
        for (const Style style : {Style::Solid, Style::Dash}) {
            for (const Figure& f : figures) {
                // Every figure is drawn at widths 1, 2 and 5, solid and dashed.
                SCOPED_TRACE(testing::Message() << f.name << ", width " << width
                                                << (style == Style::Dash ? ", dashed" : ""));
                PictureBox copied, inverted;
                for (PictureBox* p : {&copied, &inverted}) {
                    p->resize(100, 60);
                    ASSERT_TRUE(p->SetScale(0, 0, 99, 59));
                    p->SetDrawWidth(width);
                    p->SetDrawStyle(style);
                }
                DrawFigure(copied, f);
                inverted.SetDrawMode(Mode::Invert);
                DrawFigure(inverted, f);
                EXPECT_FALSE(Drawn(copied.Image()).empty());
                // Inverting white gives black, the colour the copied figure is drawn in, so equal
                // pictures mean the same pixels were touched, each once.
                EXPECT_EQ(inverted.Image(), copied.Image());

                // A busy picture: stripes in several colours under the figure.
                PictureBox busy;
                busy.resize(100, 60);
                ASSERT_TRUE(busy.SetScale(0, 0, 99, 59));
                busy.SetDrawWidth(2);
                for (int i = 0; i < 30; ++i)
                    busy.Line(i * 4, 0, i * 3, 59, QColor::fromRgb(0x123456u * (i + 1) & 0xFFFFFF));
                const QImage before = busy.Image().copy();
                // The stripes are drawn before the figure's own width, style and Invert mode are
                // set.
                busy.SetDrawWidth(width);
                busy.SetDrawStyle(style);
                busy.SetDrawMode(Mode::Invert);
                DrawFigure(busy, f);
                const QImage once = busy.Image().copy();
                int changed = 0;
                for (int y = 0; y < 60; ++y) {
                    for (int x = 0; x < 100; ++x) {
                        if (once.pixel(x, y) == before.pixel(x, y)) continue;
                        ++changed;
                        // Only the RGB bits flip; the alpha stays opaque.
                        EXPECT_EQ(once.pixel(x, y), before.pixel(x, y) ^ 0x00FFFFFFu);
                    }
                }
                // A pixel inverted twice would end unchanged and go uncounted, so the count must
                // equal the copied figure's pixels.
                EXPECT_EQ(changed, static_cast<int>(Drawn(copied.Image()).size()));
                DrawFigure(busy, f);
                // The second inversion must undo the first exactly, even over colours and where
                // the figure is cut at the edge.
                EXPECT_EQ(busy.Image(), before);
            }
        }
    }
}

TEST_F(Picture, DashedLineHasGaps) {
    // A 60-pixel run along row 1 leaves room for several dashes and gaps.
    pic.resize(60, 3);
    ASSERT_TRUE(pic.SetScale(0, 0, 59, 2));
    pic.SetDrawStyle(Style::Dash);
    pic.Line(0, 1, 59, 1);
    const size_t drawn = Drawn(pic.Image()).size();
    // Well over a third of the run is inked and some of it is not, and the line starts with a dash
    // on its first pixel.
    EXPECT_GT(drawn, 20u);
    EXPECT_LT(drawn, 60u);
    EXPECT_EQ(pic.Image().pixel(0, 1), kBlack);
}

struct MergeCase {
    const char* name;
    QRgb under;
    QRgb pen;
    QRgb result;
};

TEST_F(Picture, MergeNotPenOrsTheInvertedPenIntoThePicture) {
    // Each result is the pixel under ORed with the inverted pen: red 0xFF0000 inverts to 0x00FFFF,
    // and ORed with green 0x00FF00 gives cyan; a black pen inverts to white, and a white pen to
    // nothing.
    const std::vector<MergeCase> cases = {
        {"black pen over a black line paints white", kBlack, kBlack, kWhite},
        {"black pen over white stays white", kWhite, kBlack, kWhite},
        {"black pen over blue paints white", 0xFF0000FFu, kBlack, kWhite},
        {"white pen leaves the picture", 0xFF123456u, kWhite, 0xFF123456u},
        {"red pen over green", 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu},
    };
    ASSERT_TRUE(pic.SetScale(0, 0, 10, 10));
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        pic.Cls();
        pic.SetDrawMode(Mode::Copy);
        // The colour under the pen is laid down first in Copy mode, along the very row the merged
        // line takes.
        pic.Line(0, 5, 10, 5, QColor::fromRgb(c.under));
        pic.SetDrawMode(Mode::MergeNotPen);
        pic.Line(0, 5, 10, 5, QColor::fromRgb(c.pen));
        for (int x = 0; x <= 10; ++x) EXPECT_EQ(pic.Image().pixel(x, 5), c.result) << x;
        // The row above is untouched in every case.
        EXPECT_EQ(pic.Image().pixel(5, 4), kWhite);
    }
}

TEST_F(Picture, ClsAndBackColourClear) {
    ASSERT_TRUE(pic.SetScale(0, 0, 10, 10));
    pic.Line(0, 0, 10, 10);
    pic.Cls();
    EXPECT_TRUE(Drawn(pic.Image()).empty());
    pic.Line(0, 0, 10, 10);
    // Changing the back colour repaints the whole picture: pixel (5,5) lay on the diagonal and
    // (0,10) did not, and both become the grey.
    pic.SetBackColor(QColor(192, 192, 192));
    EXPECT_EQ(pic.Image().pixel(5, 5), 0xFFC0C0C0u);
    EXPECT_EQ(pic.Image().pixel(0, 10), 0xFFC0C0C0u);
}

TEST_F(Picture, ResizeKeepsScaleAndClears) {
    ASSERT_TRUE(pic.SetScale(0, 5, 10, -5));
    pic.Line(0, 0, 10, 0);
    // The new size clears the picture but keeps the scale of 0..10 by 5..-5.
    pic.resize(21, 21);
    EXPECT_EQ(pic.Image().size(), QSize(21, 21));
    EXPECT_TRUE(Drawn(pic.Image()).empty());
    EXPECT_EQ(pic.ScaleRight(), 10);
    pic.Line(0, 0, 10, 0);
    // On 21 pixels y = 0 falls on row 10 and x from 0 to 10 spans pixels 0 to 20.
    EXPECT_EQ(Drawn(pic.Image()), Row(10, 0, 20));
}

TEST(PictureWindow, DrawingBeforeTheWindowIsShownIsKept) {
    // Windows draw their pictures and then show themselves: the size set while hidden must not
    // clear the picture when the window appears, nor when it is covered and shown again.
    QWidget window;
    window.resize(120, 80);
    auto* pic = new PictureBox(&window);
    pic->setGeometry(10, 10, 41, 21);
    // A 41 by 21 box with a scale of 0..40 by 10..-10 puts y = 0 on row 10.
    ASSERT_TRUE(pic->SetScale(0, 10, 40, -10));
    pic->Line(0, 0, 40, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(pic->Image().size(), QSize(41, 21));
    EXPECT_EQ(Drawn(pic->Image()), Row(10, 0, 40));
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Drawn(pic->Image()), Row(10, 0, 40));
    // The picture on screen shows the line too, not only the stored image.
    EXPECT_EQ(pic->grab().toImage().pixel(20, 10), kBlack);
}

struct MouseReport {
    int kind;  // 0 down, 1 move, 2 up, 3 double click
    Qt::MouseButtons buttons;
    double x, y;
};

struct MousePicture : ::testing::Test {
    PictureBox pic;
    std::vector<MouseReport> reports;
    MousePicture() {
        pic.resize(101, 51);
        // Two x units and one y unit a pixel: pixel (50, 10) is x = 100, y = 25 - 10 = 15.
        EXPECT_TRUE(pic.SetScale(0, 25, 200, -25));
        QObject::connect(&pic, &PictureBox::MouseDown,
                         [this](Qt::MouseButtons b, double x, double y) {
                             reports.push_back({0, b, x, y});
                         });
        QObject::connect(&pic, &PictureBox::MouseMove,
                         [this](Qt::MouseButtons b, double x, double y) {
                             reports.push_back({1, b, x, y});
                         });
        QObject::connect(&pic, &PictureBox::MouseUp,
                         [this](Qt::MouseButtons b, double x, double y) {
                             reports.push_back({2, b, x, y});
                         });
        QObject::connect(&pic, &PictureBox::DoubleClicked,
                         [this](Qt::MouseButtons b, double x, double y) {
                             reports.push_back({3, b, x, y});
                         });
        pic.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pic));
    }
};

TEST_F(MousePicture, PressMoveAndReleaseReportButtonsAndUserCoordinates) {
    QTest::mousePress(&pic, Qt::RightButton, {}, QPoint(50, 10));
    // Built by hand so that the move carries the right button held, as during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(75, 50), pic.mapToGlobal(QPointF(75, 50)),
                     Qt::NoButton, Qt::RightButton, {});
    QApplication::sendEvent(&pic, &move);
    QTest::mouseRelease(&pic, Qt::RightButton, {}, QPoint(2, 50));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].kind, 0);
    EXPECT_EQ(reports[0].buttons, Qt::RightButton);
    EXPECT_DOUBLE_EQ(reports[0].x, 100);
    EXPECT_DOUBLE_EQ(reports[0].y, 15);
    EXPECT_EQ(reports[1].kind, 1);
    EXPECT_EQ(reports[1].buttons, Qt::RightButton);
    EXPECT_DOUBLE_EQ(reports[1].x, 150);
    // Pixel (75, 50) is x = 150 and the bottom row, y = -25.
    EXPECT_DOUBLE_EQ(reports[1].y, -25);
    EXPECT_EQ(reports[2].kind, 2);
    // The release reports the button that was let go, although none is held after it.
    EXPECT_EQ(reports[2].buttons, Qt::RightButton);
    // Pixel (2, 50) is x = 4, y = -25.
    EXPECT_DOUBLE_EQ(reports[2].x, 4);
    EXPECT_DOUBLE_EQ(reports[2].y, -25);
}

TEST_F(MousePicture, MovesArriveWithoutAButton) {
    QTest::mouseMove(&pic, QPoint(10, 25));
    ASSERT_FALSE(reports.empty());
    // Only the last report is checked, as moving the mouse there may bring earlier reports.
    EXPECT_EQ(reports.back().kind, 1);
    EXPECT_EQ(reports.back().buttons, Qt::NoButton);
    // Pixel (10, 25) is x = 20 and the middle row, y = 0.
    EXPECT_DOUBLE_EQ(reports.back().x, 20);
    EXPECT_DOUBLE_EQ(reports.back().y, 0);
}

TEST_F(MousePicture, DoubleClickIsReportedInsteadOfASecondPress) {
    // The platform's order: press, release, double click, release.
    const QPoint at(50, 25);
    QTest::mousePress(&pic, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&pic, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&pic, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&pic, Qt::LeftButton, {}, at);
    std::vector<int> kinds;
    for (const MouseReport& r : reports) kinds.push_back(r.kind);
    // Down, up, double click, up: the second press comes as a double click and not as another
    // down.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 3, 2}));
    EXPECT_EQ(reports.at(2).buttons, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(reports.at(2).x, 100);
}

TEST_F(MousePicture, OverlaysLetThePressThroughAndStayOutOfTheImage) {
    LineOverlay line(&pic);
    line.SetColour(Qt::magenta);
    line.SetLine(0, 0, 200, 0);
    ImageOverlay marker(&pic, QImage(9, 5, QImage::Format_RGB32));
    marker.MoveTo(100, 0);
    line.show();
    marker.show();
    QApplication::processEvents();
    // The line from x = 0 to 200 at y = 0 covers all 101 pixels of the middle row 25.
    EXPECT_EQ(line.geometry(), QRect(0, 25, 101, 1));
    // x = 100 is pixel 50; centred by default, the 9 by 5 image starts at 50 - 4 = 46 and 25 - 2 =
    // 23.
    EXPECT_EQ(marker.geometry(), QRect(46, 23, 9, 5));
    EXPECT_EQ(pic.grab().toImage().pixel(10, 25), QColor(Qt::magenta).rgb());
    // The overlays show on screen but leave the picture's own image white.
    EXPECT_TRUE(Drawn(pic.Image()).empty());

    // The press lands where both overlays lie and still reaches the picture.
    QTest::mousePress(&pic, Qt::LeftButton, {}, QPoint(50, 25));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, 0);
    EXPECT_DOUBLE_EQ(reports.back().x, 100);

    // A new scale moves the overlays to the same user coordinates.
    ASSERT_TRUE(pic.SetScale(0, 50, 100, -50));
    EXPECT_EQ(line.geometry(), QRect(0, 25, 101, 1));
    // Under the new scale of one x unit a pixel, x = 100 is pixel 100, so the marker starts at 96;
    // y = 0 stays on row 25.
    EXPECT_EQ(marker.geometry(), QRect(96, 23, 9, 5));
    // Anchored at the middle of its bottom edge, the image sits on the point.
    marker.SetAnchor(0.5, 1.0);
    // The bottom edge ends at row 25, so the 5 rows start at 25 - 5 = 20.
    EXPECT_EQ(marker.geometry(), QRect(96, 20, 9, 5));
    line.SetLine(50, -1e30, 50, 1e30);
    // The far ends are cut to the picture: one column at x = 50 over all 51 rows.
    EXPECT_EQ(line.geometry(), QRect(50, 0, 1, 51));
}

}  // namespace
}  // namespace kaldex::ui
