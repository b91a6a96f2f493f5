// The composite graph's pointer tools and measurements, driven with the mouse and the popup
// as a user would: readouts, rubber band pixels, zoom, integration, relative offset, units.
#include <QAction>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "tests/windows/graphfixture.h"
#include "widgets/elidedlabel.h"

namespace kaldex {
namespace {

class GraphToolsTest : public GraphFixture {
  protected:
    /// The main window's Overlay (retraction) of the named files of the source folder.
    void Overlay(const QStringList& names) {
        OverlayNames(names);
        ASSERT_TRUE(graph->isVisible());
    }
    /// An overlay of one synthetic curve on the pixel scale.
    void OverlayOnPixelScale() {
        WriteCurve(QStringLiteral("a.001"), 128, 1);
        Overlay({QStringLiteral("a.001")});
        UsePixelScale();
    }
    /// A file of the newer layout (128 points a trace) recording the spring constant spring
    /// (N/m); empty: none.
    void WriteWithSpring(const QString& name, const std::string& spring) {
        NewerForceFileLayout layout =
            SyntheticNewerLayout(SyntheticCurve{.points = 128}, 128, 2, false);
        for (NewerChannel& c : layout.channels) c.springConstant = spring;
        ASSERT_TRUE(WriteNewerForceFile(SourcePath(name), layout)) << name.toStdString();
    }
    /// Two flat curves on the pixel scale over piezo positions 101..228: column 0 at 100 nm,
    /// column 1 at 200 nm.
    void TwoFlatCurvesOnPixelScale() {
        UsePixelScale();
        SetColumn(0, 101, std::vector<float>(128, 100.0f));
        SetColumn(1, 101, std::vector<float>(128, 200.0f));
    }
    /// A click on a row of the graph's file list.
    void ClickFile(int row) {
        auto* files = Find<QListWidget>(graph, "lstGraphFiles");
        files->setCurrentRow(row);
        emit files->itemClicked(files->item(row));
    }
    /// The line measure's readouts: relative piezo travel, relative tip, tip / piezo.
    void ExpectLine(const char* relPiezo, const char* relTip, const char* tipPiezo) const {
        if (relPiezo) {
            EXPECT_EQ(Text("lblRelPiezo"), QString::fromLatin1(relPiezo));
        }
        EXPECT_EQ(Text("lblRelTip"), QString::fromLatin1(relTip));
        EXPECT_EQ(Text("lblTipPiezo"), QString::fromLatin1(tipPiezo));
    }
};

TEST_F(GraphToolsTest, CursorReadsCoordinatesAndTheRightButtonOpensThePopupAfterThem) {
    OverlayOnPixelScale();
    ASSERT_TRUE(Item("mnuCursor")->isChecked());
    EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor);
    Move(120, 75, Qt::NoButton);
    EXPECT_EQ(Text("lblPiezoPos"), QStringLiteral("120.00"));
    EXPECT_EQ(Text("lblTipDefl"), QStringLiteral("75.00"));
    // A drag with the Cursor tool only reads coordinates: no line readouts.
    Drag(10, 10, 50, 30);
    EXPECT_EQ(Text("lblTipDefl"), QStringLiteral("30.00"));
    EXPECT_EQ(Text("lblRelPiezo"), QString());

    Press(200, 100, Qt::RightButton);
    EXPECT_EQ(Text("lblPiezoPos"), QStringLiteral("200.00"));
    EXPECT_TRUE(Find<QMenu>(graph, "mnuMainPopUp")->isVisible());
    Find<QMenu>(graph, "mnuMainPopUp")->hide();
}

TEST_F(GraphToolsTest, LineReadoutsInDistanceAndForceUnits) {
    OverlayOnPixelScale();
    Item("mnuLine")->trigger();
    EXPECT_EQ(Text("lblLineBox"), QStringLiteral("Line Mode"));
    EXPECT_EQ(picture->cursor().shape(), Qt::CrossCursor);
    Drag(100, 50, 120, 60);
    ExpectLine("20.00", "10.00", "0.50");

    // 0.5 N/m: the same line reads 5.00 and a slope of 0.25.
    ChooseForceUnits(QStringLiteral("0.5"));
    EXPECT_EQ(Text("lblForceConstant"), QStringLiteral("0.500 N/m"));
    ExpectLine("20.00", "5.00", "0.25");
    Drag(100, 50, 120, 60);
    ExpectLine("20.00", "5.00", "0.25");

    // A line that ends at its starting x: no slope, no travel.
    Drag(100, 50, 100, 80);
    ExpectLine("0.00", "15.00", "");
}

TEST_F(GraphToolsTest, ForceUnitsAskEveryTimeAndKeepTheReadoutsInStep) {
    OverlayOnPixelScale();
    Item("mnuLine")->trigger();
    Drag(100, 50, 120, 60);
    ChooseForceUnits(QStringLiteral("0.5"));
    ExpectLine(nullptr, "5.00", "0.25");

    // Force units chosen again: the dialog opens again, the readouts follow the new constant.
    ChooseForceUnits(QStringLiteral("2"));
    EXPECT_EQ(Text("lblForceConstant"), QStringLiteral("2.000 N/m"));
    ExpectLine(nullptr, "20.00", "1.00");
    // The constant's label, too.
    QTest::mouseClick(Find<QLabel>(graph, "lblForceConstant"), Qt::LeftButton);
    AnswerForceConstant(QStringLiteral("4"));
    ExpectLine(nullptr, "40.00", "2.00");

    Find<QRadioButton>(graph, "optDistUnits")->click();
    ExpectLine("20.00", "10.00", "0.50");
    // In distance units a constant entered on the label waits for the force units: the
    // readouts stay distances, as the caption says.
    QTest::mouseClick(Find<QLabel>(graph, "lblForceConstant"), Qt::LeftButton);
    AnswerForceConstant(QStringLiteral("0.5"));
    EXPECT_EQ(Text("Label7"), QStringLiteral("Rel. Tip Deflection (nm)"));
    EXPECT_FALSE(data.store.ForceConstantEntered);
    Drag(100, 50, 120, 60);
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("10.00"));

    // Cancel: the constant is 1 and the readouts are the distances again.
    ChooseForceUnits(QString());
    EXPECT_EQ(data.store.ForceConstant, 1.0f);
    EXPECT_EQ(Text("lblForceConstant"), QStringLiteral("1.000 N/m"));
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("10.00"));
}

TEST_F(GraphToolsTest, UnitsSwitchedBackAndForthShowTheFirstTextsAgain) {
    OverlayOnPixelScale();
    Item("mnuLine")->trigger();
    // 43 nm down over 100 nm: a slope of -0.43; at 0.06 N/m 2.58 nN and -0.0258 nN/nm, which
    // "0.00" would show as "-0.03".
    Drag(100, 143, 200, 100);
    ExpectLine("100.00", "43.00", "-0.43");
    ChooseForceUnits(QStringLiteral("0.06"));
    ExpectLine("100.00", "2.58", "-0.0258");
    for (int round = 0; round < 3; ++round) {
        Find<QRadioButton>(graph, "optDistUnits")->click();
        ExpectLine("100.00", "43.00", "-0.43");
        ChooseForceUnits(QStringLiteral("0.06"));
        ExpectLine("100.00", "2.58", "-0.0258");
    }
    // Logged as shown, from the value.
    Flags().SlopeOption = true;
    Key(Qt::Key_F2);
    EXPECT_EQ(data.log.lines, (std::vector<std::string>{"    2.58,   -0.0258"}));
}

TEST_F(GraphToolsTest, ASmallSlopeShowsThreeSignificantDigits) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    Overlay({QStringLiteral("a.001")});
    // Tenths of a nm per pixel upwards: 3.1 nm over 125 nm is a slope of 0.0248.
    UsePixelScale(true);
    Item("mnuLine")->trigger();
    Drag(100, 10, 225, 13.1);
    ExpectLine("125.00", "3.10", "0.0248");
}

TEST_F(GraphToolsTest, RubberBandDrawnTwiceLeavesThePictureAsItWas) {
    OverlayOnPixelScale();
    const QImage before = picture->Image();
    // A point of the figure of the drag's fourth move, off the last figure.
    const struct {
        const char* item;
        double probeX, probeY;
    } tools[] = {{"mnuLine", 128, 54}, {"mnuBox", 128, 52}};
    for (const auto& [tool, probeX, probeY] : tools) {
        Item(tool)->trigger();
        // Many moves of one drag along a curve: each erases the band it drew before.
        Press(100, 50);
        for (int step = 1; step <= 20; ++step) Move(100 + 7 * step, 50 + step * step / 4.0);
        Release(240, 150);
        const QImage shown = picture->Image();
        EXPECT_NE(shown, before) << tool;
        // Only the last figure is on the picture.
        EXPECT_NE(shown.pixel(Pixel(240, 150)), before.pixel(Pixel(240, 150))) << tool;
        EXPECT_EQ(shown.pixel(Pixel(probeX, probeY)), before.pixel(Pixel(probeX, probeY))) << tool;
        // The next press erases it.
        Press(10, 10);
        EXPECT_EQ(picture->Image(), before) << tool;
        Release(10, 10);
        // A tool change erases a figure still shown.
        Drag(30, 30, 90, 60);
        ASSERT_NE(picture->Image(), before);
        Item("mnuCursor")->trigger();
        EXPECT_EQ(picture->Image(), before) << tool;
    }
}

TEST_F(GraphToolsTest, DegenerateBoxesDoNotZoom) {
    OverlayOnPixelScale();
    // A tenth of a user unit per pixel.
    graph->ReplotZoom(0, (picture->height() - 1) / 10.0, (picture->width() - 1) / 10.0, 0);
    // Widths to the nearest whole unit (a half to the even 0 is left to the core's test).
    const struct {
        double width, height;
        bool zooms;
    } boxes[] = {
        {0.3, 3.0, false}, {3.0, 0.0, false}, {0.0, 3.0, false},
        {0.8, 0.1, true},  {-1.5, 3.0, true},
    };
    for (const auto& box : boxes) {
        graph->ReplotZoom(0, (picture->height() - 1) / 10.0, (picture->width() - 1) / 10.0, 0);
        Item("mnuBox")->trigger();
        const QImage before = picture->Image();
        Drag(10, 10, 10 + box.width, 10 + box.height);
        ASSERT_TRUE(Item("mnuZoom")->isEnabled());
        Item("mnuZoom")->trigger();
        EXPECT_EQ(Mode().zoomed, box.zooms) << box.width << " x " << box.height;
        EXPECT_EQ(Item("mnuZoom")->text(), QString::fromLatin1(box.zooms ? "&Full" : "&Zoom"));
        // A box that zooms into nothing stays on the picture.
        if (!box.zooms && box.width != 0) {
            EXPECT_NE(picture->Image(), before);
        }
        if (box.zooms) {
            Item("mnuZoom")->trigger();  // back to the full view; Box is offered again
            EXPECT_TRUE(Item("mnuBox")->isEnabled());
        }
        Item("mnuCursor")->trigger();
    }
}

TEST_F(GraphToolsTest, BoxDraggedFromItsBottomRightCornerZoomsMirrored) {
    OverlayOnPixelScale();
    const PlotState full = Plot();
    Item("mnuBox")->trigger();
    EXPECT_EQ(Text("lblLineBox"), QStringLiteral("Box Mode"));
    Drag(400, 20, 40, 250);
    // Zoom while the Cursor tool is chosen uses the last box.
    Item("mnuCursor")->trigger();
    Item("mnuZoom")->trigger();
    EXPECT_TRUE(Mode().zoomed);
    EXPECT_NEAR(picture->ScaleLeft(), 400, 1e-9);
    EXPECT_NEAR(picture->ScaleTop(), 20, 1e-9);
    EXPECT_NEAR(picture->ScaleRight(), 40, 1e-9);
    EXPECT_NEAR(picture->ScaleBottom(), 250, 1e-9);
    EXPECT_EQ(Item("mnuZoom")->text(), QStringLiteral("&Full"));
    EXPECT_TRUE(Item("mnuLine")->isChecked());
    EXPECT_FALSE(Item("mnuCursor")->isChecked());
    EXPECT_FALSE(Item("mnuBox")->isEnabled());
    EXPECT_EQ(Text("lblLineBox"), QStringLiteral("Line Mode"));
    EXPECT_FALSE(Mode().CursorMode());
    // Mirrored both ways: a point near the box's right edge is drawn near the picture's left.
    const QPointF leftish = picture->ToPixel(390, 200);
    EXPECT_LT(leftish.x(), picture->width() / 10.0);
    EXPECT_GT(leftish.y(), picture->height() * 0.7);

    Item("mnuZoom")->trigger();
    EXPECT_FALSE(Mode().zoomed);
    EXPECT_EQ(picture->ScaleLeft(), full.PlotXMin);
    EXPECT_EQ(picture->ScaleTop(), full.PlotYMax);
    EXPECT_EQ(picture->ScaleRight(), full.PlotXMax);
    EXPECT_EQ(picture->ScaleBottom(), full.PlotYMin);
    EXPECT_EQ(Item("mnuZoom")->text(), QStringLiteral("&Zoom"));
    EXPECT_TRUE(Item("mnuBox")->isEnabled());
}

TEST_F(GraphToolsTest, EnergyBetweenTwoMarkersAndABaseline) {
    OverlayOnPixelScale();
    // A flat curve at 100 nm over rows 1..128, one nm apart from 101 nm.
    SetColumn(0, 101, std::vector<float>(128, 100.0f));
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("0.1"));
    EXPECT_TRUE(Find<QRadioButton>(graph, "optForceUnits")->isChecked());
    EXPECT_EQ(Text("lblLinInt"), QStringLiteral("Integrate"));
    EXPECT_TRUE(Item("mnuEndPts")->isEnabled());
    EXPECT_FALSE(Item("mnuLine")->isEnabled());

    // First marker: pressed, dragged, released at x = 112 (row 11, at 111 nm).
    Press(110, 150);
    Move(112, 150);
    Release(112, 150);
    EXPECT_EQ(Flags().StartPoint, 11);
    EXPECT_TRUE(Shown("imgPointer10"));
    EXPECT_TRUE(Shown("lnBaseLine"));
    EXPECT_EQ(Text("lblInt1"), QStringLiteral("( 111.00 nm, 10.0000 nN)"));
    EXPECT_EQ(Find<ui::LineOverlay>(graph, "lnBaseLine")->Y1(), 100.0);
    // The marker sits on the point: its bottom edge there, centred on it.
    const QRect marker = Find<QWidget>(graph, "imgPointer10")->geometry();
    EXPECT_EQ(marker.bottom() + 1, Pixel(111, 100).y());
    EXPECT_NEAR(marker.center().x(), Pixel(111, 100).x(), 1);

    // Second marker on the same row: 0.00.
    Press(112, 150);
    EXPECT_TRUE(Shown("imgPointer11"));
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));
    // Second marker 100 nm on (row 111, at 211 nm); the curve lies on the baseline: 0.00.
    Press(212, 150);
    EXPECT_EQ(Flags().EndPoint, 111);
    EXPECT_EQ(Text("lblInt2"), QStringLiteral("( 211.00 nm, 10.0000 nN)"));
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));

    // Baseline 2 nm above the curve: 2 nm x 100 nm x 0.1 N/m.
    Item("mnuBaseline")->trigger();
    EXPECT_EQ(Text("lblEndBase"), QStringLiteral("Baseline"));
    Press(150, 101);
    Move(150, 102);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("20.00"));
    EXPECT_NEAR(Flags().IntegratedEnergy, 20.0, 1e-3);
    // Dragged below the first marker, the baseline stays at the marker's deflection.
    Move(150, 60);
    EXPECT_EQ(Find<ui::LineOverlay>(graph, "lnBaseLine")->Y1(), 100.0);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));
    Move(150, 102);
    Release(150, 102);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("20.00"));

    // Endpoint Adjust: the next press places the first marker again; the second stays.
    Item("mnuEndPts")->trigger();
    EXPECT_FALSE(Flags().FirstMarkerSet);
    Press(162, 150);
    Release(162, 150);  // row 61, at 161 nm: 50 nm to the second marker
    EXPECT_EQ(Find<ui::LineOverlay>(graph, "lnBaseLine")->Y1(), 100.0);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));

    // Linear hides the markers and the baseline and returns to distance units.
    Item("mnuLinear")->trigger();
    EXPECT_FALSE(Shown("imgPointer10"));
    EXPECT_FALSE(Shown("imgPointer11"));
    EXPECT_FALSE(Shown("lnBaseLine"));
    EXPECT_TRUE(Find<QRadioButton>(graph, "optDistUnits")->isChecked());
    EXPECT_EQ(Text("lblLinInt"), QStringLiteral("Line measure"));
    EXPECT_FALSE(Mode().Integrating());
}

TEST_F(GraphToolsTest, SecondMarkerDragTakesOnlyPointsBelowTheBaseline) {
    OverlayOnPixelScale();
    // From 101 nm, one nm a row: falling one nm a row from 187 nm to row 80 (108 nm), then
    // rising three nm a row.
    std::vector<float> curve;
    for (int r = 1; r <= 128; ++r)
        curve.push_back(r <= 80 ? 188.0f - static_cast<float>(r) : 108.0f + 3.0f * (r - 80));
    SetColumn(0, 101, curve);
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("1"));
    Press(162, 150);
    Release(162, 150);  // row 61, at 161 nm, 127 nm: the baseline
    ASSERT_EQ(Flags().StartPoint, 61);
    ASSERT_EQ(Flags().BaselineY, 127.0f);

    // Row 69 lies below the baseline: taken; the area of the triangle down to it.
    Press(162, 150);
    Move(170, 150);
    EXPECT_EQ(Flags().EndPoint, 69);
    EXPECT_EQ(Flags().Point2X, 169);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("32.00"));
    // Row 99 lies above it: neither the marker nor the energy moves.
    Move(200, 150);
    EXPECT_EQ(Flags().EndPoint, 69);
    EXPECT_EQ(Flags().Point2X, 169);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("32.00"));
    // Left of the first marker the candidate is the first marker's point, on the baseline.
    Move(130, 150);
    EXPECT_EQ(Flags().Point2X, 169);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("32.00"));
    Release(130, 150);

    // Integrate again: a new first marker spans nothing until a second one is placed, not
    // the rows of the last measurement.
    Item("mnuLinear")->trigger();
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("1"));
    Press(162, 150);
    Release(162, 150);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));
    EXPECT_FALSE(Shown("imgPointer11"));
}

TEST_F(GraphToolsTest, IntegrationPlacesNothingWhereNoPointCanBePicked) {
    WriteImage(QStringLiteral("a.001"));
    WriteCurve(QStringLiteral("b.001"));
    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001")});
    UsePixelScale();
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("1"));
    // Entry 0 is not a force curve: nothing is placed and nothing fails.
    Press(100, 100);
    Move(120, 100);
    Release(120, 100);
    EXPECT_FALSE(Shown("imgPointer10"));
    EXPECT_FALSE(Shown("lnBaseLine"));
    EXPECT_FALSE(Flags().FirstMarkerSet);
    EXPECT_EQ(Text("lblInt1"), QString());

    // A curve whose first and last piezo positions coincide.
    State().mode.highlighted = 1;
    SetColumn(1, 100, std::vector<float>(128, 50.0f));
    for (int j = 1; j <= 128; ++j) Plot().PlotX[1][j] = 100.0f;
    Press(100, 100);
    Release(100, 100);
    EXPECT_FALSE(Shown("imgPointer10"));
    EXPECT_FALSE(Flags().FirstMarkerSet);

    // An entry beyond the set is never used; a new set forgets it.
    State().mode.highlighted = 7;
    Press(100, 100);
    Release(100, 100);
    EXPECT_FALSE(Flags().FirstMarkerSet);
    graph->PrepareCompositeGraph(false);
    EXPECT_EQ(Mode().highlighted, 0);
}

TEST_F(GraphToolsTest, RelativeOffsetBetweenTheTracesOfAFullCurve) {
    ShowTwoFallingTraces();

    // Line tool still checked: a press only erases, a drag shows coordinates only.
    GraphMode lineChecked = Mode();
    lineChecked.tool = GraphTool::Line;
    graph->SetMode(lineChecked);
    EXPECT_TRUE(Item("mnuLine")->isChecked());
    EXPECT_EQ(picture->cursor().shape(), Qt::CrossCursor);
    Drag(100, 100, 140, 120);
    EXPECT_EQ(Text("lblTipDefl"), QStringLiteral("120.00"));
    EXPECT_EQ(Text("lblRelPiezo"), QString());

    ASSERT_TRUE(Item("mnuOffset")->isEnabled());
    Item("mnuOffset")->trigger();
    EXPECT_EQ(Text("lblLineBox"), QStringLiteral("Offset Mode"));
    EXPECT_TRUE(Mode().BaselineMode());
    Press(300, 160);
    Move(300, 150);
    EXPECT_EQ(Text("lblRelPiezo"), QStringLiteral("20.00"));
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("50.00"));
    EXPECT_EQ(Text("lblTipDefl"), QStringLiteral("150.00"));
    EXPECT_TRUE(Shown("lnBaseLine"));
    EXPECT_EQ(Find<ui::LineOverlay>(graph, "lnBaseLine")->Y1(), 150.0);
    // Above the first trace's first deflection: "----".
    Move(300, 250);
    EXPECT_EQ(Text("lblRelPiezo"), QStringLiteral("----"));
    Move(300, 150);
    // At exactly 0 the distance is left as it was.
    Release(300, 0);
    EXPECT_EQ(Text("lblRelPiezo"), QStringLiteral("20.00"));
    EXPECT_EQ(Text("lblTipDefl"), QStringLiteral("0.00"));
}

TEST_F(GraphToolsTest, MeasurementOptionsDialogSetsWhatALinearLogIncludes) {
    graph->show();
    auto* options = Find<QDialog>(graph, "Form8");
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Measurement Options"));
    EXPECT_EQ(Find<QLabel>(options, "Label1")->text(),
              QStringLiteral("Options to include in Line Measure"));
    // Every text shows whole, inside the dialog, and the button covers none of them.
    for (const char* name : {"Label1", "chkPullOff", "chkSlope", "Command1"}) {
        const QWidget* control = Find<QWidget>(options, name);
        if (control->objectName() != QStringLiteral("Command1")) {
            EXPECT_GE(control->width(), control->sizeHint().width()) << name;
        }
        EXPECT_TRUE(options->rect().contains(control->geometry())) << name;
    }
    EXPECT_FALSE(Find<QWidget>(options, "Command1")
                     ->geometry()
                     .intersects(Find<QWidget>(options, "chkSlope")->geometry()));
    Find<QPushButton>(graph, "cmdOptions")->click();
    ASSERT_TRUE(options->isVisible());
    EXPECT_EQ(options->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(Find<QCheckBox>(options, "chkPullOff")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(options, "chkSlope")->isChecked());
    Find<QCheckBox>(options, "chkPullOff")->setChecked(false);
    Find<QCheckBox>(options, "chkSlope")->setChecked(true);
    Find<QPushButton>(options, "Command1")->click();
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(Flags().PullOffOption);
    EXPECT_TRUE(Flags().SlopeOption);

    // Every overlay performs the OK action: marks changed without OK are taken then.
    Find<QCheckBox>(options, "chkPullOff")->setChecked(true);
    EXPECT_FALSE(Flags().PullOffOption);
    graph->hide();
    WriteCurve(QStringLiteral("a.001"));
    Overlay({QStringLiteral("a.001")});
    EXPECT_TRUE(Flags().PullOffOption);
    EXPECT_TRUE(Flags().SlopeOption);
}

TEST_F(GraphToolsTest, HintsFollowThePointer) {
    graph->show();
    const struct {
        const char* control;
        const char* hint;
    } hints[] = {
        {"cmdOptions", "Measurement options"},
        {"optDistUnits", "Select distance units"},
        {"optForceUnits", "Select force units"},
        {"lstGraphFiles", "Click file to highlight"},
        {"lblComments", "Double-click to edit comments"},
    };
    for (const auto& h : hints) {
        QWidget* control = Find<QWidget>(graph, h.control);
        QEnterEvent enter(QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)),
                          control->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(Text("lblHelp"), QString::fromLatin1(h.hint)) << h.control;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        EXPECT_EQ(Text("lblHelp"), QString()) << h.control;
    }
}

// Files that record their cantilever's spring constant: each curve's forces are its own
// file's, whatever the first file records.
TEST_F(GraphToolsTest, EachCurveIsMeasuredWithItsOwnFilesSpringConstant) {
    WriteWithSpring(QStringLiteral("k2379.spm"), "0.2379");
    WriteWithSpring(QStringLiteral("k2441.spm"), "0.2441");
    Overlay({QStringLiteral("k2379.spm"), QStringLiteral("k2441.spm")});
    TwoFlatCurvesOnPixelScale();
    Item("mnuLine")->trigger();

    // Every file records one: nothing is asked.
    Find<QRadioButton>(graph, "optForceUnits")->click();
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(graph, "optForceUnits")->isChecked());

    // A pull-off of 10 nm on each curve: 10 nm x its own constant.
    const struct {
        double y;  // the curve the line starts on
        const char *relTip, *constant, *file;
    } pulls[] = {
        {200, "2.44", "0.244 N/m", "k2441.spm"},
        {100, "2.38", "0.238 N/m", "k2379.spm"},
        {200, "2.44", "0.244 N/m", "k2441.spm"},
    };
    for (const auto& p : pulls) {
        Drag(150, p.y, 150, p.y + 10);
        EXPECT_EQ(Text("lblRelTip"), QString::fromLatin1(p.relTip)) << p.y;
        EXPECT_EQ(Text("lblForceConstant"), QString::fromLatin1(p.constant)) << p.y;
        EXPECT_TRUE(Find<QLabel>(graph, "lblForceConstant")->toolTip().startsWith(p.file)) << p.y;
    }
    Key(Qt::Key_F2);
    EXPECT_EQ(data.log.lines, (std::vector<std::string>{"    2.44"}));
    EXPECT_EQ(data.log.lineHeadings, (std::vector<std::string>{"Tip Force (nN)"}));

    // Back to distances and to forces again: the line keeps its curve's constant.
    Find<QRadioButton>(graph, "optDistUnits")->click();
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("10.00"));
    Find<QRadioButton>(graph, "optForceUnits")->click();
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("2.44"));

    // A highlighted curve is the one measured, wherever the line starts.
    ClickFile(0);
    Drag(150, 200, 150, 210);
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("2.38"));

    // The constant's label has nothing to ask: it says so.
    QTest::mouseClick(Find<QLabel>(graph, "lblForceConstant"), Qt::LeftButton);
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_EQ(dialogs.Texts().size(), 1);

    // Integration of the second curve: 2 nm under the baseline over 100 nm at 0.2441 N/m.
    ClickFile(1);
    Item("mnuIntegrate")->trigger();
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    Press(110, 250);
    Release(112, 250);  // row 11, at 111 nm
    EXPECT_EQ(Text("lblInt1"), QStringLiteral("( 111.00 nm, 48.8200 nN)"));
    Press(212, 250);  // row 111, at 211 nm
    Item("mnuBaseline")->trigger();
    Press(150, 201);
    Move(150, 202);
    EXPECT_EQ(Text("lblArea"), QStringLiteral("48.82"));
}

// A set of files with and without a recorded constant: the question is for those without
// one, and names them; the others keep their own.
TEST_F(GraphToolsTest, TheForceConstantIsAskedOnlyForCurvesWithoutOne) {
    WriteWithSpring(QStringLiteral("k2379.spm"), "0.2379");
    WriteCurve(QStringLiteral("old.001"), 128, 1);  // the old layout records none
    WriteWithSpring(QStringLiteral("none.spm"), "");
    Overlay({QStringLiteral("k2379.spm"), QStringLiteral("old.001"), QStringLiteral("none.spm")});
    TwoFlatCurvesOnPixelScale();
    SetColumn(2, 101, std::vector<float>(128, 250.0f));
    Item("mnuLine")->trigger();

    auto* files = Find<ui::ElidedLabel>(hub->ForceConstant(), "lblFiles");
    Find<QRadioButton>(graph, "optForceUnits")->click();
    ASSERT_TRUE(hub->ForceConstant()->isVisible());
    EXPECT_TRUE(files->isVisible());
    // In the set's order, the file list's.
    EXPECT_EQ(files->text().toStdString(), "Files without a recorded constant: none.spm, old.001");
    EXPECT_GT(Find<QPushButton>(hub->ForceConstant(), "Command1")->geometry().top(),
              files->geometry().bottom())
        << "the buttons make room for the names";
    EXPECT_TRUE(Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->text().isEmpty())
        << "no other file's constant is offered";
    AnswerForceConstant(QStringLiteral("0.5"));

    const struct {
        double y;
        const char *relTip, *constant;
    } pulls[] = {
        {100, "2.38", "0.238 N/m"}, {200, "5.00", "0.500 N/m"}, {250, "5.00", "0.500 N/m"}};
    for (const auto& p : pulls) {
        Drag(150, p.y, 150, p.y + 10);
        EXPECT_EQ(Text("lblRelTip"), QString::fromLatin1(p.relTip)) << p.y;
        EXPECT_EQ(Text("lblForceConstant"), QString::fromLatin1(p.constant)) << p.y;
    }

    // Cancel: the curves without a constant read distances; the recorded one stays.
    Find<QRadioButton>(graph, "optForceUnits")->click();
    AnswerForceConstant(QString());
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("10.00"));
    Drag(150, 100, 150, 110);
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("2.38"));

    // A set of files that all record none: the classic question, naming nobody.
    Item("mnuExit")->trigger();
    Overlay({QStringLiteral("old.001"), QStringLiteral("none.spm")});
    Find<QRadioButton>(graph, "optForceUnits")->click();
    ASSERT_TRUE(hub->ForceConstant()->isVisible());
    EXPECT_FALSE(files->isVisible());
    AnswerForceConstant(QStringLiteral("0.5"));
}

TEST_F(GraphToolsTest, ANewSetKeepsTheToolsButForgetsTheZoomAndTheFigures) {
    OverlayOnPixelScale();
    Item("mnuBox")->trigger();
    Drag(100, 50, 300, 200);
    Item("mnuZoom")->trigger();
    ASSERT_TRUE(Mode().zoomed);
    Item("mnuExit")->trigger();

    Overlay({QStringLiteral("a.001")});
    EXPECT_FALSE(Mode().zoomed);
    EXPECT_FALSE(Item("mnuZoom")->isEnabled());
    EXPECT_EQ(Item("mnuZoom")->text(), QStringLiteral("&Zoom"));
    EXPECT_TRUE(Item("mnuBox")->isEnabled());
    // Leaving the graph went back to the Cursor tool.
    EXPECT_TRUE(Item("mnuCursor")->isChecked());
    EXPECT_EQ(Text("lblLineBox"), QStringLiteral("Cursor Mode"));
    // A press on the new picture erases nothing that the old one showed.
    const QImage drawn = picture->Image();
    Press(10, 10);
    EXPECT_EQ(picture->Image(), drawn);
}

}  // namespace
}  // namespace kaldex
