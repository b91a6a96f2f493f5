// The comment dialog.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "appfixture.h"
#include "browse/browsewindow.h"
#include "graph/compositegraph.h"

namespace kaldex {
namespace {

using CommentDialogTest = AppFixture;

// Captions are looked up by object name; the window flags must lack the close button hint, so the
// title bar offers no close button.
TEST_F(CommentDialogTest, LayoutAndCaptions) {
    CommentDialog* commentDialog = hub->Comment();
    EXPECT_EQ(commentDialog->windowTitle(), "Comments");
    EXPECT_EQ(Find<QLabel>(commentDialog, "Label1")->text(), "Enter comments : ");
    EXPECT_EQ(Find<QPushButton>(commentDialog, "Command1")->text(), "O.K.");
    EXPECT_EQ(Find<QPushButton>(commentDialog, "Command2")->text(), "Cancel");
    EXPECT_FALSE(commentDialog->windowFlags() & Qt::WindowCloseButtonHint);
}

// Opening the dialog for the first time fills the box with the comment the store holds at
// start-up.
TEST_F(CommentDialogTest, FirstOpeningShowsTheStartUpComment) {
    hub->Comment()->Ask();
    EXPECT_EQ(Find<QLineEdit>(hub->Comment(), "txtComments")->text(), "2024-03-07");
}

// Ask takes an optional callback, and the counter shows O.K. runs it exactly once. The store gets
// the typed text bare, while both window labels show it after a leading space.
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

// Return in the box neither accepts nor stores anything: the dialog stays open and the store still
// holds the start-up comment.
TEST_F(CommentDialogTest, EnterInTheCommentDoesNotCloseTheDialog) {
    hub->Comment()->Ask();
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("typed");
    QTest::keyClick(Find<QLineEdit>(hub->Comment(), "txtComments"), Qt::Key_Return);
    EXPECT_TRUE(hub->Comment()->isVisible());
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
}

// Cancel hides the dialog and leaves both the store and the graph's comment label as they were.
TEST_F(CommentDialogTest, CancelChangesNothingButTheBoxKeepsItsText) {
    hub->Comment()->Ask();
    Find<QLineEdit>(hub->Comment(), "txtComments")->setText("draft");
    Find<QPushButton>(hub->Comment(), "Command2")->click();
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(Find<QLabel>(hub->Graph(), "lblComments")->text(), "24/3/7");
    EXPECT_FALSE(hub->Comment()->isVisible());

    // A later change of the comment elsewhere does not refresh the box.
    data.store.CurveComments = "2024-03-08";
    // The box is not refilled from the store when the dialog is opened again, so it still shows
    // the cancelled draft even though the store has changed.
    hub->Comment()->Ask();
    EXPECT_EQ(Find<QLineEdit>(hub->Comment(), "txtComments")->text(), "draft");
}

// Each dialog is cancelled with the focus moved onto the Cancel button, so the reopen step shows
// that Ask itself puts the focus back in the box and selects its whole text.
TEST_F(CommentDialogTest, EachOpeningPutsTheFocusInTheSelectedText) {
    // Both small dialogs; the force constant's Enter presses O.K.
    struct Case {
        // The dialog checked for visibility and focus.
        QDialog* dialog;
        // Object name of the dialog's line edit.
        const char* box;
        // Opens the dialog through its own Ask.
        std::function<void()> ask;
    };
    const std::vector<Case> cases = {
        {hub->Comment(), "txtComments", [this] { hub->Comment()->Ask(); }},
        {hub->ForceConstant(), "txtForceConstant", [this] { hub->ForceConstant()->Ask(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = Find<QLineEdit>(c.dialog, c.box);
        auto* cancel = Find<QPushButton>(c.dialog, "Command2");
        c.ask();
        box->setText("0.5");
        cancel->setFocus();
        cancel->click();
        ASSERT_FALSE(c.dialog->isVisible());

        // Reopening must put the focus in the box with the old text selected, so that typed keys
        // replace the old text instead of adding to it.
        c.ask();
        EXPECT_EQ(c.dialog->focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "0.5");
        QTest::keyClicks(box, "0.25");
        EXPECT_EQ(box->text(), "0.25") << "typing replaces the old text";
        Find<QPushButton>(c.dialog, "Command1")->click();
        EXPECT_FALSE(c.dialog->isVisible());
    }
    // Only the comment dialog writes CurveComments, so this value comes from the first case's O.K.
    EXPECT_EQ(data.store.CurveComments, "0.25");

    // The box still holds the 0.25 left by the loop; if Ask selects it again, typing 0.3 replaces
    // it. Return then acts as O.K. here, unlike in the comment box.
    hub->ForceConstant()->Ask();
    auto* constant = Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant");
    QTest::keyClicks(constant, "0.3");
    QTest::keyClick(constant, Qt::Key_Return);
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_FLOAT_EQ(data.store.ForceConstant, 0.3f) << "Enter pressed O.K.";
    EXPECT_TRUE(data.store.ForceConstantEntered);
}

}  // namespace
}  // namespace kaldex
