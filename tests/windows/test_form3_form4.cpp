// The comment dialog and the force-constant dialog.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/form3.h"
#include "app/form4.h"
#include "appfixture.h"
#include "browse/form5.h"
#include "graph/form2.h"

namespace kaldex {
namespace {

using Form4Test = AppFixture;
using Form3Test = AppFixture;

// Checks the force-constant dialog's captions and that O.K. is the default button, which is what
// lets Return press it. It also checks that the text box starts empty and that the window has no
// close button.
TEST_F(Form4Test, LayoutAndCaptions) {
    Form4* form4 = ctx.form4;
    EXPECT_EQ(form4->windowTitle(), "Force Constant");
    EXPECT_EQ(form4->Label1->text(), "Enter force constant (N/m) :");
    EXPECT_EQ(form4->Command1->text(), "O.K.");
    EXPECT_EQ(form4->Command2->text(), "Cancel");
    EXPECT_TRUE(form4->Command1->isDefault());
    EXPECT_TRUE(form4->txtForceConstant->text().isEmpty());
    EXPECT_FALSE(form4->windowFlags() & Qt::WindowCloseButtonHint);
}

// An accepted case must store the parsed value, set the entered flag, hide the dialog and run the
// callback given to Ask exactly once. A refused case must show one "Enter valid value" message,
// keep the stored 7 and leave the dialog open.
TEST_F(Form4Test, OkTakesANumberAndRefusesTheRest) {
    struct Case {
        const char* typed;
        bool accepted;
        float value;
    };
    const std::vector<Case> cases = {
        {"0.12", true, 0.12f}, {" 2.5 ", true, 2.5f}, {"0", true, 0.0f},    {"-3", true, -3.0f},
        {"1e-2", true, 0.01f}, {"", false, 0.0f},     {"abc", false, 0.0f}, {"0.1x", false, 0.0f},
        {"1e39", false, 0.0f},  // past what a single-precision constant holds
    };
    for (const Case& c : cases) {
        // Each case reseeds the store with 7 and a cleared flag, so an accepted value shows up as
        // a change and a refused one as no change.
        data.store.ForceConstant = 7;
        data.store.ForceConstantEntered = false;
        // Clearing the recorded dialogs confines the message check to this case's own messages.
        dialogs.shown.clear();
        int hidden = 0;
        // The counter counts runs of the callback, which the dialog makes when it hides.
        ctx.form4->Ask([&] { ++hidden; });
        ctx.form4->txtForceConstant->setText(c.typed);
        ctx.form4->Command1->click();
        if (c.accepted) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.typed;
            EXPECT_FLOAT_EQ(data.store.ForceConstant, c.value) << c.typed;
            EXPECT_TRUE(data.store.ForceConstantEntered) << c.typed;
            EXPECT_FALSE(ctx.form4->isVisible()) << c.typed;
            EXPECT_EQ(hidden, 1) << c.typed;
        } else {
            EXPECT_EQ(dialogs.Texts(), QStringList({"Enter valid value"})) << c.typed;
            EXPECT_EQ(data.store.ForceConstant, 7) << c.typed;
            EXPECT_FALSE(data.store.ForceConstantEntered) << c.typed;
            EXPECT_TRUE(ctx.form4->isVisible()) << c.typed;
            EXPECT_EQ(hidden, 0) << c.typed;
            // Cancel must still close the dialog and run the callback after a refused entry, so
            // every case ends with the dialog hidden before the next Ask.
            ctx.form4->Command2->click();
            EXPECT_EQ(hidden, 1) << c.typed;
        }
    }
}

// After an accepted 0.12, Cancel resets the constant to 1 rather than back to 0.12 and clears the
// entered flag. The box still shows the last typed text.
TEST_F(Form4Test, CancelSetsOneNotThePreviousValueAndKeepsTheText) {
    ctx.form4->Ask();
    ctx.form4->txtForceConstant->setText("0.12");
    ctx.form4->Command1->click();
    ASSERT_FLOAT_EQ(data.store.ForceConstant, 0.12f);

    ctx.form4->Ask();
    ctx.form4->Command2->click();
    EXPECT_EQ(data.store.ForceConstant, 1.0f);
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_FALSE(ctx.form4->isVisible());
    EXPECT_EQ(ctx.form4->txtForceConstant->text(), "0.12");
}

// Escape is not bound to Cancel and leaves the dialog open. Return goes to the default O.K. button
// and stores 0.5.
TEST_F(Form4Test, EnterPressesOkAndEscapeDoesNothing) {
    ctx.form4->Ask();
    ctx.form4->txtForceConstant->setText("0.5");
    QTest::keyClick(ctx.form4->txtForceConstant, Qt::Key_Escape);
    EXPECT_TRUE(ctx.form4->isVisible());
    QTest::keyClick(ctx.form4->txtForceConstant, Qt::Key_Return);
    EXPECT_FALSE(ctx.form4->isVisible());
    EXPECT_FLOAT_EQ(data.store.ForceConstant, 0.5f);
}

// The same caption and close-button checks for the comment dialog; it makes no default-button
// claim.
TEST_F(Form3Test, LayoutAndCaptions) {
    Form3* form3 = ctx.form3;
    EXPECT_EQ(form3->windowTitle(), "Comments");
    EXPECT_EQ(form3->Label1->text(), "Enter comments : ");
    EXPECT_EQ(form3->Command1->text(), "O.K.");
    EXPECT_EQ(form3->Command2->text(), "Cancel");
    EXPECT_FALSE(form3->windowFlags() & Qt::WindowCloseButtonHint);
}

// On first opening, the box is filled from the comment the store holds at start-up.
TEST_F(Form3Test, FirstOpeningShowsTheStartUpComment) {
    ctx.form3->Ask();
    EXPECT_EQ(ctx.form3->txtComments->text(), "2024-03-07");
}

// O.K. copies the text into the store and into the graph window's and the browse window's comment
// labels, each label with one leading space added.
TEST_F(Form3Test, OkSetsTheCommentAndBothLabels) {
    int hidden = 0;
    ctx.form3->Ask([&] { ++hidden; });
    ctx.form3->txtComments->setText("mica, 2 nN setpoint");
    ctx.form3->Command1->click();
    EXPECT_EQ(data.store.CurveComments, "mica, 2 nN setpoint");
    EXPECT_EQ(ctx.form2->lblComments->text(), " mica, 2 nN setpoint");
    EXPECT_EQ(ctx.form5->lblBrowseComments->text(), " mica, 2 nN setpoint");
    EXPECT_FALSE(ctx.form3->isVisible());
    EXPECT_EQ(hidden, 1);
}

// Return in the comment box does not reach O.K.: the dialog stays open and the store keeps its
// start-up comment.
TEST_F(Form3Test, EnterInTheCommentDoesNotCloseTheDialog) {
    ctx.form3->Ask();
    ctx.form3->txtComments->setText("typed");
    QTest::keyClick(ctx.form3->txtComments, Qt::Key_Return);
    EXPECT_TRUE(ctx.form3->isVisible());
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
}

// Cancel leaves the store and the graph label as they were, yet the box keeps the draft. The
// second Ask shows the box is not reloaded from the store.
TEST_F(Form3Test, CancelChangesNothingButTheBoxKeepsItsText) {
    ctx.form3->Ask();
    ctx.form3->txtComments->setText("draft");
    ctx.form3->Command2->click();
    EXPECT_EQ(data.store.CurveComments, "2024-03-07");
    EXPECT_EQ(ctx.form2->lblComments->text(), "24/3/7");
    EXPECT_FALSE(ctx.form3->isVisible());

    // A later change of the comment elsewhere does not refresh the box.
    data.store.CurveComments = "2024-03-08";
    ctx.form3->Ask();
    EXPECT_EQ(ctx.form3->txtComments->text(), "draft");
}

}  // namespace
}  // namespace kaldex
