// The parameter listing: what it shows, and what Copy puts on the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "graph/compositegraph.h"
#include "widgets/clickimage.h"

namespace kaldex {
namespace {

class ParameterListingTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        listingWindow = hub->Listing();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override {
        listingWindow->hide();
        AppFixture::TearDown();
    }
    const QString listing = QStringLiteral(
        "\\Version: 0x04220200\r\n\\Scan size: 0 nm\r\n\\Samps/line: 512\r\n\\Y arg:\r\n"
        "\\Data type: FORCE\r\n");
    ParameterListing* listingWindow = nullptr;
};

TEST_F(ParameterListingTest, ShowsTheListingOfOneFile) {
    EXPECT_EQ(listingWindow->windowTitle(), "Force Curve Parameters");
    EXPECT_FALSE(listingWindow->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(Find<QPlainTextEdit>(listingWindow, "txtParameters")->isReadOnly());
    EXPECT_EQ(Find<QPushButton>(listingWindow, "cmdOK")->text(), "O.K.");
    EXPECT_EQ(Find<QPushButton>(listingWindow, "cmdCopy")->text(), "Copy to Clipboard");

    listingWindow->ShowListing("/data/mica02.001", listing);
    EXPECT_TRUE(listingWindow->isVisible());
    EXPECT_TRUE(listingWindow->isModal());
    EXPECT_EQ(Find<QLabel>(listingWindow, "lblFileName")->text(), "/data/mica02.001");
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")->document()->blockCount(),
              6);  // five lines, then empty
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")
                  ->document()
                  ->findBlockByNumber(2)
                  .text(),
              "\\Samps/line: 512");
    Find<QPushButton>(listingWindow, "cmdOK")->click();
    EXPECT_FALSE(listingWindow->isVisible());
}

TEST_F(ParameterListingTest, CopiesTheWholeListingWhenNothingIsSelected) {
    listingWindow->ShowListing("/data/mica02.001", listing);
    Find<QPushButton>(listingWindow, "cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), listing);
    EXPECT_TRUE(listingWindow->isVisible()) << "Copy leaves the window open";
}

TEST_F(ParameterListingTest, CopiesJustTheSelectedLines) {
    listingWindow->ShowListing("/data/mica02.001", listing);
    QTextCursor cursor(Find<QPlainTextEdit>(listingWindow, "txtParameters")->document());
    cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    Find<QPlainTextEdit>(listingWindow, "txtParameters")->setTextCursor(cursor);
    Find<QPushButton>(listingWindow, "cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "\\Scan size: 0 nm\r\n\\Samps/line: 512\r\n\\Y arg:\r\n");

    // A listing shown afterwards starts without a selection.
    listingWindow->ShowListing("/data/other.001", QStringLiteral("\\Data type: FORCE\r\n"));
    Find<QPushButton>(listingWindow, "cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\\Data type: FORCE\r\n");
}

TEST_F(ParameterListingTest, AnEmptyListingCopiesNothing) {
    listingWindow->ShowListing("", QString());
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText(), "");
    Find<QPushButton>(listingWindow, "cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(ParameterListingTest, BrowsePanelAndGraphListTheHeaderBytesAlike) {
    // A header line in the file's own 8-bit text: u-umlaut and micro sign.
    ForceFileLayout layout;
    MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
    layout.extraLines = {"\\Operator: J\xFCrgen, tip 5 \xB5m"};
    WriteSpec("a.001", layout);
    WriteSpec("b.001", layout);
    OpenFolders();
    SelectNames({"a.001", "b.001"});
    ShowChosen();
    ASSERT_TRUE(hub->Browse()->isVisible());
    const QString line = QStringLiteral("\\Operator: J\u00FCrgen, tip 5 \u00B5m");

    QTest::mouseClick(Find<ui::ClickImage>(hub->Browse(), "imgParam", 0), Qt::LeftButton);
    ASSERT_TRUE(listingWindow->isVisible());
    const QString fromBrowse = Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText();
    EXPECT_TRUE(fromBrowse.contains(line)) << fromBrowse.toStdString();
    Find<QPushButton>(listingWindow, "cmdOK")->click();

    Find<QAction>(hub->Browse(), "mnuOverlayAll")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    ASSERT_GE(CountNumbered<QAction>(hub->Graph(), "mnuCurve"), 2u);
    Find<QAction>(hub->Graph(), "mnuCurve", 1)->trigger();
    ASSERT_TRUE(listingWindow->isVisible());
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText(), fromBrowse);
    hub->Graph()->hide();
    hub->Browse()->hide();
}

}  // namespace
}  // namespace kaldex
