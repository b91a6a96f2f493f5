// The parameter listing: what it shows, and what Copy puts on the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include "appfixture.h"
#include "browse/form9.h"

namespace kaldex {
namespace {

class Form9Test : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        form9 = ctx.form9;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override {
        form9->hide();
        AppFixture::TearDown();
    }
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
    EXPECT_EQ(form9->txtParameters->document()->findBlockByNumber(2).text(), "\\Samps/line: 512");
    form9->cmdOK->click();
    EXPECT_FALSE(form9->isVisible());
}

TEST_F(Form9Test, CopiesTheWholeListingWhenNothingIsSelected) {
    form9->ShowListing("/data/mica02.001", listing);
    form9->cmdCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), listing);
    EXPECT_TRUE(form9->isVisible()) << "Copy leaves the window open";
}

TEST_F(Form9Test, CopiesJustTheSelectedLines) {
    form9->ShowListing("/data/mica02.001", listing);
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
    form9->ShowListing("", QString());
    EXPECT_EQ(form9->txtParameters->toPlainText(), "");
    form9->cmdCopy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

}  // namespace
}  // namespace kaldex
