// The browse window: layout and menus, paging, the selected set, markers, units, panels and
// the hand-over to the composite graph.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "app/form3.h"
#include "app/form4.h"
#include "appfixture.h"
#include "browse/clickimage.h"
#include "browse/form10.h"
#include "browse/form5.h"
#include "browse/form9.h"
#include "core/curvegrid.h"
#include "graph/form2.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"

namespace kaldex {
namespace {

// Opaque pixel values compared with QImage::pixel results: kBlue matches the panels' foreground
// checked below, and kWhite their background.
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Deflections in nm: with this Y value a sample of 1000 reads as 1 nm.
ForceFileLayout LevelSpec(int n, double first, double minimum, double zero) {
    // Builds two traces of n samples each. The retract trace falls linearly from first to minimum
    // over its first half, then climbs to zero. The extend trace stays at zero throughout.
    ForceFileLayout layout;
    layout.yArgValue = "\\Y value: 32.768";
    // Scales nm by 1000 and rounds to the nearest integer, so the helper only suits values whose
    // thousandfold fits an int16_t.
    auto sample = [](double nm) { return static_cast<std::int16_t>(std::lround(nm * 1000)); };
    // With n = 128, half is 64. At j = 0 the first branch gives first, and at j = 63 it gives
    // minimum exactly; the second branch reaches zero at j = 127, since (127 - 64 + 1) / 64 = 1. n
    // must be at least 4 so that neither divisor is zero.
    const int half = n / 2;
    for (int j = 0; j < n; ++j) {
        // Down from the first value to the minimum, then up to the zero level.
        const double y = j < half ? first + (minimum - first) * j / (half - 1)
                                  : minimum + (zero - minimum) * (j - half + 1) / (n - half);
        layout.retract.push_back(sample(y));
        layout.extend.push_back(sample(zero));
    }
    return layout;
}

class Form5Test : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        form5 = ctx.form5;
    }
    void TearDown() override {
        // Hides every window a test may have opened, so no window stays visible into the next
        // test.
        for (QWidget* w :
             std::initializer_list<QWidget*>{ctx.form2, ctx.form4, ctx.form9, ctx.form10, form5})
            w->hide();
        AppFixture::TearDown();
    }

    /// Files c00.001 .. c<count-1>.001 with different shapes.
    void WriteNumbered(int count) {
        // Seeds i + 1 give every file its own synthetic shape, with 128 points per trace.
        for (int i = 0; i < count; ++i) WriteCurve(Numbered(i), 128, static_cast<unsigned>(i + 1));
    }
    /// Like WriteNumbered, but each header carries the line "\Note: <name>".
    void WriteNoted(int count) {
        for (int i = 0; i < count; ++i) {
            ForceFileLayout layout;
            MakeSyntheticSamples(
                SyntheticCurve{.points = 128, .seed = static_cast<unsigned>(i + 1)}, layout.retract,
                layout.extend);
            // The extra header line makes each file's header recognisable, so tests can tell whose
            // header ended up where.
            layout.extraLines = {Note(i).toStdString()};
            WriteSpec(Numbered(i), layout);
        }
    }
    static QString Note(int i) { return QStringLiteral("\\Note: ") + Numbered(i); }
    /// The notes found in the header texts, in order ("-" for a text without one).
    static QStringList Notes(const std::vector<std::string>& headers) {
        // For each header, takes the text from "\Note: " up to the next carriage return, so a
        // header holding "\Note: c02.001\r..." yields "\Note: c02.001". A header without the
        // marker yields "-".
        QStringList notes;
        for (const std::string& h : headers) {
            const QString text = QString::fromLatin1(h.c_str());
            const int at = text.indexOf(QStringLiteral("\\Note: "));
            notes << (at < 0 ? QStringLiteral("-") : text.mid(at).section(QLatin1Char('\r'), 0, 0));
        }
        return notes;
    }
    static QString Numbered(int i) {
        // Zero-pads the index to two digits: 7 gives c07.001 and 12 gives c12.001.
        return QStringLiteral("c%1.001").arg(i, 2, 10, QLatin1Char('0'));
    }
    // The full path in the source folder, which is the form used by panel titles and the
    // selected-set list.
    QString Path(const QString& name) const { return QString::fromStdString(SourcePath(name)); }

    /// Main window: select the files and press Show (the browse load).
    void Show(const QStringList& names) {
        SelectNames(names);
        // Show on the main window loads the selected files into the browse panels; the assertion
        // stops the test if the window did not open.
        form1->cmdShowFull_Click();
        ASSERT_TRUE(form5->isVisible());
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
        // Browse from the first selected entry loads a page that starts at that file.
        form1->BrowseFromFirstSelected();
        ASSERT_TRUE(form5->isVisible());
    }
    QStringList Titles() const {
        QStringList titles;
        // One entry per panel, with an empty string for a panel that holds no file.
        for (QLabel* t : form5->lblTitle) titles << t->text();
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
    QStringList SetRows() const { return Rows(ctx.form10->lstSelected); }
    /// Rows 1..2N of a column as text.
    static std::vector<std::string> Column(const CurveGrid& g, int col) {
        std::vector<std::string> cells;
        // Rows start at 1, so the cell at row 0 is left out of the comparison.
        for (int r = 1; r <= kLastRow; ++r) cells.push_back(g.Cell(r, col));
        return cells;
    }
    void EnterForceConstant(const QString& value) {
        // Expects the dialog that the preceding switch to force units opened. A refused value
        // would leave the dialog visible and fail the last assertion.
        ASSERT_TRUE(ctx.form4->isVisible());
        ctx.form4->txtForceConstant->setText(value);
        ctx.form4->Command1->click();
        ASSERT_FALSE(ctx.form4->isVisible());
    }

    Form5* form5 = nullptr;
};

TEST_F(Form5Test, StartsWithItsLayoutAndMenus) {
    EXPECT_EQ(form5->windowTitle(), "Force Curve Browse");
    EXPECT_FALSE(form5->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form5->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Every panel starts white with a blue pen, a disabled selection box and nm on both scale
    // labels.
    for (int p = 0; p < Form5::kPanels; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(form5->picCurve[p]->objectName(), QStringLiteral("picCurve%1").arg(p));
        EXPECT_EQ(form5->picCurve[p]->backColor(), QColor(Qt::white));
        EXPECT_EQ(form5->picCurve[p]->foreColor(), QColor(0, 0, 255));
        EXPECT_FALSE(form5->chkSelect[p]->isEnabled());
        EXPECT_EQ(form5->lblScale[p]->text(), "nm");
        EXPECT_EQ(form5->lblXScale[p]->text(), "nm");
    }
    // Panels 0 and 4: first row, first column and second row, second column.
    EXPECT_EQ(form5->picCurve[0]->geometry(), ui::TwipRect(840, 1320, 2775, 2295));
    EXPECT_EQ(form5->picCurve[4]->geometry(), ui::TwipRect(4680, 4440, 2775, 2295));
    // The maximum-X label is placed 2400 twips right of and 2280 twips below its panel's origin.
    EXPECT_EQ(form5->lblMaxX[4]->geometry(), ui::TwipRect(4680 + 2400, 4440 + 2280, 735, 255));
    EXPECT_EQ(form5->Label2->text(), "Tip - Piezo Coordinates");
    EXPECT_EQ(form5->Label3->text(), "Relative Piezo Travel (nm) :");
    EXPECT_EQ(form5->Label4->text(), "Marker 1 :");
    EXPECT_EQ(form5->Label5->text(), "Marker 2 :");
    EXPECT_EQ(form5->Label1->text(), "Comments");
    EXPECT_TRUE(form5->lblBrowseComments->wordWrap());

    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checked, enabled;
    };
    // The table gives each action's caption, shortcut and starting check and enable state. Only
    // Selected Files starts disabled; Deflection Units and Print All start checked.
    const Item items[] = {
        {"mnuExit", "E&xit to Main Menu", QKeySequence(Qt::CTRL | Qt::Key_X), false, true},
        {"mnuCreateWordPad", "Create WordPad File", {}, false, true},
        {"mnuEditExisting", "Edit Existing WordPad File", {}, false, true},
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
        // Actions are looked up by object name, so a renamed action fails here before its caption
        // is compared.
        const auto* action = form5->findChild<QAction*>(item.name);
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
        const auto* menu = form5->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(menu->title(), title);
    }
    // Full Curve Analysis starts disabled; checking a box enables it, as
    // TheSetSurvivesPagingWithItsOwnCurve shows.
    EXPECT_FALSE(form5->mnuFullCurve->menuAction()->isEnabled());
}

// Twenty files, browsed from c12, give the page 12..17. Next moves to 14..19 because a page may
// not run past the last file, and a second Next stays there. Previous from 14 steps back six to 8,
// and Previous from 3 stops at 0.
TEST_F(Form5Test, PagesFollowThePageTable) {
    WriteNumbered(20);
    OpenFolders();
    BrowseFrom(Numbered(12));
    ASSERT_EQ(Titles(), NumberedPaths(12, 17));

    struct Step {
        const char* what;
        std::function<void()> act;
        int first;
    };
    const Step steps[] = {
        {"Next from 12 (image)", [&] { QTest::mouseClick(form5->imgBrowseUp, Qt::LeftButton); },
         14},
        {"Next again (Page Down)", [&] { QTest::keyClick(form5, Qt::Key_PageDown); }, 14},
        {"Previous from 14 (image)",
         [&] { QTest::mouseClick(form5->imgBrowseDown, Qt::LeftButton); }, 8},
        {"Previous from 3 (Page Up)",
         [&] {
             BrowseFrom(Numbered(3));
             QTest::keyClick(form5, Qt::Key_PageUp);
         },
         0},
    };
    // Each step checks the page bounds, the six titles, and that the main window's list selection
    // follows the page.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(data.browse.BrowsePageFirst, step.first);
        EXPECT_EQ(data.browse.BrowsePageLast, step.first + 5);
        EXPECT_EQ(Titles(), NumberedPaths(step.first, step.first + 5));
        EXPECT_EQ(SelectedRows(form1->File1), NumberedNames(step.first, step.first + 5));
    }
    // None of the moves shows a message, including the clamped ones.
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(Form5Test, PageKeysReachTheWindowBeforeItsBoxes) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // PageDown sent to a check box pages the window and does not toggle the box.
    QTest::keyClick(form5->chkSelect[0], Qt::Key_PageDown);
    EXPECT_EQ(Titles(), NumberedPaths(6, 11));
    EXPECT_FALSE(form5->chkSelect[0]->isChecked());
}

TEST_F(Form5Test, AShortListBrowsesAShorterPage) {
    WriteNumbered(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Four of the folder's files shown from the main window: the other panels hold nothing.
    Show({Numbered(0), Numbered(1), Numbered(2), Numbered(3)});
    EXPECT_EQ(Titles(), NumberedPaths(0, 3) + QStringList({"", ""}));
    for (int p : {4, 5}) {
        EXPECT_FALSE(form5->chkSelect[p]->isEnabled());
        EXPECT_EQ(form5->lblMaxY[p]->text(), "");
        EXPECT_EQ(form5->picCurve[p]->Image().pixel(100, 75), kWhite);
        EXPECT_FALSE(form5->PanelHoldsCurve(p));
    }

    // A folder of four files pages onto its one page.
    QTemporaryDir four;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteForceFile(QDir(four.path()).filePath(Numbered(i)).toStdString(),
                                   LevelSpec(128, 5, 1, 2)));
    // Pointing the main window at a folder of only four files makes NextPage reload a page
    // starting at 0, with panel 4 left untitled.
    ASSERT_TRUE(form1->SetSourceFolder(four.path()));
    form5->NextPage();
    EXPECT_EQ(data.browse.BrowsePageFirst, 0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(form5->lblTitle[p]->text(), QDir(four.path()).filePath(Numbered(p)));
    EXPECT_EQ(form5->lblTitle[4]->text(), "");
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(Form5Test, TheSetSurvivesPagingWithItsOwnCurve) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[2]->click();
    // The panel's curve is saved before paging away from it.
    const std::vector<std::string> curve = Column(data.store.BrowseTable, 2);
    EXPECT_TRUE(form5->mnuBrowse->isEnabled());
    EXPECT_TRUE(form5->mnuFullCurve->menuAction()->isEnabled());

    form5->NextPage();
    ASSERT_EQ(Titles(), NumberedPaths(6, 11));
    for (QCheckBox* box : form5->chkSelect) EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(2))});
    EXPECT_EQ(data.browse.SelectedCount, 1);
    // The set holds its own copy: its column 0 still matches the saved curve even after browse
    // column 2 has been refilled from c08.
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), curve);
    EXPECT_NE(Column(data.store.BrowseTable, 2), curve) << "the page holds other curves now";

    form5->PreviousPage();
    // Returning to the page re-checks c02's box from the set and leaves the others unchecked.
    EXPECT_TRUE(form5->chkSelect[2]->isChecked());
    EXPECT_FALSE(form5->chkSelect[1]->isChecked());
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(2))});
    EXPECT_EQ(data.browse.SelectedCount, 1);
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), curve);
}

TEST_F(Form5Test, AFailedPageLoadKeepsTheSet) {
    WriteNumbered(12);
    // c07 is truncated, so loading the page 6..11 fails partway.
    WriteTruncated(Numbered(7));
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[1]->click();
    const std::vector<std::string> curve = Column(data.store.BrowseTable, 1);
    form5->NextPage();
    // A failed load shows one error and leaves the set, its count and its copied curve unchanged.
    EXPECT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(1))});
    EXPECT_EQ(data.browse.SelectedCount, 1);
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), curve);
}

TEST_F(Form5Test, AFlatCurveCannotBeDrawn) {
    WriteCurve("a.001", 128, 1);
    // Every sample is zero, so the panel has no vertical range to draw. The load stops with an
    // error, the browse window stays hidden and panel 0 keeps a.001.
    WriteSpec("flat.001", LevelSpec(128, 0, 0, 0));  // top and bottom edge both 0
    OpenFolders();
    SelectNames({"a.001", "flat.001"});
    form1->cmdShowFull_Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});
    EXPECT_EQ(form5->lblTitle[0]->text(), Path("a.001")) << "the panel drawn before keeps it";
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(form5->chkSelect[0]->isEnabled());
    EXPECT_FALSE(form5->chkSelect[1]->isEnabled()) << "a curve not drawn cannot be selected";
    EXPECT_FALSE(form5->PanelHoldsCurve(1));
}

TEST_F(Form5Test, TheSetListsItsFilesAlphabetically) {
    for (const char* name : {"A.001", "B.001", "C.001", "D.001"})
        WriteCurve(name, 128, static_cast<unsigned>(name[0]));
    OpenFolders();
    Show({"A.001", "B.001", "C.001", "D.001"});
    form5->chkSelect[1]->click();  // B
    form5->chkSelect[0]->click();  // A
    // B is checked before A, yet the list is sorted and the selected table follows the list order:
    // column 0 holds A's curve and column 1 holds B's.
    EXPECT_EQ(SetRows(), (QStringList{Path("A.001"), Path("B.001")}));
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), Column(data.store.BrowseTable, 0));
    EXPECT_EQ(Column(data.browse.SelectedTable, 1), Column(data.store.BrowseTable, 1));

    // Unchecking B takes it and its curve out; A stays in column 0.
    form5->chkSelect[1]->click();
    EXPECT_EQ(SetRows(), QStringList{Path("A.001")});
    EXPECT_EQ(data.browse.SelectedCount, 1);
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), Column(data.store.BrowseTable, 0));
    // An empty cell (1, 1) shows that B's column was cleared rather than left with its old curve.
    EXPECT_TRUE(data.browse.SelectedTable.IsEmpty(1, 1));
    form5->chkSelect[0]->click();
    EXPECT_EQ(data.browse.SelectedCount, 0);
    EXPECT_FALSE(form5->mnuBrowse->isEnabled());
    // Emptying the set disables Selected Files, while Full Curve Analysis keeps the enabled state
    // it gained.
    EXPECT_TRUE(form5->mnuFullCurve->menuAction()->isEnabled()) << "stays enabled";
}

TEST_F(Form5Test, TheEleventhSelectionIsRefused) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    for (QCheckBox* box : form5->chkSelect) box->click();
    form5->NextPage();
    for (int p = 0; p < 4; ++p) form5->chkSelect[p]->click();
    // Six boxes on the first page plus four on the second make the limit of ten.
    ASSERT_EQ(data.browse.SelectedCount, 10);
    const QStringList ten = SetRows();
    ASSERT_TRUE(dialogs.Texts().isEmpty());

    form5->chkSelect[4]->click();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Please only select a maximum of 10 files to Browse"});
    // The refusal shows the limit message but leaves the box checked, and the set is unchanged.
    EXPECT_TRUE(form5->chkSelect[4]->isChecked());
    EXPECT_EQ(data.browse.SelectedCount, 10);
    EXPECT_EQ(SetRows(), ten);
    // Unchecking the refused box removes nothing, because its file never entered the set.
    form5->chkSelect[4]->click();  // unchecking the refused file changes nothing
    EXPECT_EQ(data.browse.SelectedCount, 10);
    EXPECT_EQ(SetRows(), ten);

    // Paging back re-checks the six boxes of the full set without a word.
    form5->PreviousPage();
    for (QCheckBox* box : form5->chkSelect) EXPECT_TRUE(box->isChecked());
    // The message count is still 1, so restoring the first page's boxes from the set raises no new
    // refusal.
    EXPECT_EQ(dialogs.Texts().size(), 1);
    EXPECT_EQ(SetRows(), ten);
}

TEST_F(Form5Test, ALoadFromTheMainWindowStartsANewSet) {
    WriteNumbered(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[3]->click();
    form5->chkSelect[4]->click();
    // A load from the main window empties the set, even though the new page shares files with the
    // old one.
    Show({Numbered(2), Numbered(4), Numbered(6)});
    EXPECT_EQ(data.browse.SelectedCount, 0);
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_FALSE(form5->mnuBrowse->isEnabled());
    for (QCheckBox* box : form5->chkSelect) EXPECT_FALSE(box->isChecked());
    form5->chkSelect[1]->click();
    EXPECT_EQ(SetRows(), QStringList{Path(Numbered(4))});
    // Panel 1 now holds c04, the load's second file, and it lands in column 0 of the emptied set.
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), Column(data.store.BrowseTable, 1));
    EXPECT_TRUE(data.browse.SelectedTable.IsEmpty(1, 1));
}

TEST_F(Form5Test, ACurveGoesIntoTheSetWithItsOwnPointCount) {
    // Panel 0 holds 512 points per trace; the page's last file only 128.
    WriteCurve("a.001", 512, 3);
    WriteCurve("b.001", 128, 4);
    OpenFolders();
    Show({"a.001", "b.001"});
    // The store's point count follows the last file loaded (128), while panel 0's file has 512
    // points.
    ASSERT_EQ(data.store.PointCount, 128);
    form5->chkSelect[0]->click();
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), Column(data.store.BrowseTable, 0));
    // The set keeps panel 0's own count: both traces of 512 are copied, not the 128 the store
    // reports.
    EXPECT_EQ(InferTwoTraceCount(data.browse.SelectedTable, 0), 512);

    form5->mnuOverlaySelected->trigger();
    // Overlaying hands over rows up to 512, the first trace only, and sets the store's count to
    // 512.
    EXPECT_FALSE(data.store.CurveTable.IsEmpty(512, 0));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(513, 0));
    EXPECT_EQ(data.store.PointCount, 512);
}

TEST_F(Form5Test, MarkersMeasureRelativeTravel) {
    ui::PictureBox* p0 = form5->picCurve[0];
    ui::PictureBox* p1 = form5->picCurve[1];
    // The coordinate label prints the third argument first, each to two decimals: 12.345 and -3.5
    // show as (-3.50,12.35).
    emit p0->MouseMove(Qt::NoButton, 12.345, -3.5);
    EXPECT_EQ(form5->lblBrowse->text(), "(-3.50,12.35)");

    // A first left click sets marker 1 and clears marker 2; the right click after it is ignored.
    emit p0->MouseDown(Qt::LeftButton, 100, 5);
    EXPECT_EQ(form5->lblMark1->text(), "(5.00,100.00)");
    EXPECT_EQ(form5->lblMark2->text(), "");
    emit p0->MouseDown(Qt::RightButton, 70, 5);  // ignored
    // The second left click sets marker 2 and the travel, 100 - 40.5 = 59.50, taken from the
    // second arguments.
    emit p0->MouseDown(Qt::LeftButton, 40.5, -1);
    EXPECT_EQ(form5->lblMark2->text(), "(-1.00,40.50)");
    EXPECT_EQ(form5->lblRelativeTravel->text(), "59.50");

    // A third click starts a new pair: marker 1 moves and marker 2 clears, but the old travel
    // stays shown.
    emit p0->MouseDown(Qt::LeftButton, 10, 2);
    EXPECT_EQ(form5->lblMark1->text(), "(2.00,10.00)");
    EXPECT_EQ(form5->lblMark2->text(), "");
    EXPECT_EQ(form5->lblRelativeTravel->text(), "59.50") << "a first marker keeps the travel";
    // A click on another panel also starts a new pair, and it clears the travel. The next click
    // there gives 25 - 20 = 5.00.
    emit p1->MouseDown(Qt::LeftButton, 20, 3);
    EXPECT_EQ(form5->lblMark1->text(), "(3.00,20.00)");
    EXPECT_EQ(form5->lblRelativeTravel->text(), "") << "another panel starts again";
    emit p1->MouseDown(Qt::LeftButton, 25, 3);
    EXPECT_EQ(form5->lblRelativeTravel->text(), "5.00");
}

TEST_F(Form5Test, UnitsConvertTheRangeLabels) {
    // Top labels: 10.417 * 1.2 shows as 12.5, 10.29 * 1.2 as 12.35.
    WriteSpec("a.001", LevelSpec(128, 10.417, 2, 3));
    WriteImage("b.001");
    WriteSpec("c.001", LevelSpec(128, 10.29, -2, 1));
    for (const char* name : {"d.001", "e.001", "f.001", "g.001"})
        WriteSpec(name, LevelSpec(128, 10.417, 2, 3));
    OpenFolders();
    BrowseFrom("a.001");
    ASSERT_EQ(form5->lblMaxY[0]->text(), "12.5");
    ASSERT_EQ(form5->lblMaxY[2]->text(), "12.35");
    ASSERT_EQ(form5->lblMinY[2]->text(), "-2.4");

    // Triggering the unit already checked does nothing, so the labels are not converted twice.
    form5->mnuDeflection->trigger();  // already the unit: nothing changes
    EXPECT_EQ(form5->lblMaxY[0]->text(), "12.5");
    EXPECT_TRUE(form5->mnuDeflection->isChecked());

    form5->mnuForce->trigger();
    EnterForceConstant("0.1");
    // With a constant of 0.1, 12.5 becomes 1.25, 12.35 becomes 1.235 (shown as 1.24) and -2.4
    // becomes -0.24. Panel 1, the image file, is skipped.
    EXPECT_EQ(form5->lblMaxY[0]->text(), "1.25");
    EXPECT_EQ(form5->lblMaxY[2]->text(), "1.24");  // "0.00" picture
    EXPECT_EQ(form5->lblMinY[2]->text(), "-0.24");
    EXPECT_EQ(form5->lblMaxY[1]->text(), "") << "no curve: skipped";
    EXPECT_EQ(form5->lblScale[0]->text(), "nN");
    EXPECT_EQ(form5->lblMaxX[0]->text(), "660.") << "x labels stay in nm";
    EXPECT_TRUE(form5->mnuForce->isChecked());
    EXPECT_FALSE(form5->mnuDeflection->isChecked());

    form5->mnuForce->trigger();  // already the unit: no dialog, no second conversion
    EXPECT_FALSE(ctx.form4->isVisible());
    EXPECT_EQ(form5->lblMaxY[0]->text(), "1.25");

    form5->mnuDeflection->trigger();
    EXPECT_EQ(form5->lblMaxY[0]->text(), "12.5");
    // Back in nm, panel 2 reads 12.4 and not 12.35: the conversion works from the rounded 1.24
    // shown in the label.
    EXPECT_EQ(form5->lblMaxY[2]->text(), "12.4");
    EXPECT_EQ(form5->lblScale[0]->text(), "nm");
    EXPECT_TRUE(form5->mnuDeflection->isChecked());

    // A page loaded in force units shows the general text form of the product.
    form5->mnuForce->trigger();
    EnterForceConstant("0.1");
    form5->NextPage();  // b..g: the last six files
    ASSERT_EQ(form5->lblTitle[1]->text(), Path("c.001"));
    // A page loaded in force units shows the unrounded 1.235. Panel 0 is now the image file b.001,
    // so its label is blank.
    EXPECT_EQ(form5->lblMaxY[1]->text(), "1.235");
    EXPECT_EQ(form5->lblMinY[1]->text(), "-0.24");
    EXPECT_EQ(form5->lblMaxY[2]->text(), "1.25");
    EXPECT_EQ(form5->lblMaxY[0]->text(), "");
    EXPECT_EQ(form5->lblScale[2]->text(), "nN");
}

TEST_F(Form5Test, DeflectionUnitsNeedAForceConstant) {
    WriteSpec("a.001", LevelSpec(128, 10.417, 2, 3));
    WriteSpec("b.001", LevelSpec(128, 10.417, 2, 3));
    OpenFolders();
    Show({"a.001", "b.001"});
    form5->mnuForce->trigger();
    // With a constant of 0 every force label reads 0.00. Switching back then leaves both the
    // labels and the Force check as they are.
    EnterForceConstant("0");
    EXPECT_EQ(form5->lblMaxY[0]->text(), "0.00");
    form5->mnuDeflection->trigger();
    EXPECT_EQ(form5->lblMaxY[0]->text(), "0.00");
    EXPECT_TRUE(form5->mnuForce->isChecked());
}

TEST_F(Form5Test, PanelsDrawTheCurveAndTheirReferenceLines) {
    WriteSpec("neg.001", LevelSpec(128, 10.29, -2, 1));
    WriteSpec("pos.001", LevelSpec(128, 8, 1, 3));
    OpenFolders();
    Show({"neg.001", "pos.001"});
    // The expected labels come from pos.001, whose first value of 8 scaled by 1.2 gives the top
    // label 9.6.
    EXPECT_EQ(form5->lblMaxY[1]->text(), "9.6");
    EXPECT_EQ(form5->lblMinY[1]->text(), ".5");
    EXPECT_EQ(form5->lblMaxY[0]->text(), "12.35");
    // neg.001's minimum of -2 is stored scaled as -2.4. pos.001's zero level of 3 is stored as
    // drawn.
    EXPECT_NEAR(data.browse.PanelMinY[0], -2.4, 1e-5);
    EXPECT_NEAR(data.browse.PanelZeroLevel[1], 3, 1e-5);
    // The shared plot numbers are those of panel 1, the last panel drawn.
    EXPECT_NEAR(data.plot.PlotYMax, 9.6, 1e-5) << "the last panel drawn leaves its numbers";

    // Right of the curves' last point (550 nm) only the reference lines are drawn.
    auto blueOutsideZeroLine = [&](int p, double zero, int& dashRow) {
        const ui::PictureBox* pic = form5->picCurve[p];
        const QImage& image = pic->Image();
        const int from = static_cast<int>(std::ceil(pic->ToPixel(550, 0).x())) + 2;
        const int zeroRow = static_cast<int>(std::lround(pic->ToPixel(600, zero).y()));
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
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
    // pos.001 never dips below 0, so nothing but its zero line is drawn right of the curve.
    EXPECT_EQ(blueOutsideZeroLine(1, 3, dashRow), 0) << "no setpoint line without a dip below 0";
    const int dashes = blueOutsideZeroLine(0, 1, dashRow);
    EXPECT_GT(dashes, 0);
    const QImage& neg = form5->picCurve[0]->Image();
    const int from = static_cast<int>(std::ceil(form5->picCurve[0]->ToPixel(550, 0).x())) + 2;
    int blueOnRow = 0, whiteOnRow = 0;
    // Every extra blue pixel in neg's picture lies on the y = 0 row, and the white gaps between
    // them make that line dashed.
    for (int x = from; x < neg.width(); ++x) {
        blueOnRow += neg.pixel(x, dashRow) == kBlue;
        whiteOnRow += neg.pixel(x, dashRow) == kWhite;
    }
    EXPECT_EQ(blueOnRow, dashes) << "the setpoint line is the only other line";
    EXPECT_GT(whiteOnRow, 0) << "and it is dashed";

    // The curve itself: blue at its midpoint.
    const QPointF mid = form5->picCurve[1]->ToPixel(data.plot.PlotX[1][64], data.plot.PlotY[1][64]);
    int near = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            near += form5->picCurve[1]->Image().pixel(static_cast<int>(mid.x()) + dx,
                                                      static_cast<int>(mid.y()) + dy) == kBlue;
    EXPECT_GT(near, 0);
}

TEST_F(Form5Test, APageWithAnImageFileShowsItAsNoCurve) {
    ShowPageWithImage();
    // The image file is titled as not a force curve, its box is disabled and its panel stays
    // entirely white.
    EXPECT_EQ(form5->lblTitle[1]->text(), "Not a force curve file");
    EXPECT_FALSE(form5->chkSelect[1]->isEnabled());
    EXPECT_FALSE(form5->PanelHoldsCurve(1));
    const QImage& image = form5->picCurve[1]->Image();
    int nonWhite = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) nonWhite += image.pixel(x, y) != kWhite;
    EXPECT_EQ(nonWhite, 0);
    EXPECT_TRUE(form5->chkSelect[2]->isEnabled());
    EXPECT_EQ(form5->lblTitle[2]->text(), Path("c.001"));

    // Its parameter listing is empty under its title.
    QTest::mouseClick(form5->imgParam[1], Qt::LeftButton);
    EXPECT_TRUE(ctx.form9->isVisible());
    EXPECT_EQ(ctx.form9->lblFileName->text(), "Not a force curve file");
    EXPECT_EQ(ctx.form9->txtParameters->toPlainText(), "");
    ctx.form9->cmdOK->click();
    EXPECT_FALSE(ctx.form9->isVisible());

    QTest::mouseClick(form5->imgParam[0], Qt::LeftButton);
    EXPECT_EQ(ctx.form9->lblFileName->text(), Path("a.001"));
    // For a.001 the listing is the stored header with CRLF line ends turned into LF.
    EXPECT_EQ(ctx.form9->txtParameters->toPlainText(),
              QString::fromStdString(data.store.HeaderText[0]).replace("\r\n", "\n"));
    EXPECT_TRUE(ctx.form9->txtParameters->toPlainText().contains("\\Data type: FORCE"));
    ctx.form9->cmdOK->click();

    // A panel without a file shows an empty title and an empty listing.
    QTest::mouseClick(form5->imgParam[4], Qt::LeftButton);  // a panel without a file
    EXPECT_EQ(ctx.form9->lblFileName->text(), "");
    EXPECT_EQ(ctx.form9->txtParameters->toPlainText(), "");
}

TEST_F(Form5Test, OverlaySelectedDrawsTheSetInListOrder) {
    for (const char* name : {"A.001", "B.001", "C.001"})
        WriteCurve(name, 128, static_cast<unsigned>(name[0]));
    OpenFolders();
    Show({"A.001", "B.001", "C.001"});
    // With nothing selected, the browse window stays open and the graph window stays hidden.
    form5->mnuOverlaySelected->trigger();  // an empty set: nothing happens
    EXPECT_TRUE(form5->isVisible());
    EXPECT_FALSE(ctx.form2->isVisible());

    form5->chkSelect[1]->click();
    form5->chkSelect[0]->click();
    const std::vector<std::string> a = Column(data.store.BrowseTable, 0);
    form5->mnuOverlaySelected->trigger();
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(ctx.form2->isVisible());
    EXPECT_EQ(data.store.CurveCount, 2);
    // The set was built as B then A, but both lists and the table follow the sorted order A, B.
    EXPECT_EQ(Rows(form1->lstSelectedFiles), (QStringList{"A.001", "B.001"}));
    EXPECT_EQ(Rows(ctx.form2->lstGraphFiles), (QStringList{"A.001", "B.001"}));
    // Row 0 of each curve column holds the file's path; rows 1 to 128 hold its first trace.
    EXPECT_EQ(data.store.CurveTable.Cell(0, 0), SourcePath("A.001"));
    for (int r : {1, 64, 128}) EXPECT_EQ(data.store.CurveTable.Cell(r, 0), a[r - 1]) << r;
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(129, 0)) << "the first trace only";
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_FALSE(data.graph.FullCurveShown);
    // Browse curves are retraction traces even though the main window shows "Full": they are
    // drawn as read, with a neutral piezo position.
    float x = 0, y = 0;
    // Split reads a cell as an x, y pair. Point 1's y reaches the plot unchanged, with the piezo
    // position left non-zero.
    ASSERT_TRUE(data.store.CurveTable.Split(1, 0, x, y));
    EXPECT_EQ(data.plot.PlotY[0][1], y);
    EXPECT_NE(data.plot.NeutralPiezoPosition, 0.0);
}

TEST_F(Form5Test, OverlayAllHandsOverThePagesPanels) {
    ShowPageWithImage();
    form5->mnuOverlayAll->trigger();
    EXPECT_FALSE(form5->isVisible());
    EXPECT_TRUE(ctx.form2->isVisible());
    // Every panel of the page is handed over, including the image file, which gets column 1.
    EXPECT_EQ(data.store.CurveCount, 3);
    // Column 1, the image file, carries the "*" marker; column 0 carries none.
    EXPECT_EQ(data.store.CurveTable.Marker(1), "*");
    EXPECT_EQ(data.store.CurveTable.Marker(0), "");
    EXPECT_EQ(data.store.CurveTable.Cell(128, 2), data.store.BrowseTable.Cell(128, 2));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(129, 2));
    EXPECT_EQ(Rows(ctx.form2->lstGraphFiles), (QStringList{"a.001", "b.001", "c.001"}));
    // The image file's header entry is empty, while c.001's entry holds its FORCE header.
    ASSERT_EQ(data.store.HeaderText.size(), 4u);
    EXPECT_TRUE(QString::fromStdString(data.store.HeaderText[2]).contains("\\Data type: FORCE"));
    EXPECT_TRUE(data.store.HeaderText[1].empty()) << "not a force curve";
}

TEST_F(Form5Test, ExitClearsTheBoxesAndTheSet) {
    WriteNumbered(6);
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[0]->click();
    form5->chkSelect[5]->click();
    // Exit unchecks every box, empties the set and disables Selected Files before hiding the
    // window.
    form5->mnuExit->trigger();
    EXPECT_FALSE(form5->isVisible());
    for (QCheckBox* box : form5->chkSelect) EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(data.browse.SelectedCount, 0);
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_FALSE(form5->mnuBrowse->isEnabled());
}

TEST_F(Form5Test, SelectedFilesWindowShowsTheSetAndHidesOnAClick) {
    WriteNumbered(6);
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[4]->click();
    form5->chkSelect[1]->click();
    form5->mnuBrowse->trigger();
    Form10* form10 = ctx.form10;
    ASSERT_TRUE(form10->isVisible());
    EXPECT_EQ(form10->windowTitle(), "Selected Browse Files");
    // The list is disabled, so a click on it cannot change a row. It still shows the set in sorted
    // order.
    EXPECT_FALSE(form10->lstSelected->isEnabled());
    EXPECT_EQ(SetRows(), (QStringList{Path(Numbered(1)), Path(Numbered(4))}));
    // A click on the list's viewport hides the window, and so does a click near the window's
    // bottom-right corner.
    QTest::mouseClick(form10->lstSelected->viewport(), Qt::LeftButton);
    EXPECT_FALSE(form10->isVisible());
    form5->mnuBrowse->trigger();
    QTest::mouseClick(form10, Qt::LeftButton, {},
                      QPoint(form10->width() - 3, form10->height() - 3));
    EXPECT_FALSE(form10->isVisible());
}

TEST_F(Form5Test, PrintAllSelectsEveryCurveOfThePage) {
    ShowPageWithImage();
    form5->mnuPrintSelected->trigger();
    EXPECT_TRUE(form5->mnuPrintSelected->isChecked());
    EXPECT_FALSE(form5->mnuPrintAll->isChecked());
    // Print All checks the boxes of panels holding a curve: neither the image panel nor the empty
    // panel gets one. A second trigger keeps the set as it is.
    form5->mnuPrintAll->trigger();
    EXPECT_TRUE(form5->mnuPrintAll->isChecked());
    EXPECT_FALSE(form5->mnuPrintSelected->isChecked());
    EXPECT_TRUE(form5->chkSelect[0]->isChecked());
    EXPECT_FALSE(form5->chkSelect[1]->isChecked());
    EXPECT_TRUE(form5->chkSelect[2]->isChecked());
    EXPECT_FALSE(form5->chkSelect[3]->isChecked()) << "a panel without a file";
    EXPECT_EQ(SetRows(), (QStringList{Path("a.001"), Path("c.001")}));
    form5->mnuPrintAll->trigger();  // again: the set stays as it is
    EXPECT_TRUE(form5->mnuPrintAll->isChecked());
    EXPECT_EQ(data.browse.SelectedCount, 2);
}

TEST_F(Form5Test, CommentsOpenTheCommentDialog) {
    form5->mnuComments->trigger();
    EXPECT_TRUE(ctx.form3->isVisible());
    ctx.form3->txtComments->setText("tip 3");
    ctx.form3->Command1->click();
    EXPECT_FALSE(ctx.form3->isVisible());
    EXPECT_EQ(form5->lblBrowseComments->text(), " tip 3");
    // A double click on the comment label reopens the dialog. Cancel closes it again so no dialog
    // is left open.
    QTest::mouseDClick(form5->lblBrowseComments, Qt::LeftButton);
    EXPECT_TRUE(ctx.form3->isVisible());
    ctx.form3->Command2->click();
}

TEST_F(Form5Test, PagingRunsTheMainWindowsBrowse) {
    WriteNumbered(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Meanwhile the user chose Retraction and picked another file on the main window.
    form1->optRetract->click();
    form1->File1->item(1)->setSelected(true);
    ASSERT_FALSE(form1->optFull->isChecked());
    ASSERT_FALSE(form1->cmdShowFull->isEnabled());

    // NextPage sets the main window back to Full, re-enables Show and reselects the page's six
    // files in place of the user's pick.
    form5->NextPage();
    EXPECT_TRUE(form1->optFull->isChecked());
    EXPECT_TRUE(form1->cmdShowFull->isEnabled());
    EXPECT_EQ(data.browse.BrowsePageFirst, 6);
    EXPECT_EQ(data.browse.BrowsePageLast, 11);
    EXPECT_EQ(Titles(), NumberedPaths(6, 11));
    EXPECT_EQ(SelectedRows(form1->File1), NumberedNames(6, 11));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(Form5Test, OverlaySelectedListsEachFilesOwnHeader) {
    WriteNoted(12);
    OpenFolders();
    BrowseFrom(Numbered(0));
    form5->chkSelect[4]->click();
    form5->chkSelect[2]->click();
    form5->chkSelect[3]->click();
    // c03 enters and leaves the set between c02 and c04; its header must not remain.
    form5->chkSelect[3]->click();  // in and out again between the other two
    form5->NextPage();
    form5->chkSelect[1]->click();  // c07
    ASSERT_EQ(SetRows(), (QStringList{Path(Numbered(2)), Path(Numbered(4)), Path(Numbered(7))}));
    // The set's headers follow its sorted list: c02, c04, then c07 from the next page.
    EXPECT_EQ(Notes(data.browse.SelectedHeaders), (QStringList{Note(2), Note(4), Note(7)}));

    form5->mnuOverlaySelected->trigger();
    ASSERT_TRUE(ctx.form2->isVisible());
    ASSERT_GE(data.store.HeaderText.size(), 3u);
    // After the overlay, the store's first three headers keep that order.
    EXPECT_EQ(Notes({data.store.HeaderText.begin(), data.store.HeaderText.begin() + 3}),
              (QStringList{Note(2), Note(4), Note(7)}));
    // The graph's parameter menu lists the second curve's own header.
    ASSERT_GE(ctx.form2->mnuCurve.size(), 3u);
    // Entry 2 of the graph's parameter menu opens the second curve, c04, with only its own note.
    ctx.form2->mnuCurve[2]->trigger();
    ASSERT_TRUE(ctx.form9->isVisible());
    EXPECT_EQ(ctx.form9->lblFileName->text(), Numbered(4));
    EXPECT_TRUE(ctx.form9->txtParameters->toPlainText().contains(Note(4)));
    EXPECT_FALSE(ctx.form9->txtParameters->toPlainText().contains(Note(3)));
}

TEST_F(Form5Test, AMainWindowOverlayLeavesThePanelsHeaders) {
    WriteNoted(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    SelectNames({Numbered(7)});
    // An overlay from the main window replaces the store's first header with c07's.
    form1->mnuOverlay_Click();
    ASSERT_TRUE(ctx.form2->isVisible());
    ASSERT_EQ(Notes({data.store.HeaderText.front()}), QStringList{Note(7)});
    ctx.form2->hide();

    QTest::mouseClick(form5->imgParam[2], Qt::LeftButton);
    ASSERT_TRUE(ctx.form9->isVisible());
    // The panel's parameter view still shows the panel's own c02 header, not the store's.
    EXPECT_EQ(ctx.form9->lblFileName->text(), Path(Numbered(2)));
    EXPECT_TRUE(ctx.form9->txtParameters->toPlainText().contains(Note(2)));
    EXPECT_FALSE(ctx.form9->txtParameters->toPlainText().contains(Note(7)));
    ctx.form9->cmdOK->click();

    // A box checked now takes its own panel's header into the set.
    form5->chkSelect[2]->click();
    EXPECT_EQ(Notes(data.browse.SelectedHeaders), QStringList{Note(2)});
    form5->mnuOverlaySelected->trigger();
    ASSERT_FALSE(data.store.HeaderText.empty());
    EXPECT_EQ(Notes({data.store.HeaderText.front()}), QStringList{Note(2)});
}

TEST_F(Form5Test, OverlayAllNamesThePageAfterAMainWindowOverlay) {
    WriteNoted(8);
    OpenFolders();
    BrowseFrom(Numbered(0));
    SelectNames({Numbered(7)});
    form1->mnuOverlay_Click();
    ASSERT_TRUE(ctx.form2->isVisible());
    ctx.form2->hide();

    // After the main-window overlay of c07, Overlay All still hands over and names the six files
    // of the page.
    form5->mnuOverlayAll->trigger();
    ASSERT_TRUE(ctx.form2->isVisible());
    EXPECT_EQ(data.store.CurveCount, 6);
    EXPECT_EQ(Rows(ctx.form2->lstGraphFiles), NumberedNames(0, 5));
    EXPECT_EQ(Rows(form1->lstSelectedFiles), NumberedNames(0, 5));
}

TEST_F(Form5Test, APanelWithoutACurveCannotBeSelected) {
    WriteNumbered(12);
    WriteTruncated(Numbered(7));
    OpenFolders();
    BrowseFrom(Numbered(0));
    // Page 6..11 fails at c07: panels 1..5 are left from the page before, with no curve.
    form5->NextPage();
    ASSERT_EQ(dialogs.Texts(), QStringList{"Error browsing files"});
    EXPECT_TRUE(form5->chkSelect[0]->isEnabled());
    for (int p = 1; p < Form5::kPanels; ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(form5->PanelHoldsCurve(p));
        EXPECT_FALSE(form5->chkSelect[p]->isEnabled());
        form5->chkSelect[p]->click();
        EXPECT_FALSE(form5->chkSelect[p]->isChecked());
    }
    EXPECT_TRUE(SetRows().isEmpty());

    // A failed load from the main window leaves enabled boxes behind: a click does nothing.
    WriteCurve("x.001", 128, 3);
    WriteTruncated("y.001");
    // Setting the source folder again makes the newly written x.001 and y.001 appear in the list.
    ASSERT_TRUE(form1->SetSourceFolder(source.path()));
    BrowseFrom(Numbered(0));
    SelectNames({"x.001", "y.001"});
    // This load stops at y.001. Panels 2 to 5 keep their old titles, and their boxes stay enabled.
    form1->cmdShowFull_Click();
    ASSERT_EQ(dialogs.Texts().size(), 2);
    ASSERT_TRUE(form5->chkSelect[3]->isEnabled());
    ASSERT_EQ(form5->lblTitle[3]->text(), Path(Numbered(3)));
    // A click on such a box unchecks it at once and disables it, without a message and without
    // adding to the set.
    form5->chkSelect[3]->click();
    EXPECT_FALSE(form5->chkSelect[3]->isChecked());
    EXPECT_FALSE(form5->chkSelect[3]->isEnabled());
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_EQ(data.browse.SelectedCount, 0);
    EXPECT_EQ(dialogs.Texts().size(), 2);
}

TEST_F(Form5Test, CurvesOfOtherPointCountsHandOverOneTrace) {
    WriteCurve("a.001", 64, 1);
    WriteCurve("b.001", 64, 2);
    OpenFolders();
    Show({"a.001", "b.001"});
    ASSERT_EQ(data.store.PointCount, 64);
    // The browse table holds both traces of 64 points, so row 128 is filled.
    ASSERT_FALSE(data.store.BrowseTable.IsEmpty(128, 1));

    form5->mnuOverlayAll->trigger();
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        // Only the first trace, rows 1 to 64, reaches the graph table.
        EXPECT_EQ(data.store.CurveTable.Cell(64, c), data.store.BrowseTable.Cell(64, c));
        EXPECT_TRUE(data.store.CurveTable.IsEmpty(65, c)) << "the first trace only";
    }
    ctx.form2->hide();

    // The overlay hid the browse window, so it is shown again before the box is clicked.
    form5->show();
    form5->chkSelect[1]->click();
    EXPECT_EQ(Column(data.browse.SelectedTable, 0), Column(data.store.BrowseTable, 1));
    form5->mnuOverlaySelected->trigger();
    EXPECT_EQ(data.store.CurveTable.Cell(64, 0), data.store.BrowseTable.Cell(64, 1));
    EXPECT_TRUE(data.store.CurveTable.IsEmpty(65, 0));
}

TEST_F(Form5Test, ANotForceCurveFileClearsItsPanelsBox) {
    WriteCurve("a.001", 128, 1);
    WriteCurve("b.001", 128, 2);
    WriteImage("c.001");
    OpenFolders();
    Show({"a.001", "b.001"});
    form5->chkSelect[1]->click();
    ASSERT_EQ(SetRows(), QStringList{Path("b.001")});

    // Reloading with c.001 in panel 1 turns the box there unchecked and disabled, and removes
    // b.001 from the set.
    Show({"a.001", "c.001"});
    EXPECT_EQ(form5->lblTitle[1]->text(), "Not a force curve file");
    EXPECT_FALSE(form5->chkSelect[1]->isChecked());
    EXPECT_FALSE(form5->chkSelect[1]->isEnabled());
    EXPECT_TRUE(SetRows().isEmpty());
    EXPECT_EQ(data.browse.SelectedCount, 0);
}

}  // namespace
}  // namespace kaldex
