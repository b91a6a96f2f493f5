// The resizer: anchored controls, the client's least size, fitting a window to the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "widgets/fitlabel.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"

namespace kaldex::ui {
namespace {

TEST(ResizerFit, AWindowIsFittedIntoTheAvailableArea) {
    const QRect area(0, 30, 1366, 738);
    const QSize frame(10, 30);
    struct Case {
        const char* name;
        QRect want;
        bool hasPos;
        QRect fitted;
        QSize least{0, 0};  // the window's least size
    };
    // The usable room is 1356 x 708 from (0, 30).
    const QSize least(300, 200);
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 600, 400), true, QRect(100, 100, 600, 400)},
        {"too far right", QRect(1000, 100, 600, 400), true, QRect(1366 - 10 - 600, 100, 600, 400)},
        {"above the area", QRect(100, -50, 600, 400), true, QRect(100, 30, 600, 400)},
        {"far off", QRect(9000, 9000, 600, 400), true,
         QRect(1366 - 10 - 600, 30 + 738 - 30 - 400, 600, 400)},
        {"larger than the area", QRect(50, 50, 2000, 1000), true, QRect(0, 30, 1356, 708)},
        {"no place: size only", QRect(700, 700, 2000, 300), false, QRect(700, 700, 1356, 300)},
        // A window takes no less than its least size, and is placed at the size it takes.
        {"a pixel at the bottom right corner", QRect(1355, 737, 1, 1), true,
         QRect(1356 - 300, 30 + 708 - 200, 300, 200), least},
        {"narrow at the right edge", QRect(1300, 100, 20, 500), true,
         QRect(1356 - 300, 100, 300, 500), least},
        {"larger than least stays", QRect(100, 100, 400, 300), true, QRect(100, 100, 400, 300),
         least},
        {"below least, no place", QRect(5, 5, 10, 10), false, QRect(5, 5, 300, 200), least},
        {"least larger than the area", QRect(900, 600, 10, 10), true, QRect(0, 30, 2000, 1000),
         QSize(2000, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resizer::FitToArea(c.want, c.hasPos, area, frame, c.least), c.fitted);
    }
}

TEST(ResizerAnchor, PointsAndSpansOfAControlFollowItsShare) {
    const Anchor panel{1 / 3.0, 1 / 3.0, 0.5, 0.5};
    const Anchor corner = panel.At(1, 1);
    EXPECT_DOUBLE_EQ(corner.moveX, 2 / 3.0);
    EXPECT_DOUBLE_EQ(corner.moveY, 1.0);
    EXPECT_DOUBLE_EQ(corner.growX, 0.0);
    const Anchor title = panel.Span(0, 1, 0, 0);
    EXPECT_DOUBLE_EQ(title.moveX, 1 / 3.0);
    EXPECT_DOUBLE_EQ(title.growX, 1 / 3.0);
    EXPECT_DOUBLE_EQ(title.moveY, 0.5);
    EXPECT_DOUBLE_EQ(title.growY, 0.0);
}

// A 300 x 200 window: a picture that stretches, a label on its right that follows the right
// edge, a button below it that follows the bottom edge.
class ResizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("ResizerTestWindow"));
        picture = new PictureBox(window.get());
        picture->setObjectName(QStringLiteral("picture"));
        picture->setGeometry(10, 10, 200, 150);
        label = new QLabel(QStringLiteral("value"), window.get());
        label->setObjectName(QStringLiteral("label"));
        label->setGeometry(220, 10, 60, 20);
        button = new QLabel(QStringLiteral("button"), window.get());
        button->setObjectName(QStringLiteral("button"));
        button->setGeometry(10, 170, 80, 20);
        resizer = new Resizer(window.get(), nullptr, 300 * kTwipsPerPixel, 200 * kTwipsPerPixel);
        resizer->Follow(picture, kStretch);
        resizer->Follow(label, kFollowRight);
        resizer->Follow(button, kFollowBottom);
    }
    /// The window without a menu bar: its client fills it.
    void ResizeWindow(QSize size) {
        window->show();
        window->resize(size);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    PictureBox* picture = nullptr;
    QLabel* label = nullptr;
    QLabel* button = nullptr;
    Resizer* resizer = nullptr;
};

TEST_F(ResizerTest, ControlsMoveOntoTheClientAndFollowTheirAnchors) {
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_EQ(picture->parentWidget(), resizer->Client());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("label")), label);
    EXPECT_EQ(picture->LayoutSize(), QSize(200, 150));

    ResizeWindow(QSize(400, 260));
    EXPECT_EQ(resizer->Client()->size(), QSize(400, 260));
    EXPECT_EQ(picture->geometry(), QRect(10, 10, 300, 210));
    EXPECT_EQ(label->geometry(), QRect(320, 10, 60, 20));
    EXPECT_EQ(button->geometry(), QRect(10, 230, 80, 20));
    EXPECT_EQ(picture->Image().size(), QSize(300, 210));
    // The layout's size is what copies take.
    EXPECT_EQ(picture->LayoutSize(), QSize(200, 150));
}

TEST_F(ResizerTest, TheLeastSizeKeepsControlsApartAndPicturesAtTheirShare) {
    // The picture keeps 40 % of its 200 x 150: 120 and 90 pixels less.
    EXPECT_EQ(resizer->LeastClientSize(), QSize(180, 110));
    resizer->SetLeastFraction(0.75);
    EXPECT_EQ(resizer->LeastClientSize(), QSize(250, 163));
    resizer->SetLeastFraction(0.4);

    // A caption under the picture that stays where it is: 10 pixels above the client's bottom
    // edge, it lets the client lose no more than those.
    auto* caption = new QLabel(QStringLiteral("caption"), resizer->Client());
    caption->setGeometry(100, 170, 50, 20);
    resizer->SetLeastFraction(0.4);
    EXPECT_EQ(resizer->LeastClientSize(), QSize(180, 190));

    // Below the least size the client scrolls.
    ResizeWindow(QSize(150, 100));
    EXPECT_EQ(resizer->Client()->size(), QSize(180, 190));
    EXPECT_EQ(resizer->ScrollArea()->verticalScrollBar()->maximum(),
              190 - resizer->ScrollArea()->viewport()->height());
    EXPECT_EQ(picture->size(), QSize(80, 140));
}

TEST_F(ResizerTest, AReadoutWidenedForItsTextStaysWholeAtEverySize) {
    auto* readout = new FitLabel(resizer->Client());
    readout->setGeometry(240, 40, 30, 20);
    resizer->Follow(readout, kFollowRight);
    readout->setText(QStringLiteral("a readout far wider than its label"));
    ASSERT_TRUE(readout->ShowsWholeText());
    for (const QSize size : {QSize(400, 260), QSize(300, 200), QSize(320, 220)}) {
        ResizeWindow(size);
        EXPECT_TRUE(readout->ShowsWholeText()) << size.width();
    }
}

}  // namespace
}  // namespace kaldex::ui
