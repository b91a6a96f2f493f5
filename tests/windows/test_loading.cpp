// Loading chosen files from the main window: browse pages, the single full curve, overlays.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/selectedfileswindow.h"
#include "core/atomicfile.h"
#include "core/numtext.h"
#include "graph/compositegraph.h"
#include "tests/core/fifofeeder.h"

namespace kaldex {
namespace {

// Fixture helpers that write curve files into the source folder under predictable names and read
// back what the browse window's panels show, for tests that drive the main window's Browse, Show
// and Overlay commands.
class LoadingTest : public AppFixture {
  protected:
    /// count curves named f00.001, f01.001, ...
    QStringList WriteCurves(int count, int points = 128) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Names are zero-padded to two digits, so i = 3 gives "f03.001" and the folder's
            // alphabetical listing follows the write order for up to 100 files; the seed is i + 1,
            // so the first file gets seed 1.
            names << QString("f%1.001").arg(i, 2, 10, QChar('0'));
            WriteCurve(names.last(), points, static_cast<unsigned>(i + 1));
        }
        return names;
    }
    /// count curves named s00.001, ... with headers long enough that reading them takes a
    /// while.
    QStringList WriteSlowCurves(int count) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << QString("s%1.001").arg(i, 2, 10, QChar('0'));
            // A newer-format layout built from a 128-point curve seeded the same way as
            // WriteCurves, so the slow files differ from one another like the quick ones.
            NewerForceFileLayout layout = SyntheticNewerLayout(
                SyntheticCurve{.points = 128, .seed = static_cast<unsigned>(i + 1)}, 128, 2, false);
            // Sixty thousand note lines make the header long enough that reading six such files
            // lasts over several timer ticks, which the responsiveness and cancel tests rely on.
            layout.extraLines.assign(kSlowHeaderLines, "\\Note: a line of a long header");
            layout.headerLength = 3'000'000;
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions returning void and this one returns the names.
            EXPECT_TRUE(WriteNewerForceFile(SourcePath(names.last()), layout));
        }
        return names;
    }
    static constexpr int kSlowHeaderLines = 60000;
    // Text of the lblTitle label of the given browse panel; a loaded panel shows the file's full
    // path, and an unreadable image file shows a fixed message instead.
    QString Title(int panel) const {
        return Find<QLabel>(hub->Browse(), "lblTitle", panel)->text();
    }
    // Panel titles hold the full source path, not the bare name that the file lists show.
    QString FullPath(const QString& name) const { return QString::fromStdString(SourcePath(name)); }
    // Converts to std::string so lists can be compared with CurveSet::Names() and data.set.names,
    // which hold std::string.
    static std::vector<std::string> SourceNames(const QStringList& names) {
        std::vector<std::string> bytes;
        for (const QString& name : names) bytes.push_back(name.toStdString());
        return bytes;
    }
};

// With the full trace chosen, Show on all seven selected files is refused with a message, yet
// lstSelectedFiles still lists all seven, and neither the browse window nor the graph opens.
TEST_F(LoadingTest, SevenFilesAreTooManyToShow) {
    const QStringList names = WriteCurves(7);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();

    EXPECT_EQ(dialogs.Texts(), QStringList({"Please select at most 6 curves to plot"}));
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")), names);
    EXPECT_FALSE(hub->Browse()->isVisible());
    EXPECT_FALSE(hub->Graph()->isVisible());
}

// With 20 files and row 17 selected, a page from 17 would hold only three files, so Browse starts
// it at 20 - 6 = 14 and shows rows 14 to 19.
TEST_F(LoadingTest, BrowseNearTheEndShowsTheLastSixFiles) {
    const QStringList names = WriteCurves(20);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->item(17)->setSelected(true);
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();

    // Joins the texts of any dialogs shown into the failure message so that an unexpected message
    // is visible.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(hub->Browse()->PageFirst(), 14);
    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")), names.mid(14, 6));
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")), names.mid(14, 6));
    // Browse leaves the trace chosen (Retraction at start) as it was.
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "optRetract")->isChecked());
    EXPECT_FALSE(Find<QPushButton>(mainWindow, "cmdShowFull")->isEnabled());
    ASSERT_TRUE(hub->Browse()->isVisible());
    // Each of the six panels is titled with its file's full path, has its selection box enabled
    // and holds a read header.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Title(k), FullPath(names[14 + k])) << k;
        EXPECT_TRUE(Find<QCheckBox>(hub->Browse(), "chkSelect", k)->isEnabled()) << k;
        EXPECT_FALSE(hub->Browse()->Page().curves[k].curve.header.empty()) << k;
    }
    // The page holds its six files, both traces each, as read.
    const ReadResult last = ReadForceFile(SourcePath(names[19]), ReadOptions{});
    ASSERT_EQ(last.status, ReadStatus::Read);
    const CurveSet& page = hub->Browse()->Page();
    ASSERT_EQ(page.Count(), 6);
    EXPECT_EQ(page.Names(), SourceNames(names.mid(14, 6)));
    EXPECT_EQ(page.curves[5].curve.extend, last.curve.extend);
    EXPECT_EQ(page.curves[5].curve.positions, last.curve.positions);
    EXPECT_EQ(page.curves[0].curve.pointCount, 128);
    EXPECT_EQ(page.curves[0].curve.retract.size(), 128u);
    EXPECT_EQ(page.LastPointCount(), 128);
}

// An overlay is loaded first; its table column and current set are recorded so the test can show
// that the browse page later reads into its own storage and leaves them alone.
TEST_F(LoadingTest, ABrowsePageLeavesTheCompositeSetAlone) {
    const QStringList names = WriteCurves(8, 256);
    OpenFolders();
    SelectNames({names[6], names[7]});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    hub->Graph()->hide();
    const std::vector<std::string> column0 = [&] {
        std::vector<std::string> cells;
        // Rows 0 to 257 span the 256 points plus one row on either side, so both the content and
        // where it ends are pinned down.
        for (int r = 0; r <= 257; ++r) cells.push_back(data.store.CurveTable.Cell(r, 0));
        return cells;
    }();
    const CurrentSet before = data.set;
    ASSERT_EQ(before.names, SourceNames(names.mid(6, 2)));

    // Browse from the first file: six other files are read into the panels.
    SelectNames({names[0]});
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    ASSERT_TRUE(hub->Browse()->isVisible());
    ASSERT_EQ(hub->Browse()->Page().Count(), 6);
    // Pages on, then a page of two chosen files.
    hub->Browse()->NextPage();
    SelectNames({names[0], names[3]});
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();
    ASSERT_EQ(hub->Browse()->Page().Count(), 2);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();

    // The store still holds the two 256-point overlay curves, not the two files of the browse
    // page.
    EXPECT_EQ(data.store.CurveCount, 2);
    EXPECT_EQ(data.store.PointCount, 256);
    EXPECT_EQ(data.store.CurveTable.ColumnCount(), 2);
    // ASSERT stops at the first differing row instead of reporting up to 258 failures.
    for (int r = 0; r <= 257; ++r)
        ASSERT_EQ(data.store.CurveTable.Cell(r, 0), column0[static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(data.set.folder, before.folder);
    EXPECT_EQ(data.set.names, before.names);
    EXPECT_EQ(data.set.headers, before.headers);
    EXPECT_EQ(data.set.retraction, before.retraction);
    // The main window's list shows the files of its last command all the same.
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")),
              (QStringList{names[0], names[3]}));
}

// Rows 3 and 10 are chosen; Browse adds a page of six that holds one of them, so seven rows end up
// selected, which is over the limit, and the browse window stays closed.
TEST_F(LoadingTest, BrowseAddsAPageToTheSelectionAndMayExceedSix) {
    WriteCurves(12);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->item(3)->setSelected(true);
    Find<QListWidget>(mainWindow, "File1")->item(10)->setSelected(true);
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();

    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")).size(), 7);
    EXPECT_EQ(dialogs.Texts(), QStringList({"Please select at most 6 curves to plot"}));
    EXPECT_FALSE(hub->Browse()->isVisible());
}

// With only four files and nothing selected, the page starts at 0, all four rows become selected,
// and four panels are filled.
TEST_F(LoadingTest, BrowseOfAShortFolderShowsWhatThereIs) {
    const QStringList names = WriteCurves(4);
    OpenFolders();
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(hub->Browse()->PageFirst(), 0);
    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")), names);
    ASSERT_TRUE(hub->Browse()->isVisible());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Title(k), FullPath(names[k])) << k;
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")), names);
}

// An image file in the middle of a page gets the "Not a force curve file" title and a disabled
// selection box, and its neighbours load as usual.
TEST_F(LoadingTest, ImageFileOnAPageLeavesItsPanelEmpty) {
    WriteCurve("a.001", 128, 1);
    WriteImage("b.002");
    WriteCurve("c.001", 128, 3);
    OpenFolders();
    // A stale entry put into the selected-files window shows that a successful browse empties that
    // list.
    Find<QListWidget>(hub->SelectedFiles(), "lstSelected")->addItem("/old/selection.001");
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    ASSERT_TRUE(hub->Browse()->isVisible());
    EXPECT_EQ(Title(0), FullPath("a.001"));
    EXPECT_EQ(Title(1), "Not a force curve file");
    EXPECT_FALSE(Find<QCheckBox>(hub->Browse(), "chkSelect", 1)->isEnabled());
    EXPECT_EQ(Title(2), FullPath("c.001"));
    EXPECT_TRUE(Find<QCheckBox>(hub->Browse(), "chkSelect", 2)->isEnabled());
    EXPECT_TRUE(hub->Browse()->Page().curves[1].curve.header.empty());
    EXPECT_FALSE(hub->Browse()->Page().curves[1].isForceCurve);
    EXPECT_EQ(Find<QListWidget>(hub->SelectedFiles(), "lstSelected")->count(), 0);
}

// A truncated second file stops the browse with one message that names it; the browse window stays
// hidden and the stale selected-files entry survives, unlike in the successful case.
TEST_F(LoadingTest, BrowseErrorShowsTheMessageAndKeepsTheWindowHidden) {
    WriteCurve("a.001");
    WriteTruncated("b.001");
    OpenFolders();
    Find<QListWidget>(hub->SelectedFiles(), "lstSelected")->addItem("/old/selection.001");
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Error browsing files");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("b.001")) << dialogs.shown[0].detail.toStdString();
    EXPECT_FALSE(hub->Browse()->isVisible());
    EXPECT_EQ(Find<QListWidget>(hub->SelectedFiles(), "lstSelected")->count(), 1);
    // The panel drawn before the error keeps its new contents.
    EXPECT_EQ(Title(0), FullPath("a.001"));
}

// Show on a single image file opens nothing and says nothing, though the main list still records
// the choice.
TEST_F(LoadingTest, ShowOfOneImageFileDoesNothing) {
    WriteImage("picture.001");
    OpenFolders();
    SelectNames({"picture.001"});
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(hub->Graph()->isVisible());
    EXPECT_FALSE(hub->Browse()->isVisible());
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")),
              QStringList({"picture.001"}));
}

// Browse leaves the trace chosen as it was, and the graph says which traces it shows.
TEST_F(LoadingTest, AfterBrowseTheOverlayShowsTheTracesChosenAndSaysWhich) {
    // Browse is opened and closed first, so the overlays below run after it; the trace option must
    // still be the default retraction.
    const QStringList names = WriteCurves(6);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->item(0)->setSelected(true);
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    ASSERT_TRUE(hub->Browse()->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "optRetract")->isChecked());
    hub->Browse()->hide();

    struct Case {
        const char* option;
        const char* caption;
        bool retraction;
    };
    // A null option means no radio button is clicked, so the first case checks the choice that
    // Browse left behind.
    for (const Case& c : {Case{nullptr, "Composite Graph - Retraction Curves", true},
                          Case{"optExtend", "Composite Graph - Extension Curves", false},
                          Case{"optRetract", "Composite Graph - Retraction Curves", true}}) {
        if (c.option) Find<QRadioButton>(mainWindow, c.option)->click();
        SelectNames(names.mid(0, 2));
        Find<QAction>(mainWindow, "mnuOverlay")->trigger();
        ASSERT_TRUE(hub->Graph()->isVisible()) << c.caption;
        EXPECT_EQ(hub->Graph()->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(hub->Graph()->State().flags.RetractionSet, c.retraction) << c.caption;
        if (c.retraction) {
            // The first file's retraction trace as the reader gives it.
            const ReadResult read = ReadForceFile(
                SourcePath(names[0]),
                OverlayReadOptions(true,
                                   Find<QRadioButton>(mainWindow, "CurveMinimaOn")->isChecked()));
            EXPECT_FLOAT_EQ(hub->Graph()->State().plot.PlotY[0][1], read.curve.retract.front());
        }
        // Closing the graph after each case means the next case's visibility check sees only the
        // new overlay.
        Find<QAction>(hub->Graph(), "mnuExit")->trigger();
    }

    // A full curve says so too.
    SelectNames(names.mid(0, 1));
    ShowChosen();
    EXPECT_EQ(hub->Graph()->windowTitle(), QStringLiteral("Composite Graph - Full Curve"));
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();
}

// A double-click switches the option to full, clears ForceConstantEntered and sets
// MeasurementsSaved, both set the other way just before.
TEST_F(LoadingTest, DoubleClickShowsOneFullCurve) {
    WriteCurve("a.001", 256);
    WriteCurve("b.001", 128);
    OpenFolders();
    data.store.ForceConstantEntered = true;
    data.log.MeasurementsSaved = false;
    SelectNames({"a.001"});
    emit Find<QListWidget>(mainWindow, "File1")
        ->itemDoubleClicked(Find<QListWidget>(mainWindow, "File1")->item(0));

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "optFull")->isChecked());
    EXPECT_TRUE(hub->Graph()->isVisible());
    EXPECT_TRUE(hub->Graph()->State().mode.fullCurve);
    EXPECT_FALSE(hub->Graph()->State().mode.zoomed);
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_TRUE(data.log.MeasurementsSaved);
    EXPECT_EQ(data.store.PointCount, 256);
    // A full curve of 256 points fills both traces, so column 0 reaches row 512 (2 × 256) and row
    // 513 is empty.
    EXPECT_FALSE(data.store.CurveTable.IsEmpty(512, 0));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(513, 0));
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")),
              QStringList({"a.001-Ret", "a.001-Ext"}));
}

// A truncated file given to Show produces the conversion-error message, with the file's name in
// the detail, and no graph.
TEST_F(LoadingTest, FullCurveErrorShowsTheMessageWithTheReason) {
    WriteTruncated("bad.001");
    OpenFolders();
    SelectNames({"bad.001"});
    Find<QRadioButton>(mainWindow, "optFull")->click();
    Find<QPushButton>(mainWindow, "cmdShowFull")->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Sorry, a file conversion error has occurred. Please check file format");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("bad.001"));
    EXPECT_FALSE(hub->Graph()->isVisible());
}

// Four files are selected, and the two that are not curves (an image and a text file) still get
// columns, marked "*" in row 0 and empty below it.
TEST_F(LoadingTest, OverlayKeepsAMarkedColumnForEachFileThatIsNotACurve) {
    WriteCurve("a.001", 128, 1);
    WriteImage("b.002");
    WriteCurve("c.001", 128, 3);
    QFile notes(QString::fromStdString(SourcePath("readme.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    notes.close();
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(data.store.CurveCount, 4);
    EXPECT_EQ(data.store.CurveTable.Cell(0, 1), "*");
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(1, 1));
    // Column 2 is c.001, whose 128 points fill rows 1 to 128.
    EXPECT_FALSE(data.store.CurveTable.IsEmpty(128, 2));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(129, 2));
    EXPECT_EQ(data.store.CurveTable.Cell(0, 3), "*");
    EXPECT_FALSE(hub->Graph()->State().mode.fullCurve);
    EXPECT_TRUE(hub->Graph()->isVisible());
}

TEST_F(LoadingTest, OverlayReadsTheChosenTraceWithTheChosenRegistration) {
    WriteCurve("a.001", 128, 1);
    OpenFolders();
    SelectNames({"a.001"});
    ReadOptions plain;
    const ReadResult read = ReadForceFile(SourcePath("a.001"), plain);
    ASSERT_EQ(read.status, ReadStatus::Read);

    // Extension: second block, registration forced off.
    Find<QRadioButton>(mainWindow, "optExtend")->click();
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    // Without registration the overlay's first row equals the plain read's first position and
    // extension sample, joined by a comma.
    EXPECT_EQ(data.store.CurveTable.Cell(1, 0),
              GeneralText(read.curve.positions[0]) + "," + GeneralText(read.curve.extend[0]));

    // Retraction with registration: the lowest retraction sample sits at 0.
    hub->Graph()->hide();
    Find<QRadioButton>(mainWindow, "optRetract")->click();
    Find<QRadioButton>(mainWindow, "CurveMinimaOn")->click();
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    // The table row is the sample's index plus one, since row 0 comes before the points: a minimum
    // at index 40 would sit in row 41.
    const auto lowest = std::min_element(read.curve.retract.begin(), read.curve.retract.end());
    const int row = static_cast<int>(lowest - read.curve.retract.begin()) + 1;
    EXPECT_EQ(data.store.CurveTable.Cell(row, 0), "0," + GeneralText(*lowest));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
}

// a.001 with 256 points is the set shown before, and row 200 is non-empty only because that set is
// longer than 200 points.
TEST_F(LoadingTest, AFailedLoadLeavesTheSetShownBefore) {
    WriteCurve("a.001", 256, 1);
    WriteCurve("b.001", 128, 2);
    WriteTruncated("c.001");
    WriteCurve("d.001", 128, 4);
    OpenFolders();
    SelectNames({"a.001"});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    hub->Graph()->hide();
    const std::string row200 = data.store.CurveTable.Cell(200, 0);
    ASSERT_FALSE(row200.empty());

    // The third file fails: the reading stops there and nothing of the new set is kept.
    struct Case {
        const char* what;
        QStringList names;
        bool overlay;
    };
    // The same failure is checked for an overlay of three files and for a full curve of the bad
    // file alone.
    for (const Case& c : {Case{"overlay", {"b.001", "c.001", "d.001"}, true},
                          Case{"full curve", {"c.001"}, false}}) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        SelectNames(c.names);
        if (c.overlay)
            Find<QAction>(mainWindow, "mnuOverlay")->trigger();
        else
            ShowChosen();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  "Sorry, a file conversion error has occurred. Please check file format");
        EXPECT_TRUE(dialogs.shown[0].detail.contains("c.001"));
        EXPECT_FALSE(hub->Graph()->isVisible());
        // Store, table and current set still describe a.001, while lstSelectedFiles shows the
        // newly chosen names.
        EXPECT_EQ(data.store.CurveCount, 1);
        EXPECT_EQ(data.store.PointCount, 256);
        EXPECT_EQ(data.store.CurveTable.Cell(200, 0), row200);
        EXPECT_EQ(data.set.names, std::vector<std::string>{"a.001"});
        EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")), c.names);
    }
}

TEST_F(LoadingTest, BrowseOfOneFileOrNoneSaysWhyAndOpensNothing) {
    // An empty folder: said so, naming the folder.
    OpenFolders();
    // With no files at all, Browse explains itself in one message that names the folder.
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        QStringLiteral("Browse shows two to six files side by side, and ")))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains(source.path()))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(QStringLiteral(" holds no files.")));

    // One file: named, and selected for Show.
    WriteCurves(1);
    OpenFolders();
    dialogs.shown.clear();
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString text = dialogs.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Browse shows two to six files side by side, and f00.001 is the only file in ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(source.path()));
    EXPECT_TRUE(text.endsWith(QStringLiteral(". Press Show to see its full curve.")))
        << text.toStdString();
    EXPECT_FALSE(hub->Browse()->isVisible());
    EXPECT_FALSE(hub->Graph()->isVisible());
    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")), QStringList{"f00.001"});
    // Show draws the one file's full curve whatever the trace choice, which Browse leaves alone.
    EXPECT_FALSE(Find<QRadioButton>(mainWindow, "optFull")->isChecked());
}

// Overlay with nothing selected is refused before anything is read.
TEST_F(LoadingTest, OverlayOfNothingShowsTheMessage) {
    OpenFolders();
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please select the files to overlay first");
    EXPECT_FALSE(hub->Graph()->isVisible());
}

TEST_F(LoadingTest, OverlayErrorsShowTheMessage) {
    struct Case {
        const char* name;
        bool truncated;
        const char* detailHas;
    };
    // A set of files that are not force curves only is refused, naming them.
    for (const Case& c :
         {Case{"bad.001", true, "bad.001"},
          Case{"pic.001", false, "None of the selected files is a force curve:\npic.001"}}) {
        // The folder is emptied and remade for each case, so the previous case's file is not
        // listed with the new one.
        QDir(source.path()).removeRecursively();
        QDir().mkpath(source.path());
        if (c.truncated)
            WriteTruncated(c.name);
        else
            WriteImage(c.name);
        OpenFolders();
        dialogs.shown.clear();
        SelectNames({c.name});
        Find<QAction>(mainWindow, "mnuOverlay")->trigger();

        // Either a truncated curve or a folder with only non-curves gives the conversion-error
        // message; the detail names the file, and for non-curves it lists them after a fixed
        // sentence.
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.shown[0].text,
                  "Sorry, a file conversion error has occurred. Please check file format");
        EXPECT_TRUE(dialogs.shown[0].detail.contains(c.detailHas)) << c.name;
        EXPECT_FALSE(hub->Graph()->isVisible()) << c.name;
    }
}

TEST_F(LoadingTest, ReadingSlowFilesKeepsTheWindowsResponsive) {
    WriteSlowCurves(6);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    // Ticks counted while the overlay is not drawn yet: the event loop ran during the load.
    int ticksDuringLoad = 0;
    // A 1 ms timer can fire only if events are processed while trigger() is running, so any tick
    // counted before the graph appears proves that the load let the event loop run.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (hub->Graph()->isVisible()) return;
        ++ticksDuringLoad;
    });
    ticker.start(1);
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ticker.stop();

    EXPECT_GT(ticksDuringLoad, 0);
    EXPECT_TRUE(dialogs.shown.empty())
        << dialogs.Texts().join('|').toStdString()
        << (dialogs.shown.empty() ? std::string() : dialogs.shown[0].detail.toStdString());
    EXPECT_TRUE(hub->Graph()->isVisible());
    EXPECT_EQ(data.store.CurveCount, 6);
    // The progress dialog must be gone once the load ends, not merely hidden.
    EXPECT_EQ(mainWindow->findChild<QProgressDialog*>("dlgLoadProgress"), nullptr)
        << "the progress dialog goes with the load";
}

// A listed file swapped for a FIFO afterwards is refused, naming it and what it is, by the
// full curve, the overlay and the browse page alike: nothing waits for a writer.
TEST_F(LoadingTest, AFifoInPlaceOfAListedFileIsRefusedWithoutWaiting) {
    // Each case rewrites fifo.001 as a real curve before listing the folder, so the name is
    // listed, then replaces it with a FIFO that offers a whole curve's bytes.
    WriteCurve("a.001");
    struct Case {
        const char* command;
        QStringList chosen;
        QString message;
    };
    const QString loadError =
        QStringLiteral("Sorry, a file conversion error has occurred. Please check file format");
    const Case cases[] = {
        {"full curve", {"fifo.001"}, loadError},
        {"overlay", {"a.001", "fifo.001"}, loadError},
        {"browse", {"a.001", "fifo.001"}, QStringLiteral("Error browsing files")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        dialogs.shown.clear();
        WriteCurve("fifo.001");
        OpenFolders();
        SelectNames(c.chosen);
        // Someone puts a FIFO there once the folder is listed; it offers a whole curve.
        WriteCurve("whole.001");
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(SourcePath("whole.001"), bytes));
        // The FIFO lives until the end of this loop pass, so each case makes a new one.
        const testing::FifoInPlace fifo(SourcePath("fifo.001"), bytes);
        ASSERT_TRUE(fifo.Made());
        // ShowChosen serves both the full curve and the browse case; with two files chosen it
        // reaches the browse page, as that case's message shows.
        if (std::string_view(c.command) == "overlay")
            Find<QAction>(mainWindow, "mnuOverlay")->trigger();
        else
            ShowChosen();
        ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.Texts().join('|').toStdString();
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(
            dialogs.shown[0].detail.toStdString(),
            SourcePath("fifo.001") + ": the file cannot be read (a FIFO, not a regular file)");
        EXPECT_FALSE(hub->Graph()->isVisible());
        // Hides the browse window in case a case opened it, so the next case starts clean.
        hub->Browse()->hide();
    }
}

// Six quick files f00 to f05 are followed in the listing by six slow ones, so the page after the
// first lies wholly among the slow files.
TEST_F(LoadingTest, ACancelledLoadChangesNothing) {
    const QStringList quick = WriteCurves(6);
    WriteSlowCurves(6);
    OpenFolders();
    SelectNames({quick[1]});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    hub->Graph()->hide();
    SelectNames({quick[0]});
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    ASSERT_TRUE(hub->Browse()->isVisible());
    QStringList titles;
    for (int k = 0; k < 6; ++k) titles << Title(k);
    const std::vector<std::string> page = hub->Browse()->Page().Names();
    const std::string row1 = data.store.CurveTable.Cell(1, 0);
    const int curves = data.store.CurveCount;

    // Cancel as soon as the progress dialog exists, over whichever window loads.
    QTimer canceller;
    // The dialog is searched under both windows because whichever window loads owns it, and the
    // timer fires as soon as the event loop runs during the load.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* w : {static_cast<QWidget*>(hub->Browse()), static_cast<QWidget*>(mainWindow)})
            if (auto* progress = w->findChild<QProgressDialog*>("dlgLoadProgress"))
                progress->cancel();
    });
    canceller.start(0);
    hub->Browse()->NextPage();
    // A cancelled NextPage leaves the first page, with its names and titles, exactly as before.
    EXPECT_EQ(hub->Browse()->PageFirst(), 0);
    EXPECT_EQ(hub->Browse()->Page().Names(), page);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Title(k), titles[k]) << k;

    // An overlay of all twelve files is also cancelled: the graph stays hidden, the store keeps
    // the earlier single curve, and no message appears.
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    canceller.stop();
    EXPECT_FALSE(hub->Graph()->isVisible());
    EXPECT_EQ(data.store.CurveCount, curves);
    EXPECT_EQ(data.store.CurveTable.Cell(1, 0), row1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
}

}  // namespace
}  // namespace kaldex
