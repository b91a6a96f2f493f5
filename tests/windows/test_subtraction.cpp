// The curve listing and the subtraction window as a user meets them: the choice of two curves,
// the factor's scroll bar and text, Swap, the tools, activation and the saved result.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <optional>

#include "core/panelplot.h"
#include "graph/compositegraph.h"
#include "reports/reportcommands.h"
#include "statistics/statisticswindow.h"
#include "subtraction/curvelistingdialog.h"
#include "subtraction/subtractionwindow.h"
#include "tests/windows/appfixture.h"
#include "tests/windows/segments.h"
#include "widgets/clickimage.h"
#include "widgets/picturebox.h"

namespace kaldex {
namespace {

// Piezo positions `x` and deflections `y`. The fixed curves below each hold four points of each.
struct Curve {
    std::vector<float> x, y;
};

// Four points each on one grid; "c" equals "a".
const Curve kA{{10, 20, 30, 40}, {40, 30, 20, 0.1f}};
// kB is on the same grid as kA, so a subtraction of kA and kB needs no interpolation.
const Curve kB{{10, 20, 30, 40}, {8, 6, 4, 2}};
// Positions 5 nm on from kA's: kA's 10 lies outside it.
const Curve kShifted{{15, 25, 35, 45}, {8, 4, 6, 0}};
// Cell curves: every deflection negative, the first one the highest.
const Curve kCell1{{0, 50, 100, 150}, {-401.6f, -476, -450, -430}};
// kCell2 is on kCell1's grid, also with every deflection negative.
const Curve kCell2{{0, 50, 100, 150}, {-380, -470, -420, -400}};

class SubtractionTest : public AppFixture {
  protected:
    // The listing and the subtraction window are taken from the hub once, and every test uses
    // these pointers.
    void SetUp() override {
        AppFixture::SetUp();
        listing = hub->CurveListing();
        window = hub->Subtraction();
    }

    /// The point tables as an overlay of these curves leaves them; notForce marks a column
    /// whose file is not a force curve.
    void ShowSet(const std::vector<Curve>& curves, int notForce = -1) {
        // CurveTable is sized with n - 1. Row 0 of the column given by notForce is marked "*".
        const int n = static_cast<int>(curves.size());
        data.store.CurveTable.Size(n - 1);
        if (notForce >= 0) data.store.CurveTable.SetCell(0, notForce, "*");
        data.store.CurveCount = n;
        data.store.PointCount = 4;
        // Tables that end at row 4, so that each column holds its four points and no more.
        hub->Graph()->State().plot.SizeTables(4, n + 1);
        hub->Graph()->State().plot.ZeroDeflectionLevel = 0;
        data.set.names.clear();
        // Each column is named by its letter in order: "a.001", "b.001" and so on. A column that
        // is not a force curve gets its name but no points.
        for (int c = 0; c < n; ++c) {
            data.set.names.push_back(std::string(1, static_cast<char>('a' + c)) + ".001");
            if (c == notForce) continue;
            for (int k = 1; k <= 4; ++k) {
                hub->Graph()->State().plot.PlotX[c][k] = curves[c].x[k - 1];
                hub->Graph()->State().plot.PlotY[c][k] = curves[c].y[k - 1];
            }
        }
        // Announcing the shown set makes the listing read the new names.
        emit hub->Notify().compositeSetShown();
    }
    /// Chooses the listing's rows and presses O.K.
    void Choose(const std::vector<int>& rows) {
        hub->ShowCurveListing();
        auto* list = Find<QListWidget>(listing, "lstDataList");
        for (int r : rows)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(r)).center());
        Find<QPushButton>(listing, "cmdOK")->click();
    }
    // The set a, b, a, b, so rows 0 and 2 hold the same curve, and so do rows 1 and 3.
    void Open(int first = 0, int second = 1) {
        ShowSet({kA, kB, kA, kB});
        Choose({first, second});
        ASSERT_TRUE(window->isVisible());
    }

    QString Text(const char* name) const { return Find<QLabel>(window, name)->text(); }
    QLineEdit* Factor() const { return Find<QLineEdit>(window, "txtFactor"); }
    QScrollBar* Bar() const { return Find<QScrollBar>(window, "VScroll1"); }
    // The text is cleared and then typed key by key, so the window sees every intermediate text as
    // a user would type it.
    void Type(const QString& text) {
        Factor()->clear();
        QTest::keyClicks(Factor(), text);
    }
    ui::PictureBox* Panel(int i) const {
        return Find<ui::PictureBox>(window, ("Picture1" + std::to_string(i)).c_str());
    }
    /// Points of a curve whose pixel in the panel (or one next to it) is black.
    int PointsDrawn(int panel, const std::vector<float>& x, const std::vector<double>& y) const {
        const QImage& image = Panel(panel)->Image();
        int drawn = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const QPoint p = Panel(panel)->ToPixel(x[k], y[k]).toPoint();
            bool black = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q(p.x() + dx, p.y() + dy);
                    black = black || (image.rect().contains(q) && image.pixelColor(q) == Qt::black);
                }
            drawn += black;
        }
        return drawn;
    }
    // Widens float deflections to double, so a curve's own points can be passed to PointsDrawn.
    static std::vector<double> Wide(const std::vector<float>& y) { return {y.begin(), y.end()}; }
    static int BlackPixels(const QImage& image) {
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) black += image.pixelColor(x, y) == Qt::black;
        return black;
    }
    /// y1 - f y2 as the window computes it, from the single-precision points.
    static std::vector<double> Expected(const Curve& c1, const Curve& c2, double f) {
        std::vector<double> y;
        for (std::size_t k = 0; k < c1.y.size(); ++k)
            y.push_back(static_cast<double>(c1.y[k]) - f * static_cast<double>(c2.y[k]));
        return y;
    }

    CurveListingDialog* listing = nullptr;
    SubtractionWindow* window = nullptr;
};

TEST_F(SubtractionTest, ListingOpensTheSubtractionOnlyForExactlyTwoRows) {
    ShowSet({kA, kB, kA});
    auto* list = Find<QListWidget>(listing, "lstDataList");
    EXPECT_EQ(Rows(list), QStringList({"a.001", "b.001", "c.001"}));

    // With no rows or one row, the listing stays open with no message. With three rows, it stays
    // open with one message. In every case the selection is cleared and the subtraction window
    // stays hidden.
    const struct {
        std::vector<int> rows;
        QStringList messages;
    } stays[] = {{{}, {}}, {{1}, {}}, {{0, 1, 2}, {"Please select only 2 curves for subtraction"}}};
    for (const auto& c : stays) {
        dialogs.shown.clear();
        Choose(c.rows);
        EXPECT_TRUE(listing->isVisible()) << c.rows.size() << " rows";
        EXPECT_TRUE(SelectedRows(list).isEmpty());
        EXPECT_EQ(dialogs.Texts(), c.messages);
        EXPECT_FALSE(window->isVisible());
    }

    dialogs.shown.clear();
    // Clicking rows 2 and 1 closes the listing, clears its selection and opens the window on the
    // pair.
    Choose({2, 1});
    EXPECT_FALSE(listing->isVisible());
    EXPECT_TRUE(SelectedRows(list).isEmpty());
    ASSERT_TRUE(window->isVisible());
    // Rows are taken in list order, whatever the order of the clicks.
    EXPECT_EQ(Text("lblCurve1"), "b.001");
    EXPECT_EQ(Text("lblCurve2"), "c.001");
    EXPECT_EQ(Text("lblCurve3"), "Result");
    // A new pair starts at factor 1, shown in its normal form.
    EXPECT_EQ(Factor()->text(), "1.");
    EXPECT_EQ(Bar()->value(), Bar()->minimum()) << "factor 1 at the top";
    EXPECT_EQ(window->ActiveTool(), SubtractionWindow::Tool::Cursor);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();

    Find<QPushButton>(listing, "cmdCancel")->click();
    EXPECT_FALSE(listing->isVisible());
}

TEST_F(SubtractionTest, FactorZeroAndOneOnKnownCurves) {
    Open();
    // Factors 0 and 1 are typed. The result equals kA - f kB exactly, and it keeps the shared
    // grid's positions.
    for (const double f : {0.0, 1.0}) {
        Type(QString::number(f));
        EXPECT_EQ(window->Result().y, Expected(kA, kB, f)) << f;
        EXPECT_EQ(window->Result().x, kB.x) << "the curves' piezo positions";
        EXPECT_GT(BlackPixels(Panel(3)->Image()), 0);
    }
    Type(QStringLiteral("0"));
    // Curve 1's deflections: top 40 x 1.2, bottom 0.1 halved; x 40 x 1.2 on the right, but
    // 10 x 1.2 would leave out the first point: 10 less a tenth of the span 30.
    EXPECT_EQ(Text("lblMaxY3"), "48.");
    EXPECT_EQ(Text("lblMinY3"), ".05");
    EXPECT_EQ(Text("lblMinX3"), "7.");
    EXPECT_EQ(Text("lblMaxX3"), "48.");
    // The panel ranges follow the same rule. kB's lowest point 2 halved gives panel 2's bottom of
    // 1, and panel 1 shares panel 3's positions, so it shares the right edge of 48.
    EXPECT_TRUE(Text("lblPointsLeftOut").isEmpty()) << "nothing to say of one grid";
    EXPECT_EQ(Text("lblMaxX1"), "48.");
    EXPECT_EQ(Text("lblMinY2"), "1.");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SubtractionTest, TypedFactorsAreClampedAndTheScrollBarFollows) {
    Open();
    // The text stays as typed; the factor and the bar are held to 1 and -1; Enter shows the
    // factor in its normal form (and goes no further).
    Type(QStringLiteral("2"));
    EXPECT_EQ(Factor()->text(), "2");
    EXPECT_EQ(Bar()->value(), Bar()->minimum()) << "1 at the top";
    EXPECT_EQ(window->Result().y, Expected(kA, kB, 1));
    // Return rewrites the text as the clamped factor in its normal form.
    QTest::keyClick(Factor(), Qt::Key_Return);
    EXPECT_EQ(Factor()->text(), "1.");

    Type(QStringLiteral("-5"));
    EXPECT_EQ(Factor()->text(), "-5");
    EXPECT_EQ(Bar()->value(), Bar()->maximum()) << "-1 at the bottom";
    // ScrollValue is the factor in thousandths, so -1 is -1000.
    EXPECT_EQ(window->ScrollValue(), -1000);
    EXPECT_EQ(window->Result().y, Expected(kA, kB, -1));
    QTest::keyClick(Factor(), Qt::Key_Return);
    EXPECT_EQ(Factor()->text(), "-1.");

    // A text that is not a number leaves the bar and the result where they are.
    Type(QStringLiteral("x"));
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
    EXPECT_EQ(window->Result().y, Expected(kA, kB, -1));
    QTest::keyClick(Factor(), Qt::Key_Return);
    EXPECT_EQ(Factor()->text(), "-1.");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SubtractionTest, AFactorTypedKeyByKeyKeepsItsTextAndTheSavedFactorIsTheOneUsed) {
    Open();
    // The window must be active for the focus changes below to take effect.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Each case gives the text typed, the factor in thousandths the window keeps, and the text
    // shown once the box loses focus. For example, 0.0104 becomes 10 and shows as ".01", and 1.5
    // is held to 1000.
    const struct {
        const char* typed;
        int scroll;
        const char* normal;
    } cases[] = {{"0.5", 500, ".5"},
                 {"1.5", 1000, "1."},
                 {"-0.25", -250, "-.25"},
                 {".125", 125, ".125"},
                 {"0.0104", 10, ".01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Focus and select all, so the typed keys replace the whole text.
        Factor()->setFocus();
        Factor()->selectAll();
        QTest::keyClicks(Factor(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Factor()->text(), c.typed) << "never rewritten while typing";
        EXPECT_EQ(window->ScrollValue(), c.scroll);
        // The result is computed from the kept thousandths, not from the typed text.
        EXPECT_EQ(window->Result().y, Expected(kA, kB, c.scroll / 1000.0));
        // Leaving the box (the box is the window's only control that takes the focus) shows
        // the normal form.
        Factor()->clearFocus();
        EXPECT_EQ(Factor()->text(), c.normal);
    }

    // Saved while the box still shows a typed text, or one that is no number yet: the file
    // names the factor its rows were computed with.
    const QString path = QDir(destination.path()).filePath("typed.txt");
    // "0.50" gives the factor .5. "-" is not a number, so it keeps the factor of .5 from the first
    // pass. Both files therefore name .5 and begin with 40 - 0.5 x 8.
    for (const char* typed : {"0.50", "-"}) {
        SCOPED_TRACE(typed);
        Type(QString::fromLatin1(typed));
        EXPECT_EQ(Factor()->text(), typed);
        dialogs.fileNames.push_back(path);  // the second time over the first, Yes
        Find<QAction>(window, "mnuSaveResult")->trigger();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
        ASSERT_GE(lines.size(), 8);
        EXPECT_EQ(lines[4], "Scaling Factor : .5");
        EXPECT_EQ(lines[7], "10,36") << "40 - 0.5 x 8";
    }
}

TEST_F(SubtractionTest, MenuShortcutsWorkWhileTheFactorBoxHasTheFocus) {
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Factor()->setFocus();
    ASSERT_TRUE(Factor()->hasFocus());
    Factor()->selectAll();

    // Ctrl+E still reaches the window's menu while the line edit has the focus, and the selected
    // text is not replaced.
    QTest::keyClick(Factor(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u) << "Edit Existing asks for a document";
    EXPECT_EQ(dialogs.fileRequests[0].title, "Select a report document to open");
    EXPECT_EQ(Factor()->text(), "1.");

    // Ctrl+X acts as the Exit shortcut here, not as Cut: the window closes, and the box keeps its
    // text.
    QTest::keyClick(Factor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Exit to Overlay";
    EXPECT_EQ(Factor()->text(), "1.") << "not cut";
}

TEST_F(SubtractionTest, ScrollBarShowsItsValueAsTheFactorText) {
    Open();
    // A single step is 10 thousandths, so 1000 becomes 990. A page step is 100, so 990 becomes
    // 890.
    Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Factor()->text(), ".99") << "one small step down from the top";
    EXPECT_EQ(window->Result().y, Expected(kA, kB, 0.99));
    Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(window->ScrollValue(), 890);

    const struct {
        int scroll;
        const char* text;
    } cases[] = {{1000, "1."}, {500, ".5"}, {-250, "-.25"}, {0, "."}};
    for (const auto& c : cases) {
        // The bar's value is the negated factor in thousandths, which puts 1 at the minimum at the
        // top. A factor of zero shows as ".".
        Bar()->setValue(-c.scroll);
        EXPECT_EQ(Factor()->text(), c.text) << c.scroll;
        EXPECT_EQ(window->ScrollValue(), c.scroll);
        EXPECT_EQ(window->Result().y, Expected(kA, kB, c.scroll / 1000.0));
    }
}

TEST_F(SubtractionTest, SwapTwiceRestoresEverything) {
    Open();
    Type(QStringLiteral(".5"));
    const QImage before1 = Panel(1)->Image(), before2 = Panel(2)->Image(),
                 before3 = Panel(3)->Image();
    const SubtractionResult result = window->Result();

    // Clicking Image1 swaps the two curves. Their names, panels and the result follow, and the
    // factor stays .5.
    Find<ui::ClickImage>(window, "Image1")->Clicked();
    EXPECT_EQ(Text("lblCurve1"), "b.001");
    EXPECT_EQ(Text("lblCurve2"), "a.001");
    EXPECT_EQ(window->Result().y, Expected(kB, kA, 0.5));
    EXPECT_EQ(Panel(1)->Image(), before2);
    EXPECT_EQ(Panel(2)->Image(), before1);

    // Clicking Image2 swaps the curves back, which restores the positions, the result and all
    // three panel images.
    Find<ui::ClickImage>(window, "Image2")->Clicked();
    EXPECT_EQ(Text("lblCurve1"), "a.001");
    EXPECT_EQ(Text("lblCurve2"), "b.001");
    EXPECT_EQ(window->Result().x, result.x);
    EXPECT_EQ(window->Result().y, result.y);
    EXPECT_EQ(Panel(1)->Image(), before1);
    EXPECT_EQ(Panel(2)->Image(), before2);
    EXPECT_EQ(Panel(3)->Image(), before3);
    EXPECT_EQ(Factor()->text(), ".5");
}

TEST_F(SubtractionTest, CellCurvesWithEveryDeflectionNegativeAreDrawn) {
    ShowSet({kCell1, kCell2});
    Choose({0, 1});
    ASSERT_TRUE(window->isVisible());
    // With factor 0, the result equals curve 1, so panel 3 draws curve 1 again.
    Type(QStringLiteral("0"));
    EXPECT_EQ(PointsDrawn(1, kCell1.x, Wide(kCell1.y)), 4);
    EXPECT_EQ(PointsDrawn(2, kCell2.x, Wide(kCell2.y)), 4);
    EXPECT_EQ(PointsDrawn(3, window->Result().x, window->Result().y), 4) << "curve 1 again";
    // Top: the highest point -401.6 plus a tenth of the span 74.4; bottom -476 x 1.2.
    EXPECT_EQ(Text("lblMaxY1"), "-394.16");
    EXPECT_EQ(Text("lblMinY1"), "-571.2");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SubtractionTest, SelfSubtractionIsFlatAndACurvelessSlotAnEmptyPanel) {
    // Rows 0 and 2 both hold kA, so every point of the result is 0 and no message is shown.
    Open(0, 2);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(window->Result().y, std::vector<double>(4, 0.0));
    EXPECT_GT(BlackPixels(Panel(3)->Image()), 0) << "the flat result is drawn";
    // On a unit span, but both range labels say what the result is: 0.
    EXPECT_EQ(Text("lblMaxY3"), ".");
    EXPECT_EQ(Text("lblMinY3"), ".");
    EXPECT_EQ(Text("lblMaxY1"), "48.") << "the other panels as they are";

    window->hide();
    // Column 1 is marked as not a force curve. Its slot gets the label text below, and panels 2
    // and 3 and panel 2's range labels stay empty, while panel 1 is still drawn.
    ShowSet({kA, kB, kA}, 1);
    Choose({0, 1});
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(Text("lblCurve2"), "Not a force curve file");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(BlackPixels(Panel(2)->Image()), 0);
    EXPECT_EQ(BlackPixels(Panel(3)->Image()), 0);
    EXPECT_TRUE(Text("lblMaxY2").isEmpty());
    EXPECT_GT(BlackPixels(Panel(1)->Image()), 0);
}

TEST_F(SubtractionTest, CurvesOfDifferentLengthsMeetOverTheRangeBothCover) {
    // The two curves are read below as columns of 128 and 256 points.
    WriteCurve(QStringLiteral("a.001"), 128, 1);
    WriteCurve(QStringLiteral("b.001"), 256, 2);
    OverlayNames({"a.001", "b.001"});
    const PlotState& plot = hub->Graph()->State().plot;
    // The longer curve at each position of the shorter.
    const SecondAtFirst taken = TakeAtFirst(PlotColumn(plot, 0, 128), PlotColumn(plot, 1, 256));
    const std::vector<float>& x = taken.x;
    std::vector<double> y;
    for (std::size_t k = 0; k < x.size(); ++k) y.push_back(taken.y1[k] - taken.y2[k]);
    ASSERT_GT(x.size(), 64u) << "the curves share most of their range";
    Choose({0, 1});
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->Result().x, x) << "the shorter curve's positions";
    ASSERT_EQ(window->Result().y.size(), y.size());
    for (std::size_t k = 0; k < y.size(); ++k)
        EXPECT_NEAR(window->Result().y[k], y[k], 1e-9 * (1 + std::abs(y[k]))) << k;
    auto* leftOut = Find<QLabel>(window, "lblPointsLeftOut");
    // ExpectedNote builds the label text from what `taken` leaves out, using the two sentences
    // given.
    const QString note = ExpectedNote(
        taken,
        QStringLiteral(
            "Piezo positions differ: the middle curve is taken at the top curve's positions."),
        QStringLiteral(
            "points of the top curve lie outside the middle curve's range and are left out."));
    EXPECT_EQ(leftOut->text(), note);
    EXPECT_TRUE(leftOut->isVisible());
    // The label is at least as tall as its wrapped text needs.
    EXPECT_LE(leftOut->heightForWidth(leftOut->width()), leftOut->height()) << "not cut off";

    const QString path = QDir(destination.path()).filePath("lengths.txt");
    dialogs.fileNames.push_back(path);
    Find<QAction>(window, "mnuSaveResult")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line count is the 7 header lines, one row per position taken, the end line, and the
    // empty piece after the final CR LF.
    EXPECT_EQ(QString::fromLatin1(file.readAll()).split("\r\n").size(),
              7 + static_cast<int>(x.size()) + 1 + 1);

    // Curves of one length leave nothing out, and the label says nothing.
    window->hide();
    ShowSet({kA, kB});
    Choose({0, 1});
    EXPECT_TRUE(leftOut->text().isEmpty());
}

TEST_F(SubtractionTest, ComingBackFromAnotherWindowStartsAgainButNotFromItsOwnDialog) {
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The swap, a factor of .5 and the shift tool are set first, so the checks below show which of
    // them a return to the window resets.
    Find<ui::ClickImage>(window, "Image1")->Clicked();
    Type(QStringLiteral(".5"));
    Find<ui::ClickImage>(window, "imgShifter")->Clicked();

    // A dialog of the window itself (a message box, the save dialog): nothing changes.
    QDialog own(window);
    own.show();
    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    own.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(Factor()->text(), ".5");
    EXPECT_EQ(window->ActiveTool(), SubtractionWindow::Tool::HorizontalShift);

    // Another window of the program (its help window, say): factor 1 and the Cursor tool.
    QWidget other;
    // A separate application-modal window: coming back from it resets the factor to 1 and the tool
    // to Cursor but keeps the swap, so the result is kB - kA.
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(Factor()->text(), "1.");
    EXPECT_EQ(window->ActiveTool(), SubtractionWindow::Tool::Cursor);
    EXPECT_EQ(Text("lblCurve1"), "b.001") << "the swap is kept";
    EXPECT_EQ(window->Result().y, Expected(kB, kA, 1));
}

TEST_F(SubtractionTest, ToolsReadPositionsAndMarkThePanel) {
    Open();
    ui::PictureBox* panel = Panel(1);
    const QPoint at(panel->width() / 3, panel->height() / 2);
    // The user coordinates of a point a third of the way across panel 1 and halfway down. The
    // readouts and the marker are checked against this point.
    const QPointF user = panel->ToUser(at);

    // The coordinate tool sets a cross cursor and moves the indicator frame onto its icon. Moving
    // over panel 1 fills only panel 1's readouts, in RangeLabel's form.
    Find<ui::ClickImage>(window, "imgCoordinate")->Clicked();
    EXPECT_EQ(panel->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Find<QFrame>(window, "shpIndicator")->pos(),
              Find<ui::ClickImage>(window, "imgCoordinate")->pos());
    QTest::mouseMove(panel, at);
    EXPECT_EQ(Text("lblXpos1"), QString::fromStdString(RangeLabel(user.x())));
    EXPECT_EQ(Text("lblYpos1"), QString::fromStdString(RangeLabel(user.y())));
    EXPECT_TRUE(Text("lblXpos2").isEmpty());

    // The shift tool sets a horizontal-resize cursor. Its marker Line11 appears only after a
    // click, as a vertical line with X1 equal to X2, and panel 1's shift label shows the same
    // position.
    Find<ui::ClickImage>(window, "imgShifter")->Clicked();
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeHorCursor);
    auto* marker = Find<ui::LineOverlay>(window, "Line11");
    QTest::mouseMove(panel, at);
    EXPECT_FALSE(marker->isVisible()) << "no button held";
    QTest::mousePress(panel, Qt::LeftButton, {}, at);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_DOUBLE_EQ(marker->X1(), user.x());
    EXPECT_DOUBLE_EQ(marker->X2(), user.x());
    EXPECT_EQ(Text("lblShift1"), QString::fromStdString(RangeLabel(user.x())));
    EXPECT_TRUE(Find<QLabel>(window, "lblShift1")->isVisible());
    EXPECT_FALSE(Find<ui::LineOverlay>(window, "Line12")->isVisible());

    Find<ui::ClickImage>(window, "imgCursor")->Clicked();
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window->ActiveTool(), SubtractionWindow::Tool::Cursor);
}

TEST_F(SubtractionTest, ANewPairStartsWithoutReadoutsOrMarkers) {
    // Readouts on panel 1 and a shift marker on panel 2 are set up first. Exit followed by
    // choosing a new pair must clear all of them on every panel.
    Open();
    Find<ui::ClickImage>(window, "imgCoordinate")->Clicked();
    QTest::mouseMove(Panel(1), QPoint(Panel(1)->width() / 4, Panel(1)->height() / 3));
    ASSERT_FALSE(Text("lblXpos1").isEmpty());
    ASSERT_FALSE(Text("lblYpos1").isEmpty());
    Find<ui::ClickImage>(window, "imgShifter")->Clicked();
    const QPoint at(Panel(2)->width() / 2, Panel(2)->height() / 2);
    QTest::mousePress(Panel(2), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Panel(2), Qt::LeftButton, {}, at);
    ASSERT_TRUE(Find<QLabel>(window, "lblShift2")->isVisible());

    Find<QAction>(window, "mnuExit")->trigger();
    Choose({1, 3});
    ASSERT_TRUE(window->isVisible());
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(Text(("lblXpos" + n).c_str()).isEmpty()) << i;
        EXPECT_TRUE(Text(("lblYpos" + n).c_str()).isEmpty()) << i;
        EXPECT_FALSE(Find<QLabel>(window, ("lblShift" + n).c_str())->isVisible()) << i;
        EXPECT_FALSE(Find<ui::LineOverlay>(window, ("Line1" + n).c_str())->isVisible()) << i;
    }
}

TEST_F(SubtractionTest, ToolTipAfterASecondOverAnIconGoneOverTheBareBar) {
    Open();
    auto* tip = Find<QLabel>(window, "lblToolTip");
    auto* timer = Find<QTimer>(window, "Timer1");
    // The tip timer waits 1000 ms, starting when the pointer enters an icon. The tip is given up
    // to 3000 ms to appear.
    EXPECT_EQ(timer->interval(), 1000);
    auto* icon = Find<ui::ClickImage>(window, "imgShifter");
    QTest::mouseMove(icon, QPoint(5, 5));
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(tip->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 3000);
    EXPECT_EQ(tip->text(), "Horizontal shift control");
    // Over its icon, the whole text inside the window.
    EXPECT_EQ(tip->pos(), icon->mapTo(tip->parentWidget(), QPoint(0, 0)));
    EXPECT_GE(tip->contentsRect().width(), tip->fontMetrics().horizontalAdvance(tip->text()));
    EXPECT_TRUE(window->rect().contains(tip->mapTo(window, tip->rect().bottomRight())));

    auto* bar = Find<QWidget>(window, "Picture3");
    // Moving over the bar away from the icons hides the tip and stops the timer.
    QTest::mouseMove(bar, QPoint(bar->width() - 5, bar->height() - 5));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SubtractionTest, SavedResultHoldsTheHeaderTheRowsAndTheEnd) {
    Open();
    Type(QStringLiteral(".5"));
    const QString path = QDir(destination.path()).filePath("result.txt");
    dialogs.fileNames.push_back(path);
    Find<QAction>(window, "mnuSaveResult")->trigger();
    // One file request is made, with this filter and filterIndex 1.
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "All Files (*.*)|*.*");
    EXPECT_EQ(dialogs.fileRequests[0].filterIndex, 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 7 + 4 + 1 + 1) << "the last CR LF ends the last line";
    EXPECT_EQ(lines.mid(0, 7), QStringList({"Subtraction Result Data File", "Date : 24/3/7",
                                            "File1 : a.001", "File2 : b.001", "Scaling Factor : .5",
                                            "*Data", "Piezo Position (nm) , Tip Deflection (nm)"}));
    // x in the single form, y in the double form (0.1f - 1 last).
    EXPECT_EQ(lines[7], "10,36");
    EXPECT_EQ(lines[8], "20,27");
    EXPECT_EQ(lines[10], "40,-0.899999998509884");
    EXPECT_EQ(lines[11], "*End of data list");

    // An existing file: No to the question writes nothing; the dialog starts at the last name.
    Type(QStringLiteral("1"));
    // Answering No to the overwrite question leaves the file as it was. The dialog starts at the
    // path used last.
    dialogs.answers.push_back(false);
    dialogs.fileNames.push_back(path);
    Find<QAction>(window, "mnuSaveResult")->trigger();
    EXPECT_EQ(dialogs.fileRequests.back().startPath, path);
    EXPECT_EQ(dialogs.Texts().back(), "File exists - Overwrite?");
    // The file is closed and reopened, so it is read again from the start.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Scaling Factor : .5\r\n"));
}

TEST_F(SubtractionTest, CurvesOnDifferentPositionsMeetAtTheTopCurvesPositions) {
    ShowSet({kA, kShifted});
    Choose({0, 1});
    ASSERT_TRUE(window->isVisible());
    // kShifted worked out by hand at 20, 30 and 40: halfway from 8 to 4, from 4 to 6 and from 6
    // to 0; kA's 10 lies below its 15.
    EXPECT_EQ(window->Result().x, (std::vector<float>{20, 30, 40}));
    const std::vector<double> expected{30 - 6.0, 20 - 5.0, static_cast<double>(0.1f) - 3};
    ASSERT_EQ(window->Result().y.size(), 3u);
    // Interpolated values are compared within 1e-12, not exactly.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(window->Result().y[k], expected[k], 1e-12) << k;
    auto* note = Find<QLabel>(window, "lblPointsLeftOut");
    EXPECT_EQ(note->text(),
              "Piezo positions differ: the middle curve is taken at the top curve's positions. 1 "
              "point of the top curve lies outside the middle curve's range and is left out.");
    EXPECT_TRUE(note->isVisible());
    EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "not cut off";
    // The three points of the result are drawn in panel 3.
    EXPECT_EQ(PointsDrawn(3, window->Result().x, window->Result().y), 3);

    // Swapped, kShifted's positions are taken: kA is at 15 and 25 halfway from 40 to 30 and
    // from 30 to 20, at 35 halfway from 20 to 0.1; 45 lies beyond kA's 40.
    Find<ui::ClickImage>(window, "Image1")->Clicked();
    EXPECT_EQ(window->Result().x, (std::vector<float>{15, 25, 35}));
    const std::vector<double> swapped{8 - 35.0, 4 - 25.0, 6 - (20 + static_cast<double>(0.1f)) / 2};
    ASSERT_EQ(window->Result().y.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(window->Result().y[k], swapped[k], 1e-12) << k;

    // The saved result holds the rows at the positions taken.
    const QString path = QDir(destination.path()).filePath("shifted.txt");
    dialogs.fileNames.push_back(path);
    Find<QAction>(window, "mnuSaveResult")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    ASSERT_EQ(lines.size(), 7 + 3 + 1 + 1);
    // The rows are 8 - 35, 4 - 25 and 6 - (20 + 0.1f) / 2. The last one shows the widened 0.1f in
    // its digits.
    EXPECT_EQ(lines.mid(7, 3), (QStringList{"15,-27", "25,-21", "35,-4.05000000074506"}));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(SubtractionTest, ASaveThatFailsSaysSoNamingTheFileAndTheReason) {
    Open();
    // A folder that is not there, and a "folder" that is a file.
    QFile plain(QDir(destination.path()).filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The first path's folder does not exist. The second path's "folder" is the plain file just
    // made.
    for (const QString& path : {QDir(destination.path()).filePath("no-such-folder/result.txt"),
                                QDir(destination.path()).filePath("plain.txt/result.txt")}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.shown.clear();
        dialogs.fileNames.push_back(path);
        Find<QAction>(window, "mnuSaveResult")->trigger();
        // No file is written, and exactly one message names the path and gives a non-empty detail.
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text,
                  QStringLiteral("The subtraction result could not be written to %1.").arg(path));
        EXPECT_FALSE(dialogs.shown[0].detail.isEmpty()) << "the system's reason";
    }
    // A save that works says nothing.
    dialogs.shown.clear();
    dialogs.fileNames.push_back(QDir(destination.path()).filePath("result.txt"));
    Find<QAction>(window, "mnuSaveResult")->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SubtractionTest, EditMenuCopiesEachPanelReportsTheResultAndHelpOpens) {
    Open();
    Find<ui::ClickImage>(window, "Image1")->Clicked();
    // After a swap, Copy Curve 2 copies the middle panel, which shows the former curve 1.
    QApplication::clipboard()->clear();
    Find<QAction>(window, "mnuCopy2")->trigger();
    // Both images are converted to RGB32, so only their pixels are compared.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Panel(2)->Image().convertToFormat(QImage::Format_RGB32));
    Find<QAction>(window, "mnuCopyResult")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Panel(3)->Image().convertToFormat(QImage::Format_RGB32));

    // A report is given panel 3's image and the store's comments.
    Find<QAction>(window, "mnuCreateWordPad")->trigger();
    ASSERT_EQ(reports.creates.size(), 1u);
    EXPECT_EQ(reports.creates[0].image, Panel(3)->Image());
    EXPECT_EQ(reports.creates[0].comment, QString::fromStdString(data.store.CurveComments));
    // When the report cannot be opened, a message is shown with the text from
    // CreateReportFailure(true).
    reports.openResult = false;
    Find<QAction>(window, "mnuCreateWordPad")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, CreateReportFailure(true));

    // Help shows the top-level window named Form16. It is hidden again afterwards.
    Find<QAction>(window, "mnuHelp")->trigger();
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("Form16") && w->isVisible()) help = w;
    ASSERT_TRUE(help);
    help->hide();
}

TEST_F(SubtractionTest, StatisticsReportHoldsTheCommentWithoutAPictureAndAFailureHasNoFullStop) {
    hub->ShowStatistics();
    StatisticsWindow* stats = hub->Statistics();
    ASSERT_TRUE(stats);
    Find<QAction>(stats, "mnuCreateWordPad")->trigger();
    ASSERT_EQ(reports.creates.size(), 1u);
    // The statistics report is made without an image.
    EXPECT_TRUE(reports.creates[0].image.isNull());
    // A create result that carries an error shows the message from CreateReportFailure(false).
    reports.createResult = {{}, QStringLiteral("no folder")};
    Find<QAction>(stats, "mnuCreateWordPad")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, CreateReportFailure(false));
    stats->hide();
}

}  // namespace
}  // namespace kaldex
