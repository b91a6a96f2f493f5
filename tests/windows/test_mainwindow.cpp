// The main window: start-up state, captions and menus, option coupling, the lists, hints and
// the conversion command.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTest>
#include <algorithm>

#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "browse/selectedfileswindow.h"
#include "core/atomicfile.h"
#include "core/numtext.h"
#include "graph/compositegraph.h"
#include "subtraction/curvelistingdialog.h"
#include "tests/core/otheruser.h"

namespace kaldex {
namespace {

using MainWindowTest = AppFixture;

// Reads a whole file and returns its lines. A failed read is recorded with EXPECT and the path,
// not ASSERT, because gtest's fatal assertions can only be used in functions returning void; the
// caller's size check then stops the test.
std::vector<std::string> FileLines(const QString& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path.toStdString(), text)) << path.toStdString();
    return SplitLines(text);
}

// Pins the window's start-up state in one place: the window, the shared data, the graph's state,
// the comment labels and the hidden secondary windows must all agree before any user action.
TEST_F(MainWindowTest, StartsWithItsDefaults) {
    EXPECT_EQ(mainWindow->windowTitle(), "KALDEX - Force Curve Conversion ");
    // The main window carries no close, maximize or minimize buttons, so each hint flag must be
    // absent.
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(Find<QLineEdit>(mainWindow, "txtConvFileName")->text(), "KALDEX.dat");
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "optRetract")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "CurveMinimaOn")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "CurveMinimaOn")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(mainWindow, "cmdShowFull")->isEnabled());
    // Find with an index looks up a numbered member: index 0 is "mnuOption0", the CSV item, which
    // agrees with data.ConvertAsCsv being true, and index 1 is the Tab item.
    EXPECT_TRUE(Find<QAction>(mainWindow, "mnuOption", 0)->isChecked());
    EXPECT_FALSE(Find<QAction>(mainWindow, "mnuOption", 1)->isChecked());
    EXPECT_EQ(Find<QListWidget>(mainWindow, "lstSelectedFiles")->count(), 0);
    EXPECT_EQ(Find<QListWidget>(mainWindow, "File1")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    // Both sides start in the home folder; comparing as QDir rather than as strings avoids failing
    // on a different spelling of the same path.
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir::home());
    EXPECT_EQ(QDir(mainWindow->DestinationFolder()), QDir::home());

    // The window's defaults are mirrored in the shared data: CSV output, an empty selection, and a
    // graph that starts with pull-off on, slope off and not integrating.
    EXPECT_TRUE(data.ConvertAsCsv);
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(data.selected.Count(), 0);
    EXPECT_FALSE(hub->Graph()->State().mode.Integrating());
    EXPECT_TRUE(hub->Graph()->State().flags.PullOffOption);
    EXPECT_FALSE(hub->Graph()->State().flags.SlopeOption);
    // The graph and browse labels both show the same short form of the stored curve comments.
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), "24/3/7");
    EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblBrowseComments")->text(), "24/3/7");
    // None of the secondary windows may be open at start; the object name in the message
    // identifies which one is.
    for (QWidget* other : std::initializer_list<QWidget*>{
             hub->Graph(), hub->Comment(), hub->ForceConstant(), hub->Browse(), hub->Listing(),
             hub->SelectedFiles(), hub->CurveListing()})
        EXPECT_FALSE(other->isVisible()) << other->objectName().toStdString();
}

// Each pair is an object name and its expected caption.
TEST_F(MainWindowTest, ControlsCarryTheirCaptions) {
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"Label1", "Source "},
        {"Label2", "Destination "},
        {"Label3", "Destination Filename"},
        {"Label4", "Selected Files"},
        {"Frame1", "Register Curve Minima"},
        {"CurveMinimaOn", "Enabled"},
        {"CurveMinimaOff", "Disabled"},
        {"Frame2", "Overlay Graph"},
        {"optRetract", "Retraction"},
        {"optExtend", "Extension"},
        {"optFull", "Full"},
        {"cmdShowFull", "Show"},
    };
    // The ASSERT stops the test on a missing control instead of dereferencing null on the next
    // line.
    for (const auto& [name, caption] : captions) {
        const auto* control = mainWindow->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        // Group boxes keep their caption in "title" and every other control in "text"; reading
        // "text" from a group box would give an empty string and a false failure.
        const char* property = qobject_cast<const QGroupBox*>(control) ? "title" : "text";
        EXPECT_EQ(control->property(property).toString(), caption) << name;
    }
    // These controls have no fixed caption, so only their presence is checked.
    for (const char* name : {"Drive1", "Dir1", "File1", "Drive2", "Dir2", "File2",
                             "lstSelectedFiles", "txtConvFileName", "lblHelp"})
        EXPECT_NE(mainWindow->findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
    // A default-constructed QKeySequence means no shortcut, so equality also proves that an item
    // has none.
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const std::vector<Item> items = {
        {"mnuExit", "E&xit", QKeySequence("Ctrl+X")},
        {"mnuBrowse", "&Browse", QKeySequence("Ctrl+B")},
        {"mnuOverlay", "&Overlay", QKeySequence("Ctrl+O")},
        {"mnuOption0", "CSV (comma-delimited)", {}},
        {"mnuOption1", "Tab (tab-delimited)", {}},
        {"mnuProcess", "Process", {}},
        {"mnuFitSelected", "Fit &Selected", {}},
        {"mnuFitFolder", "Fit &Folder", {}},
        {"mnuInfo", "&About", {}},
        {"mnuUsing", "&Using KALDEX", {}},
        {"mnuFitHelp", "&Fitting Contact Models", {}},
        {"mnuAbout", "&Version", {}},
    };
    for (const Item& item : items) {
        const auto* action = mainWindow->findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    // Checks the top-level menus in bar order; the Options submenu is not a top-level action, so
    // it is checked by its own title.
    QStringList titles;
    for (QAction* top : mainWindow->menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Display Force Curves", "&Convert", "F&it", "&Help"}));
    EXPECT_EQ(Find<QMenu>(mainWindow, "mnuOptions")->title(), "Options");
}

// Each case replays clicks on the trace options and checks the result. Show is enabled only when
// Full was the last click. Extension disables "Enabled" registration and checks "Disabled";
// Retraction enables it again, but "Disabled" stays checked. For example, "ER" ends with Show off,
// "Enabled" available and "Disabled" still checked.
TEST_F(MainWindowTest, TraceOptionsCoupleShowAndRegistration) {
    struct Case {
        // Each letter is one click: R is Retraction, E is Extension, F is Full.
        const char* clicks;  // R, E, F in order
        bool showEnabled;
        bool minimaOnEnabled;
        bool minimaOffChecked;
    };
    const std::vector<Case> cases = {
        {"E", false, false, true},  {"ER", false, true, true},  {"EF", true, false, true},
        {"F", true, true, false},   {"FR", false, true, false}, {"FE", false, false, true},
        {"EFR", false, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh hub so the options are back at their defaults. The old hub
        // is destroyed before the new one is made, and mainWindow is re-pointed because the old
        // pointer dies with it.
        hub.reset();
        hub = std::make_unique<WindowHub>(data, dialogs);
        mainWindow = hub->Main();
        // Walks the click string up to its terminating NUL.
        for (const char* k = c.clicks; *k; ++k) {
            // Any letter other than R or E falls through to Full.
            QRadioButton* option = *k == 'R'
                                       ? Find<QRadioButton>(mainWindow, "optRetract")
                                       : (*k == 'E' ? Find<QRadioButton>(mainWindow, "optExtend")
                                                    : Find<QRadioButton>(mainWindow, "optFull"));
            option->click();
        }
        EXPECT_EQ(Find<QPushButton>(mainWindow, "cmdShowFull")->isEnabled(), c.showEnabled)
            << c.clicks;
        EXPECT_EQ(Find<QRadioButton>(mainWindow, "CurveMinimaOn")->isEnabled(), c.minimaOnEnabled)
            << c.clicks;
        EXPECT_EQ(Find<QRadioButton>(mainWindow, "CurveMinimaOff")->isChecked(), c.minimaOffChecked)
            << c.clicks;
    }
}

// The format items behave as a pair with exactly one checked. Triggering the checked item again
// changes nothing: a repeat of Tab keeps Tab checked and CSV off instead of toggling Tab away.
TEST_F(MainWindowTest, FormatItemsChooseTheDelimiterAndIgnoreARepeat) {
    Find<QAction>(mainWindow, "mnuOption", 0)->trigger();
    EXPECT_TRUE(data.ConvertAsCsv);
    EXPECT_TRUE(Find<QAction>(mainWindow, "mnuOption", 0)->isChecked());
    EXPECT_FALSE(Find<QAction>(mainWindow, "mnuOption", 1)->isChecked());

    Find<QAction>(mainWindow, "mnuOption", 1)->trigger();
    EXPECT_FALSE(data.ConvertAsCsv);
    EXPECT_FALSE(Find<QAction>(mainWindow, "mnuOption", 0)->isChecked());
    EXPECT_TRUE(Find<QAction>(mainWindow, "mnuOption", 1)->isChecked());

    Find<QAction>(mainWindow, "mnuOption", 1)->trigger();
    EXPECT_FALSE(data.ConvertAsCsv);
    EXPECT_TRUE(Find<QAction>(mainWindow, "mnuOption", 1)->isChecked());
    EXPECT_FALSE(Find<QAction>(mainWindow, "mnuOption", 0)->isChecked());
}

TEST_F(MainWindowTest, StatusLineShowsTheHintOfTheControlUnderThePointer) {
    // Each control paired with the hint expected in lblHelp while the pointer is over it.
    const std::vector<std::pair<QWidget*, QString>> hints = {
        {Find<QListWidget>(mainWindow, "lstSelectedFiles"), "List of selected files "},
        {Find<QRadioButton>(mainWindow, "optFull"), "View entire force curve"},
        {Find<QRadioButton>(mainWindow, "optExtend"), "View extension traces only"},
        {Find<QRadioButton>(mainWindow, "optRetract"), "View retraction traces only"},
        {Find<QLineEdit>(mainWindow, "txtConvFileName"),
         "Filename for converted force curve data "},
        {Find<QRadioButton>(mainWindow, "CurveMinimaOn"),
         "Use this option to overlay force curves with minima registration"},
        {Find<QRadioButton>(mainWindow, "CurveMinimaOff"),
         "Use this option to overlay force curves without minima registration"},
    };
    mainWindow->show();
    for (const auto& [control, hint] : hints) {
        // A synthetic enter event sent straight to the control stands in for moving the real
        // pointer; its local, scene and global positions coincide.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(Find<QLabel>(mainWindow, "lblHelp")->text(), hint)
            << control->objectName().toStdString();
        // Leave must clear the hint, so each control's hint is checked starting from an empty
        // label.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        EXPECT_EQ(Find<QLabel>(mainWindow, "lblHelp")->text(), "")
            << control->objectName().toStdString();
    }
    // cmdShowFull starts disabled, and Full is the option that enables it (see the trace-option
    // cases), so Full is clicked before its hint is checked; only a non-empty hint is required.
    Find<QRadioButton>(mainWindow, "optFull")->click();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(Find<QPushButton>(mainWindow, "cmdShowFull"), &enter);
    EXPECT_FALSE(Find<QLabel>(mainWindow, "lblHelp")->text().isEmpty());
}

// The cursor is placed inside the name first, so a double click that selected only a word, which
// could stop at the dot, would fail: the whole of "results.dat" from position 0 must be selected.
TEST_F(MainWindowTest, DoubleClickSelectsTheWholeFileName) {
    mainWindow->show();
    Find<QLineEdit>(mainWindow, "txtConvFileName")->setText("results.dat");
    Find<QLineEdit>(mainWindow, "txtConvFileName")->setCursorPosition(3);
    QTest::mouseDClick(Find<QLineEdit>(mainWindow, "txtConvFileName"), Qt::LeftButton, {},
                       QPoint(5, 5));
    EXPECT_EQ(Find<QLineEdit>(mainWindow, "txtConvFileName")->selectionStart(), 0);
    EXPECT_EQ(Find<QLineEdit>(mainWindow, "txtConvFileName")->selectedText(), "results.dat");
}

// Names in mixed case check the sort order: "a.002", "b.001", "C.003" and "Alpha" before "beta"
// show a case-insensitive order, where a plain code-point sort would put "C.003" and "Alpha"
// first.
TEST_F(MainWindowTest, FolderListShowsAncestorsAndSubfoldersAndFilesByName) {
    QDir root(source.path());
    ASSERT_TRUE(root.mkdir("beta"));
    ASSERT_TRUE(root.mkdir("Alpha"));
    for (const QString& name : QStringList({"b.001", "C.003", "a.002"})) WriteCurve(name);
    OpenFolders();

    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")),
              QStringList({"a.002", "b.001", "C.003"}));
    // The folder rows are ancestors, then the current folder, then its subfolders; the last three
    // rows are the current folder and its two subfolders, trimmed because rows are indented.
    const QStringList folders = Rows(Find<QListWidget>(mainWindow, "Dir1"));
    ASSERT_GE(folders.size(), 3);
    EXPECT_EQ(folders.at(folders.size() - 3).trimmed(), root.dirName());
    EXPECT_EQ(folders.at(folders.size() - 2).trimmed(), "Alpha");
    EXPECT_EQ(folders.at(folders.size() - 1).trimmed(), "beta");
    // Subfolders sit one step deeper than the current folder, which is the selected row.
    EXPECT_GT(folders.last().indexOf('b'), folders.at(folders.size() - 3).indexOf(root.dirName()));
    // The current folder is the selected row: with three rows at the end, it is the third from
    // last.
    EXPECT_EQ(Find<QListWidget>(mainWindow, "Dir1")->currentRow(), folders.size() - 3);
    // The drive box selects the volume root that holds the source folder.
    EXPECT_EQ(Find<QComboBox>(mainWindow, "Drive1")->currentData().toString(),
              QStorageInfo(source.path()).rootPath());

    // Entering a subfolder lists its files; its parent is now an ancestor row.
    QDir alpha(root.filePath("Alpha"));
    // The temporary QFile creates an empty "inner.001" and closes it at the end of the statement,
    // so Alpha then has exactly one file.
    QFile(alpha.filePath("inner.001")).open(QIODevice::WriteOnly);
    // Emitting itemActivated on the Alpha row (second from last) acts as the user opening that
    // folder.
    emit Find<QListWidget>(mainWindow, "Dir1")
        ->itemActivated(Find<QListWidget>(mainWindow, "Dir1")->item(folders.size() - 2));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), alpha);
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")), QStringList({"inner.001"}));
    // Alpha has no subfolders, so once entered it is the last row.
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "Dir1")).last().trimmed(), "Alpha");
    // The destination side is its own.
    EXPECT_EQ(QDir(mainWindow->DestinationFolder()), QDir(destination.path()));
}

// A failed change of folder or drive must leave everything as it was, without a message box.
TEST_F(MainWindowTest, UnreadableFolderOrDriveKeepsThePreviousFolder) {
    WriteCurve("a.001");
    OpenFolders();
    // SetSourceFolder reports failure by returning false for a folder that does not exist.
    EXPECT_FALSE(mainWindow->SetSourceFolder(QDir(source.path()).filePath("missing")));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")), QStringList({"a.001"}));

    // A drive entry whose root does not exist; choosing it must be undone, with the box going back
    // to the drive of the current folder.
    Find<QComboBox>(mainWindow, "Drive1")
        ->addItem("Z:", QDir(source.path()).filePath("no-such-drive"));
    Find<QComboBox>(mainWindow, "Drive1")
        ->setCurrentIndex(Find<QComboBox>(mainWindow, "Drive1")->count() - 1);
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")), QStringList({"a.001"}));
    EXPECT_EQ(Find<QComboBox>(mainWindow, "Drive1")->currentData().toString(),
              QStorageInfo(source.path()).rootPath());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A second entry with the same root is added so choosing it is a real change of index; the source
// then moves to the drive root while the destination stays where it was.
TEST_F(MainWindowTest, DriveChangeShowsTheDriveRoot) {
    OpenFolders();
    const QString root = QStorageInfo(source.path()).rootPath();
    Find<QComboBox>(mainWindow, "Drive1")->addItem("again", root);
    Find<QComboBox>(mainWindow, "Drive1")
        ->setCurrentIndex(Find<QComboBox>(mainWindow, "Drive1")->count() - 1);
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(root));
    EXPECT_EQ(QDir(mainWindow->DestinationFolder()), QDir(destination.path()));
}

// ---- Conversion ----

class ConvertTest : public AppFixture {
  protected:
    // The default output name in the destination folder, matching the initial txtConvFileName
    // text.
    QString Output() const { return QDir(destination.path()).filePath("KALDEX.dat"); }
};

// Converts two of three curves without registration. The output is three header lines, one line
// per file name, a column header, then one row per point: 3 + 2 + 1 + 128 = 134 lines.
TEST_F(ConvertTest, WritesTheSelectedCurvesSideBySide) {
    WriteCurve("one.001", 128, 1);
    WriteCurve("two.001", 128, 2);
    WriteCurve("three.001", 128, 3);
    OpenFolders();
    SelectNames({"one.001", "two.001"});
    Find<QRadioButton>(mainWindow, "CurveMinimaOff")->click();
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_EQ(lines.size(), 3u + 2u + 1u + 128u);
    EXPECT_EQ(lines[0], "24/3/07");
    EXPECT_EQ(lines[1], "Converted Files");
    EXPECT_EQ(lines[2], mainWindow->SourceFolder().toStdString());
    EXPECT_EQ(lines[3], "one.001");
    EXPECT_EQ(lines[4], "two.001");
    // Each file adds a Piezo, Retract and Extend column numbered by its position, and every field,
    // including the last, ends with the delimiter.
    EXPECT_EQ(lines[5], "Piezo1,Retract1,Extend1,Piezo2,Retract2,Extend2,");
    // Row 1 of each file, without registration: its first piezo step and deflections.
    const QStringList row1 = QString::fromStdString(lines[6]).split(',');
    // Row 1 must hold each file's first samples as read directly, formatted by GeneralText; file
    // k's fields are at 3k, 3k+1 and 3k+2.
    for (int file = 0; file < 2; ++file) {
        const ReadResult read =
            ReadForceFile(SourcePath(file == 0 ? "one.001" : "two.001"), ReadOptions{});
        ASSERT_EQ(read.status, ReadStatus::Read);
        EXPECT_EQ(row1[3 * file].toStdString(), GeneralText(read.curve.positions[0]));
        EXPECT_EQ(row1[3 * file + 1].toStdString(), GeneralText(read.curve.retract[0]));
        EXPECT_EQ(row1[3 * file + 2].toStdString(), GeneralText(read.curve.extend[0]));
    }
    // Two files with three fields each, all ended by a comma, give exactly 6 commas on every data
    // row and a comma as the last character.
    for (std::size_t i = 6; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 6) << i;
        EXPECT_EQ(lines[i].back(), ',') << i;
    }
    // After the conversion, the selected-files list holds the converted names, the destination
    // list is read again so it shows the new output, and the store counts two curves.
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")),
              QStringList({"one.001", "two.001"}));
    EXPECT_TRUE(Rows(Find<QListWidget>(mainWindow, "File2")).contains("KALDEX.dat"));
    EXPECT_EQ(data.store.CurveCount, 2);
}

// One file in Tab format: 3 + 1 + 1 + 128 = 133 lines, with a tab ending each header and data
// field and no comma left anywhere.
TEST_F(ConvertTest, TabFormatEndsEveryFieldWithATab) {
    WriteCurve("one.001", 128);
    OpenFolders();
    SelectNames({"one.001"});
    Find<QAction>(mainWindow, "mnuOption", 1)->trigger();
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_EQ(lines.size(), 3u + 1u + 1u + 128u);
    EXPECT_EQ(lines[4], "Piezo1\tRetract1\tExtend1\t");
    EXPECT_EQ(std::count(lines[5].begin(), lines[5].end(), '\t'), 3);
    EXPECT_EQ(lines[5].find(','), std::string::npos);
    // Registration is on at start: the retraction's lowest row sits at piezo position 0.
    EXPECT_EQ(std::count_if(lines.begin() + 5, lines.end(),
                            [](const std::string& line) { return line.rfind("0\t", 0) == 0; }),
              1);
}

// Selecting six files is over the limit of five: the refusal comes before anything else, so the
// selected list stays empty and no output appears.
TEST_F(ConvertTest, MoreThanFiveFilesAreRefused) {
    for (int i = 0; i < 6; ++i) WriteCurve(QString("c%1.001").arg(i), 128, i);
    OpenFolders();
    Find<QListWidget>(mainWindow, "File1")->selectAll();
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    EXPECT_EQ(dialogs.Texts(), QStringList({"Only select 5 files to convert at a time"}));
    EXPECT_EQ(Find<QListWidget>(mainWindow, "lstSelectedFiles")->count(), 0);
    EXPECT_FALSE(QFile::exists(Output()));
}

// With nothing selected, Process shows nothing and writes nothing.
TEST_F(ConvertTest, NothingSelectedDoesNothing) {
    WriteCurve("one.001");
    OpenFolders();
    Find<QAction>(mainWindow, "mnuProcess")->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(Output()));
}

// The answers queue feeds the overwrite question. A "no" leaves the old file as it was, and its
// single expected line shows the line split drops the CR LF; a "yes" then replaces it with a
// conversion.
TEST_F(ConvertTest, AnExistingFileIsReplacedOnlyOnYes) {
    WriteCurve("one.001");
    OpenFolders();
    {
        QFile old(Output());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    SelectNames({"one.001"});
    dialogs.answers = {false};
    Find<QAction>(mainWindow, "mnuProcess")->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList({"File exists - Overwrite?"}));
    EXPECT_EQ(FileLines(Output()), std::vector<std::string>({"old contents"}));

    dialogs.answers = {true};
    Find<QAction>(mainWindow, "mnuProcess")->trigger();
    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Converted Files");
}

// An image among the selected files is named in one message and skipped, while the curve is still
// converted; the output then lists only "a.001" and one column triple.
TEST_F(ConvertTest, ImageFilesAreNamedAndLeftOut) {
    WriteCurve("a.001");
    WriteImage("b.002");
    OpenFolders();
    SelectNames({"a.001", "b.002"});
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    EXPECT_EQ(
        dialogs.Texts(),
        QStringList({"The following file is an image file and cannot be converted: \n\rb.002"}));
    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[3], "a.001");
    EXPECT_EQ(lines[4], "Piezo1,Retract1,Extend1,");
}

// When every selected file is an image, the one message is shown and no output file is created.
TEST_F(ConvertTest, OnlyImageFilesWriteNothing) {
    WriteImage("b.002");
    OpenFolders();
    SelectNames({"b.002"});
    Find<QAction>(mainWindow, "mnuProcess")->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(Output()));
}

// A truncated file stops the whole conversion: one message whose detail names the file, and no
// output even though "a.001" alone was readable.
TEST_F(ConvertTest, ReadErrorShowsTheMessageWithTheReason) {
    WriteCurve("a.001");
    WriteTruncated("b.001");
    OpenFolders();
    SelectNames({"a.001", "b.001"});
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sorry - Conversion error - check file format");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("b.001")) << dialogs.shown[0].detail.toStdString();
    EXPECT_FALSE(QFile::exists(Output()));
}

// A name with a missing subfolder makes the save fail; the message names the file, and the
// subfolder is not created along the way.
TEST_F(ConvertTest, WriteFailureShowsTheMessageWithTheReason) {
    WriteCurve("a.001");
    OpenFolders();
    SelectNames({"a.001"});
    Find<QLineEdit>(mainWindow, "txtConvFileName")->setText("no-such-folder/out.dat");
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sorry - Error saving file");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("out.dat"));
    EXPECT_FALSE(QDir(destination.path()).exists("no-such-folder"));
}

// The destination is a shared folder (sticky, world-writable) where another user left the
// output's name as a link to the user's own file: that file is not replaced, and the message
// names the link.
TEST_F(ConvertTest, AnotherUsersLinkInASharedDestinationIsNotFollowed) {
    // lchown to another user needs root, so the test is skipped for other users.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    WriteCurve("a.001");
    const std::string victim = SourcePath("private.txt");
    ASSERT_TRUE(WriteFileAtomically(victim, "the user's own"));
    ASSERT_EQ(::chmod(QFile::encodeName(destination.path()).constData(), 01777), 0);
    const std::string link = QFile::encodeName(Output()).toStdString();
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself, leaving its target's owner as it was.
    ASSERT_EQ(::lchown(link.c_str(), testing::kOtherUser, testing::kOtherUser), 0);
    OpenFolders();
    SelectNames({"a.001"});
    // Answering yes to the overwrite question means the refusal can only come from the check on
    // the link.
    dialogs.answers = {true};
    Find<QAction>(mainWindow, "mnuProcess")->trigger();

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Sorry - Error saving file");
    EXPECT_TRUE(dialogs.shown.back().detail.contains(QStringLiteral("the symbolic link ") +
                                                     Output() + " is another user's"))
        << dialogs.shown.back().detail.toStdString();
    std::string after;
    ASSERT_TRUE(ReadWholeFile(victim, after));
    EXPECT_EQ(after, "the user's own");
}

// Output names that lead to a selected input are refused. Source and destination are the same
// folder; the cases name an input directly or through a symbolic link made by QFile::link, and the
// message must name the input the link leads to, here "two.001".
TEST_F(ConvertTest, AnOutputThatIsAnInputIsRefused) {
    WriteCurve("one.001", 128, 1);
    WriteCurve("two.001", 128, 2);
    ASSERT_TRUE(QFile::link(QString::fromStdString(SourcePath("two.001")),
                            QString::fromStdString(SourcePath("link.001"))));
    ASSERT_TRUE(mainWindow->SetSourceFolder(source.path()));
    ASSERT_TRUE(mainWindow->SetDestinationFolder(source.path()));
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"one.001", "one.001"}, {"two.001", "two.001"}, {"link.001", "two.001"}};
    for (const auto& [output, input] : cases) {
        SCOPED_TRACE(output);
        std::string before;
        ASSERT_TRUE(ReadWholeFile(SourcePath("two.001"), before));
        // Cleared for each case, so the comparison below sees only this case's messages.
        dialogs.shown.clear();
        Find<QLineEdit>(mainWindow, "txtConvFileName")->setText(output);
        SelectNames({"one.001", "two.001"});
        Find<QAction>(mainWindow, "mnuProcess")->trigger();
        // Exactly one message: the refusal must come before any overwrite question.
        ASSERT_EQ(dialogs.Texts(),
                  QStringList{"Sorry - The destination file is one of the files being converted"})
            << "no question whether to overwrite";
        EXPECT_TRUE(dialogs.shown[0].detail.endsWith(QStringLiteral("the selected file ") + input +
                                                     ". Choose another destination file name."))
            << dialogs.shown[0].detail.toStdString();
        // The refused run must leave both inputs intact: "two.001" byte for byte and "one.001"
        // still readable as a force file.
        std::string after;
        ASSERT_TRUE(ReadWholeFile(SourcePath("two.001"), after));
        EXPECT_EQ(after, before);
        EXPECT_EQ(ReadForceFile(SourcePath("one.001"), ReadOptions{}).status, ReadStatus::Read);
    }
}

// Show and Process read the source folder again instead of trusting the list. After the list is
// filled, "c.001" is deleted and "d.001" is added; Show must drop the first, add the second and
// keep the selection by name.
TEST_F(ConvertTest, ShowAndProcessReadTheSourceFolderAgain) {
    for (const char* name : {"a.001", "b.001", "c.001"}) WriteCurve(name);
    ASSERT_TRUE(mainWindow->SetSourceFolder(source.path()));
    ASSERT_TRUE(mainWindow->SetDestinationFolder(source.path()));
    QListWidget* files = Find<QListWidget>(mainWindow, "File1");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(SourcePath("c.001"))));
    WriteCurve("d.001");
    SelectNames({"a.001", "b.001"});
    ShowChosen();
    EXPECT_EQ(Rows(files), (QStringList{"a.001", "b.001", "d.001"}));
    EXPECT_EQ(SelectedRows(files), (QStringList{"a.001", "b.001"})) << "kept by name";
    EXPECT_EQ(data.source.files, (std::vector<std::string>{"a.001", "b.001", "d.001"}));
    // The browse window opened by Show is hidden before the conversion.
    hub->Browse()->hide();

    // A conversion written into the source folder appears in both lists.
    WriteCurve("0.001");
    Find<QLineEdit>(mainWindow, "txtConvFileName")->setText("out.dat");
    SelectNames({"b.001"});
    // The output goes to the source folder, so after Process the file list holds both the new
    // curve "0.001" and "out.dat" in sorted order, and "b.001" is still selected.
    Find<QAction>(mainWindow, "mnuProcess")->trigger();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(Rows(files), (QStringList{"0.001", "a.001", "b.001", "d.001", "out.dat"}));
    EXPECT_EQ(SelectedRows(files), QStringList{"b.001"});
    EXPECT_TRUE(Rows(Find<QListWidget>(mainWindow, "File2")).contains("out.dat"));
}

}  // namespace
}  // namespace kaldex
