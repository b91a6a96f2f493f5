// The program's style: extension arrows drawn in code, a visible keyboard focus, the program's
// icon; everything else the platform style's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "widgets/appstyle.h"

namespace kaldex::ui {
namespace {

const QColor kInk(10, 20, 200);

QImage Picture(const QIcon& icon, int size = 16) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool Inked(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) > 128;
}

// The rows (or columns) inked in the extreme column (or row) on one side of the arrows.
std::vector<int> InkAtTheEdge(const QImage& image, Qt::Edge edge) {
    const bool columns = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const int across = columns ? image.width() : image.height();
    const int along = columns ? image.height() : image.width();
    const bool fromFar = edge == Qt::RightEdge || edge == Qt::BottomEdge;
    for (int i = 0; i < across; ++i) {
        const int line = fromFar ? across - 1 - i : i;
        std::vector<int> ink;
        for (int j = 0; j < along; ++j)
            if (columns ? Inked(image, line, j) : Inked(image, j, line)) ink.push_back(j);
        if (!ink.empty()) return ink;
    }
    return {};
}

TEST(AppStyle, ExtensionArrowsPointTheWayTheBarRuns) {
    struct Case {
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        Qt::Edge tip;
        Qt::Edge back;
    };
    const Case cases[] = {
        {Qt::Horizontal, Qt::LeftToRight, Qt::RightEdge, Qt::LeftEdge},
        {Qt::Horizontal, Qt::RightToLeft, Qt::LeftEdge, Qt::RightEdge},
        {Qt::Vertical, Qt::LeftToRight, Qt::BottomEdge, Qt::TopEdge},
        {Qt::Vertical, Qt::RightToLeft, Qt::BottomEdge, Qt::TopEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.direction);
        for (const int size : {16, 32}) {
            const QImage image = Picture(ExtensionArrows(c.orientation, c.direction, kInk), size);
            // Tall and shallow like the platform's image: longer across the bar than along it.
            const QSize expected = c.orientation == Qt::Horizontal ? QSize(size, size * 5 / 8)
                                                                   : QSize(size * 5 / 8, size);
            ASSERT_EQ(image.size(), expected);
            const bool columns = c.tip == Qt::LeftEdge || c.tip == Qt::RightEdge;
            const int length = columns ? image.height() : image.width();
            // A chevron's tip is one short run in the middle; its back, two ends apart.
            const std::vector<int> tip = InkAtTheEdge(image, c.tip);
            const std::vector<int> back = InkAtTheEdge(image, c.back);
            ASSERT_FALSE(tip.empty());
            ASSERT_FALSE(back.empty());
            EXPECT_LE(tip.back() - tip.front(), length / 3);
            EXPECT_NEAR((tip.front() + tip.back()) / 2.0, (length - 1) / 2.0, length / 8.0);
            EXPECT_LT(back.front(), length / 4);
            EXPECT_GE(back.back(), length - length / 4);
            EXPECT_EQ(std::count_if(back.begin(), back.end(),
                                    [length](int i) { return std::abs(2 * i - length + 1) <= 1; }),
                      0)
                << "the back is open";
        }
    }
}

TEST(AppStyle, ArrowsTakeTheButtonTextColourAndOtherIconsAreThePlatformStyles) {
    AppStyle style;
    QWidget widget;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::ButtonText, kInk);
    widget.setPalette(palette);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage image = Picture(style.standardIcon(which, nullptr, &widget));
        int solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) {
                    ++solid;
                    EXPECT_EQ(QColor(image.pixel(x, y)), kInk) << x << "," << y;
                }
        EXPECT_GT(solid, 8) << which;
    }

    const std::unique_ptr<QStyle> platform(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_TRUE(platform);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_ArrowUp, QStyle::SP_DialogOkButton}) {
        const QImage mine = Picture(style.standardIcon(which));
        EXPECT_FALSE(mine.isNull()) << which;
        EXPECT_EQ(mine, Picture(platform->standardIcon(which))) << which;
    }
}

// Whether an image-format plugin is mapped into this process.
bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// Run in a fresh process of its own, so that no earlier test has loaded a plugin.
void MakeAMenuBarUnder(QStyle* style, bool expectPlugins) {
    QApplication::setStyle(style);
    if (ImagePluginLoaded()) std::exit(2);
    QMenuBar bar;
    auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    if (!button) std::exit(3);
    const QImage shown = Picture(button->icon());
    const QImage arrows = Picture(ExtensionArrows(Qt::Horizontal, bar.layoutDirection(),
                                                  bar.palette().color(QPalette::ButtonText)));
    if (!expectPlugins && shown != arrows) std::exit(4);
    std::exit(ImagePluginLoaded() == expectPlugins ? 0 : 5);
}

TEST(AppStyleDeathTest, AMenuBarIsMadeWithoutLoadingImagePlugins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // As the program sets it: around the style the application has already made.
    EXPECT_EXIT(MakeAMenuBarUnder(new AppStyle(QApplication::style()), false),
                testing::ExitedWithCode(0), "");
    // The platform style reads its arrows from image files, and that loads the plugins: the
    // check above can tell.
    EXPECT_EXIT(MakeAMenuBarUnder(QStyleFactory::create(QApplication::style()->name()), true),
                testing::ExitedWithCode(0), "");
}

// The style the application made lives on inside the program's style, which draws with it.
void WrapTheApplicationsStyle() {
    const QPointer<QStyle> made = QApplication::style();
    auto* style = new AppStyle(made);
    QApplication::setStyle(style);
    if (!made || style->baseStyle() != made || QApplication::style() != style) std::exit(1);
    QMenuBar bar;
    bar.addMenu(QStringLiteral("File"));
    bar.adjustSize();
    const QImage picture = bar.grab().toImage();
    std::exit(made && !picture.isNull() ? 0 : 2);
}

TEST(AppStyleDeathTest, WrapsTheStyleTheApplicationMadeWithoutLosingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WrapTheApplicationsStyle(), testing::ExitedWithCode(0), "");
}

// Shows a window of controls placed apart under style and moves the focus through them: the
// ring outside each focused control, and only that one, is in the highlight colour. Exits 0 when
// the focus was visible on every control, 1 + the index of the first on which it was not.
void FocusVisibleOnEveryControlUnder(QStyle* style) {
    QApplication::setStyle(style);
    QWidget window;
    window.resize(400, 220);
    auto* picture = new QWidget(&window);  // as a picture box: focusable, drawing no focus
    picture->setFocusPolicy(Qt::StrongFocus);
    const std::vector<QWidget*> controls = {
        new QLineEdit(&window),
        new QPushButton(QStringLiteral("OK"), &window),
        new QCheckBox(QStringLiteral("Check"), &window),
        new QListWidget(&window),
        new QScrollBar(Qt::Vertical, &window),
        picture,
    };
    for (std::size_t i = 0; i < controls.size(); ++i)
        controls[i]->setGeometry(10 + 65 * static_cast<int>(i), 20, 55, 150);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) std::exit(100);
    const QColor ring = window.palette().color(QPalette::Active, QPalette::Highlight);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage shown = window.grab().toImage();
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const QRect r = controls[j]->geometry();
            // Just outside the control, on each of its four sides.
            const QPoint outside[] = {{r.left() - 1, r.center().y()},
                                      {r.right() + 1, r.center().y()},
                                      {r.center().x(), r.top() - 1},
                                      {r.center().x(), r.bottom() + 1}};
            for (const QPoint& p : outside)
                if ((QColor(shown.pixel(p)) == ring) != (i == j))
                    std::exit(1 + static_cast<int>(i));
        }
    }
    controls.front()->clearFocus();
    QApplication::processEvents();
    const QRect r = controls.front()->geometry();
    std::exit(QColor(window.grab().toImage().pixel(r.left() - 1, r.center().y())) == ring ? 50 : 0);
}

TEST(AppStyleDeathTest, KeyboardFocusIsRingedOnEveryKindOfControl) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FocusVisibleOnEveryControlUnder(new AppStyle(QApplication::style())),
                testing::ExitedWithCode(0), "");
    // The platform style alone shows no such ring: the check above can tell.
    EXPECT_EXIT(
        FocusVisibleOnEveryControlUnder(QStyleFactory::create(QApplication::style()->name())),
        testing::ExitedWithCode(1), "");
}

// The icon is read without loading an image-format plugin.
void ReadTheProgramIcon() {
    if (ImagePluginLoaded()) std::exit(2);
    const QImage icon = ProgramIcon().pixmap(256, 256).toImage();
    if (icon.isNull() || icon.size() != QSize(256, 256)) std::exit(3);
    std::exit(ImagePluginLoaded() ? 4 : 0);
}

TEST(AppStyleDeathTest, TheProgramIconIsReadWithoutImagePlugins) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadTheProgramIcon(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kaldex::ui
