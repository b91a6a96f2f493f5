// The browse window: layout and menus, paging, the selected set, markers, units, panels and
// the hand-over to the composite graph.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "browse/selectedfileswindow.h"
#include "core/curvegrid.h"
#include "core/numtext.h"
#include "graph/compositegraph.h"
#include "widgets/clickimage.h"
#include "widgets/elidedlabel.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Deflections in nm: a sample reads as nmPerSample nm (Y value 32768 * nmPerSample).
ForceFileLayout LevelSpec(int n, double first, double minimum, double zero,
                          double nmPerSample = 0.001) {
    ForceFileLayout layout;
    // The scale line makes one raw sample read as nmPerSample nm; with the default 0.001 the value
    // is 32.768, which std::to_string writes as "32.768000".
    layout.yArgValue = "\\Y value: " + std::to_string(32768 * nmPerSample);
    // Rounds a deflection in nm to the nearest raw sample: at 0.001 nm a sample, 10.417 nm becomes
    // 10417. Values used with the default scale must stay within about ±32.767 nm to fit an int16,
    // which is why the large curves below pass 0.05 or 0.1.
    auto sample = [nmPerSample](double nm) {
        return static_cast<std::int16_t>(std::lround(nm / nmPerSample));
    };
    // Splits the retract trace in two: the first half falls to the minimum and the second half
    // climbs back.
    const int half = n / 2;
    // Example with n = 128: half is 64, so j = 0 gives first and j = 63 gives minimum exactly,
    // because the divisor is half - 1 = 63. Then j = 64..127 climb in steps of (zero - minimum) /
    // 64, so j = 127 lands on zero. LevelSpec(128, 10.417, 2, 3) runs 10.417 → 2 → 3 nm.
    for (int j = 0; j < n; ++j) {
        // Down from the first value to the minimum, then up to the zero level.
        const double y = j < half ? first + (minimum - first) * j / (half - 1)
                                  : minimum + (zero - minimum) * (j - half + 1) / (n - half);
        // Only retract carries the dip. Extend stays flat at the zero level, so both traces end on
        // the same value.
        layout.retract.push_back(sample(y));
        layout.extend.push_back(sample(zero));
    }
    return layout;
}

// The same curve in the newer layout, 1 nm a sample (0.5 V/LSB x 2 nm/V), the file recording
// the spring constant given (empty: none).
NewerForceFileLayout NewerLevelSpec(int n, double first, double minimum, double zero,
                                    const std::string& spring) {
    // Reusing LevelSpec at one nm a sample gives whole-nm samples. The newer layout then states
    // its scale as 0.5 V/LSB times 2 nm/V, whose product is the same 1 nm a sample, so the same
    // numbers read back unchanged.
    const ForceFileLayout samples = LevelSpec(n, first, minimum, zero, 1);
    NewerForceFileLayout layout;
    // Every slot is marked valid, so all n points are counted.
    layout.slotCount = layout.validCount = n;
    layout.deflSens = "V 2.000000 nm/V";
    NewerChannel deflection;
    deflection.zScale = "V [Sens. DeflSens] (0.5 V/LSB) 2.500000 V";
    // An empty string leaves the file without a recorded constant.
    // ForceUnitsTakeEachPanelsOwnSpringConstant relies on this to make the force-constant dialog
    // name the file.
    deflection.springConstant = spring;
    // Copies the int16 samples of the plain layout into the channel's own containers, element by
    // element.
    deflection.retract.assign(samples.retract.begin(), samples.retract.end());
    deflection.extend.assign(samples.extend.begin(), samples.extend.end());
    layout.channels = {deflection};
    return layout;
}

// Fixture for the browse-window cases. It adds helpers that write numbered or noted files, load
// them the way the main window does, and read back titles, set rows and curve data.
class BrowseWindowTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Every case works on the one BrowseWindow that the hub hands out, so its menu actions and
        // numbered child widgets are looked up on that instance.
        browseWindow = hub->Browse();
    }
    void TearDown() override {
        // Hides the graph, force-constant, listing, selected-files and browse windows that a case
        // may have opened, before the base fixture tears down. The comment dialog is not in this
        // list.
        for (QWidget* w :
             std::initializer_list<QWidget*>{hub->Graph(), hub->ForceConstant(), hub->Listing(),
                                             hub->SelectedFiles(), browseWindow})
            w->hide();
        AppFixture::TearDown();
    }

    /// Files c00.001 .. c<count-1>.001 with different shapes.
    void WriteNumbered(int count) {
        // Seeds 1..count give each file its own synthetic curve of 128 points a trace, so a
        // comparison between a page curve and a set curve can tell the files apart.
        for (int i = 0; i < count; ++i) WriteCurve(Numbered(i), 128, static_cast<unsigned>(i + 1));
    }
    /// Like WriteNumbered, but each header carries the line "\Note: <name>".
    void WriteNoted(int count) {
        for (int i = 0; i < count; ++i) {
            ForceFileLayout layout;
            // Uses the same points and seeds as WriteNumbered, so the two helpers differ only in
            // the extra header line.
            MakeSyntheticSamples(
                SyntheticCurve{.points = 128, .seed = static_cast<unsigned>(i + 1)}, layout.retract,
                layout.extend);
            // The note carries the file's own name, so any header found later in the set or the
            // graph can be traced back to the file it came from.
            layout.extraLines = {Note(i).toStdString()};
            WriteSpec(Numbered(i), layout);
        }
    }
    // Note(4), for example, is "\Note: c04.001".
    static QString Note(int i) { return QStringLiteral("\\Note: ") + Numbered(i); }
    /// The notes found in the header texts, in order ("-" for a text without one).
    static QStringList Notes(const std::vector<std::string>& headers) {
        // Headers are read as Latin-1, so every byte maps to one character and none is dropped
        // before the search.
        QStringList notes;
        for (const std::string& h : headers) {
            const QString text = QString::fromLatin1(h.c_str());
            // Keeps the text from "\Note: " up to the next carriage return. For a header holding
            // "\Note: c02.001\r\n..." the entry is "\Note: c02.001"; without a note the entry is
            // "-", so the list stays aligned with the headers.
            const int at = text.indexOf(QStringLiteral("\\Note: "));
            notes << (at < 0 ? QStringLiteral("-") : text.mid(at).section(QLatin1Char('\r'), 0, 0));
        }
        return notes;
    }
    // Zero-padded to two digits: 3 gives "c03.001" and 12 gives "c12.001", so alphabetical and
    // numeric order of the names agree.
    static QString Numbered(int i) {
        return QStringLiteral("c%1.001").arg(i, 2, 10, QLatin1Char('0'));
    }
    // The full path in the fixture's source folder, which is the form the title labels and the
    // selected set show.
    QString Path(const QString& name) const { return QString::fromStdString(SourcePath(name)); }

    /// Main window: select the files and press Show (the browse load).
    void Show(const QStringList& names) {
        // Show builds the page from exactly the chosen names. As
        // ALoadFromTheMainWindowStartsANewSet shows, it also starts a new, empty selected set.
        SelectNames(names);
        ShowChosen();
        ASSERT_TRUE(browseWindow->isVisible());
    }
    /// A page of three files whose second is an image file.
    void ShowPageWithImage() {
        WriteCurve("a.001", 128, 1);
        WriteImage("b.001");
        WriteCurve("c.001", 128, 2);
        OpenFolders();
        Show({"a.001", "b.001", "c.001"});
    }
    /// Main window: Browse with one entry selected.
    void BrowseFrom(const QString& name) {
        SelectNames({name});
        // Browse starts the page at the selected entry: from c12 in a folder of twenty, the titles
        // run c12..c17.
        Find<QAction>(mainWindow, "mnuBrowse")->trigger();
        ASSERT_TRUE(browseWindow->isVisible());
    }
    // Title texts of every panel in panel order. Panels without a file give empty strings.
    QStringList Titles() const {
        QStringList titles;
        for (QLabel* t : FindNumbered<QLabel>(browseWindow, "lblTitle")) titles << t->text();
        return titles;
    }
    QStringList NumberedNames(int first, int last) const {
        QStringList names;
        for (int i = first; i <= last; ++i) names << Numbered(i);
        return names;
    }
    QStringList NumberedPaths(int first, int last) const {
        QStringList paths;
        for (int i = first; i <= last; ++i) paths << Path(Numbered(i));
        return paths;
    }
    // Rows of the Selected Browse Files list, which holds the full paths of the set in
    // alphabetical order.
    QStringList SetRows() const {
        return Rows(Find<QListWidget>(hub->SelectedFiles(), "lstSelected"));
    }
    /// Positions and both traces of a file's curve.
    static std::vector<std::vector<float>> Traces(const LoadedCurve& file) {
        return {file.curve.positions, file.curve.retract, file.curve.extend};
    }
    /// The curve of panel p's file, and of entry k of the selected set.
    std::vector<std::vector<float>> PageCurve(int p) const {
        return Traces(browseWindow->Page().curves.at(static_cast<std::size_t>(p)));
    }
    // data.selected.curves follows the set's list order, which is alphabetical by path, not the
    // order in which the boxes were clicked.
    std::vector<std::vector<float>> SetCurve(int k) const {
        return Traces(data.selected.curves.at(static_cast<std::size_t>(k)));
    }
    std::vector<std::string> SetHeaders() const {
        std::vector<std::string> headers;
        for (const LoadedCurve& file : data.selected.curves) headers.push_back(file.curve.header);
        return headers;
    }
    // Requires the force-constant dialog to be open already. Command1 accepts the typed value, and
    // the dialog must then close, or the case stops at the assertion.
    void EnterForceConstant(const QString& value) {
        ASSERT_TRUE(hub->ForceConstant()->isVisible());
        Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText(value);
        Find<QPushButton>(hub->ForceConstant(), "Command1")->click();
        ASSERT_FALSE(hub->ForceConstant()->isVisible());
    }

    // Set in SetUp from the hub; the fixture does not delete it.
    BrowseWindow* browseWindow = nullptr;
};

// Checks the window as it first appears: no page loaded, every panel blank, and the menus in their
// start-up states.
TEST_F(BrowseWindowTest, StartsWithItsLayoutAndMenus) {
    EXPECT_EQ(browseWindow->windowTitle(), "Force Curve Browse");
    EXPECT_FALSE(browseWindow->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(browseWindow->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Each panel starts blue on white, with its select box disabled until a curve is loaded and
    // both axis units reading nm.
    for (int p = 0; p < BrowseWindow::kPanels; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", p)->objectName(),
                  QStringLiteral("picCurve%1").arg(p));
        EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", p)->backColor(),
                  QColor(Qt::white));
        EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", p)->foreColor(),
                  QColor(0, 0, 255));
        EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", p)->isEnabled());
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblScale", p)->text(), "nm");
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblXScale", p)->text(), "nm");
    }
    // Panels 0 and 4: first row, first column and second row, second column.
    EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", 0)->geometry(),
              ui::TwipRect(840, 1320, 2775, 2295));
    // From panel 0 to panel 4 the offset is 3840 twips across and 3120 down, which are the column
    // and row pitch of the panel grid.
    EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", 4)->geometry(),
              ui::TwipRect(4680, 4440, 2775, 2295));
    // lblMaxX sits 2400 twips right of and 2280 below its panel's top-left corner, near the
    // picture's lower right.
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxX", 4)->geometry(),
              ui::TwipRect(4680 + 2400, 4440 + 2280, 735, 255));
    EXPECT_EQ(Find<QLabel>(browseWindow, "Label2")->text(), "Tip - Piezo Coordinates");
    EXPECT_EQ(Find<QLabel>(browseWindow, "Label3")->text(), "Relative Piezo Travel (nm) :");
    EXPECT_EQ(Find<QLabel>(browseWindow, "Label4")->text(), "Marker 1 :");
    EXPECT_EQ(Find<QLabel>(browseWindow, "Label5")->text(), "Marker 2 :");
    EXPECT_EQ(Find<QLabel>(browseWindow, "Label1")->text(), "Comments");
    EXPECT_TRUE(Find<QLabel>(browseWindow, "lblBrowseComments")->wordWrap());

    // One row per menu item: object name, caption with its & mnemonic, shortcut (empty for none),
    // and the checked and enabled states it starts with.
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checked, enabled;
    };
    // Deflection and Print All start checked. Selected Files starts disabled because the set is
    // empty; the first checked box enables it, as TheSetSurvivesPagingWithItsOwnCurve shows.
    const Item items[] = {
        {"mnuExit", "E&xit to Main Menu", QKeySequence(Qt::CTRL | Qt::Key_X), false, true},
        {"mnuCreateWordPad", "Create &Report Document", {}, false, true},
        {"mnuEditExisting", "Edit &Existing Report Document", {}, false, true},
        {"mnuComments", "Comments", {}, false, true},
        {"mnuDeflection", "&Deflection Units (nm)", QKeySequence(Qt::CTRL | Qt::Key_D), true, true},
        {"mnuForce", "&Force Units (nN)", QKeySequence(Qt::CTRL | Qt::Key_F), false, true},
        {"mnuOverlayAll", "Overlay &All", QKeySequence(Qt::CTRL | Qt::Key_A), false, true},
        {"mnuOverlaySelected", "Overlay &Selected", QKeySequence(Qt::CTRL | Qt::Key_S), false,
         true},
        {"mnuAnalyseSelected", "Analyse Selected", QKeySequence(Qt::CTRL | Qt::Key_T), false, true},
        {"mnuPrintAll", "Print &All", QKeySequence(Qt::CTRL | Qt::Key_P), true, true},
        {"mnuPrintSelected", "Print &Selected", {}, false, true},
        {"mnuBrowse", "&Selected Files", {}, false, false},
        {"mnuHelp", "&Help", {}, false, true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const auto* action = browseWindow->findChild<QAction*>(item.name);
        // Uses ASSERT, not EXPECT, because a missing action would be dereferenced on the next
        // lines.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->shortcut(), item.shortcut);
        EXPECT_EQ(action->isChecked(), item.checked);
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    const std::pair<const char*, const char*> menus[] = {
        {"mnuFile", "&File"},
        {"mnuEdit", "&Edit"},
        {"mnuCurveDisplay", "&Curve Display"},
        {"mnuOverlay", "&Overlay Curves"},
        {"mnuFullCurve", "&Full Curve Analysis"},
        {"mnuPrint", "&Print"},
    };
    for (const auto& [name, title] : menus) {
        const auto* menu = browseWindow->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(menu->title(), title);
    }
    // Full Curve Analysis starts disabled. The first selection enables it, and
    // TheSetListsItsFilesAlphabetically shows that emptying the set again does not disable it.
    EXPECT_FALSE(Find<QMenu>(browseWindow, "mnuFullCurve")->menuAction()->isEnabled());
}

// Paging by the image buttons and the page keys moves by six files and is clamped at both ends of
// the folder.
TEST_F(BrowseWindowTest, PagesFollowThePageTable) {
    // Twenty files c00..c19 with six panels: the last full page starts at c14 (20 - 6).
    WriteNumbered(20);
    OpenFolders();
    BrowseFrom(Numbered(12));
    ASSERT_EQ(Titles(), NumberedPaths(12, 17));

    struct Step {
        const char* what;
        std::function<void()> act;
        int first;
    };
    // Each step acts and then names the file the page must start at. The main window's File1
    // selection must follow the page as well.
    const Step steps[] = {
        {"Next from 12 (image)",
         [&] {
             // Next from c12 goes to 14, not 18, because the page is clamped so that its last
             // panel is c19.
             QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgBrowseUp"), Qt::LeftButton);
         },
         14},
        {"Next again (Page Down)", [&] { QTest::keyClick(browseWindow, Qt::Key_PageDown); }, 14},
        {"Previous from 14 (image)",
         [&] {
             // Previous from c14 goes back six, to c08.
             QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgBrowseDown"), Qt::LeftButton);
         },
         8},
        {"Previous from 3 (Page Up)",
         [&] {
             // From c03, Page Up would reach -3, so the page is clamped to start at c00.
             BrowseFrom(Numbered(3));
             QTest::keyClick(browseWindow, Qt::Key_PageUp);
         },
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(browseWindow->PageFirst(), step.first);
        EXPECT_EQ(Titles(), NumberedPaths(step.first, step.first + 5));
        EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")),
                  NumberedNames(step.first, step.first + 5));
    }
    // None of the moves, clamped or not, raised a message box.
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// Page keys turn the page even when a select box has the focus.
TEST_F(BrowseWindowTest, PageKeysReachTheWindowBeforeItsBoxes) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // The key is sent to the focused check box. The window must still turn the page from c00..c05
    // to c06..c11, and the box must not toggle.
    QTest::keyClick(Find<QCheckBox>(browseWindow, "chkSelect", 0), Qt::Key_PageDown);
    EXPECT_EQ(Titles(), NumberedPaths(6, 11));
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 0)->isChecked());
}

// A load with fewer files than panels leaves the extra panels blank, and a folder of fewer than
// six files pages onto one page.
TEST_F(BrowseWindowTest, AShortListBrowsesAShorterPage) {
    WriteNumbered(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Four of the folder's files shown from the main window: the other panels hold nothing.
    Show({Numbered(0), Numbered(1), Numbered(2), Numbered(3)});
    // Panels 4 and 5 get empty titles, disabled boxes, blank range labels and a white picture, and
    // hold no curve.
    EXPECT_EQ(Titles(), NumberedPaths(0, 3) + QStringList({"", ""}));
    for (int p : {4, 5}) {
        EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", p)->isEnabled());
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", p)->text(), "");
        // A white pixel at (100, 75) means no curve or reference line was drawn there.
        EXPECT_EQ(Find<ui::PictureBox>(browseWindow, "picCurve", p)->Image().pixel(100, 75),
                  kWhite);
        EXPECT_FALSE(browseWindow->PanelHoldsCurve(p));
    }

    // A folder of four files pages onto its one page.
    QTemporaryDir four;
    // A second folder with only four files, all of one shape.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteForceFile(QDir(four.path()).filePath(Numbered(i)).toStdString(),
                                   LevelSpec(128, 5, 1, 2)));
    // Switching the main window's folder changes what NextPage pages through. Four files fit on
    // one page, so the page stays at 0 and panel 4 stays empty.
    ASSERT_TRUE(mainWindow->SetSourceFolder(four.path()));
    browseWindow->NextPage();
    EXPECT_EQ(browseWindow->PageFirst(), 0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", p)->text(),
                  QDir(four.path()).filePath(Numbered(p)));
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 4)->text(), "");
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// An entry in the set keeps its own copy of the curve while other pages are shown.
TEST_F(BrowseWindowTest, TheSetSurvivesPagingWithItsOwnCurve) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Checking panel 2 copies c02's curve into the set; `curve` keeps that data for comparison
    // after the page changes.
    Find<QCheckBox>(browseWindow, "chkSelect", 2)->click();
    const auto curve = PageCurve(2);
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuBrowse")->isEnabled());
    EXPECT_TRUE(Find<QMenu>(browseWindow, "mnuFullCurve")->menuAction()->isEnabled());

    // The next page shows c06..c11 with every box clear, yet the set still holds c02 with the data
    // it had, not panel 2's new curve.
    browseWindow->NextPage();
    ASSERT_EQ(Titles(), NumberedPaths(6, 11));
    for (QCheckBox* box : FindNumbered<QCheckBox>(browseWindow, "chkSelect"))
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(2))});
    EXPECT_EQ(data.selected.Count(), 1);
    EXPECT_EQ(SetCurve(0), curve);
    EXPECT_NE(PageCurve(2), curve) << "the page holds other curves now";

    // Paging back re-checks box 2 because its file is in the set, and no second entry is added.
    browseWindow->PreviousPage();
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 2)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isChecked());
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(2))});
    EXPECT_EQ(data.selected.Count(), 1);
    EXPECT_EQ(SetCurve(0), curve);
}

// c07 is truncated, so loading the page c06..c11 fails. The set made on the first page must come
// through unchanged, curve data included.
TEST_F(BrowseWindowTest, AFailedPageLoadKeepsTheSet) {
    WriteNumbered(12);
    WriteTruncated(Numbered(7));
    OpenFolders();
    BrowseFrom(Numbered(0));
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    const auto curve = PageCurve(1);
    browseWindow->NextPage();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(1))});
    EXPECT_EQ(data.selected.Count(), 1);
    EXPECT_EQ(SetCurve(0), curve);
}

// A curve with no height must still be drawn and selectable.
TEST_F(BrowseWindowTest, AFlatCurveIsDrawnOnAUnitSpan) {
    WriteCurve("a.001", 128, 1);
    WriteSpec("flat.001", LevelSpec(128, 0, 0, 0));  // top and bottom edge both 0
    OpenFolders();
    SelectNames({"a.001", "flat.001"});
    ShowChosen();
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    EXPECT_TRUE(browseWindow->isVisible());
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), Path("flat.001"));
    // With top and bottom both 0, the panel is drawn on a one-unit span centred on 0, labelled
    // ".5" and "-.5" with the leading zero dropped, and it still counts as a curve.
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 1)->text(), ".5");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMinY", 1)->text(), "-.5");
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isEnabled());
    EXPECT_TRUE(browseWindow->PanelHoldsCurve(1));
}

// Each file is seeded with its letter's character code, so the four curves differ.
TEST_F(BrowseWindowTest, TheSetListsItsFilesAlphabetically) {
    for (const char* name : {"A.001", "B.001", "C.001", "D.001"})
        WriteCurve(name, 128, static_cast<unsigned>(name[0]));
    OpenFolders();
    Show({"A.001", "B.001", "C.001", "D.001"});
    // B was clicked before A, yet the set lists A first: entries are kept in alphabetical order of
    // path, and each curve moves with its row.
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();  // B
    Find<QCheckBox>(browseWindow, "chkSelect", 0)->click();  // A
    EXPECT_EQ(SetRows(), (QStringList{Path("A.001"), Path("B.001")}));
    EXPECT_EQ(SetCurve(0), PageCurve(0));
    EXPECT_EQ(SetCurve(1), PageCurve(1));

    // Unchecking B takes it and its curve out; A stays in column 0.
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    EXPECT_EQ(SetRows(), QStringList{Path("A.001")});
    EXPECT_EQ(data.selected.Count(), 1);
    EXPECT_EQ(SetCurve(0), PageCurve(0));
    Find<QCheckBox>(browseWindow, "chkSelect", 0)->click();
    EXPECT_EQ(data.selected.Count(), 0);
    // With the set empty, Selected Files is disabled again.
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuBrowse")->isEnabled());
    EXPECT_TRUE(Find<QMenu>(browseWindow, "mnuFullCurve")->menuAction()->isEnabled())
        << "stays enabled";
}

// The set holds at most ten files, and an eleventh check is refused with a message.
TEST_F(BrowseWindowTest, TheEleventhSelectionIsRefused) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Six boxes on the first page and four on the second make ten entries, c00..c09.
    for (QCheckBox* box : FindNumbered<QCheckBox>(browseWindow, "chkSelect")) box->click();
    browseWindow->NextPage();
    for (int p = 0; p < 4; ++p) Find<QCheckBox>(browseWindow, "chkSelect", p)->click();
    ASSERT_EQ(data.selected.Count(), 10);
    const QStringList ten = SetRows();
    ASSERT_TRUE(dialogs.Texts().isEmpty());

    // Panel 4 on the second page is c10, the eleventh file.
    Find<QCheckBox>(browseWindow, "chkSelect", 4)->click();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Please only select a maximum of 10 files to Browse"});
    // The refused box stays checked on screen, although its file is not in the set and the ten
    // rows are unchanged.
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 4)->isChecked());
    EXPECT_EQ(data.selected.Count(), 10);
    EXPECT_EQ(SetRows(), ten);
    Find<QCheckBox>(browseWindow, "chkSelect", 4)
        ->click();  // unchecking the refused file changes nothing
    EXPECT_EQ(data.selected.Count(), 10);
    EXPECT_EQ(SetRows(), ten);

    // Paging back re-checks the six boxes of the full set without a word.
    browseWindow->PreviousPage();
    for (QCheckBox* box : FindNumbered<QCheckBox>(browseWindow, "chkSelect"))
        EXPECT_TRUE(box->isChecked());
    // Still only the one refusal message, from the eleventh check.
    EXPECT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(SetRows(), ten);
}

// A load from the main window replaces whatever set the previous page built.
TEST_F(BrowseWindowTest, ALoadFromTheMainWindowStartsANewSet) {
    WriteNumbered(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    Find<QCheckBox>(browseWindow, "chkSelect", 3)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 4)->click();
    // Show builds a new page from c02, c04 and c06 and empties the set made on the page before.
    // That clears every box and disables Selected Files.
    Show({Numbered(2), Numbered(4), Numbered(6)});
    EXPECT_EQ(data.selected.Count(), 0);
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuBrowse")->isEnabled());
    for (QCheckBox* box : FindNumbered<QCheckBox>(browseWindow, "chkSelect"))
        EXPECT_FALSE(box->isChecked());
    // Panel 1 now holds c04, so its box adds c04 with panel 1's curve.
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(4))});
    EXPECT_EQ(SetCurve(0), PageCurve(1));
    EXPECT_EQ(data.selected.Count(), 1);
}

// An entry keeps its own point count, which is not always that of the last file read.
TEST_F(BrowseWindowTest, ACurveGoesIntoTheSetWithItsOwnPointCount) {
    // Panel 0 holds 512 points per trace; the page's last file only 128.
    WriteCurve("a.001", 512, 3);
    WriteCurve("b.001", 128, 4);
    OpenFolders();
    Show({"a.001", "b.001"});
    // LastPointCount reports the page's last file, b.001, so it differs from panel 0's count.
    ASSERT_EQ(browseWindow->Page().LastPointCount(), 128);
    Find<QCheckBox>(browseWindow, "chkSelect", 0)->click();
    EXPECT_EQ(SetCurve(0), PageCurve(0));
    // The set entry keeps its 512 points and does not take the page's last count of 128.
    EXPECT_EQ(data.selected.curves[0].curve.pointCount, 512);

    // Overlay Selected hands over all 512 points of the one curve: row 512 is filled, row 513 is
    // empty, and the store's point count is 512.
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    EXPECT_FALSE(data.store.CurveTable.IsEmpty(512, 0));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(513, 0));
    EXPECT_EQ(data.store.PointCount, 512);
}

// Checks the pointer readout, the two markers and the travel measured between them.
TEST_F(BrowseWindowTest, MarkersMeasureRelativeTravel) {
    WriteNumbered(2);
    OpenFolders();
    Show(NumberedNames(0, 1));
    ui::PictureBox* p0 = Find<ui::PictureBox>(browseWindow, "picCurve", 0);
    ui::PictureBox* p1 = Find<ui::PictureBox>(browseWindow, "picCurve", 1);
    // The readout prints the second value first, each to two decimals: (12.345, -3.5) reads
    // "(-3.50,12.35)".
    emit p0->MouseMove(Qt::NoButton, 12.345, -3.5);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblBrowse")->text(), "(-3.50,12.35)");

    // The first left click sets marker 1 and leaves marker 2 empty.
    emit p0->MouseDown(Qt::LeftButton, 100, 5);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark1")->text(), "(5.00,100.00)");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark2")->text(), "");
    emit p0->MouseDown(Qt::RightButton, 70, 5);  // ignored
    // The second left click sets marker 2. The travel is the difference of the first values: 100 -
    // 40.5 = 59.50.
    emit p0->MouseDown(Qt::LeftButton, 40.5, -1);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark2")->text(), "(-1.00,40.50)");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblRelativeTravel")->text(), "59.50");

    // A third click starts a new pair: marker 1 moves and marker 2 clears, but the last travel
    // stays shown.
    emit p0->MouseDown(Qt::LeftButton, 10, 2);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark1")->text(), "(2.00,10.00)");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark2")->text(), "");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblRelativeTravel")->text(), "59.50")
        << "a first marker keeps the travel";
    // A click on another panel also starts a new pair, and it clears the travel.
    emit p1->MouseDown(Qt::LeftButton, 20, 3);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark1")->text(), "(3.00,20.00)");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblRelativeTravel")->text(), "")
        << "another panel starts again";
    // Here the second value is the larger (25 - 20), and the travel still reads positive, "5.00".
    // Together with 100 - 40.5 above, the travel is the absolute difference.
    emit p1->MouseDown(Qt::LeftButton, 25, 3);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblRelativeTravel")->text(), "5.00");
}

// Switching between nm and nN rescales the vertical range labels, while the x labels stay in nm.
TEST_F(BrowseWindowTest, UnitsConvertTheRangeLabels) {
    // Top labels: 10.417 * 1.2 shows as 12.5, 10.29 * 1.2 as 12.35.
    WriteSpec("a.001", LevelSpec(128, 10.417, 2, 3));
    WriteImage("b.001");
    WriteSpec("c.001", LevelSpec(128, 10.29, -2, 1));
    // Four more files make seven in all, so a page from a.001 holds a..f and the next page holds
    // b..g.
    for (const char* name : {"d.001", "e.001", "f.001", "g.001"})
        WriteSpec(name, LevelSpec(128, 10.417, 2, 3));
    OpenFolders();
    // Panel 1 is b.001, the image file.
    BrowseFrom("a.001");
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "12.5");
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 2)->text(), "12.35");
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblMinY", 2)->text(), "-2.4");

    Find<QAction>(browseWindow, "mnuDeflection")->trigger();  // already the unit: nothing changes
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "12.5");
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuDeflection")->isChecked());

    // After 0.1 is entered, each nm label's text is multiplied by the constant and shown to two
    // decimals. "12.5" × 0.1 gives 1.25, "12.35" × 0.1 = 1.235 shows as "1.24", and "-2.4" shows
    // as "-0.24".
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EnterForceConstant("0.1");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "1.25");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 2)->text(), "1.24");  // "0.00" picture
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMinY", 2)->text(), "-0.24");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 1)->text(), "") << "no curve: skipped";
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblScale", 0)->text(), "nN");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxX", 0)->text(), "660.") << "x labels stay in nm";
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuForce")->isChecked());
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuDeflection")->isChecked());

    // Already the unit: the dialog still asks, and the nm labels are converted once, by the
    // new constant.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    // With 0.2 the nm texts are scaled again, not the 0.1 results: 12.5 × 0.2 = 2.50 and -2.4 ×
    // 0.2 = -0.48.
    EnterForceConstant("0.2");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "2.50");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMinY", 2)->text(), "-0.48");
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EnterForceConstant("0.1");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "1.25");

    // Back in deflection, the nm texts appear exactly as first drawn, "12.35" rather than a value
    // rebuilt from a force.
    Find<QAction>(browseWindow, "mnuDeflection")->trigger();
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "12.5");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 2)->text(), "12.35") << "the first text";
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblScale", 0)->text(), "nm");
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuDeflection")->isChecked());

    // A page loaded in force units shows the general text form of the product.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EnterForceConstant("0.1");
    // The next page starts at b.001, so panel 0 is the image and shows nothing. c.001 moves to
    // panel 1, where 12.35 × 0.1 shows as "1.235".
    browseWindow->NextPage();  // b..g: the last six files
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), Path("c.001"));
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 1)->text(), "1.235");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMinY", 1)->text(), "-0.24");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 2)->text(), "1.25");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblScale", 2)->text(), "nN");
}

// Any round trip from nm to nN and back restores every first label text exactly.
TEST_F(BrowseWindowTest, UnitRoundTripsShowTheFirstTextAgain) {
    // Edges whose "###.##" text the force picture rounds away: 12.348 shows as 12.35, 0.5004
    // as .5, 1234.5, -0.06 ...
    WriteSpec("a.001", LevelSpec(128, 10.29, -2, 1));
    WriteSpec("b.001", LevelSpec(128, 8, 1, 3));
    // At 0.05 nm a sample, 1028.75 × 1.2 gives the top edge 1234.5.
    WriteSpec("c.001", LevelSpec(128, 1028.75, 0.3, 0.5, 0.05));
    WriteSpec("d.001", LevelSpec(128, 0.4166, -0.05, 0));
    WriteImage("e.001");
    // At 0.1 nm a sample, 3000 nm stays within int16; the edges are 3600 and -1892.76.
    WriteSpec("f.001", LevelSpec(128, 3000, -1577.3, 20, 0.1));
    OpenFolders();
    Show({"a.001", "b.001", "c.001", "d.001", "e.001", "f.001"});
    // Collects the top labels, then the bottom labels, then the unit labels, each in panel order.
    // That gives three groups of six, with empty texts for the image panel.
    auto labels = [&] {
        QStringList texts;
        for (const char* name : {"lblMaxY", "lblMinY", "lblScale"})
            for (int p = 0; p < BrowseWindow::kPanels; ++p)
                texts << Find<QLabel>(browseWindow, name, p)->text();
        return texts;
    };
    const QStringList first = labels();
    ASSERT_EQ(first.mid(0, 6), (QStringList{"12.35", "9.6", "1234.5", ".5", "", "3600."}));
    ASSERT_EQ(first.mid(6, 6), (QStringList{"-2.4", ".5", ".15", "-.06", "", "-1892.76"}));

    // For each constant, force units must change some label, and the trip back must restore every
    // first text, even where the force picture would round the value away.
    for (const char* k : {"0.1", "0.03", "7", "0.333"}) {
        SCOPED_TRACE(k);
        Find<QAction>(browseWindow, "mnuForce")->trigger();
        EnterForceConstant(k);
        ASSERT_NE(labels(), first);
        Find<QAction>(browseWindow, "mnuDeflection")->trigger();
        EXPECT_EQ(labels(), first);
    }
    // A page read in force units goes back to the panel plot's text as well.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EnterForceConstant("0.07");
    // PreviousPage from the only page reloads the same six files in force units: 12.35 × 0.07 =
    // 0.8645 shows in full.
    browseWindow->PreviousPage();  // the same six files, read again
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "0.8645");
    Find<QAction>(browseWindow, "mnuDeflection")->trigger();
    EXPECT_EQ(labels(), first);
}

// The browse label follows comments written in the graph window.
TEST_F(BrowseWindowTest, ACommentWrittenInTheGraphShowsInTheLabel) {
    WriteNumbered(3);
    OpenFolders();
    Show(NumberedNames(0, 2));
    QLabel* label = Find<QLabel>(browseWindow, "lblBrowseComments");
    // The label begins with the application's start-up comment.
    ASSERT_EQ(label->text(), "24/3/7") << "the start-up comment";

    // Written through the graph's comment item while the browse window is hidden.
    Find<QAction>(browseWindow, "mnuOverlayAll")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    ASSERT_FALSE(browseWindow->isVisible());
    Find<QAction>(hub->Graph(), "mnuComments")->trigger();
    ASSERT_TRUE(hub->Comment()->isVisible());
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("mica, tip 2");
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    // A comment from the dialog is shown with a leading space, on both windows' labels.
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), " mica, tip 2");
    EXPECT_EQ(label->text(), " mica, tip 2");
    hub->Graph()->hide();
    browseWindow->show();
    EXPECT_EQ(label->text(), " mica, tip 2") << "shown again, it still holds the comment";
}

// A single full-curve load resets the comment on every label.
TEST_F(BrowseWindowTest, TheFullCurvesNewCommentShowsInTheLabel) {
    WriteNumbered(2);
    OpenFolders();
    Show(NumberedNames(0, 1));
    Find<QAction>(browseWindow, "mnuComments")->trigger();
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("old note");
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblBrowseComments")->text(), " old note");

    // A single full curve starts its comment again from today's date, on every label.
    SelectNames({Numbered(1)});
    ShowChosen();
    ASSERT_TRUE(hub->Graph()->isVisible());
    // The store holds the date in its long form, while both labels show the short form.
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), "24/3/7");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblBrowseComments")->text(), "24/3/7");
}

// Each panel converts with the spring constant recorded in its own file, and asks only for the
// files that record none.
TEST_F(BrowseWindowTest, ForceUnitsTakeEachPanelsOwnSpringConstant) {
    // Top and bottom edges: 1.2 x the first deflection and 1.2 x the (negative) minimum.
    // a.001: 12 and -6 nm at 0.05 N/m; b.001: 24 and -12 nm at 0.2 N/m; c.001: 36 and -24 nm,
    // no constant recorded; d.001 (old layout, none either): 12.5 nm at the top.
    const struct {
        const char* name;
        double first, minimum;
        const char* spring;
    } files[] = {{"a.001", 10, -5, "0.05"}, {"b.001", 20, -10, "0.2"}, {"c.001", 30, -20, ""}};
    for (const auto& f : files)
        ASSERT_TRUE(WriteNewerForceFile(SourcePath(f.name),
                                        NewerLevelSpec(128, f.first, f.minimum, 1, f.spring)));
    // d.001 uses the older layout, which has no field for a spring constant.
    WriteSpec("d.001", LevelSpec(128, 10.417, 2, 3));
    OpenFolders();
    auto* dialog = hub->ForceConstant();
    auto* named = Find<ui::ElidedLabel>(dialog, "lblFiles");
    // Top, bottom and unit labels, panel by panel, for the first `panels` panels.
    auto labels = [&](int panels) {
        QStringList texts;
        for (int p = 0; p < panels; ++p)
            for (const char* name : {"lblMaxY", "lblMinY", "lblScale"})
                texts << Find<QLabel>(browseWindow, name, p)->text();
        return texts;
    };

    // Every file records its constant: nothing is asked, each panel shows its own forces.
    Show({"a.001", "b.001"});
    ASSERT_EQ(labels(2), (QStringList{"12.", "-6.", "nm", "24.", "-12.", "nm"}));
    // Both files record constants, so Force Units opens no dialog. 12 × 0.05 = 0.60, -6 × 0.05 =
    // -0.30, and 24 × 0.2 = 4.80.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(labels(2), (QStringList{"0.60", "-0.30", "nN", "4.80", "-2.40", "nN"}));
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuForce")->isChecked());
    Find<QAction>(browseWindow, "mnuDeflection")->trigger();
    EXPECT_EQ(labels(2), (QStringList{"12.", "-6.", "nm", "24.", "-12.", "nm"}));
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EXPECT_FALSE(dialog->isVisible());

    // A page read in force units with a file that records none, no constant entered yet: the
    // question names that file, and its answer serves that panel only.
    Show({"a.001", "b.001", "c.001"});
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(named->isVisible());
    EXPECT_EQ(named->text(), "Files without a recorded constant: c.001");
    EXPECT_EQ(labels(3).mid(6), (QStringList{"36.", "-24.", "nm"})) << "nm until answered";
    EnterForceConstant("0.1");
    // A page read in force units shows general text: 0.6 and 4.8, and for c.001, 36 × 0.1 = 3.6
    // and -24 × 0.1 = -2.4.
    EXPECT_EQ(labels(3),
              (QStringList{"0.6", "-0.3", "nN", "4.8", "-2.4", "nN", "3.6", "-2.4", "nN"}));

    // Force Units asks again for c.001 alone.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(named->text(), "Files without a recorded constant: c.001");
    // 0.5 reaches c.001 alone: 36 × 0.5 = 18.00 and -24 × 0.5 = -12.00. a and b keep their own
    // constants, and the menu switch shows two decimals.
    EnterForceConstant("0.5");
    EXPECT_EQ(labels(3),
              (QStringList{"0.60", "-0.30", "nN", "4.80", "-2.40", "nN", "18.00", "-12.00", "nN"}));

    // A page of files that record none takes the constant entered, and its question names
    // nobody: it serves every file.
    Show({"c.001", "d.001"});
    // No file here records a constant, and 0.5 has been entered, so the page loads in force units
    // without asking. c.001 gives 18 and -12, and d.001 gives 12.5 × 0.5 = 6.25.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(labels(2), (QStringList{"18", "-12", "nN", "6.25", "0.5", "nN"}));
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    // When no file on the page records a constant, the line naming files is hidden.
    EXPECT_FALSE(named->isVisible());
    EnterForceConstant("0.2");
    // 0.2 serves both files: 36 × 0.2 = 7.20, -24 × 0.2 = -4.80 and 12.5 × 0.2 = 2.50.
    EXPECT_EQ(labels(2), (QStringList{"7.20", "-4.80", "nN", "2.50", "0.20", "nN"}));
}

TEST_F(BrowseWindowTest, DeflectionUnitsNeedAForceConstant) {
    WriteSpec("a.001", LevelSpec(128, 10.417, 2, 3));
    WriteSpec("b.001", LevelSpec(128, 10.417, 2, 3));
    OpenFolders();
    Show({"a.001", "b.001"});
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    // A constant of 0 turns every force label into 0.00.
    EnterForceConstant("0");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "0.00");
    // With the constant at 0, Deflection changes nothing: the labels stay 0.00 and Force Units
    // stays checked.
    Find<QAction>(browseWindow, "mnuDeflection")->trigger();
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "0.00");
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuForce")->isChecked());

    // Force Units asks again, so a constant of 0 is not a dead end.
    Find<QAction>(browseWindow, "mnuForce")->trigger();
    EnterForceConstant("0.1");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "1.25");
    Find<QAction>(browseWindow, "mnuDeflection")->trigger();
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "12.5");
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuDeflection")->isChecked());
}

// Each panel draws its curve, a solid zero-level line, and a dashed line at 0 only when the curve
// dips below 0.
TEST_F(BrowseWindowTest, PanelsDrawTheCurveAndTheirReferenceLines) {
    WriteSpec("neg.001", LevelSpec(128, 10.29, -2, 1));
    WriteSpec("pos.001", LevelSpec(128, 8, 1, 3));
    OpenFolders();
    Show({"neg.001", "pos.001"});
    // pos.001 never dips below 0 (bottom label .5), while neg.001 dips to -2 (bottom label -2.4).
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 1)->text(), "9.6");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMinY", 1)->text(), ".5");
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMaxY", 0)->text(), "12.35");
    // Panel(p).ranges holds the numeric edges behind the labels. The zero level is the flat extend
    // value, 3 nm for pos.001.
    EXPECT_NEAR(browseWindow->Panel(0).ranges.minY, -2.4, 1e-5);
    EXPECT_NEAR(browseWindow->Panel(1).ranges.zeroLevel, 3, 1e-5);
    EXPECT_NEAR(browseWindow->Panel(1).ranges.maxY, 9.6, 1e-5);

    // Right of the curves' last point (550 nm) only the reference lines are drawn.
    auto blueOutsideZeroLine = [&](int p, double zero, int& dashRow) {
        const ui::PictureBox* pic = Find<ui::PictureBox>(browseWindow, "picCurve", p);
        const QImage& image = pic->Image();
        // Starts two pixels to the right of the last point's column, so the curve's own stroke is
        // not counted.
        const int from = static_cast<int>(std::ceil(pic->ToPixel(550, 0).x())) + 2;
        const int zeroRow = static_cast<int>(std::lround(pic->ToPixel(600, zero).y()));
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Rows within one pixel of the zero line are checked here and left out of the count.
            if (std::abs(y - zeroRow) <= 1) {
                for (int x = from; x < image.width(); ++x)
                    EXPECT_EQ(image.pixel(x, y) == kBlue, y == zeroRow) << p << " " << x;
                continue;
            }
            for (int x = from; x < image.width(); ++x) blue += image.pixel(x, y) == kBlue;
        }
        dashRow = static_cast<int>(std::lround(pic->ToPixel(600, 0).y()));
        return blue;
    };
    int dashRow = 0;
    EXPECT_EQ(blueOutsideZeroLine(1, 3, dashRow), 0) << "no setpoint line without a dip below 0";
    // neg.001 dips below 0, so a second line appears at y = 0.
    const int dashes = blueOutsideZeroLine(0, 1, dashRow);
    EXPECT_GT(dashes, 0);
    const QImage& neg = Find<ui::PictureBox>(browseWindow, "picCurve", 0)->Image();
    const int from = static_cast<int>(std::ceil(
                         Find<ui::PictureBox>(browseWindow, "picCurve", 0)->ToPixel(550, 0).x())) +
                     2;
    // Every blue pixel counted outside the zero line must lie on the y = 0 row, and white pixels
    // on that row are the gaps between dashes.
    int blueOnRow = 0, whiteOnRow = 0;
    for (int x = from; x < neg.width(); ++x) {
        blueOnRow += neg.pixel(x, dashRow) == kBlue;
        whiteOnRow += neg.pixel(x, dashRow) == kWhite;
    }
    EXPECT_EQ(blueOnRow, dashes) << "the setpoint line is the only other line";
    EXPECT_GT(whiteOnRow, 0) << "and it is dashed";

    // The curve itself: blue at its midpoint.
    const QPointF mid = Find<ui::PictureBox>(browseWindow, "picCurve", 1)
                            ->ToPixel(browseWindow->Panel(1).x[63], browseWindow->Panel(1).y1[63]);
    int near = 0;
    // A 3×3 neighbourhood allows for rounding of the pixel position.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            near +=
                Find<ui::PictureBox>(browseWindow, "picCurve", 1)
                    ->Image()
                    .pixel(static_cast<int>(mid.x()) + dx, static_cast<int>(mid.y()) + dy) == kBlue;
    EXPECT_GT(near, 0);
}

// An image file takes a panel but shows no curve, no box and no parameters.
TEST_F(BrowseWindowTest, APageWithAnImageFileShowsItAsNoCurve) {
    ShowPageWithImage();
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), "Not a force curve file");
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isEnabled());
    EXPECT_FALSE(browseWindow->PanelHoldsCurve(1));
    // The image file's picture must stay entirely white.
    const QImage& image = Find<ui::PictureBox>(browseWindow, "picCurve", 1)->Image();
    int nonWhite = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) nonWhite += image.pixel(x, y) != kWhite;
    EXPECT_EQ(nonWhite, 0);
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 2)->isEnabled());
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 2)->text(), Path("c.001"));

    // Its parameter listing is empty under its title.
    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 1), Qt::LeftButton);
    EXPECT_TRUE(hub->Listing()->isVisible());
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), "Not a force curve file");
    EXPECT_EQ(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText(), "");
    Find<QPushButton>(hub->Listing(), "cmdOK")->click();
    EXPECT_FALSE(hub->Listing()->isVisible());

    // A curve's listing is its header, with CRLF line ends turned into LF.
    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 0), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), Path("a.001"));
    EXPECT_EQ(
        Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText(),
        QString::fromStdString(browseWindow->Page().curves[0].curve.header).replace("\r\n", "\n"));
    EXPECT_TRUE(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")
                    ->toPlainText()
                    .contains("\\Data type: FORCE"));
    Find<QPushButton>(hub->Listing(), "cmdOK")->click();

    // Panel 4 has no file, so both the title and the parameter text are empty.
    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 4),
                      Qt::LeftButton);  // a panel without a file
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), "");
    EXPECT_EQ(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText(), "");
}

// Overlay Selected hands the set to the graph in list order, one retract trace per curve.
TEST_F(BrowseWindowTest, OverlaySelectedDrawsTheSetInListOrder) {
    for (const char* name : {"A.001", "B.001", "C.001"})
        WriteCurve(name, 128, static_cast<unsigned>(name[0]));
    OpenFolders();
    Show({"A.001", "B.001", "C.001"});
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();  // an empty set: nothing happens
    EXPECT_TRUE(browseWindow->isVisible());
    EXPECT_FALSE(hub->Graph()->isVisible());

    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 0)->click();
    std::vector<std::string> a;
    // Expected rows for A.001: each position and retract sample in general text, joined as "x,y".
    for (int j = 0; j < 128; ++j)
        a.push_back(GeneralText(PageCurve(0)[0][j]) + "," + GeneralText(PageCurve(0)[1][j]));
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    EXPECT_FALSE(browseWindow->isVisible());
    EXPECT_TRUE(hub->Graph()->isVisible());
    // Two curves, listed A then B on both lists even though B was checked first.
    EXPECT_EQ(data.store.CurveCount, 2);
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")),
              (QStringList{"A.001", "B.001"}));
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")),
              (QStringList{"A.001", "B.001"}));
    // Row 0 holds the path and rows 1..128 hold the points, so point j sits in row j + 1.
    EXPECT_EQ(data.store.CurveTable.Cell(0, 0), SourcePath("A.001"));
    for (int r : {1, 64, 128}) EXPECT_EQ(data.store.CurveTable.Cell(r, 0), a[r - 1]) << r;
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(129, 0)) << "the first trace only";
    // The hand-over enters no force constant and does not switch the graph to full-curve mode.
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_FALSE(hub->Graph()->State().mode.fullCurve);
    // Browse curves are retraction traces even though the main window shows "Full": they are
    // drawn as read, with a neutral piezo position.
    float x = 0, y = 0;
    // Split turns row 1 back into numbers. The graph's first plotted y for curve 0 must equal the
    // stored retract value.
    ASSERT_TRUE(data.store.CurveTable.Split(1, 0, x, y));
    EXPECT_EQ(hub->Graph()->State().plot.PlotY[0][1], y);
    EXPECT_NE(hub->Graph()->State().plot.NeutralPiezoPosition, 0.0);
}

// Overlay All hands over every panel of the page, the image panel included.
TEST_F(BrowseWindowTest, OverlayAllHandsOverThePagesPanels) {
    ShowPageWithImage();
    Find<QAction>(browseWindow, "mnuOverlayAll")->trigger();
    EXPECT_FALSE(browseWindow->isVisible());
    EXPECT_TRUE(hub->Graph()->isVisible());
    // The image panel still takes a column: three curves, with column 1 marked "*", listed as
    // "(not a force curve)", and given an empty header.
    EXPECT_EQ(data.store.CurveCount, 3);
    EXPECT_EQ(data.store.CurveTable.Marker(1), "*");
    EXPECT_EQ(data.store.CurveTable.Marker(0), "");
    const ForceCurve& c = browseWindow->Page().curves[2].curve;
    // Column 2 is c.001: row 128 holds its point 127, and row 129 is empty.
    EXPECT_EQ(data.store.CurveTable.Cell(128, 2),
              GeneralText(c.positions[127]) + "," + GeneralText(c.retract[127]));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(129, 2));
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")),
              (QStringList{"a.001", "b.001 (not a force curve)", "c.001"}));
    ASSERT_EQ(data.set.headers.size(), 3u);
    EXPECT_TRUE(QString::fromStdString(data.set.headers[2]).contains("\\Data type: FORCE"));
    EXPECT_TRUE(data.set.headers[1].empty()) << "not a force curve";
}

// Exit hides the window, clears every box and empties the set, so the next browse starts from
// nothing.
TEST_F(BrowseWindowTest, ExitClearsTheBoxesAndTheSet) {
    WriteNumbered(6);
    OpenFolders();
    BrowseFrom(Numbered(0));
    Find<QCheckBox>(browseWindow, "chkSelect", 0)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 5)->click();
    Find<QAction>(browseWindow, "mnuExit")->trigger();
    EXPECT_FALSE(browseWindow->isVisible());
    for (QCheckBox* box : FindNumbered<QCheckBox>(browseWindow, "chkSelect"))
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(data.selected.Count(), 0);
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuBrowse")->isEnabled());
}

TEST_F(BrowseWindowTest, SelectedFilesWindowShowsTheSetAndHidesOnAClick) {
    WriteNumbered(6);
    OpenFolders();
    BrowseFrom(Numbered(0));
    Find<QCheckBox>(browseWindow, "chkSelect", 4)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    // The rows are alphabetical: c01 comes before c04 although c04 was checked first.
    Find<QAction>(browseWindow, "mnuBrowse")->trigger();
    SelectedFilesWindow* selectedFilesWindow = hub->SelectedFiles();
    ASSERT_TRUE(selectedFilesWindow->isVisible());
    EXPECT_EQ(selectedFilesWindow->windowTitle(), "Selected Browse Files");
    EXPECT_TRUE(Find<QListWidget>(selectedFilesWindow, "lstSelected")->isEnabled()) << "it scrolls";
    EXPECT_EQ(SetRows(), (QStringList{Path(Numbered(1)), Path(Numbered(4))}));
    // A click on the list hides the window. So does a click near its lower-right corner once it is
    // shown again.
    QTest::mouseClick(Find<QListWidget>(selectedFilesWindow, "lstSelected")->viewport(),
                      Qt::LeftButton);
    EXPECT_FALSE(selectedFilesWindow->isVisible());
    Find<QAction>(browseWindow, "mnuBrowse")->trigger();
    QTest::mouseClick(selectedFilesWindow, Qt::LeftButton, {},
                      QPoint(selectedFilesWindow->width() - 3, selectedFilesWindow->height() - 3));
    EXPECT_FALSE(selectedFilesWindow->isVisible());
}

// The two print items act as a pair, and Print All also selects every curve of the page.
TEST_F(BrowseWindowTest, PrintAllSelectsEveryCurveOfThePage) {
    ShowPageWithImage();
    // Checking one print item unchecks the other.
    Find<QAction>(browseWindow, "mnuPrintSelected")->trigger();
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuPrintSelected")->isChecked());
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuPrintAll")->isChecked());
    // Print All checks the box of each panel that holds a curve, here a.001 and c.001. The image
    // panel and the empty panels stay clear.
    Find<QAction>(browseWindow, "mnuPrintAll")->trigger();
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuPrintAll")->isChecked());
    EXPECT_FALSE(Find<QAction>(browseWindow, "mnuPrintSelected")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 0)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 2)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 3)->isChecked())
        << "a panel without a file";
    EXPECT_EQ(SetRows(), (QStringList{Path("a.001"), Path("c.001")}));
    Find<QAction>(browseWindow, "mnuPrintAll")->trigger();  // again: the set stays as it is
    EXPECT_TRUE(Find<QAction>(browseWindow, "mnuPrintAll")->isChecked());
    EXPECT_EQ(data.selected.Count(), 2);
}

TEST_F(BrowseWindowTest, CommentsOpenTheCommentDialog) {
    Find<QAction>(browseWindow, "mnuComments")->trigger();
    EXPECT_TRUE(hub->Comment()->isVisible());
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("tip 3");
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    EXPECT_FALSE(hub->Comment()->isVisible());
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblBrowseComments")->text(), " tip 3");
    // A double click on the comment label opens the dialog again.
    QTest::mouseDClick(Find<QLabel>(browseWindow, "lblBrowseComments"), Qt::LeftButton);
    EXPECT_TRUE(hub->Comment()->isVisible());
    Find<QPushButton>(hub->Comment(), "Command2")->click();
}

// NextPage runs the main window's browse, but keeps the trace choice the user made there.
TEST_F(BrowseWindowTest, PagingRunsTheMainWindowsBrowse) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Meanwhile the user chose Retraction and picked another file on the main window.
    Find<QRadioButton>(mainWindow, "optRetract")->click();
    Find<QListWidget>(mainWindow, "File1")->item(1)->setSelected(true);
    ASSERT_FALSE(Find<QRadioButton>(mainWindow, "optFull")->isChecked());
    ASSERT_FALSE(Find<QPushButton>(mainWindow, "cmdShowFull")->isEnabled());

    // NextPage reselects c06..c11 in the main window's list, but leaves the Retraction choice and
    // the disabled Show Full button as the user set them.
    browseWindow->NextPage();
    // The trace chosen stays the user's: the next Overlay still loads retraction traces.
    EXPECT_TRUE(Find<QRadioButton>(mainWindow, "optRetract")->isChecked());
    EXPECT_FALSE(Find<QPushButton>(mainWindow, "cmdShowFull")->isEnabled());
    EXPECT_EQ(browseWindow->PageFirst(), 6);
    EXPECT_EQ(Titles(), NumberedPaths(6, 11));
    EXPECT_EQ(SelectedRows(Find<QListWidget>(mainWindow, "File1")), NumberedNames(6, 11));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(BrowseWindowTest, OverlaySelectedListsEachFilesOwnHeader) {
    WriteNoted(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Checked out of order, with c03 put in and taken out again, the set still lists c02 and c04
    // in path order.
    Find<QCheckBox>(browseWindow, "chkSelect", 4)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 2)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 3)->click();
    Find<QCheckBox>(browseWindow, "chkSelect", 3)
        ->click();  // in and out again between the other two
    // On the next page c07 is panel 1.
    browseWindow->NextPage();
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();  // c07
    ASSERT_EQ(SetRows(), (QStringList{Path(Numbered(2)), Path(Numbered(4)), Path(Numbered(7))}));
    // Each entry keeps the header read from its own file.
    EXPECT_EQ(Notes(SetHeaders()), (QStringList{Note(2), Note(4), Note(7)}));

    // data.set.headers receives the set's headers in the same order. Only the first three are
    // compared, since the set may hold more.
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    ASSERT_GE(data.set.headers.size(), 3u);
    EXPECT_EQ(Notes({data.set.headers.begin(), data.set.headers.begin() + 3}),
              (QStringList{Note(2), Note(4), Note(7)}));
    // The graph's parameter menu lists the second curve's own header.
    ASSERT_GE(CountNumbered<QAction>(hub->Graph(), "mnuCurve"), 3u);
    Find<QAction>(hub->Graph(), "mnuCurve", 2)->trigger();
    ASSERT_TRUE(hub->Listing()->isVisible());
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), Numbered(4));
    EXPECT_TRUE(
        Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText().contains(Note(4)));
    EXPECT_FALSE(
        Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText().contains(Note(3)));
}

// A main-window overlay leaves the panels' own headers in place.
TEST_F(BrowseWindowTest, AMainWindowOverlayLeavesThePanelsHeaders) {
    WriteNoted(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // An overlay from the main window replaces data.set with c07 alone.
    SelectNames({Numbered(7)});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    ASSERT_EQ(Notes({data.set.headers.front()}), QStringList{Note(7)});
    hub->Graph()->hide();

    // Panel 2's listing still shows its own file's header, not c07's.
    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 2), Qt::LeftButton);
    ASSERT_TRUE(hub->Listing()->isVisible());
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), Path(Numbered(2)));
    EXPECT_TRUE(
        Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText().contains(Note(2)));
    EXPECT_FALSE(
        Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText().contains(Note(7)));
    Find<QPushButton>(hub->Listing(), "cmdOK")->click();

    // A box checked now takes its own panel's header into the set.
    Find<QCheckBox>(browseWindow, "chkSelect", 2)->click();
    EXPECT_EQ(Notes(SetHeaders()), QStringList{Note(2)});
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    ASSERT_FALSE(data.set.headers.empty());
    EXPECT_EQ(Notes({data.set.headers.front()}), QStringList{Note(2)});
}

// After a main-window overlay, Overlay All still names the page's own files.
TEST_F(BrowseWindowTest, OverlayAllNamesThePageAfterAMainWindowOverlay) {
    WriteNoted(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    SelectNames({Numbered(7)});
    Find<QAction>(mainWindow, "mnuOverlay")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    hub->Graph()->hide();

    // Overlay All hands over and names the six page files, c00..c05, not the c07 of the earlier
    // main-window overlay.
    Find<QAction>(browseWindow, "mnuOverlayAll")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    EXPECT_EQ(data.store.CurveCount, 6);
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")), NumberedNames(0, 5));
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "lstSelectedFiles")), NumberedNames(0, 5));
}

// Boxes of panels that hold no curve cannot add anything to the set.
TEST_F(BrowseWindowTest, APanelWithoutACurveCannotBeSelected) {
    WriteNumbered(12);
    WriteTruncated(Numbered(7));
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Page 6..11 fails at c07: panels 1..5 are left from the page before, with no curve.
    browseWindow->NextPage();
    ASSERT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});
    // Panel 0 loaded c06 before the failure, so it keeps an enabled box.
    EXPECT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 0)->isEnabled());
    for (int p = 1; p < BrowseWindow::kPanels; ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(browseWindow->PanelHoldsCurve(p));
        EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", p)->isEnabled());
        // A click on each disabled box must leave it unchecked.
        Find<QCheckBox>(browseWindow, "chkSelect", p)->click();
        EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", p)->isChecked());
    }
    EXPECT_TRUE(SetRows().isEmpty());

    // A failed load from the main window leaves enabled boxes behind: a click does nothing.
    WriteCurve("x.001", 128, 3);
    WriteTruncated("y.001");
    // Points the main window at the source folder again, which now also holds x.001 and y.001.
    ASSERT_TRUE(mainWindow->SetSourceFolder(source.path()));
    BrowseFrom(Numbered(0));
    SelectNames({"x.001", "y.001"});
    ShowChosen();
    // One message comes from the failed page, and one from this load.
    ASSERT_EQ(dialogs.Texts().size(), 2);
    // Box 3 still shows c03 from before and is enabled. A click must not add c03: the box stays
    // unchecked, becomes disabled, and no new message appears.
    ASSERT_TRUE(Find<QCheckBox>(browseWindow, "chkSelect", 3)->isEnabled());
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblTitle", 3)->text(), Path(Numbered(3)));
    Find<QCheckBox>(browseWindow, "chkSelect", 3)->click();
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 3)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 3)->isEnabled());
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_EQ(data.selected.Count(), 0);
    EXPECT_EQ(dialogs.Texts().size(), 2);
}

// Curves of 64 points hand over 64 rows, only the retract trace.
TEST_F(BrowseWindowTest, CurvesOfOtherPointCountsHandOverOneTrace) {
    WriteCurve("a.001", 64, 1);
    WriteCurve("b.001", 64, 2);
    OpenFolders();
    Show({"a.001", "b.001"});
    ASSERT_EQ(browseWindow->Page().LastPointCount(), 64);
    // Expected text of row j in column p: position and retract of point j - 1.
    auto cell = [&](int p, int j) {
        const ForceCurve& c = browseWindow->Page().curves.at(p).curve;
        return GeneralText(c.positions.at(j - 1)) + "," + GeneralText(c.retract.at(j - 1));
    };

    Find<QAction>(browseWindow, "mnuOverlayAll")->trigger();
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        // 64-point curves fill rows 1..64, and row 65 stays empty because only retract is handed
        // over.
        EXPECT_EQ(data.store.CurveTable.Cell(64, c), cell(c, 64));
        EXPECT_TRUE(data.store.CurveTable.IsEmpty(65, c)) << "the first trace only";
    }
    hub->Graph()->hide();

    browseWindow->show();
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    // The set entry keeps panel 1's 64 points, and its hand-over fills the same rows.
    EXPECT_EQ(SetCurve(0), PageCurve(1));
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    EXPECT_EQ(data.store.CurveTable.Cell(64, 0), cell(1, 64));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(65, 0));
}

// A new load that puts an image file in a selected panel clears that panel's box and set entry.
TEST_F(BrowseWindowTest, ANotForceCurveFileClearsItsPanelsBox) {
    WriteCurve("a.001", 128, 1);
    WriteCurve("b.001", 128, 2);
    WriteImage("c.001");
    OpenFolders();
    Show({"a.001", "b.001"});
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    ASSERT_EQ(SetRows(), QStringList{Path("b.001")});

    // With the image file in panel 1, its box clears and b.001 leaves the set.
    Show({"a.001", "c.001"});
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), "Not a force curve file");
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(browseWindow, "chkSelect", 1)->isEnabled());
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_EQ(data.selected.Count(), 0);
}

// A panel whose load fails keeps nothing of the file it showed before.
TEST_F(BrowseWindowTest, AFailedPanelHoldsNothingOfTheFileBefore) {
    WriteNoted(12);
    WriteTruncated(Numbered(7));
    OpenFolders();
    BrowseFrom(Numbered(0));
    browseWindow->NextPage();  // page 6..11 fails at c07, panel 1
    ASSERT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});

    // The panel keeps the failed file's title, but none of the labels, picture or header that c01
    // had there before.
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), Path(Numbered(7)));
    for (const char* label : {"lblMaxY", "lblMinY", "lblMinX", "lblMaxX"})
        EXPECT_EQ(Find<QLabel>(browseWindow, label, 1)->text(), "") << label;
    const QImage& picture = Find<ui::PictureBox>(browseWindow, "picCurve", 1)->Image();
    int notWhite = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) notWhite += picture.pixel(x, y) != kWhite;
    EXPECT_EQ(notWhite, 0) << "the picture of c01 is gone";

    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 1), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>(hub->Listing(), "lblFileName")->text(), Path(Numbered(7)));
    EXPECT_EQ(Find<QPlainTextEdit>(hub->Listing(), "txtParameters")->toPlainText(), "")
        << "no header of c01";
    hub->Listing()->hide();

    // Overlay All carries the one curve the page drew, under its own name.
    Find<QAction>(browseWindow, "mnuOverlayAll")->trigger();
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")), QStringList{Numbered(6)});
    EXPECT_EQ(data.store.CurveCount, 1);
    const ForceCurve& first = browseWindow->Page().curves.at(0).curve;
    // Row 5 holds point 4 of c06.
    EXPECT_EQ(data.store.CurveTable.Cell(5, 0),
              GeneralText(first.positions[4]) + "," + GeneralText(first.retract[4]));
    // The set's first header is c06's own.
    EXPECT_EQ(Notes(data.set.headers).first(), Note(6));
}

// Range labels are wide enough for their whole text.
TEST_F(BrowseWindowTest, RangeLabelsShowTheirWholeText) {
    // 0.1 nm per sample: edges of 3600 and -1892.76 nm.
    WriteSpec("a.001", LevelSpec(128, 3000, -1577.3, 20, 0.1));
    WriteSpec("b.001", LevelSpec(128, 3000, 12, 20, 0.1));
    OpenFolders();
    Show({"a.001", "b.001"});
    ASSERT_EQ(Find<QLabel>(browseWindow, "lblMinY", 0)->text(), "-1892.76");
    const QRect client = browseWindow->centralWidget()->rect();
    for (int p = 0; p < 2; ++p) {
        for (const char* name : {"lblMaxY", "lblMinY", "lblMinX", "lblMaxX"}) {
            SCOPED_TRACE(std::string(name) + std::to_string(p));
            const QLabel* label = Find<QLabel>(browseWindow, name, p);
            // Each range label must be wide enough for its whole text and lie inside the window's
            // client area.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width());
            EXPECT_TRUE(client.contains(label->geometry()));
        }
    }
}

TEST_F(BrowseWindowTest, LongPathsAreElidedInTheMiddleAndKeptWhole) {
    // The repeated name makes a folder name of 132 characters, long enough that no title can show
    // the path whole.
    const QString folder =
        QDir(source.path())
            .filePath(QStringLiteral("a folder with a rather long name ").repeated(4));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("curve-%1.001").arg(i);
        ForceFileLayout layout;
        MakeSyntheticSamples(SyntheticCurve{.points = 128, .seed = static_cast<unsigned>(i + 1)},
                             layout.retract, layout.extend);
        ASSERT_TRUE(WriteForceFile(QDir(folder).filePath(names.last()).toStdString(), layout));
    }
    ASSERT_TRUE(mainWindow->SetSourceFolder(folder));
    Show(names);

    const QRect client = browseWindow->centralWidget()->rect();
    std::vector<QRect> taken;  // the titles and the panels' top labels
    for (int p = 0; p < BrowseWindow::kPanels; ++p)
        taken.push_back(Find<QLabel>(browseWindow, "lblMaxY", p)->geometry());
    for (int p = 0; p < BrowseWindow::kPanels; ++p) {
        SCOPED_TRACE(p);
        const QString path = QDir(folder).filePath(names[p]);
        auto* title = Find<ui::ElidedLabel>(browseWindow, "lblTitle", p);
        EXPECT_EQ(title->text(), path);
        EXPECT_EQ(title->toolTip(), path);
        // ShownText is what fits. It is elided in the middle with "…" (U+2026) but keeps "/" and
        // the file name at its end, while text() and the tool tip keep the whole path.
        const QString shown = title->ShownText();
        EXPECT_NE(shown, path);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/") + names[p])) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
        EXPECT_TRUE(client.contains(title->geometry()));
        // No title may overlap a top label or any title placed before it.
        for (const QRect& other : taken) EXPECT_FALSE(title->geometry().intersects(other));
        taken.push_back(title->geometry());
    }
    // CopyText puts the whole path on the clipboard, not the shortened text.
    Find<ui::ElidedLabel>(browseWindow, "lblTitle", 2)->CopyText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir(folder).filePath(names[2]));

    QTest::mouseClick(Find<ui::ClickImage>(browseWindow, "imgParam", 4), Qt::LeftButton);
    auto* fileName = Find<ui::ElidedLabel>(hub->Listing(), "lblFileName");
    EXPECT_EQ(fileName->text(), QDir(folder).filePath(names[4]));
    EXPECT_TRUE(fileName->ShownText().endsWith(names[4]));
    EXPECT_TRUE(hub->Listing()->rect().contains(fileName->geometry()));
    hub->Listing()->hide();

    for (int p = 0; p < BrowseWindow::kPanels; ++p)
        Find<QCheckBox>(browseWindow, "chkSelect", p)->click();
    Find<QAction>(browseWindow, "mnuBrowse")->trigger();
    auto* list = Find<QListWidget>(hub->SelectedFiles(), "lstSelected");
    ASSERT_TRUE(hub->SelectedFiles()->isVisible());
    EXPECT_TRUE(list->isEnabled());
    // Long paths give the list a horizontal scroll range.
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "long paths scroll";
    // Clicking near the right end of the scroll bar scrolls the list, and the window must stay
    // open.
    QTest::mouseClick(list->horizontalScrollBar(), Qt::LeftButton, {},
                      QPoint(list->horizontalScrollBar()->width() - 3, 3));
    EXPECT_TRUE(hub->SelectedFiles()->isVisible()) << "scrolling does not close it";
}

// Readouts are placed clear of their captions and inside the window.
TEST_F(BrowseWindowTest, ReadoutsKeepClearOfTheirCaptionsAndTheEdge) {
    browseWindow->show();
    const QLabel* caption = Find<QLabel>(browseWindow, "Label3");
    const QLabel* travel = Find<QLabel>(browseWindow, "lblRelativeTravel");
    // The caption's text must end left of where the travel readout begins.
    EXPECT_LT(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()),
              travel->x());
    const QRect client = browseWindow->centralWidget()->rect();
    const QRect comments = Find<QLabel>(browseWindow, "lblBrowseComments")->geometry();
    EXPECT_TRUE(client.contains(comments))
        << comments.x() << "," << comments.y() << " " << comments.width() << "x"
        << comments.height() << " in " << client.width() << "x" << client.height();
}

// Panels without a curve ignore the pointer and the markers.
TEST_F(BrowseWindowTest, APanelWithoutACurveReadsNoPointer) {
    WriteNumbered(2);
    OpenFolders();
    Show(NumberedNames(0, 1));
    for (int p : {2, 5}) {
        SCOPED_TRACE(p);
        ui::PictureBox* empty = Find<ui::PictureBox>(browseWindow, "picCurve", p);
        // Empty panels 2 and 5 leave the readout and marker 1 blank.
        emit empty->MouseMove(Qt::NoButton, 0.5, 0.5);
        emit empty->MouseDown(Qt::LeftButton, 0.5, 0.5);
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblBrowse")->text(), "");
        EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark1")->text(), "");
    }
    // A panel that holds a curve still sets its marker afterwards.
    emit Find<ui::PictureBox>(browseWindow, "picCurve", 1)->MouseDown(Qt::LeftButton, 100, 5);
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblMark1")->text(), "(5.00,100.00)");
}

// A name that is not valid UTF-8 is listed in a shown form, yet read and kept by its own bytes.
TEST_F(BrowseWindowTest, NamesThatAreNotUtf8AreListedAndRead) {
    // The name holds the single byte 0xE9, which is not valid UTF-8.
    const std::string latin1 = "caf\xe9.001";
    WriteCurve("b.001", 128, 1);
    {
        ForceFileLayout layout;
        MakeSyntheticSamples(SyntheticCurve{.points = 128, .seed = 2}, layout.retract,
                             layout.extend);
        ASSERT_TRUE(WriteForceFile(source.path().toStdString() + "/" + latin1, layout));
    }
    OpenFolders();
    // The main list shows the undecodable byte as U+FFFD.
    const QString shown = QStringLiteral("caf\uFFFD.001");
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")), (QStringList{"b.001", shown}));
    // Choosing the shown name must still open the file itself without any message.
    Show({"b.001", shown});
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(browseWindow->PanelHoldsCurve(1));
    EXPECT_EQ(Find<QLabel>(browseWindow, "lblTitle", 1)->text(), Path(shown));

    // The set keeps the file's own bytes.
    Find<QCheckBox>(browseWindow, "chkSelect", 1)->click();
    ASSERT_EQ(data.selected.Count(), 1);
    // The set keeps the raw byte path. The graph hand-over keeps the raw name but lists the shown
    // form.
    EXPECT_EQ(data.selected.curves[0].path, source.path().toStdString() + "/" + latin1);
    Find<QAction>(browseWindow, "mnuOverlaySelected")->trigger();
    EXPECT_EQ(data.set.names, std::vector<std::string>{latin1});
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")), QStringList{shown});
}

}  // namespace
}  // namespace kaldex
