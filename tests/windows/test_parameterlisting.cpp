// The parameter listing: what it shows, and what Copy puts on the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "appfixture.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "graph/compositegraph.h"
#include "widgets/clickimage.h"

namespace kaldex {
namespace {

// Fixture for the listing window. The clipboard is seeded with "before" so that a Copy which
// writes empty text can be told apart from one that never ran.
class ParameterListingTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        listingWindow = hub->Listing();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // The listing is shown modal, so it is hidden before the base teardown.
    void TearDown() override {
        listingWindow->hide();
        AppFixture::TearDown();
    }
    // Five lines, each ending in CR LF, one of them with an empty value.
    const QString listing = QStringLiteral(
        "\\Version: 0x04220200\r\n\\Scan size: 0 nm\r\n\\Samps/line: 512\r\n\\Y arg:\r\n"
        "\\Data type: FORCE\r\n");
    ParameterListing* listingWindow = nullptr;
};

// Checks the fixed captions, then a shown listing: modal, titled with the path, and split into
// blocks. The final CR LF leaves an empty sixth block, and block 2 is the third line.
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

// With no selection, Copy puts the text exactly as passed in, CR LF endings included, on the
// clipboard, and the window stays open.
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

// An empty listing must overwrite the seeded "before" with empty text.
TEST_F(ParameterListingTest, AnEmptyListingCopiesNothing) {
    listingWindow->ShowListing("", QString());
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText(), "");
    Find<QPushButton>(listingWindow, "cmdCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

// A header of lines of 100 characters (CR LF included): "\Line 000001: xxx...".
QString LinesOf100(int count) {
    QString text;
    text.reserve(static_cast<qsizetype>(count) * 100);
    for (int k = 1; k <= count; ++k) {
        const QString start = QStringLiteral("\\Line %1: ").arg(k, 6, 10, QLatin1Char('0'));
        text += start + QString(98 - start.size(), QLatin1Char('x')) + QStringLiteral("\r\n");
    }
    return text;
}

// A header of megabytes is shown up to 1 MiB (1048576 characters), cut after its last whole
// line there, and a line says what is left out; Copy still copies all of it.
TEST_F(ParameterListingTest, ALargeHeaderIsShownInPartWithALineSayingWhatIsLeftOut) {
    // Each case checks the last block (the note, or the empty block after the final CR LF), the
    // block count, the last whole line shown, and that Copy still returns the full text.
    struct Case {
        const char* what;
        QString text;
        int shownLines;     // whole lines shown before the note
        QString lastShown;  // the last line shown before the note
        QString note;       // empty: no note, everything shown
    };
    // One 2000000-character line followed by a short "\End" line.
    const QString oneLong = QString(2000000, QLatin1Char('y')) + QStringLiteral("\r\n\\End\r\n");
    // The last line before the cut starts at (10485 - 1) * 100 = 1048400; its 98 characters
    // exclude CR LF.
    const Case cases[] = {
        // 1048576 / 100: 10485 whole lines (1048500 characters); 19515 lines are left.
        {"30000 lines", LinesOf100(30000), 10485, LinesOf100(10485).mid(1048400, 98),
         "[19515 more lines (1951500 characters) not shown; Copy to Clipboard copies the whole "
         "header]"},
        {"just under the limit", LinesOf100(10485), 10485, LinesOf100(10485).mid(1048400, 98), ""},
        // The first 1048576 characters of the long line; its other 951424 + 2 and the next 6.
        {"one line longer than the limit", oneLong, 1, QString(1048576, QLatin1Char('y')),
         "[2 more lines (951432 characters) not shown; Copy to Clipboard copies the whole "
         "header]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listingWindow->ShowListing("/data/big.spm", c.text);
        const QTextDocument* doc = Find<QPlainTextEdit>(listingWindow, "txtParameters")->document();
        EXPECT_EQ(doc->lastBlock().text().toStdString(), c.note.toStdString());
        EXPECT_EQ(doc->blockCount(), c.shownLines + 1);
        EXPECT_EQ(doc->findBlockByNumber(c.shownLines - 1).text(), c.lastShown);
        Find<QPushButton>(listingWindow, "cmdCopy")->click();
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both multi-megabyte
        // strings.
        EXPECT_TRUE(QGuiApplication::clipboard()->text() == c.text) << "the whole header";
    }
}

// The same 8-bit header line, reached once from the browse panel and once from the graph's curve
// menu, must give the same listing text and show the decoded characters.
TEST_F(ParameterListingTest, BrowsePanelAndGraphListTheHeaderBytesAlike) {
    // A header line in the file's own 8-bit text: u-umlaut and micro sign.
    ForceFileLayout layout;
    MakeSyntheticSamples(SyntheticCurve{.points = 128}, layout.retract, layout.extend);
    // In Latin-1, 0xFC is u-umlaut and 0xB5 is the micro sign, matching the line expected below.
    layout.extraLines = {"\\Operator: J\xFCrgen, tip 5 \xB5m"};
    WriteSpec("a.001", layout);
    WriteSpec("b.001", layout);
    OpenFolders();
    SelectNames({"a.001", "b.001"});
    ShowChosen();
    ASSERT_TRUE(hub->Browse()->isVisible());
    const QString line = QStringLiteral("\\Operator: J\u00FCrgen, tip 5 \u00B5m");

    // Clicking the first file's parameter image opens the listing for that file.
    QTest::mouseClick(Find<ui::ClickImage>(hub->Browse(), "imgParam", 0), Qt::LeftButton);
    ASSERT_TRUE(listingWindow->isVisible());
    const QString fromBrowse = Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText();
    EXPECT_TRUE(fromBrowse.contains(line)) << fromBrowse.toStdString();
    Find<QPushButton>(listingWindow, "cmdOK")->click();

    Find<QAction>(hub->Browse(), "mnuOverlayAll")->trigger();
    ASSERT_TRUE(hub->Graph()->isVisible());
    // The graph's curve menu needs at least two numbered items before item 1 is used.
    ASSERT_GE(CountNumbered<QAction>(hub->Graph(), "mnuCurve"), 2u);
    Find<QAction>(hub->Graph(), "mnuCurve", 1)->trigger();
    ASSERT_TRUE(listingWindow->isVisible());
    EXPECT_EQ(Find<QPlainTextEdit>(listingWindow, "txtParameters")->toPlainText(), fromBrowse);
    hub->Graph()->hide();
    hub->Browse()->hide();
}

}  // namespace
}  // namespace kaldex
