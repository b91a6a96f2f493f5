// Starting the program: `kaldex FILE` and `kaldex FOLDER`, a later start handing its file to the
// running copy, and the drive lists filled only when first opened.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <QUuid>

#include "app/singleinstance.h"
#include "app/startup.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "graph/compositegraph.h"
#include "widgets/appstyle.h"

namespace kaldex {
namespace {

class StartupTest : public AppFixture {
  protected:
    /// A later start with path, handed over to a running copy that the main window follows.
    void HandOver(const QByteArray& path) {
        // A new random name for each call keeps this pair of instances apart from any other copy
        // that may be running under a fixed name.
        const QString name =
            QStringLiteral("kaldex-test-") + QUuid::createUuid().toString(QUuid::Id128);
        SingleInstance running(name);
        // The first Claim must succeed so that `running` is the copy already running; the test
        // stops here otherwise, because the later start would have nothing to hand its path to.
        ASSERT_TRUE(running.Claim());
        // The main window is wired to the running copy before the later start claims, so the
        // request it receives is acted on by the window.
        FollowLaterStarts(running, *mainWindow);
        // The spy is made before the later Claim, so an OpenRequested emitted during that call is
        // still recorded.
        QSignalSpy opened(&running, &SingleInstance::OpenRequested);
        SingleInstance later(name);
        // A second Claim under the same name fails because the name is already held, and that
        // failed claim passes `path` to the running copy.
        EXPECT_FALSE(later.Claim(path));
        // Runs the event loop for up to 5000 ms until the running copy reports the request, so the
        // checks that follow see the main window after it has opened the path.
        ASSERT_TRUE(opened.wait(5000));
    }
};

TEST_F(StartupTest, TheCommandLineNamesAFolderOrAFile) {
    WriteCurve("b.001");
    const QString file = QString::fromStdString(SourcePath("b.001"));
    const QString folder = QDir(source.path()).absolutePath();
    // The command line as given to StartRequestFrom, followed by the folder and the bare file name
    // it should yield.
    struct Case {
        QStringList arguments;
        QString folder, file;
    };
    // No argument gives the home folder. A folder gives itself with no file. A file, given
    // absolute or relative to the current folder, gives its folder and its bare name. A path that
    // does not exist is kept as the folder, with no file.
    const Case cases[] = {
        {{"kaldex"}, QDir::homePath(), {}},
        {{"kaldex", source.path()}, source.path(), {}},
        {{"kaldex", file}, folder, "b.001"},
        {{"kaldex", QDir::current().relativeFilePath(file)}, folder, "b.001"},
        {{"kaldex", folder + "/missing"}, folder + "/missing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StartRequest r = StartRequestFrom(c.arguments);
        // Compared as QDir rather than as strings, so that two spellings of one folder are equal.
        EXPECT_EQ(QDir(r.folder), QDir(c.folder));
        EXPECT_EQ(r.file, c.file);
    }
    // An empty path hands over nothing.
    EXPECT_TRUE(HandOverPath({}).isEmpty());
    // The hand-over works on local 8-bit bytes, so the current folder is encoded the same way
    // before it is joined to the expected paths.
    const QByteArray current = QFile::encodeName(QDir::currentPath());
    struct HandOverCase {
        QByteArray given, path;
    };
    // HandOverPath makes a relative path absolute against the current folder and removes ".", ".."
    // and doubled slashes. For example, "./sub/../X" becomes current + "/X", and ".." above the
    // root stays at "/".
    const HandOverCase handOvers[] = {
        {QFile::encodeName(QDir::current().relativeFilePath(file)), QFile::encodeName(file)},
        {"caf\xe9.001", current + "/caf\xe9.001"},
        {"./sub/../caf\xe9.001", current + "/caf\xe9.001"},
        {"/data//run/./a.001", "/data/run/a.001"},
        {"/..", "/"},
    };
    for (const HandOverCase& c : handOvers)
        EXPECT_EQ(HandOverPath(c.given), c.path) << c.given.toStdString();
}

TEST_F(StartupTest, BothSidesStartInTheStartFolderAndAFileIsSelected) {
    WriteCurve("a.001");
    WriteCurve("b.001");
    ASSERT_TRUE(QDir(source.path()).mkdir("sub"));
    // This ProgramData and WindowHub are separate from the fixture's, so starting on source.path()
    // is seen from a fresh state.
    ProgramData other;
    WindowHub started(other, dialogs, source.path());
    MainWindow* main = started.Main();
    EXPECT_EQ(QDir(main->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(QDir(main->DestinationFolder()), QDir(source.path()));
    // Both file lists show the two curve files in name order.
    for (const char* list : {"File1", "File2"})
        EXPECT_EQ(Rows(Find<QListWidget>(main, list)), (QStringList{"a.001", "b.001"})) << list;
    // The last row of each folder list, with its surrounding spaces trimmed, is the subfolder made
    // above.
    for (const char* list : {"Dir1", "Dir2"})
        EXPECT_EQ(Rows(Find<QListWidget>(main, list)).last().trimmed(), "sub") << list;
    // The start also fills the program data's list of source files.
    EXPECT_EQ(other.source.files, (std::vector<std::string>{"a.001", "b.001"}));

    // SelectSourceFile returns true and selects the row only when the name is listed. An unlisted
    // name returns false.
    EXPECT_TRUE(main->SelectSourceFile("b.001"));
    EXPECT_EQ(SelectedRows(Find<QListWidget>(main, "File1")), QStringList{"b.001"});
    EXPECT_FALSE(main->SelectSourceFile("missing.001"));

    // A folder that cannot be read starts in the home folder, as no argument does.
    ProgramData third;
    // The start folder named here was never made.
    WindowHub unreadable(third, dialogs, QDir(source.path()).filePath("missing"));
    EXPECT_EQ(QDir(unreadable.Main()->SourceFolder()), QDir::home());
    EXPECT_EQ(QDir(unreadable.Main()->DestinationFolder()), QDir::home());
}

TEST_F(StartupTest, TheOtherWindowsMayBeMadeOnceTheMainWindowShows) {
    ProgramData later;
    later.fixedDate = Date{2025, 1, 2};
    // With MainWindowFirst, only the main window exists until CreateOtherWindows is called.
    WindowHub hubLater(later, dialogs, source.path(), WindowHub::Start::MainWindowFirst);
    EXPECT_EQ(hubLater.Graph(), nullptr);
    EXPECT_EQ(hubLater.Browse(), nullptr);
    // Services asked meanwhile find no window and do nothing.
    EXPECT_FALSE(hubLater.PlotOverlay(CurveSet{}));
    hubLater.AskForceConstant({}, {});

    // Windows made now still pick up the fixed date set before the hub was built. Both labels show
    // it in the short form, and the store keeps it in the long form.
    hubLater.CreateOtherWindows();
    ASSERT_NE(hubLater.Graph(), nullptr);
    ASSERT_NE(hubLater.Browse(), nullptr);
    EXPECT_EQ(Find<QLabel>(hubLater.Graph(), "lblComments")->text(), "25/1/2");
    EXPECT_EQ(Find<QLabel>(hubLater.Browse(), "lblBrowseComments")->text(), "25/1/2");
    EXPECT_EQ(later.store.CurveComments, "2025-01-02");
    const CompositeGraph* graph = hubLater.Graph();
    // A second call leaves the same graph window in place.
    hubLater.CreateOtherWindows();
    EXPECT_EQ(hubLater.Graph(), graph) << "made once";
}

TEST_F(StartupTest, OpenPathShowsAFolderOrAFilesFolderWithTheFileSelected) {
    WriteCurve("a.001");
    WriteCurve("b.001");
    OpenFolders();
    QListWidget* files = Find<QListWidget>(mainWindow, "File1");
    // A row is selected beforehand, so the checks below show that opening a path replaces this
    // selection.
    files->item(0)->setSelected(true);

    QTemporaryDir elsewhere;
    // A copy of a curve in a folder that the lists do not show yet.
    ASSERT_TRUE(QFile(QString::fromStdString(SourcePath("a.001")))
                    .copy(QDir(elsewhere.path()).filePath("x.001")));
    // Opening a file moves the source side to that file's folder and selects only that file.
    ASSERT_TRUE(mainWindow->OpenPath(QDir(elsewhere.path()).filePath("x.001")));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(elsewhere.path()));
    EXPECT_EQ(SelectedRows(files), QStringList{"x.001"});
    EXPECT_EQ(QDir(mainWindow->DestinationFolder()), QDir(destination.path()))
        << "the destination stays the user's";

    // Opening a folder lists its files and clears the selection left by the previous open.
    ASSERT_TRUE(mainWindow->OpenPath(source.path()));
    EXPECT_EQ(Rows(files), (QStringList{"a.001", "b.001"}));
    EXPECT_TRUE(SelectedRows(files).isEmpty());

    // A path that does not exist returns false and leaves the source folder unchanged.
    EXPECT_FALSE(mainWindow->OpenPath(QDir(elsewhere.path()).filePath("missing.001")));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path()));
}

TEST_F(StartupTest, ALaterStartHandsItsFileToTheRunningCopy) {
    WriteCurve("a.001");
    WriteCurve("b.001");
    // The absolute path is turned into the byte form a later start sends. The running copy then
    // switches to the file's folder, selects the file and shows the main window.
    HandOver(HandOverPath(QByteArray::fromStdString(SourcePath("b.001"))));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path()));
    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")), QStringList{"b.001"});
    EXPECT_TRUE(mainWindow->isVisible()) << "brought forward";
    // Hidden again, because the hand-over showed the window.
    mainWindow->hide();
}

// Two names that are not UTF-8 read alike on the screen (both with a replacement character);
// the one handed over is selected, by its bytes.
TEST_F(StartupTest, AHandedOverNameThatIsNotUtf8IsSelectedByItsBytes) {
    // A third file with a plain name, so that the list holds more than the two names under test.
    WriteCurve("cafe.001");
    // The folder is in local 8-bit bytes, so the names below can be appended to it byte for byte.
    const std::string folder = QFile::encodeName(source.path()).toStdString();
    ForceFileLayout layout;
    // One 64-point synthetic curve fills both parts of the layout, and the layout is written under
    // each name.
    MakeSyntheticSamples(SyntheticCurve{.points = 64}, layout.retract, layout.extend);
    for (const char* name : {"caf\xe8.001", "caf\xe9.001"})
        ASSERT_TRUE(WriteForceFile(folder + "/" + name, layout));
    OpenFolders();
    QTemporaryDir elsewhere;
    // The source side is moved to an empty folder first, so the hand-over has to switch it back.
    ASSERT_TRUE(mainWindow->SetSourceFolder(elsewhere.path()));
    HandOver(QByteArray::fromStdString(folder + "/caf\xe9.001"));
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path()));
    const QListWidget* files = Find<QListWidget>(mainWindow, "File1");
    ASSERT_EQ(files->count(), 3);
    QList<QByteArray> selected;
    // Each row keeps its name's bytes under Qt::UserRole. Collecting the bytes of the selected
    // rows shows that exactly the handed-over name is selected.
    for (int i = 0; i < files->count(); ++i)
        if (files->item(i)->isSelected())
            selected << files->item(i)->data(Qt::UserRole).toByteArray();
    EXPECT_EQ(selected, QList<QByteArray>{QByteArray("caf\xe9.001")});
    mainWindow->hide();
}

TEST_F(StartupTest, EveryWindowCarriesTheProgramsIcon) {
    // The application icon and name are saved, because SetProgramNameAndIcon changes both for the
    // whole application. They are restored at the end.
    const QIcon before = QApplication::windowIcon();
    const QString name = QApplication::applicationName();
    SetProgramNameAndIcon();
    // The icons are compared as 32 by 32 images, because QIcon objects cannot be compared
    // directly.
    const QImage icon = ui::ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    QStringList windows;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // Only top-level windows whose names begin with "Form" are checked. At least ten of them
        // must exist, and Form1 must be among them.
        if (!window->objectName().startsWith(QStringLiteral("Form"))) continue;
        windows << window->objectName();
        EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage(), icon)
            << window->objectName().toStdString();
    }
    EXPECT_TRUE(windows.contains(QStringLiteral("Form1"))) << windows.join(' ').toStdString();
    EXPECT_GE(windows.size(), 10) << windows.join(' ').toStdString();
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("KALDEX"));
    QApplication::setWindowIcon(before);
    QApplication::setApplicationName(name);
}

TEST_F(StartupTest, DriveListsAreFilledWhenFirstOpened) {
    OpenFolders();
    auto* drive = Find<QComboBox>(mainWindow, "Drive1");
    const QString root = QStorageInfo(source.path()).rootPath();
    // A set, so a source folder and home folder on the same drive count as one root. Until the
    // list is first opened, it holds at most these roots.
    const QSet<QString> shownRoots{root, QStorageInfo(QDir::homePath()).rootPath()};
    EXPECT_LE(drive->count(), shownRoots.size())
        << "only the drives of the folders shown before the list is opened";
    EXPECT_EQ(drive->currentData().toString(), root);

    // Valid, ready volumes with duplicate roots removed. Every one of them must appear in both
    // lists after the first opening.
    QStringList volumes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) volumes << v.rootPath();
    volumes.removeDuplicates();
    // The window is shown so that the mouse press reaches the combo box and opens its popup.
    mainWindow->show();
    QTest::mousePress(drive, Qt::LeftButton);
    // The popup is closed before the release, and the checks after it show the chosen drive and
    // the source folder unchanged.
    drive->hidePopup();
    QTest::mouseRelease(drive, Qt::LeftButton);
    // Opening one drive list fills both lists.
    for (const char* name : {"Drive1", "Drive2"}) {
        auto* list = Find<QComboBox>(mainWindow, name);
        QStringList listed;
        for (int i = 0; i < list->count(); ++i) listed << list->itemData(i).toString();
        for (const QString& v : volumes) EXPECT_TRUE(listed.contains(v)) << v.toStdString();
    }
    EXPECT_EQ(drive->currentData().toString(), root);
    EXPECT_EQ(QDir(mainWindow->SourceFolder()), QDir(source.path())) << "no drive change";
    mainWindow->hide();
}

}  // namespace
}  // namespace kaldex
