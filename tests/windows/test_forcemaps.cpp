// A force volume in the folder lists: its curves, NAME[row,column] in grid order, browsed,
// paged and analysed as a folder's files are.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "analysis/analysiswindow.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/selectedfileswindow.h"
#include "core/forcemap_writer.h"

namespace kaldex {
namespace {

class ForceMapWindowTest : public AppFixture {
  protected:
    void TearDown() override {
        for (QWidget* w :
             std::initializer_list<QWidget*>{hub->Analysis(), hub->Browse(), hub->SelectedFiles()})
            w->hide();
        AppFixture::TearDown();
    }
    /// A 3 x 3 map of 8 slots a trace whose curve i's extension holds 100 i + k at slot k.
    void WriteMap(const QString& name) {
        ForceMapLayout l;
        l.rows = l.columns = 3;
        l.slotCount = l.validCount = 8;
        for (int i = 0; i < 9; ++i)
            for (int trace = 0; trace < 2; ++trace)
                for (int k = 0; k < 8; ++k) l.samples.push_back(100 * i + k);
        l.height.assign(9, 0);
        ASSERT_TRUE(WriteForceMap(SourcePath(name), l));
    }
    QStringList Titles() const {
        QStringList titles;
        for (QLabel* t : FindNumbered<QLabel>(hub->Browse(), "lblTitle")) titles << t->text();
        return titles;
    }
    QString Path(const QString& name) const { return QString::fromStdString(SourcePath(name)); }
};

TEST_F(ForceMapWindowTest, AMapIsListedBrowsedAndAnalysedCurveByCurve) {
    WriteCurve("a.001");
    WriteMap("m.spm");
    WriteCurve("z.001");
    OpenFolders();
    QStringList curves;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) curves << QString("m.spm[%1,%2]").arg(r).arg(c);
    EXPECT_EQ(Rows(Find<QListWidget>(mainWindow, "File1")),
              QStringList{"a.001"} + curves + QStringList{"z.001"});

    // Browse from the map's second curve: a page of six curves of the list, in grid order.
    SelectNames({"m.spm[1,2]"});
    Find<QAction>(mainWindow, "mnuBrowse")->trigger();
    BrowseWindow* browse = hub->Browse();
    ASSERT_TRUE(browse->isVisible());
    QStringList page;
    for (int i = 1; i <= 6; ++i) page << Path(curves[i]);
    EXPECT_EQ(Titles(), page);
    const double perCount = 0.0003051758 * 50;
    for (int p = 0; p < 6; ++p) {
        const ForceCurve& curve = browse->Page().curves.at(static_cast<std::size_t>(p)).curve;
        ASSERT_EQ(curve.pointCount, 8) << p;
        EXPECT_NEAR(curve.extend[3], (100.0 * (p + 1) + 3) * perCount, 1e-4) << p;
    }
    // The next page is the list's last six: the map's last five curves and the file after it.
    QTest::keyClick(browse, Qt::Key_PageDown);
    page.clear();
    for (int i = 4; i < 9; ++i) page << Path(curves[i]);
    EXPECT_EQ(Titles(), page + QStringList{Path("z.001")});

    // A curve checked and analysed is that curve.
    Find<QCheckBox>(browse, "chkSelect", 4)->click();
    Find<QAction>(browse, "mnuAnalyseSelected")->trigger();
    ASSERT_TRUE(hub->Analysis()->isVisible());
    EXPECT_EQ(Find<QLabel>(hub->Analysis(), "lblCurveName")->text(), Path("m.spm[3,3]"));
    EXPECT_EQ(data.store.CurveTable.Marker(0), SourcePath("m.spm[3,3]"));
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

}  // namespace
}  // namespace kaldex
