// Logging measurements from the composite graph, the measurement log window and its files,
// leaving the graph, highlighting and the offset display, as a user meets them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <string>

#include "core/datalist.h"
#include "measurelog/measurementlogwindow.h"
#include "subtraction/curvelistingdialog.h"
#include "tests/windows/graphfixture.h"
#include "widgets/fitlabel.h"

namespace kaldex {
namespace {

// Fixture for the measurement log tests. On top of GraphFixture's windows, fake dialogs and data,
// it writes synthetic ramp files and overlays them. It logs line measurements with F2 and reads
// the log window's list and the files that Save and Append produce.
class GraphLogTest : public GraphFixture {
  protected:
    void SetUp() override {
        GraphFixture::SetUp();
        // The log window is fetched once per test, after the base set-up has run; every helper and
        // check below reaches the list, heading and menu items through this pointer.
        logWindow = hub->MeasurementLog();
    }

    /// Retraction samples falling from `top` by 300 per point to `base` (raw units), 128 points.
    void WriteRamp(const QString& name, int top, int base) {
        ForceFileLayout layout;
        for (int j = 0; j < 128; ++j) {
            // Each sample is top minus 300 per point, clamped at base, so a ramp falls and then
            // stays flat. For top 20000 and base 0, point 66 is 200; point 67 would be -100 and is
            // held at 0, so points 67 to 127 form the plateau. All values used here fit the int16
            // the cast produces.
            const auto v = static_cast<std::int16_t>(std::max(top - 300 * j, base));
            layout.retract.push_back(v);
            // Extension and retraction get the same samples, so either trace of the file draws the
            // same ramp.
            layout.extend.push_back(v);
        }
        WriteSpec(name, layout);
    }
    /// Three ramps that never cross, overlaid as retraction traces.
    void OverlayThree() {
        // The ramps start 5000 apart and reach their plateaus of 0, -3000 and -6000 at points 67,
        // 60 and 54. At every point each ramp therefore lies at least 3000 raw units above the
        // next, and no two of them cross.
        WriteRamp(QStringLiteral("a.001"), 20000, 0);
        WriteRamp(QStringLiteral("b.001"), 15000, -3000);
        WriteRamp(QStringLiteral("c.001"), 10000, -6000);
        OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001"), QStringLiteral("c.001")});
        // An ASSERT in a void helper ends only the helper; the calling test goes on after a
        // failure here.
        ASSERT_TRUE(graph->isVisible());
    }
    void OverlayOne() {
        WriteRamp(QStringLiteral("a.001"), 20000, 0);
        // Unlike OverlayThree, this path opens the folders, selects the single file and triggers
        // the main window's Overlay item directly.
        OpenFolders();
        SelectNames({QStringLiteral("a.001")});
        Find<QAction>(mainWindow, "mnuOverlay")->trigger();
        ASSERT_TRUE(graph->isVisible());
    }

    QStringList LogRows() const { return Rows(Find<QListWidget>(logWindow, "lstListMeasure")); }
    // Paths go under the fixture's destination folder, so saved and appended files sit apart from
    // the source files being overlaid.
    QString TempPath(const QString& name) const { return QDir(destination.path()).filePath(name); }
    static QStringList FileLines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Files are read as Latin-1 and split on CRLF. The final CRLF leaves one empty piece,
        // dropped below, so "a\r\nb\r\n" gives {"a", "b"}. A file that cannot be opened gives an
        // empty list.
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
        return lines;
    }
    /// Draws a line rising by each pull-off (nm, on the pixel scale) and logs it with F2.
    void LogPullOffs(const std::vector<int>& pullOffs) {
        // Pull-off on and slope off makes every F2 log a single value, the rise of the line.
        Flags().PullOffOption = true;
        Flags().SlopeOption = false;
        UsePixelScale();
        // The Line item is triggered only when it is not yet checked, so repeated calls keep the
        // Line tool chosen instead of triggering it again.
        if (!Item("mnuLine")->isChecked()) Item("mnuLine")->trigger();
        for (int v : pullOffs) {
            // On the pixel scale the drag spans 20 nm across and rises v nm, so v = 25 logs the
            // row "   25.00".
            Drag(100, 50, 120, 50 + v);
            Key(Qt::Key_F2);
        }
    }
    /// Shows the measurement mode as if chosen: Integrate or Linear, on a full curve or not.
    void SetMeasure(GraphMeasure measure, bool fullCurve) {
        // The rest of the current mode is copied unchanged, so only the measurement and the
        // full-curve flag differ from what the graph already shows.
        GraphMode m = Mode();
        m.measure = measure;
        m.fullCurve = fullCurve;
        graph->SetMode(m);
    }
    void DeleteAll() {
        Find<QAction>(logWindow, "mnuDeleteAll")->trigger();  // answered Yes
        ASSERT_TRUE(LogRows().isEmpty());
    }

    /// Points of column `column` (raised by lift) inside the picture, and how many are colour.
    std::pair<int, int> PointsOf(int column, double lift, const QColor& colour) const {
        const PlotState& p = Plot();
        const QImage& image = picture->Image();
        int inside = 0, matching = 0;
        // Plot rows run from 1 to 128 in each column, matching the 128 points WriteRamp writes.
        // The lift is added to y before mapping, so a raised curve is probed where the offset
        // display should draw it.
        for (int j = 1; j <= 128; ++j) {
            const QPointF px = picture->ToPixel(p.PlotX[column][j], p.PlotY[column][j] + lift);
            // Coordinates are rounded to the nearest pixel, the one a point of the curve is
            // expected to colour.
            const int x = static_cast<int>(std::lround(px.x()));
            const int y = static_cast<int>(std::lround(px.y()));
            // Points mapped outside the image are not counted, so inside can be below 128 when
            // part of a curve leaves the picture; callers compare matching with inside, not with
            // 128.
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            ++inside;
            matching += image.pixelColor(x, y) == colour;
        }
        return {inside, matching};
    }
    void ClickEntry(int row) {
        QListWidget* list = Find<QListWidget>(graph, "lstGraphFiles");
        // The click goes to the viewport at the centre of the row's visual rectangle, so it passes
        // through the list's own mouse handling as a user's click would, rather than setting the
        // current row directly.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Null until SetUp assigns it.
    MeasurementLogWindow* logWindow = nullptr;
};

TEST_F(GraphLogTest, EachMeasurementKindLogsItsLine) {
    OverlayOne();
    UsePixelScale();
    Item("mnuLine")->trigger();
    // 10 nm up over 20 nm: a pull-off of 10 and a slope of 0.5, logged by the options.
    Drag(100, 50, 120, 60);
    // Each case sets the two options and expects exactly the row shown: both values joined by a
    // comma, one value alone, or no row at all.
    const struct {
        bool pullOff, slope;
        const char* expected;  // nullptr: nothing logged
    } cases[] = {
        {true, false, "   10.00"},
        {true, true, "   10.00,      0.50"},
        {false, true, "    0.50"},
        {false, false, nullptr},
    };
    for (const auto& c : cases) {
        // The log is cleared before each case so that LogRows holds only the row this case's F2
        // produced.
        DeleteAll();
        Flags().PullOffOption = c.pullOff;
        Flags().SlopeOption = c.slope;
        Key(Qt::Key_F2);
        const QStringList expected =
            c.expected ? QStringList{QString::fromLatin1(c.expected)} : QStringList{};
        EXPECT_EQ(LogRows(), expected) << c.pullOff << c.slope;
        // A logged row marks the log unsaved; when nothing is logged, MeasurementsSaved stays true
        // after the clearing.
        EXPECT_EQ(data.log.MeasurementsSaved, !c.expected) << c.pullOff << c.slope;
    }
    // Ctrl+L's item logs as F2 does; other keys do nothing.
    Flags().PullOffOption = true;
    Key(Qt::Key_F4);
    EXPECT_TRUE(LogRows().isEmpty()) << "F4 logs nothing";
    Find<QAction>(graph, "mnuLogMeasurements")->trigger();
    // The item logs the line still measured by the drag above. Pull-off is on and slope is still
    // off from the last case, so the result is one row of 10.00.
    EXPECT_EQ(LogRows(), QStringList{QStringLiteral("   10.00")});

    // Integrate: a flat curve at 100 nm, 0.1 N/m; the first marker alone is no measurement.
    DeleteAll();
    // Column 0 is set flat at 100 nm from piezo position 101, so row r sits at 100 + r nm. At 0.1
    // N/m every point reads 100 nm x 0.1 N/m = 10 nN.
    SetColumn(0, 101, std::vector<float>(128, 100.0f));
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("0.1"));
    Press(112, 150);
    Release(112, 150);  // row 11, at 111 nm
    EXPECT_EQ(Text("lblArea"), QStringLiteral("0.00"));
    // nm x nm x N/m is 10^-18 J.
    EXPECT_EQ(Text("Label15"), QStringLiteral("aJ"));
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty()) << "one end point only";
    Press(212, 150);  // row 111, at 211 nm
    Item("mnuBaseline")->trigger();
    Press(150, 101);
    Move(150, 102);
    Release(150, 102);  // 2 nm x 100 nm x 0.1 N/m
    Key(Qt::Key_F2);
    // The row reads the energy, then each marker's piezo position and force: 20 aJ, then 111 nm
    // and 211 nm, each at 10 nN.
    EXPECT_EQ(LogRows(),
              QStringList{QStringLiteral("   20.00 ,   111.00,   10.0000,   211.00,   10.0000")});
}

TEST_F(GraphLogTest, RelativeOffsetIsLoggedOnlyWithItsDistance) {
    ShowTwoFallingTraces();
    // Offset mode measures between the two traces of the full curve that ShowTwoFallingTraces
    // shows.
    Item("mnuOffset")->trigger();

    // At exactly 0 the level is measured but no distance: nothing to log.
    Press(300, 0);
    Release(300, 0);
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("200.00"));
    EXPECT_EQ(Text("lblRelPiezo"), QString());
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty());

    // At height 150 both offsets are found, and F2 logs the row that comes first in the expected
    // list.
    Press(300, 150);
    Release(300, 150);
    Key(Qt::Key_F2);
    // Above the first trace's first deflection the distance is "----", logged as it is.
    Press(300, 250);
    Release(300, 250);
    Key(Qt::Key_F2);
    // Each row puts the piezo distance first and the vertical offset second, so the "----"
    // distance comes before -50.00.
    EXPECT_EQ(LogRows(), (QStringList{"  20.00 ,     50.00", "   ---- ,    -50.00"}));
}

TEST_F(GraphLogTest, NothingIsLoggedThatWasNotMeasuredOnTheSetShown) {
    OverlayThree();
    UsePixelScale();
    // No measurement yet; a units switch does not make one.
    ChooseForceUnits(QStringLiteral("0.5"));
    EXPECT_EQ(Text("lblRelTip"), QString());
    EXPECT_EQ(Text("lblTipPiezo"), QString());
    Key(Qt::Key_F2);
    // Switching back to distance units is no measurement either; neither F2 adds a row.
    Find<QRadioButton>(graph, "optDistUnits")->click();
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty());

    // A line measured, the graph left and the set shown again: the line is gone.
    Item("mnuLine")->trigger();
    Drag(100, 50, 120, 60);
    ASSERT_EQ(Text("lblRelTip"), QStringLiteral("10.00"));
    Find<QAction>(graph, "mnuExit")->trigger();
    ASSERT_FALSE(graph->isVisible());
    // Overlaying the same three names again starts a new set, and the line readouts are cleared
    // with it.
    OverlayNames({QStringLiteral("a.001"), QStringLiteral("b.001"), QStringLiteral("c.001")});
    ASSERT_TRUE(graph->isVisible());
    EXPECT_EQ(Text("lblRelTip"), QString());
    EXPECT_EQ(Text("lblRelPiezo"), QString());
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty());

    // An energy measured on curve 0; Linear hides the markers, curve 1 is highlighted and
    // integrated again: the old energy is no measurement of curve 1.
    UsePixelScale();
    Item("mnuLine")->trigger();
    Drag(100, 50, 120, 60);  // a line measure on this set
    // Column 0 is flattened at 100 nm after the line is drawn, so the integration below has a
    // level curve under its markers.
    SetColumn(0, 101, std::vector<float>(128, 100.0f));
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("0.1"));
    // Curve 0 is highlighted so that the markers are placed on it.
    ClickEntry(0);
    Press(112, 150);
    Release(112, 150);
    // The second marker goes to x = 212; the non-empty lblInt2 below confirms that it was placed.
    Press(212, 95);
    ASSERT_EQ(Text("lblArea"), QStringLiteral("0.00"));
    ASSERT_FALSE(Text("lblInt2").isEmpty());
    Item("mnuLinear")->trigger();
    EXPECT_EQ(Text("lblArea"), QString());
    EXPECT_EQ(Text("lblInt1"), QString());
    EXPECT_EQ(Text("lblInt2"), QString());
    ClickEntry(1);
    // Integrate is chosen again, now for curve 1, and asks for the constant again; F2 must not log
    // the energy measured on curve 0.
    Item("mnuIntegrate")->trigger();
    AnswerForceConstant(QStringLiteral("0.1"));
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty());
    // Clicking another curve while integrating hides the markers too.
    Press(112, 150);
    Release(112, 150);
    Press(212, 95);
    // The click comes after both markers are placed, so hiding them clears a complete measurement.
    ClickEntry(2);
    EXPECT_EQ(Text("lblArea"), QString());
    Key(Qt::Key_F2);
    EXPECT_TRUE(LogRows().isEmpty());
}

TEST_F(GraphLogTest, ShowingTheLogSetsItsHeading) {
    struct Case {
        bool integrate, fullCurve, pullOff, slope, force;
        QString heading;
    };
    const Case cases[] = {
        {false, false, true, false, true, "Tip Force (nN)"},
        {false, false, true, true, true, "Tip Force (nN) , Tip / Piezo Slope (nN/nm)"},
        {false, false, false, true, true, "Tip / Piezo Slope (nN/nm)"},
        {false, false, true, false, false, "Tip Deflection (nm)"},
        {false, false, true, true, false, "Tip Deflection (nm) , Tip / Piezo Slope (nm/nm)"},
        {false, false, false, true, false, "Tip / Piezo Slope (nm/nm)"},
        {false, false, false, false, false, "Tip / Piezo Slope (nm/nm)"},  // kept
        {true, false, false, false, true, "Energy (aJ) Point1 (nm, nN)  Point2 (nm, nN)"},
        {true, true, true, false, true,
         "Relative Curve Offset (nm)  Relative Vertical Offset (nm)"},
    };
    // Before the window is first shown, the heading is the pull-off heading in force units.
    EXPECT_EQ(Find<QLabel>(logWindow, "lblListMeasure")->text(), QStringLiteral("Tip Force (nN)"));
    bool byKey = true;
    for (const Case& c : cases) {
        SetMeasure(c.integrate ? GraphMeasure::Integrate : GraphMeasure::Linear, c.fullCurve);
        Flags().PullOffOption = c.pullOff;
        Flags().SlopeOption = c.slope;
        // ForceConstantEntered decides between force units (nN) and distances (nm) in the line
        // headings.
        data.store.ForceConstantEntered = c.force;
        // F3 and the Show Measurements item alternate from case to case, so each route sets the
        // heading for about half the cases.
        if (byKey)
            Key(Qt::Key_F3);
        else
            Find<QAction>(graph, "mnuShowMeasurements")->trigger();
        byKey = !byKey;
        ASSERT_TRUE(logWindow->isVisible());
        EXPECT_EQ(logWindow->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(Find<QLabel>(logWindow, "lblListMeasure")->text(), c.heading);
        // Command1 closes the window, and the next case opens it again, so each heading is the one
        // set on showing.
        Find<QPushButton>(logWindow, "Command1")->click();
        EXPECT_FALSE(logWindow->isVisible());
    }
}

TEST_F(GraphLogTest, SaveWritesTheLogFileAndAskBeforeReplacing) {
    OverlayThree();
    // Three pull-offs logged in distance units leave the log unsaved and enable Save.
    LogPullOffs({1, 25, 3});
    ASSERT_FALSE(data.log.MeasurementsSaved);
    Find<QAction>(graph, "mnuShowMeasurements")->trigger();
    ASSERT_TRUE(Find<QAction>(logWindow, "mnuSave")->isEnabled());

    const QString path = TempPath(QStringLiteral("log.txt"));
    // The fake file dialog returns the queued path for its next request.
    dialogs.fileNames.push_back(path);
    Find<QAction>(logWindow, "mnuSave")->trigger();
    // The file holds a header line, the source folder, the overlaid names in order, then "*Data",
    // the heading, one line per row and the end marker, each line ended by CRLF.
    const QStringList expected{"Measurement data : 24/3/7",
                               "Files selected : " + mainWindow->SourceFolder(),
                               "a.001",
                               "b.001",
                               "c.001",
                               "*Data",
                               "Tip Deflection (nm)",
                               "    1.00",
                               "   25.00",
                               "    3.00",
                               "*End of data list"};
    EXPECT_EQ(FileLines(path), expected);
    EXPECT_TRUE(data.log.MeasurementsSaved);
    EXPECT_EQ(dialogs.fileRequests.back().filter, QStringLiteral("All Files (*.*)|*.*"));

    // The dialog starts at the last name; No to the overwrite question writes nothing.
    LogPullOffs({9});
    dialogs.fileNames.push_back(path);
    // The queued No answers the overwrite question.
    dialogs.answers.push_back(false);
    Find<QAction>(logWindow, "mnuSave")->trigger();
    EXPECT_EQ(dialogs.fileRequests.back().startPath, path);
    EXPECT_EQ(dialogs.Texts().back(), QStringLiteral("File exists - Overwrite?"));
    EXPECT_EQ(FileLines(path), expected);
    // The row logged for 9 is not written, so the log stays unsaved.
    EXPECT_FALSE(data.log.MeasurementsSaved);

    // A full curve's log is headed by the offset heading, whatever Integrate says.
    SetMeasure(GraphMeasure::Integrate, true);
    dialogs.fileNames.push_back(TempPath(QStringLiteral("full.txt")));
    Find<QAction>(logWindow, "mnuSave")->trigger();
    // Index 6 is the heading line: two header lines, three names and "*Data" come before it.
    EXPECT_EQ(FileLines(TempPath(QStringLiteral("full.txt"))).at(6),
              QStringLiteral("Offset:  Piezo (nm) Tip (nm)"));

    // A file that cannot be written is reported and the log stays unsaved.
    SetMeasure(GraphMeasure::Linear, false);
    LogPullOffs({8});
    // The folder does not exist, so the file cannot be opened for writing.
    const QString unwritable = TempPath(QStringLiteral("no-such-folder/log.txt"));
    dialogs.fileNames.push_back(unwritable);
    Find<QAction>(logWindow, "mnuSave")->trigger();
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_FALSE(data.log.MeasurementsSaved);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_TRUE(dialogs.Texts().back().contains(unwritable));
    EXPECT_FALSE(dialogs.shown.back().detail.isEmpty()) << "the system's reason";
}

TEST_F(GraphLogTest, LinesLoggedInOtherUnitsComeUnderTheirOwnHeading) {
    OverlayThree();
    LogPullOffs({1, 2});
    ChooseForceUnits(QStringLiteral("0.5"));
    // In force units at 0.5 N/m, a 4 nm rise reads 2.00 nN and is logged under a new heading.
    Drag(100, 50, 120, 54);
    Key(Qt::Key_F2);
    Key(Qt::Key_F3);
    // The label keeps the heading of the first rows, while the list gets a row carrying the new
    // heading just before the first value logged in force units.
    EXPECT_EQ(Find<QLabel>(logWindow, "lblListMeasure")->text(),
              QStringLiteral("Tip Deflection (nm)"));
    EXPECT_EQ(LogRows(), (QStringList{"    1.00", "    2.00", "Tip Force (nN)", "    2.00"}));

    // Saved in force units: the file's heading is today's, the first lines keep theirs.
    const QString path = TempPath(QStringLiteral("log.txt"));
    dialogs.fileNames.push_back(path);
    Find<QAction>(logWindow, "mnuSave")->trigger();
    const QStringList lines = FileLines(path);
    ASSERT_GE(lines.size(), 8);
    // After "*Data" the file gives the current units' heading, and then the rows as the list shows
    // them, the list's own heading line included.
    EXPECT_EQ(lines.mid(lines.size() - 8),
              (QStringList{"*Data", "Tip Force (nN)", "Tip Deflection (nm)", "    1.00", "    2.00",
                           "Tip Force (nN)", "    2.00", "*End of data list"}));

    // The heading and every row show whole in the log's fixed-width font.
    auto* heading = Find<QLabel>(logWindow, "lblListMeasure");
    // With slope on, F2 logs a row of two values, the widest row this test produces, before the
    // window is shown again for the width checks.
    Flags().SlopeOption = true;
    Key(Qt::Key_F2);
    Key(Qt::Key_F3);
    EXPECT_TRUE(QFontInfo(heading->font()).fixedPitch());
    EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
    auto* list = Find<QListWidget>(logWindow, "lstListMeasure");
    for (const QString& row : LogRows())
        EXPECT_LE(list->fontMetrics().horizontalAdvance(row), list->viewport()->width())
            << row.toStdString();
    // The list's frame must lie inside its parent's rectangle, so no edge of the list is cut off.
    EXPECT_TRUE(list->parentWidget()->rect().contains(list->geometry()));
}

TEST_F(GraphLogTest, AppendAddsToAFrameAndSaysWhyItRefusesAFile) {
    OverlayThree();
    const QString path = TempPath(QStringLiteral("old.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old file carries one line after its end marker.
        f.write(
            "Measurement data : 23/1/2\r\nFiles selected : /old\r\nx.001\r\n*Data\r\n"
            "Tip Deflection (nm)\r\n    4.00\r\n*End of data list\r\ntrailer\r\n");
    }
    LogPullOffs({1, 2});
    dialogs.fileNames.push_back(path);
    Find<QAction>(logWindow, "mnuAppend")->trigger();
    // The question is asked before anything is written.
    EXPECT_EQ(dialogs.Texts().back(), QStringLiteral("File exists - Append?"));
    // Append keeps the old header and adds the new names after the old one. It places the new rows
    // before the end marker, and the line that followed the marker is not in the result.
    const QStringList expected{"Measurement data : 23/1/2",
                               "Files selected : /old",
                               "x.001",
                               "a.001",
                               "b.001",
                               "c.001",
                               "*Data",
                               "Tip Deflection (nm)",
                               "    4.00",
                               "    1.00",
                               "    2.00",
                               "*End of data list"};
    EXPECT_EQ(FileLines(path), expected);
    EXPECT_TRUE(data.log.MeasurementsSaved);

    // Files Append refuses: each stays as it was, the log stays unsaved, and the user is told
    // why, naming the file.
    const struct {
        const char* name;
        QByteArray text;
        QString detail;
    } refused[] = {
        {"noend.txt", "head\r\n*Data\r\nTip Deflection (nm)\r\n    4.00\r\n",
         QStringLiteral("None of the 100 lines after its \"*Data\" line holds \"*End of data "
                        "list\". The file is unchanged.")},
        {"curve.001", "\\*Force file list\r\n\\Version: 0x04220200\r\n",
         QStringLiteral("It is not a data-list file: none of its first 100 lines holds "
                        "\"*Data\". The file is unchanged.")},
        {"longline.txt", QByteArray(70000, 'x') + "\r\n*Data\r\n*End of data list\r\n",
         QStringLiteral("line 1 is longer than the 65536 bytes a data-list line may have. The "
                        "file is unchanged.")},
    };
    LogPullOffs({3});
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QString file = TempPath(QString::fromLatin1(c.name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        dialogs.fileNames.push_back(file);
        // Counting the dialogs before the trigger isolates the question and the reason shown by
        // this attempt.
        const auto shownBefore = dialogs.shown.size();
        Find<QAction>(logWindow, "mnuAppend")->trigger();
        ASSERT_EQ(dialogs.shown.size(), shownBefore + 2) << "the append question, then why not";
        EXPECT_EQ(dialogs.shown[shownBefore].text, QStringLiteral("File exists - Append?"));
        EXPECT_EQ(dialogs.shown.back().text,
                  QStringLiteral("The measurements could not be appended to %1.").arg(file));
        EXPECT_EQ(dialogs.shown.back().detail, c.detail);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are compared whole, so any write, even an appended line, would fail the check.
        EXPECT_EQ(f.readAll(), c.text);
        EXPECT_FALSE(data.log.MeasurementsSaved);
    }

    // A missing file is named without the question, and not made; No does nothing.
    const QString missing = TempPath(QStringLiteral("missing.txt"));
    dialogs.fileNames.push_back(missing);
    const auto shownBeforeMissing = dialogs.shown.size();
    // A missing file skips the question: only the single reason dialog appears.
    Find<QAction>(logWindow, "mnuAppend")->trigger();
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(dialogs.shown.size(), shownBeforeMissing + 1);
    EXPECT_EQ(dialogs.shown.back().text,
              QStringLiteral("The measurements could not be appended to %1.").arg(missing));
    EXPECT_EQ(dialogs.shown.back().detail,
              QStringLiteral("It does not exist (Save writes a new file)."));
    const auto shownBeforeNo = dialogs.shown.size();
    dialogs.fileNames.push_back(path);
    // No to the question leaves the appended file exactly as the first Append wrote it.
    dialogs.answers.push_back(false);
    Find<QAction>(logWindow, "mnuAppend")->trigger();
    EXPECT_EQ(FileLines(path), expected);
    EXPECT_EQ(dialogs.shown.size(), shownBeforeNo + 1) << "only the question";
}

TEST_F(GraphLogTest, DeletingAndCopyingTheLog) {
    OverlayThree();
    // An empty log offers neither Save nor Append; Copy puts the empty text.
    Key(Qt::Key_F3);
    EXPECT_FALSE(Find<QAction>(logWindow, "mnuSave")->isEnabled());
    EXPECT_FALSE(Find<QAction>(logWindow, "mnuAppend")->isEnabled());
    // The clipboard is seeded with "old" so that the copy is seen to replace it with the empty
    // text.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    Find<QAction>(logWindow, "mnuCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    Find<QAction>(logWindow, "mnuReturn")->trigger();
    EXPECT_FALSE(logWindow->isVisible());

    LogPullOffs({1, 2, 3});
    Key(Qt::Key_F3);
    EXPECT_TRUE(Find<QAction>(logWindow, "mnuSave")->isEnabled());
    EXPECT_EQ(LogRows(), (QStringList{"    1.00", "    2.00", "    3.00"}));
    Find<QAction>(logWindow, "mnuCopy")->trigger();
    // Every row, the last one included, ends in CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("    1.00\r\n    2.00\r\n    3.00\r\n"));
    // Ctrl+C is the menu's while the list has the focus, not the list's copy of its row.
    {
        QApplication::clipboard()->clear();
        auto* list = Find<QListWidget>(logWindow, "lstListMeasure");
        logWindow->activateWindow();
        // Keyboard shortcuts reach only the active window, so the test waits for activation before
        // sending Ctrl+C.
        ASSERT_TRUE(QTest::qWaitForWindowActive(logWindow));
        list->setFocus();
        // The current row is the second, whose own copy would be just "    2.00".
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(),
                  QStringLiteral("    1.00\r\n    2.00\r\n    3.00\r\n"));
    }

    // The queued No answers the first Delete Last question and keeps all three rows; each of the
    // two triggers after it removes one row.
    dialogs.answers.push_back(false);
    Find<QAction>(logWindow, "mnuDeleteLast")->trigger();
    EXPECT_EQ(LogRows().size(), 3);
    Find<QAction>(logWindow, "mnuDeleteLast")->trigger();
    Find<QAction>(logWindow, "mnuDeleteLast")->trigger();
    EXPECT_EQ(dialogs.Texts().back(), QStringLiteral("Clear last measurement?"));
    EXPECT_EQ(LogRows(), QStringList{"    1.00"});
    // Deleting rows marks the log saved, although nothing was written to a file.
    EXPECT_TRUE(data.log.MeasurementsSaved);
    EXPECT_TRUE(Find<QAction>(logWindow, "mnuSave")->isEnabled()) << "until the next activation";

    LogPullOffs({4});
    // With no answer queued, Delete All still clears the list, and the check below confirms its
    // question was asked.
    Find<QAction>(logWindow, "mnuDeleteAll")->trigger();
    EXPECT_EQ(dialogs.Texts().back(), QStringLiteral("Clear existing measurements?"));
    EXPECT_TRUE(LogRows().isEmpty());
    EXPECT_TRUE(data.log.MeasurementsSaved);
    EXPECT_FALSE(Find<QAction>(logWindow, "mnuSave")->isEnabled());
    EXPECT_FALSE(Find<QAction>(logWindow, "mnuAppend")->isEnabled());
}

TEST_F(GraphLogTest, LeavingAskedNoKeepsEverythingYesDiscardsTheLog) {
    OverlayThree();
    // Curve 1 is highlighted first, so the check after No can show that the highlight survives.
    ClickEntry(1);
    LogPullOffs({5});
    const QImage before = picture->Image();

    // No answers the unsaved-measurements question, so everything on the graph must stay as it
    // was.
    dialogs.answers.push_back(false);
    Find<QAction>(graph, "mnuExit")->trigger();
    EXPECT_EQ(dialogs.Texts().back(),
              QStringLiteral("You have measurements which have not been saved. Continue?"));
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(picture->Image(), before);
    EXPECT_TRUE(Mode().curveHighlighted);
    EXPECT_EQ(Text("lblRelTip"), QStringLiteral("5.00"));
    // 20.00 is the drag's span of 20 nm across, from 100 to 120.
    EXPECT_EQ(Text("lblRelPiezo"), QStringLiteral("20.00"));
    EXPECT_EQ(LogRows(), QStringList{"    5.00"});
    EXPECT_FALSE(data.log.MeasurementsSaved);
    EXPECT_NE(Plot().NeutralPiezoPosition, 0);

    // Yes discards the log and leaves the graph, resetting its readouts, tool and units.
    dialogs.answers.push_back(true);
    Find<QAction>(graph, "mnuExit")->trigger();
    EXPECT_FALSE(graph->isVisible());
    EXPECT_TRUE(LogRows().isEmpty());
    EXPECT_EQ(Find<QLabel>(graph, "lblRelTip")->text(), QString());
    EXPECT_EQ(Find<QLabel>(graph, "lblRelPiezo")->text(), QString());
    auto* measureLabel = Find<ui::FitLabel>(graph, "lblLinInt");
    EXPECT_EQ(measureLabel->text(), QStringLiteral("Line measure"));
    EXPECT_TRUE(measureLabel->ShowsWholeText());
    EXPECT_FALSE(Mode().curveHighlighted);
    EXPECT_FALSE(Find<QAction>(graph, "mnuLinear")->isChecked());
    EXPECT_TRUE(Find<QAction>(graph, "mnuCursor")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(graph, "optDistUnits")->isChecked());
}

TEST_F(GraphLogTest, HighlightedCurveIsRedAndThePreviousBlackAgain) {
    OverlayThree();
    ClickEntry(0);
    // At least 100 of the 128 points must fall inside the picture, and every one of them must be
    // red.
    auto [inside, red] = PointsOf(0, 0, Qt::red);
    EXPECT_GE(inside, 100);
    EXPECT_EQ(red, inside);
    EXPECT_EQ(Mode().highlighted, 0);

    ClickEntry(2);
    std::tie(inside, red) = PointsOf(2, 0, Qt::red);
    EXPECT_EQ(red, inside);
    // The previously highlighted curve 0 is drawn black again.
    const auto [inside0, black0] = PointsOf(0, 0, Qt::black);
    EXPECT_GE(inside0, 100);
    EXPECT_EQ(black0, inside0);
    EXPECT_EQ(Mode().highlighted, 2);

    // "Average" is never highlighted; the previous curve goes black.
    Item("mnuAverage")->trigger();
    // With three curves, the Average entry is row 3.
    ASSERT_EQ(Find<QListWidget>(graph, "lstGraphFiles")->item(3)->text(), "Average");
    ClickEntry(3);
    const auto [inside2, black2] = PointsOf(2, 0, Qt::black);
    EXPECT_EQ(black2, inside2);
    // The highlighted index stays at 2, but the highlight flag turns off.
    EXPECT_EQ(Mode().highlighted, 2);
    EXPECT_FALSE(Mode().curveHighlighted);

    // In Integrate a click starts integration again: markers and baseline hidden.
    SetMeasure(GraphMeasure::Integrate, false);
    // Both markers are flagged as set so that the click can be seen to clear them.
    Flags().FirstMarkerSet = Flags().SecondMarkerSet = true;
    ClickEntry(1);
    EXPECT_FALSE(Flags().FirstMarkerSet);
    EXPECT_FALSE(Flags().SecondMarkerSet);
    EXPECT_EQ(Mode().highlighted, 1);

    // A new set of one curve forgets the highlighted entry.
    Find<QAction>(graph, "mnuExit")->trigger();
    SelectNames({QStringLiteral("a.001")});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(graph->isVisible());
    EXPECT_EQ(Mode().highlighted, 0);
    EXPECT_FALSE(Mode().curveHighlighted);
}

TEST_F(GraphLogTest, OffsetDisplayRaisesCurveKByKSteps) {
    OverlayThree();
    QAction* offset = Find<QAction>(graph, "mnuDisplayOffset");
    const double yMax = Plot().PlotYMax, zero = Plot().ZeroDeflectionLevel;
    offset->trigger();
    // The step is the span from the zero deflection level to the top of the plot, divided by 1.2
    // times the three curves. A span of 360 would give 100, raising curve k by k x 100. Both sides
    // are cast to float so the comparison is made at float precision.
    const float step = static_cast<float>(std::fabs(yMax - zero) / (1.2 * 3));
    EXPECT_EQ(static_cast<float>(Flags().OffsetStep), step);
    EXPECT_TRUE(Mode().offsetDisplay);
    EXPECT_EQ(offset->text(), QStringLiteral("&Overlay"));
    for (int k = 0; k < 3; ++k) {
        // Each curve k is probed k steps up, where the offset display should draw it.
        const auto [inside, black] = PointsOf(k, k * step, Qt::black);
        EXPECT_GE(inside, 60) << k;
        EXPECT_EQ(black, inside) << k;
    }
    // The top curve's plateau is no longer where the plain overlay draws it.
    const auto [insidePlain, blackPlain] = PointsOf(2, 0, Qt::black);
    // Fewer than half of column 2's unraised positions are black.
    EXPECT_LT(blackPlain * 2, insidePlain);

    // A highlighted curve is drawn raised too.
    ClickEntry(2);
    // The highlighted curve 2 is red at its raised position, two steps up.
    const auto [insideRed, red] = PointsOf(2, 2 * step, Qt::red);
    EXPECT_EQ(red, insideRed);

    // Back to the plain overlay: no red left, the curves where they were.
    offset->trigger();
    EXPECT_FALSE(Mode().offsetDisplay);
    EXPECT_EQ(offset->text(), QStringLiteral("&Offset"));
    const QImage image = picture->Image();
    // The whole image is scanned, so a red pixel anywhere fails the check.
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) redPixels += image.pixelColor(x, y) == Qt::red;
    EXPECT_EQ(redPixels, 0);
    // The highlight flag survives the switch back, even though the plain overlay shows no red.
    EXPECT_TRUE(Mode().curveHighlighted);
    for (int k = 0; k < 3; ++k) {
        const auto [inside, black] = PointsOf(k, 0, Qt::black);
        EXPECT_EQ(black, inside) << k;
    }
}

TEST_F(GraphLogTest, OffsetWithOneCurveOrAFullCurveKeepsThePlainPicture) {
    WriteRamp(QStringLiteral("a.001"), 20000, 0);
    OpenFolders();
    SelectNames({QStringLiteral("a.001")});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(graph->isVisible());
    Find<QAction>(graph, "mnuDisplayOffset")->trigger();
    // With a single curve, the Offset item changes nothing: the flag stays off and the item keeps
    // its text.
    EXPECT_FALSE(Mode().offsetDisplay);
    EXPECT_EQ(Find<QAction>(graph, "mnuDisplayOffset")->text(), QStringLiteral("&Offset"));
    const auto [inside, black] = PointsOf(0, 0, Qt::black);
    EXPECT_EQ(black, inside);

    // A Yes is queued before leaving the graph, which ShowChosen then shows again with a full
    // curve.
    dialogs.answers.push_back(true);
    Find<QAction>(graph, "mnuExit")->trigger();
    ShowChosen();
    ASSERT_TRUE(Mode().fullCurve);
    const QImage full = picture->Image();
    Find<QAction>(graph, "mnuDisplayOffset")->trigger();
    // The picture is compared whole, so the Offset item must leave every pixel of the full-curve
    // picture as it was.
    EXPECT_EQ(picture->Image(), full);
    EXPECT_FALSE(Mode().offsetDisplay);
    // The "-Ext" entry is the second trace, drawn in red.
    ClickEntry(1);
    const auto [insideExt, redExt] = PointsOf(2, 0, Qt::red);
    EXPECT_GE(insideExt, 60);
    EXPECT_EQ(redExt, insideExt);
}

TEST_F(GraphLogTest, SubtractOpensTheCurveListing) {
    OverlayThree();
    Find<QAction>(graph, "mnuCurveSubtract")->trigger();
    EXPECT_TRUE(hub->CurveListing()->isVisible());
    // Add stays disabled while the curve listing is open for subtraction.
    EXPECT_FALSE(Find<QAction>(graph, "mnuCurveAdd")->isEnabled());
}

}  // namespace
}  // namespace kaldex
