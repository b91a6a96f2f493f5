// The composite graph as a user meets it: the drawn curves and lines, the lists, the menus.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "core/plotting.h"
#include "graph/compositegraph.h"
#include "subtraction/curvelistingdialog.h"
#include "tests/windows/appfixture.h"
#include "widgets/clickimage.h"
#include "widgets/elidedlabel.h"
#include "widgets/picturebox.h"

namespace kaldex {
namespace {

// Adds helpers to AppFixture that write synthetic force files and then check the graph's picture
// pixel by pixel, in user coordinates mapped through the PictureBox.
class CompositeGraphTest : public AppFixture {
  protected:
    // The base SetUp must run first, because it creates the hub that supplies the graph window.
    void SetUp() override {
        AppFixture::SetUp();
        graphWindow = hub->Graph();
    }

    /// Retraction samples falling from `top` by `fall` per point to `base` (raw units).
    void WriteRamp(const QString& name, int top, int fall, int base, int points = 128) {
        // Each sample is max(top - fall*j, base), and both traces get the same value. For example,
        // top 20000, fall 300 and base 0 give 200 at j=66, then clamp to 0 from j=67 onwards.
        // Values must fit in int16_t.
        ForceFileLayout layout;
        for (int j = 0; j < points; ++j) {
            const int v = std::max(top - fall * j, base);
            layout.retract.push_back(static_cast<std::int16_t>(v));
            layout.extend.push_back(static_cast<std::int16_t>(v));
        }
        WriteSpec(name, layout);
    }

    /// An old-layout file of 128 points a trace whose "\@Z scan start:" value is scan (the
    /// travel is scan x 20 x 440 / 65536 nm, negative for a negative scan); sample(j) gives
    /// both traces' raw samples.
    template <typename F>
    void WriteTravel(const QString& name, int scan, F sample) {
        // The extension trace is the retraction sample halved by integer division, which truncates
        // toward zero. For example, -4000 gives -2000.
        ForceFileLayout layout;
        layout.forceCalValue = "\\@Z scan start: " + std::to_string(scan);
        for (int j = 0; j < 128; ++j) {
            layout.retract.push_back(static_cast<std::int16_t>(sample(j)));
            layout.extend.push_back(static_cast<std::int16_t>(sample(j) / 2));
        }
        WriteSpec(name, layout);
    }
    /// Every point of the PlotX/PlotY column lies inside the picture and is drawn black.
    void ExpectWholeCurveDrawn(int column, int points) const {
        const auto [inside, black] = BlackPoints(column, points);
        EXPECT_EQ(inside, points) << "column " << column;
        EXPECT_EQ(black, points) << "column " << column;
    }

    // Rounds the mapped point to the nearest pixel and does no bounds check, so callers pass only
    // points that are already known to be inside the picture.
    QColor PixelAt(double x, double y) const {
        const QPointF p = Find<ui::PictureBox>(graphWindow, "Picture1")->ToPixel(x, y);
        return Find<ui::PictureBox>(graphWindow, "Picture1")
            ->Image()
            .pixelColor(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    }
    /// Points of a PlotX/PlotY column that lie inside the picture, and how many are black.
    std::pair<int, int> BlackPoints(int column, int points) const {
        // PlotX and PlotY columns are read from index 1 through points inclusive; index 0 is not
        // examined.
        const PlotState& p = graphWindow->State().plot;
        int inside = 0, black = 0;
        for (int j = 1; j <= points; ++j) {
            const QPointF px = Find<ui::PictureBox>(graphWindow, "Picture1")
                                   ->ToPixel(p.PlotX[column][j], p.PlotY[column][j]);
            // Points mapped outside 0..width-1 or 0..height-1 are skipped and not counted as
            // inside, which lets zoomed views leave part of a curve off the picture.
            if (px.x() < 0 || px.y() < 0 ||
                px.x() > Find<ui::PictureBox>(graphWindow, "Picture1")->width() - 1 ||
                px.y() > Find<ui::PictureBox>(graphWindow, "Picture1")->height() - 1)
                continue;
            ++inside;
            // The match is exact, so a pixel of any other colour under a point fails the black
            // count.
            if (PixelAt(p.PlotX[column][j], p.PlotY[column][j]) == Qt::black) ++black;
        }
        return {inside, black};
    }
    /// Every point of the column inside the picture is black, and at least atLeast are inside.
    void ExpectCurveDrawn(int column, int points, int atLeast) const {
        const auto [inside, black] = BlackPoints(column, points);
        EXPECT_GE(inside, atLeast) << "column " << column;
        EXPECT_EQ(black, inside) << "column " << column;
    }
    /// Separate black runs along the pixel row of user y.
    int BlackRunsOnRow(double y) const {
        // Counts each change from non-black to black along one pixel row. A solid line crossing
        // the picture gives 1, a dashed line gives many, and a row off the image gives 0.
        const QImage& image = Find<ui::PictureBox>(graphWindow, "Picture1")->Image();
        const int row = static_cast<int>(
            std::lround(Find<ui::PictureBox>(graphWindow, "Picture1")->ToPixel(0, y).y()));
        if (row < 0 || row >= image.height()) return 0;
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool black = image.pixelColor(x, row) == Qt::black;
            if (black && !inRun) ++runs;
            inRun = black;
        }
        return runs;
    }
    /// Pixel columns that are black over at least nine tenths of the picture's height.
    int FullHeightColumns() const {
        const QImage& image = Find<ui::PictureBox>(graphWindow, "Picture1")->Image();
        int columns = 0;
        for (int x = 0; x < image.width(); ++x) {
            int black = 0;
            for (int y = 0; y < image.height(); ++y) black += image.pixelColor(x, y) == Qt::black;
            // Integer form of the nine-tenths test. For example, a picture 300 pixels high needs
            // at least 270 black pixels in the column.
            columns += black * 10 >= image.height() * 9;
        }
        return columns;
    }
    static QStringList Captions(const QMenu* menu) {
        QStringList captions;
        for (const QAction* a : menu->actions()) captions << a->text();
        return captions;
    }

    // Set in SetUp; every helper reads the picture through it.
    CompositeGraph* graphWindow = nullptr;
};

// b.001 is an image file among two curves. The test checks how each list names it and that it adds
// nothing to the picture.
TEST_F(CompositeGraphTest, OverlayWithAFileThatIsNotAForceCurveDrawsTheOthers) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteImage(QStringLiteral("b.001"));
    WriteCurve(QStringLiteral("c.001"), 256, 2);
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001"), QStringLiteral("c.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    // The graph opens application modal.
    EXPECT_EQ(graphWindow->windowModality(), Qt::ApplicationModal);

    // The graph names every file, and says which one is not a curve.
    const QStringList names{"a.001", "b.001 (not a force curve)", "c.001"};
    EXPECT_EQ(Rows(Find<QListWidget>(graphWindow, "lstGraphFiles")), names);
    const QStringList listed{"a.001", "Not a force curve file", "c.001"};
    // The curve listing dialog names the non-curve file with different text than the graph's list
    // uses.
    EXPECT_EQ(Rows(Find<QListWidget>(hub->CurveListing(), "lstDataList")), listed);
    // The parameter menu holds a header item followed by one item per file in listing order, so
    // menu item k+1 stands for file k.
    EXPECT_EQ(Captions(Find<QMenu>(graphWindow, "mnuParameter")),
              QStringList{"Select file for parameter listing"} + listed);
    // The folder stays whole in the label's text and tool tip; what shows fits the label.
    auto* folder = Find<ui::ElidedLabel>(graphWindow, "lblDirectory");
    EXPECT_EQ(folder->text(), mainWindow->SourceFolder());
    EXPECT_EQ(folder->toolTip(), mainWindow->SourceFolder());
    // The label keeps the full folder path, but its elided ShownText must fit the label's width in
    // the label's font.
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->ShownText()), folder->width());

    // Both force curves are drawn in black along their points, each with its own count.
    ExpectCurveDrawn(0, 128, 100);
    ExpectCurveDrawn(2, 256, 200);
    // The store's point count matches the 256 points of c.001.
    EXPECT_EQ(data.store.PointCount, 256);

    // The skipped file draws nothing: the picture is the overlay of the other two alone.
    const QImage withSkipped = Find<ui::PictureBox>(graphWindow, "Picture1")->Image();
    Find<QAction>(graphWindow, "mnuExit")->trigger();
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("c.001")});
    EXPECT_EQ(Find<ui::PictureBox>(graphWindow, "Picture1")->Image(), withSkipped);
}

// OverlayNames draws retraction curves by default. A negative PlotYMin puts the y=0 row on the
// picture, and more than 20 black runs along it means that line is dashed.
TEST_F(CompositeGraphTest, RetractionOverlayShowsTheNeutralPiezoLineAndTheSetpoint) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 3);
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    const PlotState& p = graphWindow->State().plot;
    ASSERT_LT(p.PlotYMin, 0);
    EXPECT_GT(BlackRunsOnRow(0), 20);  // dashed
    // The neutral line is two pixels wide: along it, black where no curve crosses.
    const QPointF top =
        Find<ui::PictureBox>(graphWindow, "Picture1")->ToPixel(p.NeutralPiezoPosition, p.PlotYMax);
    const QPointF bottom =
        Find<ui::PictureBox>(graphWindow, "Picture1")->ToPixel(p.NeutralPiezoPosition, p.PlotYMin);
    // Rounds to the pixel column of the neutral piezo position; the vertical line is checked from
    // here.
    const int column = static_cast<int>(std::lround(top.x()));
    int black = 0, rows = 0;
    // Rows run strictly between the mapped top and bottom edges. Three pixel columns are scanned
    // because a two-pixel line may fall on either side of the rounded column.
    for (int y = static_cast<int>(top.y()) + 1; y < static_cast<int>(bottom.y()); ++y, ++rows)
        for (int x = column - 1; x <= column + 1; ++x)
            black += Find<ui::PictureBox>(graphWindow, "Picture1")->Image().pixelColor(x, y) ==
                     Qt::black;
    // Requires more than nine tenths of two pixels per row. For example, 200 rows need more than
    // 360 black pixels, which leaves room for crossing curves.
    EXPECT_GT(black, 2 * rows * 9 / 10);
}

// The retraction overlay must show at least one full-height black column. The extension overlay,
// chosen by the false second argument, must show none.
TEST_F(CompositeGraphTest, ExtensionOverlayHasNoNeutralLineAndItsTailsMeetTheZeroLevel) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 3);
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001")});
    EXPECT_GE(FullHeightColumns(), 1) << "the retraction set's neutral line";
    Find<QAction>(graphWindow, "mnuExit")->trigger();

    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001")}, false);
    ASSERT_TRUE(graphWindow->isVisible());
    const PlotState& p = graphWindow->State().plot;
    // The extension overlay clears the neutral piezo position to 0.
    EXPECT_EQ(p.NeutralPiezoPosition, 0);
    EXPECT_EQ(FullHeightColumns(), 0);
    // Each curve is shifted so that its last point sits on the zero deflection line.
    for (int column : {0, 1})
        EXPECT_NEAR(p.PlotY[column][128], p.ZeroDeflectionLevel, 1e-4) << column;
}

// The zero ramp clamps at 0 from j=67. The neg ramp reaches its -4000 floor exactly at j=80, since
// 20000 - 300*80 = -4000.
TEST_F(CompositeGraphTest, SetpointLineOnlyWhenTheBottomEdgeIsNegative) {
    WriteRamp(QStringLiteral("zero.001"), 20000, 300, 0);
    WriteRamp(QStringLiteral("neg.001"), 20000, 300, -4000);
    // Lowest and last deflection 0: the bottom edge is 0, and the bottom row carries the
    // zero deflection line alone, solid.
    OverlayNames({QStringLiteral("zero.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    ASSERT_EQ(graphWindow->State().plot.PlotYMin, 0);
    ASSERT_EQ(graphWindow->State().plot.ZeroDeflectionLevel, 0);
    // A single run means the bottom row holds one solid line and no dashed segment.
    EXPECT_EQ(BlackRunsOnRow(0), 1);
    Find<QAction>(graphWindow, "mnuExit")->trigger();

    OverlayNames({QStringLiteral("neg.001")});
    ASSERT_LT(graphWindow->State().plot.PlotYMin, 0);
    EXPECT_GT(BlackRunsOnRow(0), 20);
}

// Curves the overlay's first one would leave out: one running from -0.5 to -61.4 nm, one
// from 0.5 to 63.1 nm, and one whose every value is negative with its first deflection the
// lowest. Every point of every curve is drawn, in the overlay, after a zoom and back, and
// as a full curve.
TEST_F(CompositeGraphTest, EveryPointOfEveryCurveIsDrawn) {
    // Follows the same ramp as WriteRamp with a -4000 floor.
    const auto falling = [](int j) { return std::max(20000 - 300 * j, -4000); };
    // Named so that the file list puts a negative one first, and a positive one before another
    // negative one.
    WriteTravel(QStringLiteral("aneg.000"), -457, falling);  // -61.4 nm of travel
    WriteTravel(QStringLiteral("mpos.000"), 470, falling);   // 63.1 nm
    WriteTravel(QStringLiteral("zneg.000"), -457, falling);
    // Rises by 200 per point from -20000 and is capped at -2000 from j=90 onwards, so every value
    // is negative and the first one is the lowest.
    WriteTravel(QStringLiteral("allneg.021"), -457,
                [](int j) { return std::min(-20000 + 200 * j, -2000); });
    OpenFolders();
    // Unregistered, so the positions keep their signs.
    Find<QRadioButton>(mainWindow, "CurveMinimaOff")->setChecked(true);

    // Three sets are tried: a negative curve first, a positive curve first with a negative one
    // after it, and the all-negative curve alone.
    for (const QStringList& names :
         {QStringList{"aneg.000", "mpos.000"}, QStringList{"mpos.000", "zneg.000"},
          QStringList{"allneg.021"}}) {
        SCOPED_TRACE(names.join(' ').toStdString());
        OverlayNames(names);
        ASSERT_TRUE(graphWindow->isVisible());
        const PlotState& p = graphWindow->State().plot;
        // The files' positions keep their signs: one curve left of zero, one right of it.
        if (names.size() == 2) {
            // The bounds sit just inside the travel of about -61.4 and 63.1 nm that the scan
            // values -457 and 470 give at the last point.
            EXPECT_LT(std::min(p.PlotX[0][128], p.PlotX[1][128]), -61);
            EXPECT_GT(std::max(p.PlotX[0][128], p.PlotX[1][128]), 63);
        }
        for (int k = 0; k < names.size(); ++k) ExpectWholeCurveDrawn(k, 128);
        // A zoom into the middle and back to the full view shows every curve again.
        Find<QAction>(graphWindow, "mnuBox")->trigger();
        auto* picture = Find<ui::PictureBox>(graphWindow, "Picture1");
        const QPoint corner(picture->width() / 2, picture->height() / 2);
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(picture->width() / 3, 20));
        QMouseEvent drag(QEvent::MouseMove, QPointF(corner), picture->mapToGlobal(QPointF(corner)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(picture, &drag);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, corner);
        // The first Zoom zooms into the box and must set the zoomed flag; the second Zoom returns
        // to the full view.
        Find<QAction>(graphWindow, "mnuZoom")->trigger();
        ASSERT_TRUE(graphWindow->State().mode.zoomed);
        Find<QAction>(graphWindow, "mnuZoom")->trigger();
        for (int k = 0; k < names.size(); ++k) ExpectWholeCurveDrawn(k, 128);
        // Leaving the graph makes the next set open on a fresh overlay.
        Find<QAction>(graphWindow, "mnuExit")->trigger();
    }

    // Shown alone with Full and Show: both traces whole.
    SelectNames({QStringLiteral("allneg.021")});
    ShowChosen();
    ASSERT_TRUE(graphWindow->State().mode.fullCurve);
    ExpectWholeCurveDrawn(1, 128);
    ExpectWholeCurveDrawn(2, 128);
}

// A comment is first set through the dialog and reaches the browse label. Showing the file then
// replaces it with the file's own comment: the store holds the long form and both labels show the
// short form without a leading space.
TEST_F(CompositeGraphTest, SingleFullCurveListsBothTracesAndDatesTheComment) {
    WriteCurve(QStringLiteral("full.001"), 256, 4);
    // A comment written before: every comment label shows it.
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText(QStringLiteral("before"));
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    ASSERT_EQ(Find<QLabel>(hub->Browse(), "lblBrowseComments")->text(), QStringLiteral(" before"));
    OpenFolders();
    SelectNames({QStringLiteral("full.001")});
    ShowChosen();
    ASSERT_TRUE(graphWindow->isVisible());
    // A full curve lists the file twice, once for each trace, with a -Ret or -Ext suffix.
    EXPECT_EQ(Rows(Find<QListWidget>(graphWindow, "lstGraphFiles")),
              (QStringList{"full.001-Ret", "full.001-Ext"}));
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblComments")->text(), QStringLiteral("24/3/7"));
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    // The comment is announced: the browse window's label shows it too.
    EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblBrowseComments")->text(), QStringLiteral("24/3/7"));
    ExpectCurveDrawn(1, 256, 200);
    ExpectCurveDrawn(2, 256, 200);
    // Full-curve display: relative offset offered, the line and box tools and Integrate not.
    EXPECT_TRUE(Find<QAction>(graphWindow, "mnuOffset")->isEnabled());
    EXPECT_TRUE(Find<QAction>(graphWindow, "mnuLinear")->isChecked());
    for (QAction* a :
         {Find<QAction>(graphWindow, "mnuBox"), Find<QAction>(graphWindow, "mnuLine"),
          Find<QAction>(graphWindow, "mnuIntegrate"), Find<QAction>(graphWindow, "mnuZoom")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(graphWindow->State().mode.fullCurve);
}

TEST_F(CompositeGraphTest, MenusStartAsDesigned) {
    // Expected start state of each menu action: caption with its & mnemonic, shortcut (empty means
    // none), enabled and checked.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled, checked;
    } items[] = {
        {"mnuExportGroup", "&Export Group", QKeySequence("Ctrl+G"), false, false},
        {"mnuPrint", "&Print", QKeySequence("Ctrl+P"), true, false},
        {"mnuExit", "E&xit to Main Menu", QKeySequence("Ctrl+X"), true, false},
        {"mnuCreateWordpad", "Create &Report Document", QKeySequence("Ctrl+W"), true, false},
        {"mnuEditExisting", "Edit &Existing Report Document", QKeySequence("Ctrl+E"), true, false},
        {"mnuCopy", "&Copy Graph to Clipboard", QKeySequence("Ctrl+C"), true, false},
        {"mnuComments", "&Add Comments to Header", {}, true, false},
        {"mnuCurveAdd", "&Add", {}, false, false},
        {"mnuCurveSubtract", "&Subtract", {}, true, false},
        {"mnuAverage", "&Average", QKeySequence("Ctrl+A"), true, false},
        {"mnuStatistics", "S&tatistics", QKeySequence("Ctrl+T"), false, false},
        {"mnuDisplayOffset", "&Offset", QKeySequence("Ctrl+O"), true, false},
        {"mnuZoom", "&Zoom", {}, false, false},
        {"mnuLogMeasurements", "&Log Measurements", QKeySequence("Ctrl+L"), true, false},
        {"mnuShowMeasurements", "&Show Measurements", QKeySequence("Ctrl+S"), true, false},
        {"mnuHelp", "&Help", {}, true, false},
        {"mnuCursor", "&Cursor", {}, true, true},
        {"mnuLine", "&Line", {}, true, false},
        {"mnuBox", "&Box", {}, true, false},
        {"mnuLinear", "&Linear", {}, true, true},
        {"mnuOffset", "&Relative_Offset", {}, true, false},
        {"mnuIntegrate", "&Integrate", {}, true, false},
        {"mnuEndPts", "&Endpoint Adjust", {}, false, true},
        {"mnuBaseline", "&Baseline Adjust", {}, false, false},
        {"mnuCurve0", "Select file for parameter listing", {}, true, false},
    };
    // A missing action stops the test with its name instead of dereferencing null.
    for (const auto& item : items) {
        const auto* a = graphWindow->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(item.caption)) << item.name;
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
        EXPECT_EQ(a->isChecked(), item.checked) << item.name;
    }
    EXPECT_EQ(graphWindow->windowTitle(), QStringLiteral("Composite Graph"));
    EXPECT_TRUE(Find<QRadioButton>(graphWindow, "optDistUnits")->isChecked());
    // isVisibleTo checks the overlays against the graph window itself, so they count as hidden
    // even though the window is not shown.
    EXPECT_FALSE(Find<ui::LineOverlay>(graphWindow, "lnBaseLine")->isVisibleTo(graphWindow));
    EXPECT_FALSE(Find<ui::ImageOverlay>(graphWindow, "imgPointer1", 0)->isVisibleTo(graphWindow));
    EXPECT_FALSE(Find<ui::ImageOverlay>(graphWindow, "imgPointer1", 1)->isVisibleTo(graphWindow));
    // Choosing a popup item changes no check mark by itself.
    Find<QAction>(graphWindow, "mnuLine")->trigger();
    Find<QAction>(graphWindow, "mnuCursor")->trigger();
    EXPECT_FALSE(Find<QAction>(graphWindow, "mnuLine")->isChecked());
    EXPECT_TRUE(Find<QAction>(graphWindow, "mnuCursor")->isChecked());
}

// Each case sets a mode and then prepares the graph again. The Cursor and Integrate check marks
// and the two mode labels must follow the mode.
TEST_F(CompositeGraphTest, PreparationShowsTheCheckedToolAndMeasurement) {
    const struct {
        GraphTool tool;
        GraphMeasure measure;
        const char* lineBox;
        const char* linInt;
    } cases[] = {
        {GraphTool::Cursor, GraphMeasure::Linear, "Cursor Mode", "Linear"},
        {GraphTool::Line, GraphMeasure::Integrate, "Line Mode", "Integrate"},
        {GraphTool::Box, GraphMeasure::Linear, "Box Mode", "Linear"},
        {GraphTool::Line, GraphMeasure::None, "Line Mode", "Linear"},  // after leaving the graph
    };
    for (const auto& c : cases) {
        GraphMode m;
        m.tool = c.tool;
        m.measure = c.measure;
        m.lineMeasureCaption = true;
        graphWindow->SetMode(m);
        graphWindow->PrepareCompositeGraph(false);
        EXPECT_TRUE(Find<QAction>(graphWindow, "mnuCursor")->isChecked() ==
                    (c.tool == GraphTool::Cursor));
        EXPECT_TRUE(Find<QAction>(graphWindow, "mnuIntegrate")->isChecked() ==
                    (c.measure == GraphMeasure::Integrate));
        EXPECT_EQ(Find<QLabel>(graphWindow, "lblLineBox")->text(), QString::fromLatin1(c.lineBox));
        EXPECT_EQ(Find<QLabel>(graphWindow, "lblLinInt")->text(), QString::fromLatin1(c.linInt));
    }
}

// The graph is prepared once, and then units, labels, menu items, flags and the stored constant
// are all changed. Preparing it again with false must restore every one of them.
TEST_F(CompositeGraphTest, ResetForANewSetRestoresDistanceUnitsAndTheOverlayItems) {
    graphWindow->PrepareCompositeGraph(true);
    Find<QRadioButton>(graphWindow, "optForceUnits")->setChecked(true);
    // Cancel in the force constant dialog, as noted, leaves the constant at 1 and not entered,
    // before the store's flag is forced to true below.
    Find<QPushButton>(hub->ForceConstant(), "Command2")
        ->click();  // Cancel: constant 1, not entered
    Find<QLabel>(graphWindow, "lblForceConstant")->setText(QStringLiteral("1.000 N/m"));
    Find<QAction>(graphWindow, "mnuDisplayOffset")->setText(QStringLiteral("&Overlay"));
    Find<QAction>(graphWindow, "mnuZoom")->setEnabled(true);
    graphWindow->State().flags.AverageShown = true;
    graphWindow->State().mode.offsetDisplay = graphWindow->State().mode.zoomed = true;
    // Unsaved measurements are marked here; the reset must mark them saved again.
    data.log.MeasurementsSaved = false;
    data.store.ForceConstantEntered = true;

    graphWindow->PrepareCompositeGraph(false);
    EXPECT_TRUE(Find<QRadioButton>(graphWindow, "optDistUnits")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(graphWindow, "optForceUnits")->isChecked());
    EXPECT_EQ(Find<QLabel>(graphWindow, "Label7")->text(),
              QStringLiteral("Rel. Tip Deflection (nm)"));
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblForceConstant")->text(), QString());
    EXPECT_EQ(Find<QAction>(graphWindow, "mnuDisplayOffset")->text(), QStringLiteral("&Offset"));
    EXPECT_FALSE(Find<QAction>(graphWindow, "mnuZoom")->isEnabled());
    // Relative Offset goes back to disabled, since the earlier test shows it enabled only for a
    // full curve.
    EXPECT_FALSE(Find<QAction>(graphWindow, "mnuOffset")->isEnabled());
    for (QAction* a : {Find<QAction>(graphWindow, "mnuBox"), Find<QAction>(graphWindow, "mnuLine"),
                       Find<QAction>(graphWindow, "mnuIntegrate")})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(graphWindow->State().flags.AverageShown);
    EXPECT_FALSE(graphWindow->State().mode.offsetDisplay);
    EXPECT_FALSE(graphWindow->State().mode.zoomed);
    EXPECT_FALSE(graphWindow->State().mode.fullCurve);
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_TRUE(data.log.MeasurementsSaved);
}

// Three numbered actions exist: the header (0), the image a.001 (1) and the curve b.001 (2).
TEST_F(CompositeGraphTest, ParameterPopupOpensTheListingOfTheChosenFile) {
    WriteImage(QStringLiteral("a.001"));
    WriteCurve(QStringLiteral("b.001"));
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    ASSERT_EQ(CountNumbered<QAction>(graphWindow, "mnuCurve"), 3u);

    // The header item opens no listing.
    Find<QAction>(graphWindow, "mnuCurve", 0)->trigger();
    EXPECT_FALSE(hub->Listing()->isVisible());
    Find<QAction>(graphWindow, "mnuCurve", 2)->trigger();
    ASSERT_TRUE(hub->Listing()->isVisible());
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), QStringLiteral("b.001"));
    EXPECT_TRUE(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")
                    ->toPlainText()
                    .contains(QStringLiteral("Data type: FORCE")));
    // The listing is closed before the next file is chosen.
    Find<QPushButton>(hub->Listing(), "cmdOK")->click();
    Find<QAction>(graphWindow, "mnuCurve", 1)->trigger();
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(),
              QStringLiteral("Not a force curve file"));
    // A non-curve file gets a fixed name and an empty parameter text.
    EXPECT_EQ(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText(), QString());
    Find<QPushButton>(hub->Listing(), "cmdOK")->click();

    // The image is shown so the mouse click reaches it. The popup is hidden afterwards so it stays
    // out of later tests.
    Find<ui::ClickImage>(graphWindow, "imgParameter")->show();
    QTest::mouseClick(Find<ui::ClickImage>(graphWindow, "imgParameter"), Qt::LeftButton);
    EXPECT_TRUE(Find<QMenu>(graphWindow, "mnuParameter")->isVisible());
    Find<QMenu>(graphWindow, "mnuParameter")->hide();
}

// The exit is answered from the queued dialog answers: the first reply, false, keeps the graph
// open, and the second, true, leaves.
TEST_F(CompositeGraphTest, LeavingHidesTheGraphAndForgetsThePerFileEntries) {
    WriteCurve(QStringLiteral("a.001"));
    OverlayNames({QStringLiteral("a.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    ASSERT_NE(graphWindow->State().plot.NeutralPiezoPosition, 0);

    data.log.MeasurementsSaved = false;
    // The queued answer is consumed by the next question the graph asks.
    dialogs.answers.push_back(false);
    Find<QAction>(graphWindow, "mnuExit")->trigger();
    EXPECT_TRUE(graphWindow->isVisible());
    EXPECT_EQ(dialogs.Texts().back(),
              QStringLiteral("You have measurements which have not been saved. Continue?"));
    // A question, asked with the question icon.
    EXPECT_TRUE(dialogs.shown.back().question);
    EXPECT_EQ(dialogs.shown.back().icon, ui::Dialogs::Icon::Question);

    dialogs.answers.push_back(true);
    Find<QAction>(graphWindow, "mnuExit")->trigger();
    EXPECT_FALSE(graphWindow->isVisible());
    // Leaving resets the neutral piezo position, cuts the parameter menu back to its header, and
    // empties the curve listing.
    EXPECT_EQ(graphWindow->State().plot.NeutralPiezoPosition, 0);
    EXPECT_EQ(Captions(Find<QMenu>(graphWindow, "mnuParameter")),
              QStringList{QStringLiteral("Select file for parameter listing")});
    EXPECT_EQ(Find<QListWidget>(hub->CurveListing(), "lstDataList")->count(), 0);
}

TEST_F(CompositeGraphTest, ForceUnitsAskForTheConstantAndLeaveEmptyReadoutsEmpty) {
    Find<QRadioButton>(graphWindow, "optForceUnits")->click();
    EXPECT_EQ(Find<QLabel>(graphWindow, "Label7")->text(),
              QStringLiteral("Rel. Tip Deflection (nN)"));
    ASSERT_TRUE(hub->ForceConstant()->isVisible());
    Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText(QStringLiteral("0.12"));
    Find<QPushButton>(hub->ForceConstant(), "Command1")->click();
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblForceConstant")->text(), QStringLiteral("0.120 N/m"));
    // No measurement was made: nothing to convert, nothing shown.
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblRelTip")->text(), QString());
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblTipPiezo")->text(), QString());

    Find<QRadioButton>(graphWindow, "optDistUnits")->click();
    EXPECT_EQ(Find<QLabel>(graphWindow, "Label7")->text(),
              QStringLiteral("Rel. Tip Deflection (nm)"));
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblRelTip")->text(), QString());
    // Switching back to distance units clears the entered flag.
    EXPECT_FALSE(data.store.ForceConstantEntered);

    // The constant's label asks again whatever the answer; Cancel makes it 1.
    graphWindow->show();
    QTest::mouseClick(Find<QLabel>(graphWindow, "lblForceConstant"), Qt::LeftButton);
    ASSERT_TRUE(hub->ForceConstant()->isVisible());
    Find<QPushButton>(hub->ForceConstant(), "Command2")->click();
    // Cancel sets the constant to 1, shown as 1.000 N/m.
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblForceConstant")->text(), QStringLiteral("1.000 N/m"));
}

// Both the menu item and a double-click on the comment label open the dialog. The label shows the
// new comment after a leading space.
TEST_F(CompositeGraphTest, CommentsDialogFromTheMenuAndTheLabel) {
    graphWindow->show();
    Find<QAction>(graphWindow, "mnuComments")->trigger();
    ASSERT_TRUE(hub->Comment()->isVisible());
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText(QStringLiteral("mica in buffer"));
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    EXPECT_EQ(Find<QLabel>(graphWindow, "lblComments")->text(), QStringLiteral(" mica in buffer"));
    QTest::mouseDClick(Find<QLabel>(graphWindow, "lblComments"), Qt::LeftButton);
    EXPECT_TRUE(hub->Comment()->isVisible());
    // Cancel closes the dialog again for later tests.
    Find<QPushButton>(hub->Comment(), "Command2")->click();
}

// A right-button press on the picture opens the tool popup, which is hidden again afterwards.
TEST_F(CompositeGraphTest, RightButtonOnThePictureOpensTheToolPopup) {
    graphWindow->show();
    QTest::mousePress(Find<ui::PictureBox>(graphWindow, "Picture1"), Qt::RightButton, {},
                      QPoint(50, 50));
    EXPECT_TRUE(Find<QMenu>(graphWindow, "mnuMainPopUp")->isVisible());
    Find<QMenu>(graphWindow, "mnuMainPopUp")->hide();
}

// With the focus on the file list, each key must still emit KeyPreview exactly once, carrying the
// key code as its first argument, in press order.
TEST_F(CompositeGraphTest, KeysArePreviewedOnceWhereverTheFocusIs) {
    graphWindow->show();
    QSignalSpy keys(graphWindow, &CompositeGraph::KeyPreview);
    Find<QListWidget>(graphWindow, "lstGraphFiles")->setFocus();
    QTest::keyClick(Find<QListWidget>(graphWindow, "lstGraphFiles"), Qt::Key_F2);
    QTest::keyClick(Find<QListWidget>(graphWindow, "lstGraphFiles"), Qt::Key_F3);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_F2));
    EXPECT_EQ(keys[1][0].toInt(), int(Qt::Key_F3));
}

TEST_F(CompositeGraphTest, ZoomRedrawsUnderTheNewScaleAndKeepsTheExtents) {
    WriteCurve(QStringLiteral("a.001"), 512, 5);
    OverlayNames({QStringLiteral("a.001")});
    ASSERT_TRUE(graphWindow->isVisible());
    const PlotState before = graphWindow->State().plot;
    const double midX = (before.PlotXMin + before.PlotXMax) / 2;
    // Arguments are left, top, right and bottom in user units. The bottom is set just below the
    // zero level so that the setpoint row stays in view.
    graphWindow->ReplotZoom(before.PlotXMin, before.PlotYMax, midX, before.ZeroDeflectionLevel - 1);
    // The picture's right scale edge becomes the middle x, while the stored plot extents keep
    // their full values.
    EXPECT_EQ(Find<ui::PictureBox>(graphWindow, "Picture1")->ScaleRight(), midX);
    EXPECT_EQ(graphWindow->State().plot.PlotXMax, before.PlotXMax);
    EXPECT_EQ(graphWindow->State().plot.PlotYMin, before.PlotYMin);
    // Only part of the curve lies in the zoomed view, so at least 50 of 512 points must be inside.
    ExpectCurveDrawn(0, 512, 50);
    EXPECT_GT(BlackRunsOnRow(0), 10);  // the setpoint is drawn in a zoomed view

    // A zoom while a full curve is shown draws its two traces.
    Find<QAction>(graphWindow, "mnuExit")->trigger();
    SelectNames({QStringLiteral("a.001")});
    ShowChosen();
    ASSERT_TRUE(graphWindow->State().mode.fullCurve);
    const PlotState full = graphWindow->State().plot;
    graphWindow->ReplotZoom(full.PlotXMin, full.PlotYMax, full.PlotXMax, full.PlotYMin);
    // Column 2 is the extension trace, and at least 400 of its 512 points must be inside.
    ExpectCurveDrawn(2, 512, 400);
}

// When no file is a force curve, the graph stays hidden and exactly one conversion error message
// is shown.
TEST_F(CompositeGraphTest, NothingIsShownWhenNoFileIsAForceCurve) {
    WriteImage(QStringLiteral("a.001"));
    OverlayNames({QStringLiteral("a.001")});
    EXPECT_FALSE(graphWindow->isVisible());
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"Sorry, a file conversion error has occurred. Please check file format"});
}

}  // namespace
}  // namespace kaldex
