// The main window: start-up state, captions and menus, option coupling, the lists, hints and
// the conversion command.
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

#include "app/form3.h"
#include "app/form4.h"
#include "appfixture.h"
#include "browse/form10.h"
#include "browse/form5.h"
#include "browse/form9.h"
#include "core/atomicfile.h"
#include "core/numtext.h"
#include "graph/form14.h"
#include "graph/form2.h"

namespace kaldex {
namespace {

using Form1Test = AppFixture;

// Reads the whole file and splits it into lines. A failed read is recorded as a non-fatal failure
// naming the path, but the function still returns, so the caller's own size assertion then stops
// the test.
std::vector<std::string> FileLines(const QString& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path.toStdString(), text)) << path.toStdString();
    return SplitLines(text);
}

// Checks the main window and the shared data as they are right after the fixture creates the
// windows. No other window may be visible at that point.
TEST_F(Form1Test, StartsWithItsDefaults) {
    EXPECT_EQ(form1->windowTitle(), "KALDEX - Force Curve Conversion ");
    // Each title-bar button flag is tested on its own, so any of the three coming back fails with
    // its own message.
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form1->txtConvFileName->text(), "KALDEX.dat");
    EXPECT_TRUE(form1->optRetract->isChecked());
    EXPECT_TRUE(form1->CurveMinimaOn->isChecked());
    EXPECT_TRUE(form1->CurveMinimaOn->isEnabled());
    EXPECT_FALSE(form1->cmdShowFull->isEnabled());
    EXPECT_TRUE(form1->mnuOption[0]->isChecked());
    EXPECT_FALSE(form1->mnuOption[1]->isChecked());
    EXPECT_EQ(form1->lstSelectedFiles->count(), 0);
    EXPECT_EQ(form1->File1->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Compared as QDir rather than as strings, so that a trailing separator or a different
    // spelling of the same folder does not fail the check.
    EXPECT_EQ(QDir(form1->SourceFolder()), QDir::home());
    EXPECT_EQ(QDir(form1->DestinationFolder()), QDir::home());

    EXPECT_TRUE(data.ConvertAsCsv);
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(data.browse.SelectedCount, 0);
    EXPECT_FALSE(data.graph.IntegrateMode);
    EXPECT_TRUE(data.graph.PullOffOption);
    EXPECT_FALSE(data.graph.SlopeOption);
    // The graph and browse windows both show the stored curve comment, in a shorter form than the
    // stored text.
    EXPECT_EQ(ctx.form2->lblComments->text(), "24/3/7");
    EXPECT_EQ(ctx.form5->lblBrowseComments->text(), "24/3/7");
    // The object name is streamed into the failure message so a failure says which window was
    // visible.
    for (QWidget* other : std::initializer_list<QWidget*>{
             ctx.form2, ctx.form3, ctx.form4, ctx.form5, ctx.form9, ctx.form10, ctx.form14})
        EXPECT_FALSE(other->isVisible()) << other->objectName().toStdString();
}

// One table covers frames, labels, radio buttons and the Show button by reading each caption
// through Qt properties.
TEST_F(Form1Test, ControlsCarryTheirCaptions) {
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
    for (const auto& [name, caption] : captions) {
        const auto* control = form1->findChild<QWidget*>(name);
        // ASSERT rather than EXPECT, because the property read on the next lines would go through
        // a null pointer.
        ASSERT_NE(control, nullptr) << name;
        // Group boxes keep their caption in the title property and the other widgets keep it in
        // text, so the property name is chosen by the control's type.
        const char* property = qobject_cast<const QGroupBox*>(control) ? "title" : "text";
        EXPECT_EQ(control->property(property).toString(), caption) << name;
    }
    // These controls have no fixed caption, so only their presence under that object name is
    // checked.
    for (const char* name : {"Drive1", "Dir1", "File1", "Drive2", "Dir2", "File2",
                             "lstSelectedFiles", "txtConvFileName", "lblHelp"})
        EXPECT_NE(form1->findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(Form1Test, MenusCarryTheirCaptionsAndShortcuts) {
    struct Item {
        const char* name;
        const char* caption;
        // A default-constructed QKeySequence is empty, so the entries written as {} require the
        // item to have no shortcut at all.
        QKeySequence shortcut;
    };
    const std::vector<Item> items = {
        {"mnuExit", "E&xit", QKeySequence("Ctrl+X")},
        {"mnuBrowse", "&Browse", QKeySequence("Ctrl+B")},
        {"mnuOverlay", "&Overlay", QKeySequence("Ctrl+O")},
        {"mnuOption0", "CSV (comma-delimited)", {}},
        {"mnuOption1", "Tab (tab-delimited)", {}},
        {"mnuProcess", "Process", {}},
        {"mnuInfo", "&About", {}},
        {"mnuUsing", "&Using KALDEX", {}},
        {"mnuAbout", "&Version", {}},
    };
    for (const Item& item : items) {
        const auto* action = form1->findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    QStringList titles;
    // The top-level entries must appear on the menu bar in exactly this order.
    for (QAction* top : form1->menuBar()->actions()) titles << top->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Display Force Curves", "&Convert", "&Help"}));
    EXPECT_EQ(form1->mnuOptions->title(), "Options");
}

// Each case starts from fresh windows, where Retraction is checked and registration is Enabled. It
// then clicks the options in order and checks three states: whether Show is enabled, whether
// Enabled can be chosen, and whether Disabled is checked.
TEST_F(Form1Test, TraceOptionsCoupleShowAndRegistration) {
    struct Case {
        const char* clicks;  // R, E, F in order
        bool showEnabled;
        bool minimaOnEnabled;
        bool minimaOffChecked;
    };
    // Tracing the table: "E" forces Disabled on and greys out Enabled. "EF" enables Show and keeps
    // Disabled. "EFR" disables Show again and re-enables Enabled, but Disabled stays checked, so
    // going back to Retraction does not restore the earlier registration choice.
    const std::vector<Case> cases = {
        {"E", false, false, true},  {"ER", false, true, true},  {"EF", true, false, true},
        {"F", true, true, false},   {"FR", false, true, false}, {"FE", false, false, true},
        {"EFR", false, true, true},
    };
    for (const Case& c : cases) {
        // Recreating the windows resets every option. The form1 member must then be re-read from
        // ctx, because the old pointer belonged to the destroyed window.
        DestroyWindows(ctx);
        CreateWindows(ctx);
        form1 = ctx.form1;
        // Walks the click string character by character up to its terminating null.
        for (const char* k = c.clicks; *k; ++k) {
            QRadioButton* option =
                *k == 'R' ? form1->optRetract : (*k == 'E' ? form1->optExtend : form1->optFull);
            option->click();
        }
        EXPECT_EQ(form1->cmdShowFull->isEnabled(), c.showEnabled) << c.clicks;
        EXPECT_EQ(form1->CurveMinimaOn->isEnabled(), c.minimaOnEnabled) << c.clicks;
        EXPECT_EQ(form1->CurveMinimaOff->isChecked(), c.minimaOffChecked) << c.clicks;
    }
}

// The two format items behave as an exclusive pair. Triggering the checked item again neither
// unchecks it nor changes ConvertAsCsv.
TEST_F(Form1Test, FormatItemsChooseTheDelimiterAndIgnoreARepeat) {
    form1->mnuOption[0]->trigger();
    EXPECT_TRUE(data.ConvertAsCsv);
    EXPECT_TRUE(form1->mnuOption[0]->isChecked());
    EXPECT_FALSE(form1->mnuOption[1]->isChecked());

    form1->mnuOption[1]->trigger();
    EXPECT_FALSE(data.ConvertAsCsv);
    EXPECT_FALSE(form1->mnuOption[0]->isChecked());
    EXPECT_TRUE(form1->mnuOption[1]->isChecked());

    form1->mnuOption[1]->trigger();
    EXPECT_FALSE(data.ConvertAsCsv);
    EXPECT_TRUE(form1->mnuOption[1]->isChecked());
    EXPECT_FALSE(form1->mnuOption[0]->isChecked());
}

// Synthetic enter and leave events stand in for the pointer. Each enter must put the control's
// hint in lblHelp, and each leave must empty the label again.
TEST_F(Form1Test, StatusLineShowsTheHintOfTheControlUnderThePointer) {
    const std::vector<std::pair<QWidget*, QString>> hints = {
        {form1->lstSelectedFiles, "List of selected files "},
        {form1->optFull, "View entire force curve"},
        {form1->optExtend, "View extension traces only"},
        {form1->optRetract, "View retraction traces only"},
        {form1->txtConvFileName, "Filename for converted force curve data "},
        {form1->CurveMinimaOn, "Use this option to overlay force curves with minima registration"},
        {form1->CurveMinimaOff,
         "Use this option to overlay force curves without minima registration"},
    };
    form1->show();
    for (const auto& [control, hint] : hints) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(form1->lblHelp->text(), hint) << control->objectName().toStdString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        EXPECT_EQ(form1->lblHelp->text(), "") << control->objectName().toStdString();
    }
    // Show only becomes enabled once Full is chosen. Its hint is then checked only for being
    // non-empty, since the table holds no text for it.
    form1->optFull->click();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(form1->cmdShowFull, &enter);
    EXPECT_FALSE(form1->lblHelp->text().isEmpty());
}

// The cursor is placed mid-name first, so the check proves that a double-click selects the whole
// name from position 0 rather than a word around the cursor.
TEST_F(Form1Test, DoubleClickSelectsTheWholeFileName) {
    form1->show();
    form1->txtConvFileName->setText("results.dat");
    form1->txtConvFileName->setCursorPosition(3);
    QTest::mouseDClick(form1->txtConvFileName, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form1->txtConvFileName->selectionStart(), 0);
    EXPECT_EQ(form1->txtConvFileName->selectedText(), "results.dat");
}

// The names mix cases to show that both lists sort without regard to case: C.003 comes after
// b.001, and Alpha before beta, although capitals come first in character code order.
TEST_F(Form1Test, FolderListShowsAncestorsAndSubfoldersAndFilesByName) {
    QDir root(source.path());
    ASSERT_TRUE(root.mkdir("beta"));
    ASSERT_TRUE(root.mkdir("Alpha"));
    for (const QString& name : QStringList({"b.001", "C.003", "a.002"})) WriteCurve(name);
    OpenFolders();

    EXPECT_EQ(Rows(form1->File1), QStringList({"a.002", "b.001", "C.003"}));
    const QStringList folders = Rows(form1->Dir1);
    ASSERT_GE(folders.size(), 3);
    // The last three rows are the current folder followed by its two subfolders. Any ancestor rows
    // sit above them.
    EXPECT_EQ(folders.at(folders.size() - 3).trimmed(), root.dirName());
    EXPECT_EQ(folders.at(folders.size() - 2).trimmed(), "Alpha");
    EXPECT_EQ(folders.at(folders.size() - 1).trimmed(), "beta");
    // Subfolders sit one step deeper than the current folder, which is the selected row.
    EXPECT_GT(folders.last().indexOf('b'), folders.at(folders.size() - 3).indexOf(root.dirName()));
    EXPECT_EQ(form1->Dir1->currentRow(), folders.size() - 3);
    // Each drive entry carries its volume's root path as item data, and the current entry is the
    // source folder's volume.
    EXPECT_EQ(form1->Drive1->currentData().toString(), QStorageInfo(source.path()).rootPath());

    // Entering a subfolder lists its files; its parent is now an ancestor row.
    QDir alpha(root.filePath("Alpha"));
    // The temporary QFile is opened for writing and destroyed at the end of the statement, leaving
    // an empty file named inner.001 in Alpha.
    QFile(alpha.filePath("inner.001")).open(QIODevice::WriteOnly);
    // Emitting itemActivated on the Alpha row stands in for the user activating that folder.
    emit form1->Dir1->itemActivated(form1->Dir1->item(folders.size() - 2));
    EXPECT_EQ(QDir(form1->SourceFolder()), alpha);
    EXPECT_EQ(Rows(form1->File1), QStringList({"inner.001"}));
    // Alpha has no subfolders, so as the current folder it is now the last row.
    EXPECT_EQ(Rows(form1->Dir1).last().trimmed(), "Alpha");
    // The destination side is its own.
    EXPECT_EQ(QDir(form1->DestinationFolder()), QDir(destination.path()));
}

// A folder that cannot be entered, whether chosen directly or through a drive entry, must leave
// the source folder, its file list and the drive choice as they were, with no dialog.
TEST_F(Form1Test, UnreadableFolderOrDriveKeepsThePreviousFolder) {
    WriteCurve("a.001");
    OpenFolders();
    EXPECT_FALSE(form1->SetSourceFolder(QDir(source.path()).filePath("missing")));
    EXPECT_EQ(QDir(form1->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(Rows(form1->File1), QStringList({"a.001"}));

    // The entry's data is a path that does not exist, so switching to it must fail.
    form1->Drive1->addItem("Z:", QDir(source.path()).filePath("no-such-drive"));
    form1->Drive1->setCurrentIndex(form1->Drive1->count() - 1);
    EXPECT_EQ(QDir(form1->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(Rows(form1->File1), QStringList({"a.001"}));
    // After the failed switch the drive combo is back on the source folder's own volume root.
    EXPECT_EQ(form1->Drive1->currentData().toString(), QStorageInfo(source.path()).rootPath());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Choosing a drive entry whose data is an existing root moves only the source side to that root.
// The destination folder is unchanged.
TEST_F(Form1Test, DriveChangeShowsTheDriveRoot) {
    OpenFolders();
    const QString root = QStorageInfo(source.path()).rootPath();
    form1->Drive1->addItem("again", root);
    form1->Drive1->setCurrentIndex(form1->Drive1->count() - 1);
    EXPECT_EQ(QDir(form1->SourceFolder()), QDir(root));
    EXPECT_EQ(QDir(form1->DestinationFolder()), QDir(destination.path()));
}

// ---- Conversion ----

class ConvertTest : public AppFixture {
  protected:
    // The default destination file name, KALDEX.dat, in the destination folder.
    QString Output() const { return QDir(destination.path()).filePath("KALDEX.dat"); }
};

// Converts two of three files with registration turned off. The output must hold both files side
// by side, and the unselected file must not appear in it.
TEST_F(ConvertTest, WritesTheSelectedCurvesSideBySide) {
    WriteCurve("one.001", 128, 1);
    WriteCurve("two.001", 128, 2);
    WriteCurve("three.001", 128, 3);
    OpenFolders();
    SelectNames({"one.001", "two.001"});
    form1->CurveMinimaOff->click();
    form1->mnuProcess->trigger();

    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    const std::vector<std::string> lines = FileLines(Output());
    // Expected line count: 3 header lines, 1 line per converted file (2), 1 column heading line,
    // then 128 data rows, which is 134 lines in all.
    ASSERT_EQ(lines.size(), 3u + 2u + 1u + 128u);
    EXPECT_EQ(lines[0], "24/3/07");
    EXPECT_EQ(lines[1], "Converted Files");
    EXPECT_EQ(lines[2], form1->SourceFolder().toStdString());
    EXPECT_EQ(lines[3], "one.001");
    EXPECT_EQ(lines[4], "two.001");
    // Each file gets three columns numbered by its position in the selection. Every field, the
    // last included, is followed by the delimiter.
    EXPECT_EQ(lines[5], "Piezo1,Retract1,Extend1,Piezo2,Retract2,Extend2,");
    // Row 1 of each file, without registration: its first piezo step and deflections.
    const QStringList row1 = QString::fromStdString(lines[6]).split(',');
    // The first data row is checked against an independent read of each file with default
    // ReadOptions, formatted the same way through GeneralText.
    for (int file = 0; file < 2; ++file) {
        const ReadResult read =
            ReadForceFile(SourcePath(file == 0 ? "one.001" : "two.001"), ReadOptions{});
        ASSERT_EQ(read.status, ReadStatus::Read);
        EXPECT_EQ(row1[3 * file].toStdString(), GeneralText(read.curve.positions[0]));
        EXPECT_EQ(row1[3 * file + 1].toStdString(), GeneralText(read.curve.retract[0]));
        EXPECT_EQ(row1[3 * file + 2].toStdString(), GeneralText(read.curve.extend[0]));
    }
    // Two files times three fields gives exactly 6 commas on every data row, and each row ends
    // with a comma.
    for (std::size_t i = 6; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 6) << i;
        EXPECT_EQ(lines[i].back(), ',') << i;
    }
    // After conversion, the selected-files list shows what was converted, and the destination
    // listing has been refreshed to include the new output file.
    EXPECT_EQ(Rows(form1->lstSelectedFiles), QStringList({"one.001", "two.001"}));
    EXPECT_TRUE(Rows(form1->File2).contains("KALDEX.dat"));
    EXPECT_EQ(data.store.CurveCount, 2);
}

TEST_F(ConvertTest, TabFormatEndsEveryFieldWithATab) {
    WriteCurve("one.001", 128);
    OpenFolders();
    SelectNames({"one.001"});
    form1->mnuOption[1]->trigger();
    form1->mnuProcess->trigger();

    const std::vector<std::string> lines = FileLines(Output());
    // With one file: 3 header lines, 1 name line, 1 heading line and 128 rows, which is 133 lines.
    ASSERT_EQ(lines.size(), 3u + 1u + 1u + 128u);
    EXPECT_EQ(lines[4], "Piezo1\tRetract1\tExtend1\t");
    EXPECT_EQ(std::count(lines[5].begin(), lines[5].end(), '\t'), 3);
    EXPECT_EQ(lines[5].find(','), std::string::npos);
    // Registration is on at start: the retraction's lowest row sits at piezo position 0.
    EXPECT_EQ(std::count_if(lines.begin() + 5, lines.end(),
                            [](const std::string& line) { return line.rfind("0\t", 0) == 0; }),
              1);
}

// Six selected files exceed the limit of five. The command shows one message, fills no list and
// writes no file.
TEST_F(ConvertTest, MoreThanFiveFilesAreRefused) {
    for (int i = 0; i < 6; ++i) WriteCurve(QString("c%1.001").arg(i), 128, i);
    OpenFolders();
    form1->File1->selectAll();
    form1->mnuProcess->trigger();

    EXPECT_EQ(dialogs.Texts(), QStringList({"Only select 5 files to convert at a time"}));
    EXPECT_EQ(form1->lstSelectedFiles->count(), 0);
    EXPECT_FALSE(QFile::exists(Output()));
}

// With nothing selected, the command is silent and creates no output.
TEST_F(ConvertTest, NothingSelectedDoesNothing) {
    WriteCurve("one.001");
    OpenFolders();
    form1->mnuProcess->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(QFile::exists(Output()));
}

TEST_F(ConvertTest, AnExistingFileIsReplacedOnlyOnYes) {
    WriteCurve("one.001");
    OpenFolders();
    {
        QFile old(Output());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    SelectNames({"one.001"});
    // dialogs.answers supplies the reply to the overwrite question. No leaves the old file
    // untouched, and Yes on the second run replaces it.
    dialogs.answers = {false};
    form1->mnuProcess->trigger();
    EXPECT_EQ(dialogs.Texts(), QStringList({"File exists - Overwrite?"}));
    EXPECT_EQ(FileLines(Output()), std::vector<std::string>({"old contents"}));

    dialogs.answers = {true};
    form1->mnuProcess->trigger();
    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Converted Files");
}

// An image file among the selection is named in one message and skipped. The output then lists
// only the force curve and has columns for one file.
TEST_F(ConvertTest, ImageFilesAreNamedAndLeftOut) {
    WriteCurve("a.001");
    WriteImage("b.002");
    OpenFolders();
    SelectNames({"a.001", "b.002"});
    form1->mnuProcess->trigger();

    EXPECT_EQ(
        dialogs.Texts(),
        QStringList({"The following file is an image file and cannot be converted: \n\rb.002"}));
    const std::vector<std::string> lines = FileLines(Output());
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[3], "a.001");
    EXPECT_EQ(lines[4], "Piezo1,Retract1,Extend1,");
}

// When every selected file is an image, only the image message is shown and no output file is
// created.
TEST_F(ConvertTest, OnlyImageFilesWriteNothing) {
    WriteImage("b.002");
    OpenFolders();
    SelectNames({"b.002"});
    form1->mnuProcess->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(Output()));
}

// One unreadable file stops the whole conversion: the error detail names that file, and nothing is
// written, not even the readable a.001.
TEST_F(ConvertTest, ReadErrorShowsTheMessageWithTheReason) {
    WriteCurve("a.001");
    WriteTruncated("b.001");
    OpenFolders();
    SelectNames({"a.001", "b.001"});
    form1->mnuProcess->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sorry - Conversion error - check file format");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("b.001")) << dialogs.shown[0].detail.toStdString();
    EXPECT_FALSE(QFile::exists(Output()));
}

// An output name inside a missing subfolder must fail with the save error naming the file. The
// subfolder must not be created as a side effect.
TEST_F(ConvertTest, WriteFailureShowsTheMessageWithTheReason) {
    WriteCurve("a.001");
    OpenFolders();
    SelectNames({"a.001"});
    form1->txtConvFileName->setText("no-such-folder/out.dat");
    form1->mnuProcess->trigger();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Sorry - Error saving file");
    EXPECT_TRUE(dialogs.shown[0].detail.contains("out.dat"));
    EXPECT_FALSE(QDir(destination.path()).exists("no-such-folder"));
}

}  // namespace
}  // namespace kaldex
