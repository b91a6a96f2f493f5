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
#include "browse/clickimage.h"
#include "browse/form5.h"
#include "browse/form9.h"
#include "graph/form2.h"

namespace kaldex {
namespace {

// Every test drives the one Form9 held in the fixture's ctx, so each test's state has to be
// cleared in SetUp and TearDown.
class Form9Test : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        form9 = ctx.form9;
        // Seeding the clipboard with a known text lets each test tell a value written by Copy from
        // one left over, as the empty-listing test does when it sees "before" replaced by "".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override {
        // Most tests leave the modal window open, so it is hidden here before the base fixture
        // tears down.
        form9->hide();
        AppFixture::TearDown();
    }
    // Five lines, each ending in CRLF, including the trailing one; "\\Y arg:" has nothing after
    // its colon.
    const QString listing = QStringLiteral(
        "\\Version: 0x04220200\r\n\\Scan size: 0 nm\r\n\\Samps/line: 512\r\n\\Y arg:\r\n"
        "\\Data type: FORCE\r\n");
    Form9* form9 = nullptr;
};

TEST_F(Form9Test, ShowsTheListingOfOneFile) {
    EXPECT_EQ(form9->windowTitle(), "Force Curve Parameters");
    EXPECT_FALSE(form9->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form9->txtParameters->isReadOnly());
    EXPECT_EQ(form9->cmdOK->text(), "O.K.");
    EXPECT_EQ(form9->cmdCopy->text(), "Copy to Clipboard");

    form9->ShowListing("/data/mica02.001", listing);
    EXPECT_TRUE(form9->isVisible());
    EXPECT_TRUE(form9->isModal());
    EXPECT_EQ(form9->lblFileName->text(), "/data/mica02.001");
    EXPECT_EQ(form9->txtParameters->document()->blockCount(), 6);  // five lines, then empty
    // Block numbers start at zero, so block 2 is the third line.
    EXPECT_EQ(form9->txtParameters->document()->findBlockByNumber(2).text(), "\\Samps/line: 512");
    form9->cmdOK->click();
    EXPECT_FALSE(form9->isVisible());
}

TEST_F(Form9Test, CopiesTheWholeListingWhenNothingIsSelected) {
    form9->ShowListing("/data/mica02.001", listing);
    form9->cmdCopy->click();
    // The expected text is the exact string given to ShowListing, CRLF line ends included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), listing);
    EXPECT_TRUE(form9->isVisible()) << "Copy leaves the window open";
}

TEST_F(Form9Test, CopiesJustTheSelectedLines) {
    form9->ShowListing("/data/mica02.001", listing);
    // The cursor starts at the document start and moves Down once to block 1. It then extends
    // three blocks with KeepAnchor, ending at the start of block 4. That covers blocks 1 to 3 with
    // their line ends, which is the text expected below.
    QTextCursor cursor(form9->txtParameters->document());
    cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    form9->txtParameters->setTextCursor(cursor);
    form9->cmdCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "\\Scan size: 0 nm\r\n\\Samps/line: 512\r\n\\Y arg:\r\n");

    // A listing shown afterwards starts without a selection.
    form9->ShowListing("/data/other.001", QStringLiteral("\\Data type: FORCE\r\n"));
    form9->cmdCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\\Data type: FORCE\r\n");
}

TEST_F(Form9Test, AnEmptyListingCopiesNothing) {
    // An empty file name and a null QString.
    form9->ShowListing("", QString());
    EXPECT_EQ(form9->txtParameters->toPlainText(), "");
    form9->cmdCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(Form9Test, BrowsePanelAndGraphListTheHeaderBytesAlike) {
    // A header line in the file's own 8-bit text: u-umlaut and micro sign.
    ForceFileLayout layout;
    MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
    // The same header is written into both files, so each has the same listing.
    layout.extraLines = {"\\Operator: J\xFCrgen, tip 5 \xB5m"};
    WriteSpec("a.001", layout);
    WriteSpec("b.001", layout);
    OpenFolders();
    SelectNames({"a.001", "b.001"});
    form1->cmdShowFull_Click();
    ASSERT_TRUE(ctx.form5->isVisible());
    // The expected line holds the two characters as code points, so both listing paths must turn
    // the file's single bytes into them.
    const QString line = QStringLiteral("\\Operator: J\u00FCrgen, tip 5 \u00B5m");

    // Clicking the first parameter image on the browse panel opens Form9.
    QTest::mouseClick(ctx.form5->imgParam[0], Qt::LeftButton);
    ASSERT_TRUE(form9->isVisible());
    const QString fromBrowse = form9->txtParameters->toPlainText();
    EXPECT_TRUE(fromBrowse.contains(line)) << fromBrowse.toStdString();
    // Closing it here means the next visibility check shows that the graph opened it itself.
    form9->cmdOK->click();

    ctx.form5->mnuOverlayAll->trigger();
    ASSERT_TRUE(ctx.form2->isVisible());
    // At least two curve entries are needed before index 1 is read.
    ASSERT_GE(ctx.form2->mnuCurve.size(), 2u);
    ctx.form2->mnuCurve[1]->trigger();
    ASSERT_TRUE(form9->isVisible());
    // The whole text must be equal, not just contain the line, so both paths build the same
    // listing from the same bytes.
    EXPECT_EQ(form9->txtParameters->toPlainText(), fromBrowse);
    ctx.form2->hide();
    ctx.form5->hide();
}

}  // namespace
}  // namespace kaldex
