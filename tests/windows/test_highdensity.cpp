// At a scale factor of 2 (QT_SCALE_FACTOR=2, as ctest runs these): sharp pictures in device
// pixels, invert-mode figures that still erase themselves, and windows that fit a small screen.
// At scale 1 there is nothing to see: the tests are skipped.
#include <QAction>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <set>

#include "appfixture.h"
#include "graph/compositegraph.h"
#include "tests/windows/texts.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/rubberband.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

class HighDensityTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (QGuiApplication::primaryScreen()->devicePixelRatio() < 2)
            GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        AppFixture::TearDown();
    }
};

TEST_F(HighDensityTest, APictureDrawsInDevicePixelsWithLogicalCoordinates) {
    QWidget window;
    auto* picture = new ui::PictureBox(&window);
    picture->setGeometry(0, 0, 100, 60);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(picture->SetScale(0, 0, 99, 59));
    picture->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    picture->Line(0, 10, 99, 10);
    const QImage& image = picture->Image();
    ASSERT_EQ(image.size(), QSize(200, 120));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    // User y 10 lies at device row 10 / 59 * 119 = 20.2: a one-pixel pen covers rows 20 and 21
    // from the left edge to the right, and nothing else.
    std::set<int> rows;
    int columns = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kWhite) continue;
            rows.insert(y);
            if (y == 20) ++columns;
        }
    }
    EXPECT_EQ(rows, (std::set<int>{20, 21}));
    EXPECT_EQ(columns, 200);
    // Mouse positions are logical: the middle of the widget is the middle of the scale.
    EXPECT_NEAR(picture->ToUser(QPointF(49.5, 29.5)).x(), 49.5, 1e-9);

    // An inverted figure drawn twice leaves the picture as it was.
    const QImage before = image.copy();
    ui::RubberBand band(picture);
    band.SetShape(ui::RubberBand::Shape::Box);
    band.Draw(5.3, 7.7, 80.1, 50.6);
    EXPECT_NE(picture->Image(), before);
    band.Draw(20, 3, 60, 44);
    band.Erase();
    EXPECT_EQ(picture->Image(), before);
}

TEST_F(HighDensityTest, TheGraphFitsTheScreenAndEveryControlCanBeReached) {
    for (int i = 0; i < 3; ++i) WriteCurve(QStringLiteral("c%1.001").arg(i), 128, i + 1);
    OverlayNames({"c0.001", "c1.001", "c2.001"});
    CompositeGraph* graph = hub->Graph();
    ASSERT_TRUE(graph->isVisible());
    const QRect screen = graph->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(graph->frameGeometry()));

    auto* scroll = Find<QScrollArea>(graph, "clientScrollArea");
    QWidget* client = scroll->widget();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(),
              std::max(0, client->width() - scroll->viewport()->width()));
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
              std::max(0, client->height() - scroll->viewport()->height()));
    for (QWidget* c : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isHidden()) continue;
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(client->rect().contains(c->geometry()));
    }
    auto* picture = Find<ui::PictureBox>(graph, "Picture1");
    EXPECT_EQ(picture->Image().size(), picture->size() * 2);
    // The integration marker is drawn at the screen's density and covers its logical size.
    auto* marker = Find<ui::ImageOverlay>(graph, "imgPointer10");
    EXPECT_EQ(marker->size(), QSize(ui::Px(375), ui::Px(255)));
    // A copy is what the layout's picture shows, one pixel per logical pixel.
    EXPECT_EQ(picture->LayoutSizedImage().size(), picture->LayoutSize());
}

TEST_F(HighDensityTest, TheMainWindowAndTheGraphShowEveryCaptionWholeOnASmallScreen) {
    for (int i = 0; i < 3; ++i) WriteCurve(QStringLiteral("c%1.001").arg(i), 128, i + 1);
    mainWindow->show();
    QApplication::processEvents();
    ExpectTextsWhole(mainWindow);
    OverlayNames({"c0.001", "c1.001", "c2.001"});
    ASSERT_TRUE(hub->Graph()->isVisible());
    ExpectTextsWhole(hub->Graph());
}

TEST_F(HighDensityTest, ASizeSqueezedToTheScreenIsNotRemembered) {
    ui::Resizer::ForgetAll();
    for (int i = 0; i < 2; ++i) WriteCurve(QStringLiteral("c%1.001").arg(i), 128, i + 1);
    hub->CreateOtherWindows();
    CompositeGraph* graph = hub->Graph();
    // Made hidden at the layout's size; the small screen squeezes it when it opens.
    const QSize layout = graph->size();
    OverlayNames({"c0.001", "c1.001"});
    ASSERT_TRUE(graph->isVisible());
    ASSERT_LT(graph->width(), layout.width());
    graph->hide();
    const QSize remembered =
        ui::ProgramSettings().value(ui::Resizer::SettingsGroup(graph) + "/size").toSize();
    EXPECT_EQ(remembered, layout);

    // A size the user chooses is remembered, squeezed or not.
    graph->show();
    const QSize chosen = graph->size() - QSize(20, 10);
    graph->resize(chosen);
    graph->hide();
    EXPECT_EQ(ui::ProgramSettings().value(ui::Resizer::SettingsGroup(graph) + "/size").toSize(),
              chosen);
    ui::Resizer::ForgetAll();
}

}  // namespace
}  // namespace kaldex
