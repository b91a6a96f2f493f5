// The average on the composite graph and the statistics window: the blue curve and its row,
// its removal, the statistics rows, Copy and Export.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <optional>

#include "core/plotting.h"
#include "graph/compositegraph.h"
#include "statistics/statisticswindow.h"
#include "tests/windows/appfixture.h"
#include "tests/windows/segments.h"
#include "widgets/picturebox.h"

namespace kaldex {
namespace {

// These tests drive the composite graph window through its menu actions and check the results in
// several places: the graph state, pixel counts on the picture, the file list, the statistics
// rows, the clipboard, an exported file and the dialogs the fixture records. Each test follows the
// same order: write curve files, overlay them, optionally overwrite the plot table with known
// points, then trigger mnuAverage and mnuStatistics. mnuStatistics is enabled only while an
// average is shown, and mnuAverage toggles the average on and off. The colour constant is the one
// counted to tell whether the average curve is drawn.
const QColor kBlue(0, 0, 255);

// Fixture that caches the graph window and finds widgets and actions by object name, so each test
// reads as a sequence of menu clicks and checks.
class AverageTest : public AppFixture {
  protected:
    void SetUp() override {
        // The base setup must run first because it creates the hub that the graph window is taken
        // from.
        AppFixture::SetUp();
        graphWindow = hub->Graph();
    }
    void Overlay(const QStringList& names) {
        OverlayNames(names);
        // This assertion stops only the helper, not the calling test, so a failure here is
        // followed by the caller's own checks.
        ASSERT_TRUE(graphWindow->isVisible());
    }
    /// Two curves whose points are known: at every point piezo 100 + k / 4 for both, deflection
    /// 10 and 20 (columns first and second of the point tables).
    void KnownPoints(int first, int second) {
        // The loop runs from 1 to PointCount, matching the indexing every test uses for the point
        // tables. For example, k = 1 gives piezo 100.25 and k = 128 gives 132.00, so the mean is
        // 15 and the spread is 0 at every row.
        for (int k = 1; k <= data.store.PointCount; ++k) {
            const float x = 100 + static_cast<float>(k) / 4;
            graphWindow->State().plot.PlotX[first][k] = x;
            graphWindow->State().plot.PlotY[first][k] = 10;
            graphWindow->State().plot.PlotX[second][k] = x;
            graphWindow->State().plot.PlotY[second][k] = 20;
        }
    }
    /// Two 128-point curves with known points, averaged, their statistics shown.
    void KnownStatistics() {
        WriteCurve(QStringLiteral("a.001"), 128, 1);
        WriteCurve(QStringLiteral("b.001"), 128, 2);
        Overlay({"a.001", "b.001"});
        // This must follow the overlay, which fills the plot table, and precede the average, which
        // reads it.
        KnownPoints(0, 1);
        Action("mnuAverage")->trigger();
        Action("mnuStatistics")->trigger();
    }
    QAction* Action(const char* name) const { return Find<QAction>(graphWindow, name); }
    QListWidget* GraphFiles() const { return Find<QListWidget>(graphWindow, "lstGraphFiles"); }
    const QImage& Picture() const { return Find<ui::PictureBox>(graphWindow, "Picture1")->Image(); }
    // Counts pixels that match the colour exactly. Tests use the blue count to see whether the
    // average curve is on the picture.
    int Pixels(const QColor& colour) const {
        const QImage& image = Picture();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }
    /// Points of a curve column inside the picture that are not black.
    int PointsNotBlack(int column, int points) const {
        auto* picture = Find<ui::PictureBox>(graphWindow, "Picture1");
        int notBlack = 0;
        for (int j = 1; j <= points; ++j) {
            // Each point is mapped to the picture, rounded to the nearest pixel and skipped if it
            // falls outside. A result of 0 means every visible point was redrawn black.
            const QPointF p = picture->ToPixel(graphWindow->State().plot.PlotX[column][j],
                                               graphWindow->State().plot.PlotY[column][j]);
            const QPoint px(static_cast<int>(std::lround(p.x())),
                            static_cast<int>(std::lround(p.y())));
            if (!Picture().rect().contains(px)) continue;
            notBlack += Picture().pixelColor(px) != Qt::black;
        }
        return notBlack;
    }
    StatisticsWindow* Statistics() const { return hub->Statistics(); }
    QStringList StatisticsRows() const {
        return Rows(Find<QListWidget>(Statistics(), "lstStatistics"));
    }

    CompositeGraph* graphWindow = nullptr;
};

TEST_F(AverageTest, AverageTwiceRestoresTheBlackCurvesAndTheList) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 2);
    Overlay({"a.001", "b.001"});
    // The rows are captured before averaging, so removing the average can be checked against them.
    const QStringList files = Rows(GraphFiles());
    EXPECT_FALSE(Action("mnuStatistics")->isEnabled());
    EXPECT_EQ(Pixels(kBlue), 0);

    Action("mnuAverage")->trigger();
    EXPECT_TRUE(graphWindow->State().flags.AverageShown);
    EXPECT_EQ(Rows(GraphFiles()), files + QStringList{"Average"});
    EXPECT_TRUE(Action("mnuStatistics")->isEnabled());
    EXPECT_GT(Pixels(kBlue), 100);
    // The average is stored in the column after the curve columns. Each of its values must equal
    // the mean of columns 0 and 1 at the same index.
    const int averageColumn = data.store.CurveCount + 1;
    for (int k = 1; k <= data.store.PointCount; ++k)
        EXPECT_FLOAT_EQ(
            graphWindow->State().plot.PlotY[averageColumn][k],
            (graphWindow->State().plot.PlotY[0][k] + graphWindow->State().plot.PlotY[1][k]) / 2);

    // The second trigger takes the average away again. The list, the statistics action and the
    // picture must match what they were before.
    Action("mnuAverage")->trigger();
    EXPECT_FALSE(graphWindow->State().flags.AverageShown);
    EXPECT_EQ(Rows(GraphFiles()), files);
    EXPECT_FALSE(Action("mnuStatistics")->isEnabled());
    EXPECT_EQ(Pixels(kBlue), 0);
    EXPECT_EQ(PointsNotBlack(0, 128), 0);
    EXPECT_EQ(PointsNotBlack(1, 128), 0);
}

TEST_F(AverageTest, ANewOverlayTakesTheAverageAndStatisticsAway) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 2);
    Overlay({"a.001", "b.001"});
    Action("mnuAverage")->trigger();
    ASSERT_TRUE(Action("mnuStatistics")->isEnabled());
    // Overlaying again from the main window has to clear the average and disable statistics.
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    EXPECT_FALSE(graphWindow->State().flags.AverageShown);
    EXPECT_FALSE(Action("mnuStatistics")->isEnabled());
    EXPECT_EQ(Rows(GraphFiles()), QStringList({"a.001", "b.001"}));
    EXPECT_EQ(Pixels(kBlue), 0);
}

TEST_F(AverageTest, OneCurveIsNotAveraged) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    // An image file is not a force curve, so only one curve is overlaid and the average has
    // nothing to combine. The picture is compared pixel for pixel to show nothing was drawn.
    WriteImage(QStringLiteral("b.001"));
    Overlay({"a.001", "b.001"});
    const QImage before = Picture();
    Action("mnuAverage")->trigger();
    EXPECT_FALSE(graphWindow->State().flags.AverageShown);
    EXPECT_EQ(GraphFiles()->count(), 2);
    EXPECT_FALSE(Action("mnuStatistics")->isEnabled());
    EXPECT_EQ(Picture(), before);
}

TEST_F(AverageTest, StatisticsOfTwoCurvesLeavingOutAFileThatIsNotOne) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteImage(QStringLiteral("b.001"));
    WriteCurve(QStringLiteral("c.001"), 128, 3);
    Overlay({"a.001", "b.001", "c.001"});
    // The image file occupies column 1, so the two curves are columns 0 and 2. The average lands
    // in column 4 (CurveCount 3 plus 1), and its first point is (100.25, (10 + 20) / 2 = 15).
    KnownPoints(0, 2);
    Action("mnuAverage")->trigger();
    ASSERT_TRUE(graphWindow->State().flags.AverageShown);
    EXPECT_FLOAT_EQ(graphWindow->State().plot.PlotX[4][1], 100.25);
    EXPECT_FLOAT_EQ(graphWindow->State().plot.PlotY[4][1], 15);

    Action("mnuStatistics")->trigger();
    ASSERT_NE(Statistics(), nullptr);
    EXPECT_TRUE(Statistics()->isVisible());
    const QStringList rows = StatisticsRows();
    // One header row plus one row per point.
    ASSERT_EQ(rows.size(), 1 + 128);
    EXPECT_EQ(rows[0], "Piezo(nm),Average(nm),Std.Dev (nm)");
    // Each field right-aligned in seven characters; one grid: no spread of positions.
    EXPECT_EQ(rows[1], " 100.25,  15.00,   0.00");
    EXPECT_EQ(rows[128], " 132.00,  15.00,   0.00");

    Find<QAction>(Statistics(), "mnuCopy")->trigger();
    // Copy joins the rows with CRLF and ends with one as well.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), rows.join("\r\n") + "\r\n");

    const QString path = QDir(destination.path()).filePath("stats.txt");
    dialogs.fileNames.push_back(path);
    Find<QAction>(Statistics(), "mnuExport")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    // The line count is: title, a date line, the "following files" line and the four names (7
    // lines); "*Data"; the column heading; 128 data lines; the end marker; and the empty piece
    // after the final CRLF. That puts the first data line at index 9 and the end marker at 9 +
    // 128.
    ASSERT_EQ(lines.size(), 7 + 1 + 1 + 128 + 1 + 1);
    EXPECT_EQ(lines.mid(0, 9),
              QStringList({"Statistics Data File", "Date : 24/3/7",
                           "Statistics for following files: ", "a.001", "b.001 (not a force curve)",
                           "c.001", "Average", "*Data",
                           "Piezo Position (nm) , Mean Tip Position (nm) , Std Deviation (nm)"}));
    EXPECT_EQ(lines[9], "100.25,15.00,0.00");
    EXPECT_EQ(lines[9 + 128], "*End of data list");

    // The window's button hides the statistics window.
    Find<QPushButton>(Statistics(), "Command1")->click();
    EXPECT_FALSE(Statistics()->isVisible());
}

TEST_F(AverageTest, StatisticsFollowALaterAverage) {
    KnownStatistics();
    EXPECT_EQ(StatisticsRows()[1], " 100.25,  15.00,   0.00");
    // The statistics window is closed so that the next mnuStatistics trigger shows it afresh.
    Find<QAction>(Statistics(), "mnuExit")->trigger();

    // The same average again: the list stands; a different one: the list is rebuilt.
    Action("mnuAverage")->trigger();
    Action("mnuAverage")->trigger();
    Action("mnuStatistics")->trigger();
    EXPECT_EQ(StatisticsRows()[1], " 100.25,  15.00,   0.00");
    Find<QAction>(Statistics(), "mnuExit")->trigger();
    Action("mnuAverage")->trigger();
    // Column 1 now holds 30, so the rebuilt average at the first position is (10 + 30) / 2 = 20,
    // still over 128 rows.
    for (int k = 1; k <= data.store.PointCount; ++k) graphWindow->State().plot.PlotY[1][k] = 30;
    Action("mnuAverage")->trigger();
    Action("mnuStatistics")->trigger();
    EXPECT_EQ(StatisticsRows()[1], " 100.25,  20.00,   0.00");
    EXPECT_EQ(StatisticsRows().size(), 129);
}

TEST_F(AverageTest, CurvesOfDifferentLengthsAverageOverTheRangeAllCoverAndSaySo) {
    // The longer curve last, so that the overlay's point count is its 256.
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 256, 2);
    Overlay({"a.001", "b.001"});
    const PlotState& plot = graphWindow->State().plot;
    // The mean of the first curve and the second at the first's positions.
    const SecondAtFirst taken = TakeAtFirst(PlotColumn(plot, 0, 128), PlotColumn(plot, 1, 256));
    const std::vector<float>& x = taken.x;
    std::vector<double> y;
    for (std::size_t k = 0; k < x.size(); ++k) y.push_back((taken.y1[k] + taken.y2[k]) / 2);
    ASSERT_GT(x.size(), 64u) << "the curves share most of their range";
    Action("mnuAverage")->trigger();
    const GraphState& state = graphWindow->State();
    ASSERT_TRUE(state.flags.AverageShown);
    EXPECT_EQ(state.average.meanX, x);
    ASSERT_EQ(state.average.meanY.size(), y.size());
    for (std::size_t k = 0; k < y.size(); ++k)
        EXPECT_NEAR(state.average.meanY[k], y[k], 1e-5 * (1 + std::abs(y[k]))) << k;

    Action("mnuStatistics")->trigger();
    // There is one row per shared position, not per point of either curve.
    EXPECT_EQ(StatisticsRows().size(), 1 + static_cast<int>(x.size()));
    auto* leftOut = Find<QLabel>(Statistics(), "lblPointsLeftOut");
    const QString note = ExpectedNote(
        taken,
        QStringLiteral(
            "Piezo positions differ: the curves are taken at the first curve's positions."),
        QStringLiteral(
            "points of the first curve lie outside the others' range and are left out."));
    EXPECT_FALSE(note.isEmpty());
    EXPECT_EQ(leftOut->text(), note);
    EXPECT_TRUE(leftOut->isVisible());
    // If the height the label needs for its width does not exceed its actual height, the wrapped
    // note is fully visible.
    EXPECT_LE(leftOut->heightForWidth(leftOut->width()), leftOut->height()) << "not cut off";
    Find<QAction>(Statistics(), "mnuExit")->trigger();

    // Two curves on grids 0.4 nm apart: the second is taken between its points, the first's
    // two lowest positions are left out, and the note shows whole.
    Action("mnuAverage")->trigger();
    // The first grid runs from 100.25 to 132.00 and the second from 100.65 to 132.40. The first's
    // positions 100.25 and 100.5 lie below 100.65, so 2 are left out and 128 - 2 = 126 rows
    // remain.
    for (int k = 1; k <= 128; ++k) {
        graphWindow->State().plot.PlotX[0][k] = 100 + static_cast<float>(k) / 4;
        graphWindow->State().plot.PlotX[1][k] = 100.4f + static_cast<float>(k) / 4;
        graphWindow->State().plot.PlotY[1][k] = 7;
    }
    for (int k = 129; k <= 256; ++k) graphWindow->State().plot.PlotX[1][k] = 0;
    for (int k = 129; k <= 256; ++k) graphWindow->State().plot.PlotY[1][k] = 0;
    Action("mnuAverage")->trigger();
    Action("mnuStatistics")->trigger();
    EXPECT_EQ(leftOut->text(),
              "Piezo positions differ: the curves are taken at the first curve's positions. 2 "
              "points of the first curve lie outside the others' range and are left out.");
    EXPECT_LE(leftOut->heightForWidth(leftOut->width()), leftOut->height()) << "not cut off";
    EXPECT_EQ(StatisticsRows().size(), 1 + 126);
    Find<QAction>(Statistics(), "mnuExit")->trigger();

    // Curves on one grid: nothing taken between points, nothing left out, nothing said.
    WriteCurve(QStringLiteral("c.001"), 128, 3);
    Overlay({"a.001", "c.001"});
    Action("mnuAverage")->trigger();
    Action("mnuStatistics")->trigger();
    EXPECT_TRUE(leftOut->text().isEmpty());
    Find<QAction>(Statistics(), "mnuExit")->trigger();
}

TEST_F(AverageTest, CurvesThatShareNoPiezoRangeSaySoAndLeaveTheGraphAsItWas) {
    // 128 points over a travel of 4096 x 20 x 440 / 65536 = 550 nm: positions 550 / 128 =
    // 4.296875 nm apart, from 4.30 to 550.00; a Z scan start of -4096 runs from -550.00 to
    // -4.30, and the third file's positions lie within the first's.
    const struct {
        const char* name;
        const char* zScan;
    } files[] = {{"a.001", "4096"}, {"b.001", "-4096"}, {"c.001", "2048"}};
    auto write = [&](const QString& name, const char* zScan) {
        ForceFileLayout layout;
        MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
        layout.forceCalValue = std::string("\\@Z scan start: ") + zScan;
        WriteSpec(name, layout);
    };
    // With the travel in the comment above, a Z scan start of 2048 gives half the range, 2.15 to
    // 275.00 nm. a.001 and b.001 therefore never overlap, and c.001 overlaps only a.001.
    for (const auto& f : files) write(QString::fromLatin1(f.name), f.zScan);
    // Twelve curves: the message lists ten and counts the others.
    QStringList twelve = {"a.001", "b.001", "c.001"};
    QString tenOfTwelve =
        "a.001: 4.30 to 550.00 nm\nb.001: -550.00 to -4.30 nm\nc.001: 2.15 to 275.00 nm";
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("e%1.001").arg(i);
        write(name, "4096");
        twelve << name;
        // The detail lists a, b, c and e1 to e7 (ten names); e8 and e9 are counted in the closing
        // line.
        if (i <= 7) tenOfTwelve += "\n" + name + ": 4.30 to 550.00 nm";
    }
    tenOfTwelve += "\nand 2 more curves";
    const struct {
        QStringList names;
        QString ranges;
    } cases[] = {
        {{"a.001", "b.001"}, "a.001: 4.30 to 550.00 nm\nb.001: -550.00 to -4.30 nm"},
        {{"a.001", "b.001", "c.001"},
         "a.001: 4.30 to 550.00 nm\nb.001: -550.00 to -4.30 nm\nc.001: 2.15 to 275.00 nm"},
        {twelve, tenOfTwelve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(' ').toStdString());
        // Minima not registered: each curve keeps its file's positions.
        Find<QRadioButton>(mainWindow, "CurveMinimaOff")->setChecked(true);
        Overlay(c.names);
        const QStringList files = Rows(GraphFiles());
        const QImage before = Picture();
        // The dialog count is recorded so that exactly one new message can be required from this
        // trigger.
        const std::size_t shown = dialogs.shown.size();

        Action("mnuAverage")->trigger();
        ASSERT_EQ(dialogs.shown.size(), shown + 1);
        EXPECT_EQ(dialogs.shown.back().text,
                  "The curves share no range of piezo positions, so they have no average.");
        EXPECT_EQ(dialogs.shown.back().detail, c.ranges);
        EXPECT_FALSE(graphWindow->State().flags.AverageShown);
        EXPECT_EQ(Rows(GraphFiles()), files);
        EXPECT_FALSE(Action("mnuStatistics")->isEnabled());
        // A refused average must leave the list, the statistics action and the picture exactly as
        // they were.
        EXPECT_EQ(Picture(), before);
    }
}

TEST_F(AverageTest, CopyAndReportTakeTheNumbersAndAnExportThatFailsSaysWhy) {
    KnownStatistics();
    // The rows the known points give, formatted here: position, mean deflection 15, no spread.
    QStringList expected{QStringLiteral("Piezo(nm),Average(nm),Std.Dev (nm)")};
    for (int k = 1; k <= 128; ++k)
        expected << QStringLiteral("%1,%2,%3")
                        .arg(100 + k / 4.0, 7, 'f', 2)
                        .arg(15.0, 7, 'f', 2)
                        .arg(0.0, 7, 'f', 2);
    ASSERT_EQ(StatisticsRows(), expected);

    // What the list shows is not read back: Copy and the report hold the numbers' rows.
    auto* list = Find<QListWidget>(Statistics(), "lstStatistics");
    // Changing one row and deleting another shows that Copy and the report use the computed rows,
    // not the list's text.
    list->item(1)->setText(QStringLiteral("not a row"));
    delete list->takeItem(128);
    QGuiApplication::clipboard()->clear();
    Find<QAction>(Statistics(), "mnuCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join("\r\n") + "\r\n");
    data.store.CurveComments = "comment";
    Find<QAction>(Statistics(), "mnuCreateWordPad")->trigger();
    ASSERT_EQ(reports.creates.size(), 1u);
    // The report comment is the curve comments, a blank line, then the rows joined by LF rather
    // than the CRLF that Copy uses.
    EXPECT_EQ(reports.creates[0].comment, "comment\n\n" + expected.join('\n'));

    // An export to a folder that is not there: nothing written, the file and the reason said.
    const QString path = QDir(destination.path()).filePath("no-such-folder/stats.txt");
    dialogs.fileNames.push_back(path);
    Find<QAction>(Statistics(), "mnuExport")->trigger();
    EXPECT_FALSE(QFile::exists(path));
    // No dialog is shown earlier in this test, so the failure message is the first one.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("The statistics could not be written to %1.").arg(path));
    EXPECT_FALSE(dialogs.shown[0].detail.isEmpty()) << "the system's reason";
    Find<QAction>(Statistics(), "mnuExit")->trigger();
}

TEST_F(AverageTest, StatisticsShortcutsWorkWhileTheListHasTheFocus) {
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 128, 2);
    Overlay({"a.001", "b.001"});
    Action("mnuAverage")->trigger();
    Action("mnuStatistics")->trigger();
    Statistics()->activateWindow();
    // The shortcuts reach the window only once it is active. The wait makes the key clicks land
    // there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Statistics()));
    auto* list = Find<QListWidget>(Statistics(), "lstStatistics");
    list->setFocus();
    // The current row is set to show that Ctrl+C copies every row regardless of the selection.
    list->setCurrentRow(3);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), StatisticsRows().join("\r\n") + "\r\n")
        << "every row, not the current one";
    // Ctrl+X closes the statistics window even while the list holds the focus.
    QTest::keyClick(list, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(Statistics()->isVisible());
}

}  // namespace
}  // namespace kaldex
