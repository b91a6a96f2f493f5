// The composite graph as a user meets it: the drawn curves and lines, the lists, the menus.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "app/form3.h"
#include "app/form4.h"
#include "browse/clickimage.h"
#include "browse/form9.h"
#include "core/plotting.h"
#include "graph/form14.h"
#include "graph/form2.h"
#include "tests/windows/appfixture.h"
#include "widgets/picturebox.h"

namespace kaldex {
namespace {

// Adds to the shared fixture a pointer to the graph window and helpers that read back what was
// drawn on Picture1.
class Form2Test : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        form2 = ctx.form2;
    }

    /// The main window's Overlay of the named files of the source folder.
    void Overlay(const QStringList& names, bool retraction = true) {
        // The folders are opened on every call, so each overlay starts from a fresh listing of the
        // source folder.
        OpenFolders();
        (retraction ? form1->optRetract : form1->optExtend)->setChecked(true);
        SelectNames(names);
        // The overlay slot is called directly, not through the menu action.
        form1->mnuOverlay_Click();
    }
    /// Retraction samples falling from `top` by `fall` per point to `base` (raw units).
    void WriteRamp(const QString& name, int top, int fall, int base, int points = 128) {
        ForceFileLayout layout;
        for (int j = 0; j < points; ++j) {
            // Values are clamped at base. For example, with top 20000 and fall 300, point 66 is
            // 200 and point 67 would be -100, so from point 67 on both traces stay flat at base.
            const int v = std::max(top - fall * j, base);
            layout.retract.push_back(static_cast<std::int16_t>(v));
            layout.extend.push_back(static_cast<std::int16_t>(v));
        }
        WriteSpec(name, layout);
    }

    // Maps user coordinates to a pixel through Picture1's scale and rounds to the nearest pixel
    // before reading the image.
    QColor PixelAt(double x, double y) const {
        const QPointF p = form2->Picture1->ToPixel(x, y);
        return form2->Picture1->Image().pixelColor(static_cast<int>(std::lround(p.x())),
                                                   static_cast<int>(std::lround(p.y())));
    }
    /// Points of a PlotX/PlotY column that lie inside the picture, and how many are black.
    std::pair<int, int> BlackPoints(int column, int points) const {
        const PlotState& p = data.plot;
        int inside = 0, black = 0;
        // The PlotX and PlotY columns are read from index 1 up to points.
        for (int j = 1; j <= points; ++j) {
            const QPointF px = form2->Picture1->ToPixel(p.PlotX[column][j], p.PlotY[column][j]);
            // Points that fall outside the picture are skipped, so a zoomed view is judged only on
            // the points it can show.
            if (px.x() < 0 || px.y() < 0 || px.x() > form2->Picture1->width() - 1 ||
                px.y() > form2->Picture1->height() - 1)
                continue;
            ++inside;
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
        const QImage& image = form2->Picture1->Image();
        // Only the pixel row of user y matters; x = 0 is passed just to get the mapping.
        const int row = static_cast<int>(std::lround(form2->Picture1->ToPixel(0, y).y()));
        if (row < 0 || row >= image.height()) return 0;
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool black = image.pixelColor(x, row) == Qt::black;
            // A new run starts at each change from non-black to black. For example, pixels B B W B
            // give 2 runs. A solid line gives 1 run, and a dashed line gives many.
            if (black && !inRun) ++runs;
            inRun = black;
        }
        return runs;
    }
    /// Pixel columns that are black over at least nine tenths of the picture's height.
    int FullHeightColumns() const {
        const QImage& image = form2->Picture1->Image();
        int columns = 0;
        for (int x = 0; x < image.width(); ++x) {
            int black = 0;
            for (int y = 0; y < image.height(); ++y) black += image.pixelColor(x, y) == Qt::black;
            // Integer form of the nine-tenths rule: in a 400-pixel-tall picture, a column needs at
            // least 360 black pixels.
            columns += black * 10 >= image.height() * 9;
        }
        return columns;
    }
    static QStringList Captions(const QMenu* menu) {
        QStringList captions;
        for (const QAction* a : menu->actions()) captions << a->text();
        return captions;
    }

    Form2* form2 = nullptr;
};

// The image file keeps its place in every list, with a placeholder name in the data list and the
// parameter menu. CurveMenuCount counts all three files.
TEST_F(Form2Test, OverlayWithAFileThatIsNotAForceCurveDrawsTheOthers) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteImage(QStringLiteral("b.001"));
    WriteCurve(QStringLiteral("c.001"), 256, 2);
    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001"), QStringLiteral("c.001")});
    ASSERT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->windowModality(), Qt::ApplicationModal);

    const QStringList names{"a.001", "b.001", "c.001"};
    EXPECT_EQ(Rows(form2->lstGraphFiles), names);
    const QStringList listed{"a.001", "Not a force curve file", "c.001"};
    EXPECT_EQ(Rows(ctx.form14->lstDataList), listed);
    EXPECT_EQ(Captions(form2->mnuParameter),
              QStringList{"Select file for parameter listing"} + listed);
    EXPECT_EQ(data.graph.CurveMenuCount, 3);
    EXPECT_EQ(form2->lblDirectory->text(), form1->SourceFolder());

    // Both force curves are drawn in black along their points, each with its own count.
    ExpectCurveDrawn(0, 128, 100);
    ExpectCurveDrawn(2, 256, 200);
    EXPECT_EQ(data.store.PointCount, 256);

    // The skipped file draws nothing: the picture is the overlay of the other two alone.
    const QImage withSkipped = form2->Picture1->Image();
    form2->mnuExit->trigger();
    Overlay({QStringLiteral("a.001"), QStringLiteral("c.001")});
    EXPECT_EQ(form2->Picture1->Image(), withSkipped);
}

// With a negative bottom edge, the zero deflection row is dashed. The neutral piezo line runs the
// full height at NeutralPiezoPosition.
TEST_F(Form2Test, RetractionOverlayShowsTheNeutralPiezoLineAndTheSetpoint) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 3);
    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001")});
    ASSERT_TRUE(form2->isVisible());
    const PlotState& p = data.plot;
    ASSERT_LT(p.PlotYMin, 0);
    EXPECT_GT(BlackRunsOnRow(0), 20);  // dashed
    // The neutral line is two pixels wide: along it, black where no curve crosses.
    const QPointF top = form2->Picture1->ToPixel(p.NeutralPiezoPosition, p.PlotYMax);
    const QPointF bottom = form2->Picture1->ToPixel(p.NeutralPiezoPosition, p.PlotYMin);
    const int column = static_cast<int>(std::lround(top.x()));
    int black = 0, rows = 0;
    // Scans the rows strictly between the top and bottom edges across three pixel columns. For
    // example, with 300 rows, more than 540 of those pixels must be black, which is nine tenths of
    // a line two pixels wide.
    for (int y = static_cast<int>(top.y()) + 1; y < static_cast<int>(bottom.y()); ++y, ++rows)
        for (int x = column - 1; x <= column + 1; ++x)
            black += form2->Picture1->Image().pixelColor(x, y) == Qt::black;
    EXPECT_GT(black, 2 * rows * 9 / 10);
}

TEST_F(Form2Test, ExtensionOverlayHasNoNeutralLineAndItsTailsMeetTheZeroLevel) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 3);
    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001")});
    // The retraction overlay is drawn first to show that the full-height column count does detect
    // the neutral line.
    EXPECT_GE(FullHeightColumns(), 1) << "the retraction set's neutral line";
    form2->mnuExit->trigger();

    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001")}, false);
    ASSERT_TRUE(form2->isVisible());
    const PlotState& p = data.plot;
    EXPECT_EQ(p.NeutralPiezoPosition, 0);
    EXPECT_EQ(FullHeightColumns(), 0);
    // Each curve is shifted so that its last point sits on the zero deflection line.
    for (int column : {0, 1})
        EXPECT_NEAR(p.PlotY[column][128], p.ZeroDeflectionLevel, 1e-4) << column;
}

// Two ramps differ only in their base. A base of 0 makes the bottom edge 0, and a base of -4000
// makes it negative.
TEST_F(Form2Test, SetpointLineOnlyWhenTheBottomEdgeIsNegative) {
    WriteRamp(QStringLiteral("zero.001"), 20000, 300, 0);
    WriteRamp(QStringLiteral("neg.001"), 20000, 300, -4000);
    // Lowest and last deflection 0: the bottom edge is 0, and the bottom row carries the
    // zero deflection line alone, solid.
    Overlay({QStringLiteral("zero.001")});
    ASSERT_TRUE(form2->isVisible());
    ASSERT_EQ(data.plot.PlotYMin, 0);
    ASSERT_EQ(data.plot.ZeroDeflectionLevel, 0);
    // One run means the zero row is a single solid line, with no dashed setpoint drawn over it.
    EXPECT_EQ(BlackRunsOnRow(0), 1);
    form2->mnuExit->trigger();

    Overlay({QStringLiteral("neg.001")});
    ASSERT_LT(data.plot.PlotYMin, 0);
    EXPECT_GT(BlackRunsOnRow(0), 20);
}

// A single full curve is listed twice, with -Ret and -Ext suffixes. Its two traces are drawn in
// columns 1 and 2.
TEST_F(Form2Test, SingleFullCurveListsBothTracesAndDatesTheComment) {
    WriteCurve(QStringLiteral("full.001"), 256, 4);
    OpenFolders();
    SelectNames({QStringLiteral("full.001")});
    form1->cmdShowFull_Click();
    ASSERT_TRUE(form2->isVisible());
    EXPECT_EQ(Rows(form2->lstGraphFiles), (QStringList{"full.001-Ret", "full.001-Ext"}));
    EXPECT_EQ(form2->lblComments->text(), QStringLiteral("24/3/7"));
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    ExpectCurveDrawn(1, 256, 200);
    ExpectCurveDrawn(2, 256, 200);
    // Full-curve display: relative offset offered, the line and box tools and Integrate not.
    EXPECT_TRUE(form2->mnuOffset->isEnabled());
    EXPECT_TRUE(form2->mnuLinear->isChecked());
    for (QAction* a : {form2->mnuBox, form2->mnuLine, form2->mnuIntegrate, form2->mnuZoom})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(data.graph.FullCurveShown);
}

TEST_F(Form2Test, MenusStartAsDesigned) {
    // Every menu item of the graph window, with its caption, shortcut, and starting enabled and
    // checked states.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool enabled, checked;
    } items[] = {
        {"mnuExportGroup", "&Export Group", QKeySequence("Ctrl+G"), false, false},
        {"mnuPrint", "&Print", QKeySequence("Ctrl+P"), true, false},
        {"mnuExit", "E&xit to Main Menu", QKeySequence("Ctrl+X"), true, false},
        {"mnuCreateWordpad", "Create  &Wordpad File", QKeySequence("Ctrl+W"), true, false},
        {"mnuEditExisting", "Edit &Existing Wordpad File", QKeySequence("Ctrl+E"), true, false},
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
    for (const auto& item : items) {
        const auto* a = form2->findChild<QAction*>(QString::fromLatin1(item.name));
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(item.caption)) << item.name;
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        EXPECT_EQ(a->isEnabled(), item.enabled) << item.name;
        EXPECT_EQ(a->isChecked(), item.checked) << item.name;
    }
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Composite Graph"));
    EXPECT_TRUE(form2->optDistUnits->isChecked());
    EXPECT_FALSE(form2->lnBaseLine->isVisibleTo(form2));
    EXPECT_FALSE(form2->imgPointer1[0]->isVisibleTo(form2));
    EXPECT_FALSE(form2->imgPointer1[1]->isVisibleTo(form2));
    // Choosing a popup item changes no check mark by itself.
    form2->mnuLine->trigger();
    form2->mnuCursor->trigger();
    EXPECT_FALSE(form2->mnuLine->isChecked());
    EXPECT_TRUE(form2->mnuCursor->isChecked());
}

// PrepareCompositeGraph(false) turns the check marks into the two mode labels. When Line and Box
// are both checked, Line Mode wins, and Integrate shows only when its item is checked.
TEST_F(Form2Test, PreparationShowsTheCheckedToolAndMeasurement) {
    const struct {
        bool line, box, integrate;
        const char* lineBox;
        const char* linInt;
    } cases[] = {
        {false, false, false, "Cursor Mode", "Linear"},
        {true, false, true, "Line Mode", "Integrate"},
        {false, true, false, "Box Mode", "Linear"},
        {true, true, false, "Line Mode", "Linear"},
    };
    for (const auto& c : cases) {
        form2->mnuLine->setChecked(c.line);
        form2->mnuBox->setChecked(c.box);
        form2->mnuIntegrate->setChecked(c.integrate);
        form2->PrepareCompositeGraph(false);
        EXPECT_EQ(form2->lblLineBox->text(), QString::fromLatin1(c.lineBox));
        EXPECT_EQ(form2->lblLinInt->text(), QString::fromLatin1(c.linInt));
    }
}

// Puts the window into a non-default state first, so that each check below proves ResetForNewSet
// changed that value back.
TEST_F(Form2Test, ResetForANewSetRestoresDistanceUnitsAndTheOverlayItems) {
    form2->PrepareCompositeGraph(true);
    form2->optForceUnits->setChecked(true);
    ctx.form4->Command2->click();  // Cancel: constant 1, not entered
    form2->lblForceConstant->setText(QStringLiteral("1.000 N/m"));
    form2->mnuDisplayOffset->setText(QStringLiteral("&Overlay"));
    form2->mnuZoom->setEnabled(true);
    // After the reset MeasurementsSaved must be true, so it is set false here to prove the reset
    // sets it.
    data.graph.AverageShown = data.graph.OffsetDisplayOn = data.graph.Zoomed = true;
    data.graph.MeasurementsSaved = false;
    data.store.ForceConstantEntered = true;

    form2->ResetForNewSet();
    EXPECT_TRUE(form2->optDistUnits->isChecked());
    EXPECT_FALSE(form2->optForceUnits->isChecked());
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("Rel. Tip Deflection (nm)"));
    EXPECT_EQ(form2->lblForceConstant->text(), QString());
    EXPECT_EQ(form2->mnuDisplayOffset->text(), QStringLiteral("&Offset"));
    EXPECT_FALSE(form2->mnuZoom->isEnabled());
    EXPECT_FALSE(form2->mnuOffset->isEnabled());
    for (QAction* a : {form2->mnuBox, form2->mnuLine, form2->mnuIntegrate})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(data.graph.AverageShown);
    EXPECT_FALSE(data.graph.OffsetDisplayOn);
    EXPECT_FALSE(data.graph.Zoomed);
    EXPECT_FALSE(data.graph.FullCurveShown);
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_TRUE(data.graph.MeasurementsSaved);
}

TEST_F(Form2Test, ParameterPopupOpensTheListingOfTheChosenFile) {
    WriteImage(QStringLiteral("a.001"));
    WriteCurve(QStringLiteral("b.001"));
    Overlay({QStringLiteral("a.001"), QStringLiteral("b.001")});
    ASSERT_TRUE(form2->isVisible());
    // The parameter menu holds its header item plus one entry per overlaid file.
    ASSERT_EQ(form2->mnuCurve.size(), 3u);

    // The header entry opens nothing. A file entry opens the listing for that file, and the
    // image's entry opens it with the placeholder name and no text.
    form2->mnuCurve[0]->trigger();
    EXPECT_FALSE(ctx.form9->isVisible());
    form2->mnuCurve[2]->trigger();
    ASSERT_TRUE(ctx.form9->isVisible());
    EXPECT_EQ(ctx.form9->lblFileName->text(), QStringLiteral("b.001"));
    EXPECT_TRUE(
        ctx.form9->txtParameters->toPlainText().contains(QStringLiteral("Data type: FORCE")));
    ctx.form9->cmdOK->click();
    form2->mnuCurve[1]->trigger();
    EXPECT_EQ(ctx.form9->lblFileName->text(), QStringLiteral("Not a force curve file"));
    EXPECT_EQ(ctx.form9->txtParameters->toPlainText(), QString());
    ctx.form9->cmdOK->click();

    form2->imgParameter->show();
    // A left click on imgParameter pops up the parameter menu, which is hidden afterwards so it
    // does not stay open.
    QTest::mouseClick(form2->imgParameter, Qt::LeftButton);
    EXPECT_TRUE(form2->mnuParameter->isVisible());
    form2->mnuParameter->hide();
}

TEST_F(Form2Test, LeavingHidesTheGraphAndForgetsThePerFileEntries) {
    WriteCurve(QStringLiteral("a.001"));
    Overlay({QStringLiteral("a.001")});
    ASSERT_TRUE(form2->isVisible());
    ASSERT_NE(data.plot.NeutralPiezoPosition, 0);

    // Marking measurements as unsaved makes Exit ask first. Each queued answer replies to one
    // question: No keeps the window shown, and Yes leaves.
    data.graph.MeasurementsSaved = false;
    dialogs.answers.push_back(false);
    form2->mnuExit->trigger();
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(dialogs.Texts().back(),
              QStringLiteral("You have measurements which have not been saved. Continue?"));

    dialogs.answers.push_back(true);
    form2->mnuExit->trigger();
    EXPECT_FALSE(form2->isVisible());
    // Leaving clears per-set state: the neutral position returns to 0, the parameter menu keeps
    // only its header, and the data list is emptied.
    EXPECT_EQ(data.plot.NeutralPiezoPosition, 0);
    EXPECT_EQ(Captions(form2->mnuParameter),
              QStringList{QStringLiteral("Select file for parameter listing")});
    EXPECT_EQ(ctx.form14->lstDataList->count(), 0);
}

TEST_F(Form2Test, ForceUnitsAskForTheConstantAndConvertTheReadouts) {
    form2->lblRelTip->setText(QStringLiteral("10"));
    form2->lblTipPiezo->setText(QString());
    form2->optForceUnits->click();
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("Rel. Tip Deflection (nN)"));
    ASSERT_TRUE(ctx.form4->isVisible());
    ctx.form4->txtForceConstant->setText(QStringLiteral("0.12"));
    ctx.form4->Command1->click();
    EXPECT_EQ(form2->lblForceConstant->text(), QStringLiteral("0.120 N/m"));
    EXPECT_EQ(form2->lblRelTip->text(), QStringLiteral("1.20"));
    EXPECT_EQ(form2->lblTipPiezo->text(), QStringLiteral("0.00"));

    // Going back to distance units restores 10.00 nm and clears ForceConstantEntered.
    form2->optDistUnits->click();
    EXPECT_EQ(form2->Label7->text(), QStringLiteral("Rel. Tip Deflection (nm)"));
    EXPECT_EQ(form2->lblRelTip->text(), QStringLiteral("10.00"));
    EXPECT_FALSE(data.store.ForceConstantEntered);

    // The constant's label asks again whatever the answer; Cancel makes it 1.
    form2->show();
    QTest::mouseClick(form2->lblForceConstant, Qt::LeftButton);
    ASSERT_TRUE(ctx.form4->isVisible());
    ctx.form4->Command2->click();
    EXPECT_EQ(form2->lblForceConstant->text(), QStringLiteral("1.000 N/m"));
}

// The entered comment is shown with a leading space, and double-clicking the label reopens the
// comments dialog.
TEST_F(Form2Test, CommentsDialogFromTheMenuAndTheLabel) {
    form2->show();
    form2->mnuComments->trigger();
    ASSERT_TRUE(ctx.form3->isVisible());
    ctx.form3->txtComments->setText(QStringLiteral("mica in buffer"));
    ctx.form3->Command1->click();
    EXPECT_EQ(form2->lblComments->text(), QStringLiteral(" mica in buffer"));
    QTest::mouseDClick(form2->lblComments, Qt::LeftButton);
    EXPECT_TRUE(ctx.form3->isVisible());
    ctx.form3->Command2->click();
}

TEST_F(Form2Test, RightButtonOnThePictureOpensTheToolPopup) {
    form2->show();
    // A right-button press on the picture opens the tool popup, which is hidden afterwards.
    QTest::mousePress(form2->Picture1, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(form2->mnuMainPopUp->isVisible());
    form2->mnuMainPopUp->hide();
}

TEST_F(Form2Test, KeysArePreviewedOnceWhereverTheFocusIs) {
    form2->show();
    // KeyPreview must fire once per key even though the focus is on a child list. The signal's
    // first argument is the key code.
    QSignalSpy keys(form2, &Form2::KeyPreview);
    form2->lstGraphFiles->setFocus();
    QTest::keyClick(form2->lstGraphFiles, Qt::Key_F2);
    QTest::keyClick(form2->lstGraphFiles, Qt::Key_F3);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_F2));
    EXPECT_EQ(keys[1][0].toInt(), int(Qt::Key_F3));
}

TEST_F(Form2Test, ZoomRedrawsUnderTheNewScaleAndKeepsTheExtents) {
    WriteCurve(QStringLiteral("a.001"), 512, 5);
    Overlay({QStringLiteral("a.001")});
    ASSERT_TRUE(form2->isVisible());
    const PlotState before = data.plot;
    const double midX = (before.PlotXMin + before.PlotXMax) / 2;
    // Zooms to the left half between the top edge and just below the zero level. The scale's right
    // edge becomes midX, while the stored plot extents stay as they were.
    form2->ReplotZoom(before.PlotXMin, before.PlotYMax, midX, before.ZeroDeflectionLevel - 1);
    EXPECT_EQ(form2->Picture1->ScaleRight(), midX);
    EXPECT_EQ(data.plot.PlotXMax, before.PlotXMax);
    EXPECT_EQ(data.plot.PlotYMin, before.PlotYMin);
    ExpectCurveDrawn(0, 512, 50);
    EXPECT_GT(BlackRunsOnRow(0), 10);  // the setpoint is drawn in a zoomed view

    // A zoom while a full curve is shown draws its two traces.
    form2->mnuExit->trigger();
    SelectNames({QStringLiteral("a.001")});
    form1->cmdShowFull_Click();
    ASSERT_TRUE(data.graph.FullCurveShown);
    const PlotState full = data.plot;
    // Zooming a full-curve display to its own extents must draw its extension trace from column 2.
    form2->ReplotZoom(full.PlotXMin, full.PlotYMax, full.PlotXMax, full.PlotYMin);
    ExpectCurveDrawn(2, 512, 400);
}

// When no selected file is a force curve, the graph stays hidden and a single conversion error is
// shown.
TEST_F(Form2Test, NothingIsShownWhenNoFileIsAForceCurve) {
    WriteImage(QStringLiteral("a.001"));
    Overlay({QStringLiteral("a.001")});
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(dialogs.Texts(),
              QStringList{"Sorry, a file conversion error has occurred. Please check file format"});
}

}  // namespace
}  // namespace kaldex
