// Files of the newer layout (traces of 948 to 4096 samples) and flat curves through the windows:
// browse panels, the selected set, overlays, the full curve and the files' spring constants.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "app/forceconstantdialog.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "core/panelplot.h"
#include "core/plotting.h"
#include "graph/compositegraph.h"
#include "widgets/picturebox.h"

namespace kaldex {
namespace {

// Opaque blue in Qt's 0xAARRGGBB layout, compared as is with QImage::pixel results, so an
// antialiased or blended pixel does not count as drawn in this colour.
constexpr QRgb kBlue = 0xFF0000FFu;

class LongTraceTest : public AppFixture {
  protected:
    // Hides the graph, force-constant and browse windows before the fixture's own teardown, since
    // the tests leave them open.
    void TearDown() override {
        for (QWidget* w :
             std::initializer_list<QWidget*>{hub->Graph(), hub->ForceConstant(), hub->Browse()})
            w->hide();
        AppFixture::TearDown();
    }

    /// A newer-layout file: `valid` samples per trace in `slotCount` slots of `bytes` bytes, the
    /// given spring constant on every channel (empty: none); odd seeds put a "Z sensor"
    /// channel before the deflection.
    void WriteLong(const QString& name, int valid, int slotCount, int bytes, unsigned seed,
                   const std::string& spring = "0.05") {
        SyntheticCurve shape;
        shape.points = valid;
        shape.seed = seed;
        // With the seeds 1, 2 and 3 that the first test hands out, the first and third files get
        // the extra channel and the second does not.
        NewerForceFileLayout layout = SyntheticNewerLayout(shape, slotCount, bytes, seed % 2 == 1);
        // The same string goes to every channel, so an empty `spring` leaves every channel without
        // a constant.
        for (NewerChannel& c : layout.channels) c.springConstant = spring;
        // ASSERT inside a void helper returns only from the helper, so the calling test keeps
        // running after a failed write and reports on whatever follows.
        ASSERT_TRUE(WriteNewerForceFile(SourcePath(name), layout)) << name.toStdString();
    }
    /// Old layout, every sample the same: a flat curve.
    void WriteFlat(const QString& name, std::int16_t level, int points = 128) {
        ForceFileLayout layout;
        // Retract and extend get the same `points` samples at `level`, so neither trace has any
        // spread in force.
        layout.retract.assign(points, level);
        layout.extend.assign(points, level);
        WriteSpec(name, layout);
    }
    ForceCurve Read(const QString& name, const ReadOptions& options) const {
        const ReadResult r = ReadForceFile(SourcePath(name), options);
        // EXPECT rather than ASSERT, so a failed read still hands back r.curve and the test goes
        // on comparing against it.
        EXPECT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        return r.curve;
    }
    void Browse(const QStringList& names) {
        OpenFolders();
        SelectNames(names);
        ShowChosen();
        // On failure the message joins every dialog text with '|', which shows why the browse
        // window did not open.
        ASSERT_TRUE(hub->Browse()->isVisible()) << dialogs.Texts().join('|').toStdString();
    }

    /// Of the points (x[j], y[j]) that fall inside the picture, the share drawn in colour.
    static double ShareDrawn(const ui::PictureBox* pic, const std::vector<float>& x,
                             const std::vector<float>& y, QRgb colour, int* inside = nullptr) {
        const QImage& image = pic->Image();
        int in = 0, drawn = 0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            // Maps the data point to picture coordinates, then rounds each coordinate to the
            // nearest whole pixel.
            const QPointF p = pic->ToPixel(x[j], y[j]);
            const int px = static_cast<int>(std::lround(p.x()));
            const int py = static_cast<int>(std::lround(p.y()));
            // Points that land off the image count as neither inside nor drawn, so zoomed or
            // clipped parts never lower the share.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            ++in;
            // The comparison adds 1 only for an exact colour match; for example 3900 matches out
            // of 4096 inside give about 0.952.
            drawn += image.pixel(px, py) == colour;
        }
        if (inside) *inside = in;
        // With no point inside, the share is 0.0 instead of a division by zero, which fails every
        // `> 0.95` check.
        return in == 0 ? 0.0 : static_cast<double>(drawn) / in;
    }
    /// The curve of PlotX/PlotY column col, rows 1..n.
    std::pair<std::vector<float>, std::vector<float>> Plotted(int col, int n) const {
        const auto& px = hub->Graph()->State().plot.PlotX.at(col);
        const auto& py = hub->Graph()->State().plot.PlotY.at(col);
        // Index 0 is skipped, so the n values copied are indices 1 through n and a column needs at
        // least n + 1 entries.
        return {std::vector<float>(px.begin() + 1, px.begin() + 1 + n),
                std::vector<float>(py.begin() + 1, py.begin() + 1 + n)};
    }
};

// One row of the table below: samples that hold data, slots per trace and bytes per sample.
struct LongFile {
    const char* name;
    int valid, slotCount, bytes;
};
// Filler past the valid samples (948 of 1024), both byte widths, 4096 samples.
const LongFile kLongFiles[] = {
    {"n613.001", 948, 1024, 2},
    {"n91a.001", 4096, 4096, 2},
    {"n92b.001", 4096, 4096, 4},
};

TEST_F(LongTraceTest, BrowsePanelsDrawEveryPointOfLongCurves) {
    QStringList names;
    unsigned seed = 1;
    for (const LongFile& f : kLongFiles) {
        // The post-increment gives seeds 1, 2, 3 in table order, so the Z-sensor channel
        // alternates across the files.
        WriteLong(f.name, f.valid, f.slotCount, f.bytes, seed++);
        names << f.name;
    }
    WriteCurve("old.001", 512, 9);  // an old file on the same page keeps its own count
    names << "old.001";
    Browse(names);
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // Panels follow the order of `names`: the three long files, then old.001 in panel 3.
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(names[p].toStdString());
        const ForceCurve c = Read(names[p], BrowseReadOptions());
        // The expected count comes from the reader with the browse options, so the panel is
        // checked against what the file yields rather than against the table.
        const int n = c.pointCount;
        const PanelCurve& panel = hub->Browse()->Panel(p);
        ASSERT_EQ(static_cast<int>(panel.x.size()), n);
        EXPECT_EQ(panel.x.back(), RoundThroughText(c.positions.back()));
        EXPECT_EQ(panel.y2.back(), RoundThroughText(c.extend.back()));
        EXPECT_TRUE(hub->Browse()->PanelHoldsCurve(p));
        // The X range label is the rounded last position times 1.2; a last position of 10 would be
        // expected as the label for 12.
        EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblMaxX", p)->text().toStdString(),
                  RangeLabel(static_cast<double>(RoundThroughText(c.positions.back())) * 1.2));
        int inside = 0;
        EXPECT_GT(ShareDrawn(Find<ui::PictureBox>(hub->Browse(), "picCurve", p), c.positions,
                             c.retract, kBlue, &inside),
                  0.95);
        // Every point has to land inside the picture, or the share above would be measured over
        // only part of the curve.
        EXPECT_EQ(inside, n) << "the first trace sets the ranges, so all of it is inside";
    }

    // The selected set takes a panel's whole curve, all 2 x 4096 rows.
    Find<QCheckBox>(hub->Browse(), "chkSelect", 2)->click();
    ASSERT_EQ(data.selected.Count(), 1);
    EXPECT_EQ(data.selected.curves[0].curve.pointCount, 4096);
    EXPECT_EQ(data.selected.curves[0].curve.extend.size(), 4096u);
}

TEST_F(LongTraceTest, OverlayAllAndSelectedHandLongCurvesToTheGraph) {
    WriteLong("a.001", 948, 1024, 2, 1);
    WriteLong("b.001", 4096, 4096, 4, 2);
    WriteCurve("c.001", 256, 3);
    Browse({"a.001", "b.001", "c.001"});

    Find<QAction>(hub->Browse(), "mnuOverlayAll")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    // Expected columns in overlay order: 948 valid samples with filler after them, the full 4096,
    // then the old 256-point file.
    const int counts[] = {948, 4096, 256};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(CurvePointCount(data.store.CurveTable, k), counts[k]);
        const auto [x, y] = Plotted(k, counts[k]);
        // A zero last x would mean the final row never reached PlotX.
        EXPECT_NE(x.back(), 0.0f) << "the last point reached the point tables";
        EXPECT_GT(ShareDrawn(Find<ui::PictureBox>(hub->Graph(), "Picture1"), x, y, 0xFF000000u),
                  0.95);
    }
    // Each column keeps its own count in CurveTable, while the store's single count follows the
    // last column, c.001.
    EXPECT_EQ(data.store.PointCount, 256) << "the set's count is its last column's";
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")),
              (QStringList{"a.001", "b.001", "c.001"}));
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();

    // Overlay Selected: the long file and the old one, in the set's order.
    hub->Browse()->show();
    // c.001 is checked before b.001, yet column 0 below holds b.001's 4096 points, so the graph
    // does not follow click order.
    Find<QCheckBox>(hub->Browse(), "chkSelect", 2)->click();
    Find<QCheckBox>(hub->Browse(), "chkSelect", 1)->click();
    Find<QAction>(hub->Browse(), "mnuOverlaySelected")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    EXPECT_EQ(CurvePointCount(data.store.CurveTable, 0), 4096);
    EXPECT_EQ(CurvePointCount(data.store.CurveTable, 1), 256);
    // Index 4096 is read below, so the column needs 4097 entries, with row 0 ahead of the 4096
    // samples.
    ASSERT_GE(hub->Graph()->State().plot.PlotX.at(0).size(), 4097u);
    const ForceCurve b = Read("b.001", BrowseReadOptions());
    EXPECT_EQ(hub->Graph()->State().plot.PlotX[0][4096], RoundThroughText(b.positions.back()));
    EXPECT_EQ(hub->Graph()->State().plot.PlotY[0][4096], RoundThroughText(b.retract.back()));
}

TEST_F(LongTraceTest, MainWindowOverlayAndFullCurveOfLongFiles) {
    // The byte widths are the reverse of the first test's pairing, so both widths are tried at
    // both lengths.
    WriteLong("a.001", 948, 1024, 4, 1);
    WriteLong("b.001", 4096, 4096, 2, 2);
    OverlayNames({"a.001", "b.001"});
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(CurvePointCount(data.store.CurveTable, 0), 948);
    EXPECT_EQ(CurvePointCount(data.store.CurveTable, 1), 4096);
    const auto [x, y] = Plotted(1, 4096);
    EXPECT_GT(ShareDrawn(Find<ui::PictureBox>(hub->Graph(), "Picture1"), x, y, 0xFF000000u), 0.95);
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();

    // Choosing a single file shows its full curve, with a retract row and an extend row, instead
    // of an overlay.
    SelectNames({"b.001"});
    ShowChosen();
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(Rows(Find<QListWidget>(hub->Graph(), "lstGraphFiles")),
              (QStringList{"b.001-Ret", "b.001-Ext"}));
    EXPECT_EQ(data.store.PointCount, 4096);
    const ForceCurve b = Read("b.001", FullCurveReadOptions());
    for (int col : {1, 2}) {
        const auto [fx, fy] = Plotted(col, 4096);
        // Column 1 is matched against the retract trace and column 2 against the extend trace,
        // each at its last point.
        EXPECT_EQ(fy.back(), RoundThroughText(col == 1 ? b.retract.back() : b.extend.back()));
        // The threshold here is lower than the 0.95 used elsewhere, because two curves share one
        // picture.
        EXPECT_GT(ShareDrawn(Find<ui::PictureBox>(hub->Graph(), "Picture1"), fx, fy, 0xFF000000u),
                  0.9)
            << col;
    }
}

TEST_F(LongTraceTest, TheFilesSpringConstantsAreTakenWithoutAsking) {
    // Two files with different constants, so a panel that took the other file's value would show
    // up in a later check.
    WriteLong("a.001", 948, 1024, 2, 1, "0.12");
    WriteLong("b.001", 948, 1024, 2, 2, "0.3");
    Browse({"a.001", "b.001"});
    auto* dialog = hub->ForceConstant();

    // Each browse panel's forces use its own file's constant: nothing is asked or entered.
    Find<QAction>(hub->Browse(), "mnuForce")->trigger();
    EXPECT_FALSE(dialog->isVisible());
    // The flag stays false because the constants come from the files and nothing is typed in.
    EXPECT_FALSE(data.store.ForceConstantEntered);
    for (int p : {0, 1}) EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblScale", p)->text(), "nN");

    // The graph's force units take the constant its set's file records, without asking.
    hub->Browse()->hide();
    OverlayNames({"b.001"});
    ASSERT_TRUE(hub->Graph()->isVisible());
    Find<QRadioButton>(hub->Graph(), "optForceUnits")->click();
    EXPECT_FALSE(dialog->isVisible());
    // The recorded "0.3" is shown with three decimals as "0.300 N/m".
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblForceConstant")->text(), "0.300 N/m");
}

TEST_F(LongTraceTest, NoConstantIsOfferedForFilesThatRecordNone) {
    WriteCurve("old.001", 128, 1);  // the old layout records no spring constant
    // An empty string leaves the channels without any recorded constant.
    WriteLong("none.001", 948, 1024, 2, 2, "");
    Browse({"old.001", "none.001"});
    Find<QAction>(hub->Browse(), "mnuForce")->trigger();
    ASSERT_TRUE(hub->ForceConstant()->isVisible());
    // With no constant in either file, the dialog opens with an empty field rather than an offered
    // value.
    EXPECT_TRUE(Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->text().isEmpty());
    // Command2 is clicked after the check; nothing about its effect is asserted.
    Find<QPushButton>(hub->ForceConstant(), "Command2")->click();
}

// Flat curves are drawn on a unit span around their value; real failures keep their message.
TEST_F(LongTraceTest, FlatCurvesAreShownInEveryPicture) {
    WriteCurve("a.001", 128, 1);
    // Old layout at level 0 on both traces, 128 points.
    WriteFlat("flat.001", 0);
    {
        NewerForceFileLayout layout =
            SyntheticNewerLayout(SyntheticCurve{.points = 948}, 1024, 2, false);
        for (NewerChannel& c : layout.channels) {
            // Zeroing every channel's traces, the Z-sensor one included, makes this newer-layout
            // file flat as well.
            std::fill(c.extend.begin(), c.extend.end(), 0);
            std::fill(c.retract.begin(), c.retract.end(), 0);
        }
        ASSERT_TRUE(WriteNewerForceFile(SourcePath("lflat.001"), layout));
    }
    Browse({"a.001", "flat.001", "lflat.001"});
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join('|').toStdString();
    // Panel 0 is the ordinary curve; panels 1 and 2 hold the two flat files.
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(hub->Browse()->PanelHoldsCurve(p));
        EXPECT_TRUE(Find<QCheckBox>(hub->Browse(), "chkSelect", p)->isEnabled());
        // A flat curve at 0 gets a unit span from -0.5 to 0.5, and the labels drop the leading
        // zero.
        EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblMaxY", p)->text(), ".5");
        EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblMinY", p)->text(), "-.5");
        // The flat curve runs along the middle of the panel.
        const auto* pic = Find<ui::PictureBox>(hub->Browse(), "picCurve", p);
        // The middle of the X range at force 0 falls on the flat line, so that pixel has to be
        // blue.
        const QPointF mid = pic->ToPixel(
            (hub->Browse()->Panel(p).ranges.minX + hub->Browse()->Panel(p).ranges.maxX) / 2, 0);
        EXPECT_EQ(pic->Image().pixel(static_cast<int>(std::lround(mid.x())),
                                     static_cast<int>(std::lround(mid.y()))),
                  kBlue);
    }

    Find<QAction>(hub->Browse(), "mnuExit")->trigger();
    OverlayNames({"flat.001", "lflat.001"});
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    // The overlay of the two flat files gets the same unit span, centred on their common value of
    // 0.
    EXPECT_DOUBLE_EQ(hub->Graph()->State().plot.PlotYMin, -0.5);
    EXPECT_DOUBLE_EQ(hub->Graph()->State().plot.PlotYMax, 0.5);
    Find<QAction>(hub->Graph(), "mnuExit")->trigger();

    SelectNames({"flat.001"});
    ShowChosen();
    ASSERT_TRUE(hub->Graph()->isVisible()) << dialogs.Texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(hub->Graph()->State().plot.PlotYMax, 0.5);
    // Column 1 is the retract row of flat.001's full curve, 128 points long.
    const auto [x, y] = Plotted(1, 128);
    EXPECT_GT(ShareDrawn(Find<ui::PictureBox>(hub->Graph(), "Picture1"), x, y, 0xFF000000u), 0.95);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

}  // namespace
}  // namespace kaldex
