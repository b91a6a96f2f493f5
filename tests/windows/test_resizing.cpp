// Windows that grow and shrink: controls within reach, pictures drawn again at their new size,
// pointer readouts and rubber bands unchanged, copies at the layout's size, sizes remembered.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <functional>
#include <set>

#include "analysis/analysiswindow.h"
#include "analysis/captureswindow.h"
#include "app/mainwindow.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "browse/selectedfileswindow.h"
#include "core/measure.h"
#include "graph/compositegraph.h"
#include "help/helpwindow.h"
#include "help/helpwindows.h"
#include "statistics/statisticswindow.h"
#include "subtraction/curvelistingdialog.h"
#include "subtraction/subtractionwindow.h"
#include "widgets/clickimage.h"
#include "widgets/fitlabel.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

// A window that grows: how to open it with curves drawn, its picture and the picture's share
// of the window's extra width and height, and the label a pointer move over the picture fills.
struct ResizableWindow {
    // Used in SCOPED_TRACE so that a failure names the window.
    const char* name;
    // Opens the window through the fixture's helpers and returns it with its curves drawn.
    std::function<QMainWindow*(AppFixture&, WindowHub&)> open;
    const char* picture;
    // The picture's share of the client's extra room: with the graph's 1.0 and 2/3, a client 300
    // pixels wider and 150 taller makes the picture 300 wider and 100 taller.
    double shareX, shareY;
    // Object name of the label a pointer move over the picture fills.
    const char* readout;
    // Object name of the copy item, or null for a window whose copy isn't tested.
    const char* copyItem;
    /// The points of the curves drawn, in user coordinates.
    std::function<std::vector<QPointF>(WindowHub&)> points;
    /// The icon of the pointer tool that fills the readout; none: the window's first tool.
    const char* toolIcon = nullptr;
};

// Pairs x and y by index, up to the shorter of the two vectors.
std::vector<QPointF> Points(const std::vector<float>& x, const std::vector<float>& y) {
    std::vector<QPointF> points;
    for (std::size_t j = 0; j < std::min(x.size(), y.size()); ++j) points.emplace_back(x[j], y[j]);
    return points;
}

class ResizingTest : public AppFixture {
  protected:
    // Sizes and places remembered by earlier runs are forgotten before the fixture starts, so
    // every window opens at its layout size.
    void SetUp() override {
        ui::Resizer::ForgetAll();
        AppFixture::SetUp();
        // Six curves, c0.001 to c5.001, of 128 points each, enough for the six browse panels.
        for (int i = 0; i < 6; ++i) WriteCurve(QStringLiteral("c%1.001").arg(i), 128, i + 1);
        OpenFolders();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        AppFixture::TearDown();
        // Forgets again afterwards, so sizes this test left behind can't reach the next one.
        ui::Resizer::ForgetAll();
    }

    static const std::vector<ResizableWindow>& Windows() {
        // Built once. Each open lambda takes the fixture as an AppFixture and casts it back, which
        // holds because Open always passes this fixture.
        static const std::vector<ResizableWindow> windows = {
            {"composite graph",
             [](AppFixture& f, WindowHub& hub) -> QMainWindow* {
                 static_cast<ResizingTest&>(f).Overlay();
                 return hub.Graph();
             },
             "Picture1", 1.0, 2.0 / 3, "lblPiezoPos", "mnuCopy",
             [](WindowHub& hub) {
                 std::vector<QPointF> points;
                 const PlotState& plot = hub.Graph()->State().plot;
                 // The graph's curves are plot columns 0 to 2; points in a column start at row 1.
                 for (int k = 0; k < 3; ++k) {
                     const int n = PlotColumnPointCount(plot, k);
                     for (int j = 1; j <= n; ++j)
                         points.emplace_back(plot.PlotX[k][j], plot.PlotY[k][j]);
                 }
                 return points;
             }},
            {"browse",
             [](AppFixture& f, WindowHub& hub) -> QMainWindow* {
                 static_cast<ResizingTest&>(f).Browse();
                 return hub.Browse();
             },
             "picCurve4", 1.0 / 3, 1.0 / 2, "lblBrowse", nullptr,
             [](WindowHub& hub) {
                 // Panel 4 of the browse page, both its traces.
                 const PanelCurve& panel = hub.Browse()->Panel(4);
                 std::vector<QPointF> points = Points(panel.x, panel.y1);
                 for (const QPointF& p : Points(panel.x, panel.y2)) points.push_back(p);
                 return points;
             }},
            {"analysis",
             [](AppFixture& f, WindowHub& hub) -> QMainWindow* {
                 static_cast<ResizingTest&>(f).Browse();
                 // The analysis window opens on the first checked panel.
                 Find<QCheckBox>(hub.Browse(), "chkSelect0")->click();
                 Find<QAction>(hub.Browse(), "mnuAnalyseSelected")->trigger();
                 return hub.Analysis();
             },
             "Picture1", 1.0, 1.0, "lblXpos", "mnuCopy",
             [](WindowHub& hub) {
                 const AnalysisPlot& plot = *hub.Analysis()->Plotted();
                 std::vector<QPointF> points = Points(plot.x, plot.retract);
                 for (const QPointF& p : Points(plot.x, plot.extend)) points.push_back(p);
                 return points;
             },
             "imgCoordinate"},
            {"subtraction",
             [](AppFixture& f, WindowHub& hub) -> QMainWindow* {
                 static_cast<ResizingTest&>(f).Overlay();
                 Find<QAction>(hub.Graph(), "mnuCurveSubtract")->trigger();
                 auto* list = Find<QListWidget>(hub.CurveListing(), "lstDataList");
                 // Picks rows 0 and 1 by clicking in the list's viewport, then OK opens the
                 // subtraction of the two curves.
                 for (int row : {0, 1})
                     QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                       list->visualItemRect(list->item(row)).center());
                 Find<QPushButton>(hub.CurveListing(), "cmdOK")->click();
                 return hub.Subtraction();
             },
             "Picture13", 1.0, 1.0 / 3, "lblXpos3", "mnuCopyResult",
             [](WindowHub& hub) {
                 const SubtractionResult& result = hub.Subtraction()->Result();
                 std::vector<QPointF> points;
                 // x and y of the result are read as pairs at the same index.
                 for (std::size_t j = 0; j < result.x.size(); ++j)
                     points.emplace_back(result.x[j], result.y[j]);
                 return points;
             },
             "imgCoordinate"},
        };
        return windows;
    }

    void Overlay() {
        SelectNames({"c0.001", "c1.001", "c2.001"});
        Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    }
    void Browse() {
        SelectNames({"c0.001", "c1.001", "c2.001", "c3.001", "c4.001", "c5.001"});
        ShowChosen();
    }

    struct Shown {
        QMainWindow* window;
        QWidget* client;
        ui::PictureBox* picture;
    };
    /// Opens the window with its curves drawn.
    Shown Open(const ResizableWindow& w) {
        QMainWindow* window = w.open(*this, *hub);
        // The client is the widget inside the window's scroll area, and it is the size the tests
        // change.
        return {window, Scroll(window)->widget(), Find<ui::PictureBox>(window, w.picture)};
    }
    /// The graph resized and moved, then left; the program runs again and shows the graph.
    CompositeGraph* LeaveGraphAndRunAgain(QSize size, QPoint pos) {
        hub->Graph()->resize(size);
        hub->Graph()->move(pos);
        hub->Graph()->hide();
        hub.reset();
        hub = std::make_unique<WindowHub>(data, dialogs, &reports);
        mainWindow = hub->Main();
        // A fresh hub needs the folders opened again before the overlay can be chosen.
        OpenFolders();
        Overlay();
        EXPECT_TRUE(hub->Graph()->isVisible());
        return hub->Graph();
    }
    static QScrollArea* Scroll(QWidget* window) {
        return Find<QScrollArea>(window, "clientScrollArea");
    }
    /// Resizes the window so that its client gets the given size.
    static void ResizeClient(QMainWindow* window, QSize client) {
        // Adds the menu bar's height so the scroll area ends up at exactly the client size;
        // processEvents lets the layout carry out the resize before anything is measured.
        window->resize(client.width(), client.height() + window->menuBar()->height());
        QApplication::processEvents();
    }
    /// The client size that gives the picture (size s at the layout, a share of the extra room)
    /// its size minus one times `factor` plus one: a pixel of the layout's picture is then a
    /// pixel of the new one, at the same user coordinates.
    static QSize ClientFor(const ResizableWindow& w, QSize layoutClient, QSize picture,
                           int factor) {
        const int dx =
            static_cast<int>(std::lround((factor - 1) * (picture.width() - 1) / w.shareX));
        const int dy =
            static_cast<int>(std::lround((factor - 1) * (picture.height() - 1) / w.shareY));
        return layoutClient + QSize(dx, dy);
    }
    // Every pixel that differs from the background, in row order.
    static std::vector<QPoint> Drawn(const QImage& image, QColor back) {
        std::vector<QPoint> points;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != back.rgb()) points.emplace_back(x, y);
        return points;
    }
    static void MovePointer(ui::PictureBox* picture, QPoint at) {
        // Moves the pointer with no button held and sends the event straight to the picture, with
        // no real pointer involved.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), picture->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(picture, &move);
    }
};

TEST_F(ResizingTest, WindowsOpenAtTheLayoutSizeAndKeepEveryControlWithinReach) {
    for (const ResizableWindow& w : Windows()) {
        SCOPED_TRACE(w.name);
        const auto [window, client, picture] = Open(w);
        ASSERT_TRUE(window->isVisible());
        QScrollArea* scroll = Scroll(window);
        const QSize layout = client->size();
        const QSize layoutPicture = picture->size();
        // The layout's size: nothing scrolls.
        EXPECT_EQ(scroll->viewport()->size(), layout);
        EXPECT_EQ(picture->LayoutSize(), layoutPicture);

        struct Case {
            const char* name;
            QSize client;
        };
        const Case cases[] = {
            {"twice", layout * 2},
            {"two thirds", layout * 2 / 3},
            {"layout again", layout},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ResizeClient(window, c.client);
            EXPECT_EQ(scroll->size(), c.client);
            const QSize viewport = scroll->viewport()->size();
            // The client fills the window, or keeps its least size and scrolls to show it all.
            EXPECT_EQ(client->width(), std::max(viewport.width(), client->minimumWidth()));
            EXPECT_EQ(client->height(), std::max(viewport.height(), client->minimumHeight()));
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(),
                      std::max(0, client->width() - viewport.width()));
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
                      std::max(0, client->height() - viewport.height()));
            // The picture takes its share of the extra room, down to the least size.
            const QSize extra = client->size() - layout;
            EXPECT_NEAR(picture->width(), layoutPicture.width() + w.shareX * extra.width(), 1.0);
            EXPECT_NEAR(picture->height(), layoutPicture.height() + w.shareY * extra.height(), 1.0);
            // Readouts show their whole text at every size.
            for (ui::FitLabel* label : client->findChildren<ui::FitLabel*>()) {
                if (!label->text().isEmpty()) {
                    EXPECT_TRUE(label->ShowsWholeText()) << label->objectName().toStdString();
                }
            }
            // Every control lies on the client.
            const auto controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* a : controls) {
                if (a->isHidden()) continue;
                SCOPED_TRACE(a->objectName().toStdString());
                EXPECT_TRUE(client->rect().contains(a->geometry()))
                    << a->geometry().x() << "," << a->geometry().y() << " " << a->geometry().width()
                    << "x" << a->geometry().height();
            }
        }
    }
}

TEST_F(ResizingTest, ControlsApartAtTheLayoutDoNotMeetWhenTheWindowShrinks) {
    for (const ResizableWindow& w : Windows()) {
        SCOPED_TRACE(w.name);
        const auto [window, client, picture] = Open(w);
        const auto controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        std::vector<QRect> before;
        for (QWidget* c : controls) before.push_back(c->geometry());
        // The client is set to a third of its layout size in each direction.
        ResizeClient(window, client->size() / 3);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
                // Pairs that already overlap at the layout are skipped; only controls that were
                // apart must stay apart.
                if (before[a].intersects(before[b])) continue;
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " meets "
                    << controls[j]->objectName().toStdString();
            }
        }
    }
}

TEST_F(ResizingTest, PicturesAreDrawnAgainAtTheirNewSize) {
    for (const ResizableWindow& w : Windows()) {
        SCOPED_TRACE(w.name);
        const auto [window, client, picture] = Open(w);
        const QSize layout = client->size();
        const QSize layoutPicture = picture->size();
        const QImage before = picture->Image();
        const std::vector<QPoint> drawn = Drawn(before, picture->backColor());
        // The picture must hold enough drawing for the checks below to mean something.
        ASSERT_GT(drawn.size(), 100u);

        ResizeClient(window, ClientFor(w, layout, layoutPicture, 2));
        // The picture grows to exactly twice its layout size minus one pixel, as ClientFor
        // intends.
        ASSERT_EQ(picture->size(), layoutPicture * 2 - QSize(1, 1));
        const QImage after = picture->Image();
        ASSERT_EQ(after.size(), picture->size());
        // Every point of the curves is drawn where the new size puts it.
        const std::vector<QPointF> points = w.points(*hub);
        ASSERT_GT(points.size(), 100u);
        int missing = 0;
        // Every data point, rounded to its pixel at the new size, must land on the image and on a
        // pixel that isn't background.
        for (const QPointF& u : points) {
            const QPointF p = picture->ToPixel(u.x(), u.y());
            const QPoint at(static_cast<int>(std::lround(p.x())),
                            static_cast<int>(std::lround(p.y())));
            if (!after.rect().contains(at) || after.pixel(at) == picture->backColor().rgb())
                ++missing;
        }
        EXPECT_EQ(missing, 0);
        // Curves reach across the larger picture, beyond the layout's width.
        int right = 0;
        for (const QPoint& p : Drawn(after, picture->backColor())) right = std::max(right, p.x());
        // The rightmost drawn pixel must be within the last tenth, so the curves were drawn again
        // across the new width and not just kept at the layout's width.
        EXPECT_GE(right, after.width() * 9 / 10);

        // A copy keeps the layout's size and is what the window showed at it.
        if (w.copyItem) {
            Find<QAction>(window, w.copyItem)->trigger();
            // A copy made at twice the size still equals the image taken at the layout size, and
            // it leaves the window's larger image as it was.
            EXPECT_EQ(QGuiApplication::clipboard()->image(), before);
            EXPECT_EQ(picture->Image(), after);
        }

        // Back at the layout's size the picture is what it was.
        ResizeClient(window, layout);
        // Going back to the layout size gives the very same image.
        EXPECT_EQ(picture->Image(), before);
    }
}

TEST_F(ResizingTest, ThePointerReadsTheSameDataPointAtEverySize) {
    for (const ResizableWindow& w : Windows()) {
        SCOPED_TRACE(w.name);
        const auto [window, client, picture] = Open(w);
        auto* readout = Find<QLabel>(window, w.readout);
        const QSize layoutPicture = picture->size();
        // For windows with a tool icon, that tool has to be chosen before pointer moves fill the
        // readout.
        if (w.toolIcon) QTest::mouseClick(Find<ui::ClickImage>(window, w.toolIcon), Qt::LeftButton);
        const QPoint at(layoutPicture.width() / 3, layoutPicture.height() / 2);
        MovePointer(picture, at);
        const QString atLayout = readout->text();
        ASSERT_FALSE(atLayout.isEmpty());
        // Moving one pixel must change the readout, so the equal reading after the resize can't
        // come from a readout that never changes.
        MovePointer(picture, at + QPoint(1, 1));
        ASSERT_NE(readout->text(), atLayout);

        ResizeClient(window, ClientFor(w, client->size(), layoutPicture, 2));
        // A window that takes the focus back may choose its first tool again.
        if (w.toolIcon) QTest::mouseClick(Find<ui::ClickImage>(window, w.toolIcon), Qt::LeftButton);
        // With the picture at 2 × size − 1, layout pixel p sits where pixel 2p is: a point at
        // (160, 150) is read at (320, 300).
        MovePointer(picture, at * 2);
        EXPECT_EQ(readout->text(), atLayout);
    }
}

TEST_F(ResizingTest, TheRubberBandLeavesTheLargerPictureAsItWas) {
    Overlay();
    CompositeGraph* graph = hub->Graph();
    auto* picture = Find<ui::PictureBox>(graph, "Picture1");
    const QSize layout = Scroll(graph)->widget()->size();
    const QImage atLayout = picture->Image();
    // Twice the layout client, without ClientFor, because only how the figure is drawn and erased
    // is checked.
    ResizeClient(graph, layout * 2);
    const QImage larger = picture->Image();
    ASSERT_NE(Drawn(larger, Qt::white).size(), 0u);

    Find<QAction>(graph, "mnuLine")->trigger();
    const QPoint from(picture->width() / 5, picture->height() / 5);
    const QPoint to(picture->width() * 4 / 5, picture->height() * 3 / 5);
    // Press, a move with the left button held, then release, so the line tool draws a figure on
    // the picture.
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
    ASSERT_NE(picture->Image(), larger);
    // The figure follows the picture to another size, and erases itself there.
    ResizeClient(graph, layout);
    // After the resize back, the figure is drawn again at the layout size, so the image still
    // differs from the one taken before the drawing.
    ASSERT_NE(picture->Image(), atLayout);
    // Changing to the cursor tool erases the figure and leaves exactly the layout image.
    Find<QAction>(graph, "mnuCursor")->trigger();
    EXPECT_EQ(picture->Image(), atLayout);
}

TEST_F(ResizingTest, AWindowOpensAtItsRememberedSizeAndPlace) {
    Overlay();
    // A size larger than the graph's own, so the check can't pass by chance at the default size.
    const QSize size = hub->Graph()->size() + QSize(60, 40);
    CompositeGraph* graph = LeaveGraphAndRunAgain(size, QPoint(30, 40));
    EXPECT_EQ(graph->size(), size);
    EXPECT_EQ(graph->pos(), QPoint(30, 40));
}

TEST_F(ResizingTest, ARememberedPlaceOffTheScreenIsBroughtBackOnIt) {
    Overlay();
    const QRect screen = hub->Graph()->screen()->availableGeometry();
    const QSize size = hub->Graph()->size();
    struct Case {
        const char* name;
        QPoint pos;
        QSize size;
    };
    const Case cases[] = {
        {"far right and below", screen.bottomRight() + QPoint(4000, 3000), size},
        {"above and left", screen.topLeft() - QPoint(500, 400), size},
        {"larger than the screen", screen.topLeft() + QPoint(50, 50), screen.size() * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // frameGeometry includes the window's frame, and all of it must lie within the screen's
        // available area.
        const QRect shown = LeaveGraphAndRunAgain(c.size, c.pos)->frameGeometry();
        EXPECT_TRUE(screen.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

TEST_F(ResizingTest, ARememberedSizeBelowTheLeastOpensAtTheLeastSizeWhollyOnTheScreen) {
    Overlay();
    const QRect screen = hub->Graph()->screen()->availableGeometry();
    const QSize least = hub->Graph()->minimumSize();
    // The settings key prefix under which this window's size and place are kept.
    const QString group = ui::Resizer::SettingsGroup(hub->Graph());
    hub->Graph()->hide();
    hub.reset();
    // Settings written by another version, or edited: one pixel in the screen's last corner.
    {
        // The scope ends the QSettings object, which writes the values out before the new hub
        // reads them.
        QSettings store = ui::ProgramSettings();
        store.setValue(group + QStringLiteral("/size"), QSize(1, 1));
        store.setValue(group + QStringLiteral("/pos"), screen.bottomRight());
    }
    hub = std::make_unique<WindowHub>(data, dialogs, &reports);
    mainWindow = hub->Main();
    OpenFolders();
    Overlay();
    CompositeGraph* graph = hub->Graph();
    ASSERT_TRUE(graph->isVisible());
    // A remembered size below the least is raised to the least size.
    EXPECT_EQ(graph->size(), least);
    const QRect shown = graph->frameGeometry();
    EXPECT_TRUE(screen.contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// Sixty files whose long names differ only at their ends, overlaid: at 1300 x 740 the file list
// has grown to show more rows, and every row it shows reads differently.
TEST_F(ResizingTest, TheGraphsFileListGrowsWithTheWindowAndTellsLongNamesApart) {
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        // The names differ only in the two-digit number at the end, 00 to 59.
        names << QStringLiteral("afm_session_2026_12_14_sample_A_cantilever_B_grid_point_%1.001")
                     .arg(i, 2, 10, QLatin1Char('0'));
        // The curve data cycles through six kinds, the same as the six files of SetUp.
        WriteCurve(names.back(), 128, i % 6 + 1);
    }
    OverlayNames(names);
    CompositeGraph* graph = hub->Graph();
    // If the graph doesn't open, the last message's detail is printed.
    ASSERT_TRUE(graph->isVisible()) << dialogs.shown.back().detail.toStdString();
    auto* list = Find<QListWidget>(graph, "lstGraphFiles");
    ASSERT_GE(list->count(), 60);
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    ASSERT_GT(rowHeight, 0);
    // Counts only the rows that fit whole in the viewport.
    const int layoutRows = list->viewport()->height() / rowHeight;
    const int layoutClientHeight = Scroll(graph)->widget()->height();

    graph->resize(1300, 740);
    QApplication::processEvents();
    // The list takes a third of the client's extra height.
    const int extra = Scroll(graph)->widget()->height() - layoutClientHeight;
    ASSERT_GT(extra, 200);
    const int rows = list->viewport()->height() / rowHeight;
    // The list takes a third of the extra height, less one row for rounding. Example: 10 rows at
    // the layout, extra 300 and rows 20 high gives at least 10 + 5 − 1 = 14.
    EXPECT_GE(rows, layoutRows + (extra / 3) / rowHeight - 1) << layoutRows;
    EXPECT_GE(rows, 2 * layoutRows);

    // Without a selection or current item no row is highlighted, so rows differ only by their
    // text.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    QApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage();
    std::set<QByteArray> distinct;
    for (int row = 0; row < rows; ++row) {
        const QRect r = list->visualItemRect(list->item(row));
        // The grab is in device pixels, so each row's rectangle is scaled by the pixel ratio
        // before it is cut out.
        const QImage strip = shown.copy(
            QRect(r.topLeft() * shown.devicePixelRatio(), r.size() * shown.devicePixelRatio()));
        // Each row's raw pixel bytes go into a set, so two rows drawn alike count once and the
        // sizes then differ.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(strip.constBits()),
                                   static_cast<int>(strip.sizeInBytes())));
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), rows) << "rows that read the same";
}

// Windows of a list or a text: the list or text takes the extra room, the rest keep their size.
TEST_F(ResizingTest, ListAndTextWindowsGrowTheirListOrText) {
    // Creates the windows that open from other windows, so each one here can be shown directly.
    hub->CreateOtherWindows();
    // Both are made when first shown.
    hub->ShowHelp(help::HelpTopic::Overlay);
    // Shows the statistics window, which, like the help window, is made when first shown.
    hub->ShowStatistics();
    struct ListWindow {
        const char* name;
        QWidget* window;
        const char* grower;
        // The layout size in twips, converted to pixels by ui::Px.
        int widthTwips, heightTwips;
        /// The grower's share of the extra width and height.
        double shareX = 1, shareY = 1;
    };
    const ListWindow windows[] = {
        {"statistics", hub->Statistics(), "lstStatistics", 4080, 2730},
        {"parameter listing", hub->Listing(), "txtParameters", 4485, 5085},
        {"selected files", hub->SelectedFiles(), "lstSelected", 3615, 2880},
        {"captures", hub->Analysis()->Captures(), "lstMeasure", 4830, 3345},
        {"curve listing", hub->CurveListing(), "lstDataList", 3495, 2655},
        {"overlay help", hub->Help()->Help(help::HelpTopic::Overlay), "txtOverlayHelp", 9600, 6600},
        // A side's half of the extra width, shared by its controls as their widths are.
        {"main window", mainWindow, "File1", 9375, 5730, 0.5 * ui::Px(1695) / ui::Px(4095), 1},
    };
    for (const ListWindow& w : windows) {
        SCOPED_TRACE(w.name);
        w.window->show();
        QApplication::processEvents();
        QScrollArea* scroll = Scroll(w.window);
        QWidget* client = scroll->widget();
        auto* grower = Find<QWidget>(w.window, w.grower);
        // The client must open at exactly the layout size given in twips.
        const QSize layout(ui::Px(w.widthTwips), ui::Px(w.heightTwips));
        EXPECT_EQ(client->size(), layout);
        const QSize atLayout = grower->size();
        // Only height is added, because the menu sits above the scroll area and the widths are
        // equal.
        const QSize menu(0, w.window->size().height() - scroll->height());
        // Twice the size, two thirds of it, then the layout size again.
        for (const QSize size : {client->size() * 2, client->size() * 2 / 3, client->size()}) {
            SCOPED_TRACE(size.width());
            w.window->resize(size + menu);
            QApplication::processEvents();
            EXPECT_EQ(scroll->size(), size);
            const QSize extra = client->size() - layout;
            EXPECT_NEAR(grower->width(), atLayout.width() + w.shareX * extra.width(), 1.0);
            EXPECT_NEAR(grower->height(), atLayout.height() + w.shareY * extra.height(), 1.0);
            for (QWidget* c : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (c->isHidden()) continue;
                EXPECT_TRUE(client->rect().contains(c->geometry()))
                    << c->objectName().toStdString();
            }
            // Vertical scrolling reaches exactly the part of the client the viewport can't show,
            // and is zero when the client fits.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
                      std::max(0, client->height() - scroll->viewport()->height()));
        }
        w.window->hide();
    }
}

}  // namespace
}  // namespace kaldex
