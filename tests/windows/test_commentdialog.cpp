// The comment dialog.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/commentdialog.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "graph/compositegraph.h"

namespace kaldex {
namespace {

using CommentDialogTest = AppFixture;

TEST_F(CommentDialogTest, LayoutAndCaptions) {
    CommentDialog* commentDialog = hub->Comment();
    EXPECT_EQ(commentDialog->windowTitle(), "Comments");
    EXPECT_EQ(Find<QLabel>(commentDialog, "Label1")->text(), "Enter comments : ");
    EXPECT_EQ(Find<QPushButton>(commentDialog, "Command1")->text(), "O.K.");
    EXPECT_EQ(Find<QPushButton>(commentDialog, "Command2")->text(), "Cancel");
    EXPECT_FALSE(commentDialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(CommentDialogTest, FirstOpeningShowsTheStartUpComment) {
    hub->Comment()->Ask();
    EXPECT_EQ(Find<QLineEdit>(hub->Comment(), "txtComments")->text(), "2024-03-07");
}

TEST_F(CommentDialogTest, OkSetsTheCommentAndBothLabels) {
    int hidden = 0;
    hub->Comment()->Ask([&] { ++hidden; });
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("mica, 2 nN setpoint");
    Find<QPushButton>(hub->Comment(), "Command1")->click();
    EXPECT_EQ(data.store.CurveComments, "mica, 2 nN setpoint");
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), " mica, 2 nN setpoint");
    EXPECT_EQ(Find<QLabel>(hub->Browse(), "lblBrowseComments")->text(), " mica, 2 nN setpoint");
    EXPECT_FALSE(hub->Comment()->isVisible());
    EXPECT_EQ(hidden, 1);
}

TEST_F(CommentDialogTest, EnterInTheCommentDoesNotCloseTheDialog) {
    hub->Comment()->Ask();
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("typed");
    QTest::keyClick(Find<QLineEdit>(hub->Comment(), "txtComments"), Qt::Key_Return);
    EXPECT_TRUE(hub->Comment()->isVisible());
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
}

TEST_F(CommentDialogTest, CancelChangesNothingButTheBoxKeepsItsText) {
    hub->Comment()->Ask();
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("draft");
    Find<QPushButton>(hub->Comment(), "Command2")->click();
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), "24/3/7");
    EXPECT_FALSE(hub->Comment()->isVisible());

    // A later change of the comment elsewhere does not refresh the box.
    data.store.CurveComments = "2024-03-08";
    hub->Comment()->Ask();
    EXPECT_EQ(Find<QLineEdit>(hub->Comment(), "txtComments")->text(), "draft");
}

}  // namespace
}  // namespace kaldex
