// The force-constant dialog.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/forceconstantdialog.h"
#include "appfixture.h"

namespace kaldex {
namespace {

using ForceConstantDialogTest = AppFixture;

// Checks the dialog as it is first built: its captions, O.K. as the default button, an empty
// entry, and no close button in the title bar, so only its own two buttons can end it.
TEST_F(ForceConstantDialogTest, LayoutAndCaptions) {
    ForceConstantDialog* forceConstantDialog = hub->ForceConstant();
    EXPECT_EQ(forceConstantDialog->windowTitle(), "Force Constant");
    EXPECT_EQ(Find<QLabel>(forceConstantDialog, "Label1")->text(), "Enter force constant (N/m) :");
    EXPECT_EQ(Find<QPushButton>(forceConstantDialog, "Command1")->text(), "O.K.");
    EXPECT_EQ(Find<QPushButton>(forceConstantDialog, "Command2")->text(), "Cancel");
    // O.K. being the default button is what lets Return in the entry press it, which the Enter
    // test below relies on.
    EXPECT_TRUE(Find<QPushButton>(forceConstantDialog, "Command1")->isDefault());
    EXPECT_TRUE(Find<QLineEdit>(forceConstantDialog, "txtForceConstant")->text().isEmpty());
    EXPECT_FALSE(forceConstantDialog->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ForceConstantDialogTest, OkTakesANumberAndRefusesTheRest) {
    struct Case {
        const char* typed;
        bool accepted;
        float value;
    };
    // "1e39" parses as a number but lies past the largest float, so it must be refused. " 2.5 "
    // shows that spaces around a number are accepted, and "0.1x" shows that trailing text is not.
    const std::vector<Case> cases = {
        {"0.12", true, 0.12f}, {" 2.5 ", true, 2.5f}, {"0", true, 0.0f},    {"-3", true, -3.0f},
        {"1e-2", true, 0.01f}, {"", false, 0.0f},     {"abc", false, 0.0f}, {"0.1x", false, 0.0f},
        {"1e39", false, 0.0f},  // past what a single-precision constant holds
    };
    for (const Case& c : cases) {
        // Each case starts from a stored 7 that is not yet entered, so a refused value shows up as
        // the store still holding 7.
        data.store.ForceConstant = 7;
        data.store.ForceConstantEntered = false;
        dialogs.shown.clear();
        int hidden = 0;
        // The callback counts hides: one for an accepted O.K. or a Cancel, and none while a
        // refused value keeps the dialog open.
        hub->ForceConstant()->Ask([&] { ++hidden; });
        Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText(c.typed);
        Find<QPushButton>(hub->ForceConstant(), "Command1")->click();
        if (c.accepted) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.typed;
            EXPECT_FLOAT_EQ(data.store.ForceConstant, c.value) << c.typed;
            EXPECT_TRUE(data.store.ForceConstantEntered) << c.typed;
            EXPECT_FALSE(hub->ForceConstant()->isVisible()) << c.typed;
            EXPECT_EQ(hidden, 1) << c.typed;
        } else {
            EXPECT_EQ(dialogs.Texts(), QStringList({"Enter valid value"})) << c.typed;
            EXPECT_EQ(data.store.ForceConstant, 7) << c.typed;
            EXPECT_FALSE(data.store.ForceConstantEntered) << c.typed;
            EXPECT_TRUE(hub->ForceConstant()->isVisible()) << c.typed;
            EXPECT_EQ(hidden, 0) << c.typed;
            // Cancel closes the dialog, so the next case's Ask starts with it hidden.
            Find<QPushButton>(hub->ForceConstant(), "Command2")->click();
            EXPECT_EQ(hidden, 1) << c.typed;
        }
    }
}

TEST_F(ForceConstantDialogTest, CancelSetsOneNotThePreviousValueAndKeepsTheText) {
    hub->ForceConstant()->Ask();
    Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText("0.12");
    Find<QPushButton>(hub->ForceConstant(), "Command1")->click();
    // ASSERT, because the Cancel check below only means something once 0.12 is really stored.
    ASSERT_FLOAT_EQ(data.store.ForceConstant, 0.12f);

    hub->ForceConstant()->Ask();
    Find<QPushButton>(hub->ForceConstant(), "Command2")->click();
    // Cancel stores 1, not the 0.12 accepted before, and clears the entered flag. The text box
    // still keeps "0.12" for the next time the dialog is shown.
    EXPECT_EQ(data.store.ForceConstant, 1.0f);
    EXPECT_FALSE(data.store.ForceConstantEntered);
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_EQ(Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->text(), "0.12");
}

TEST_F(ForceConstantDialogTest, EnterPressesOkAndEscapeDoesNothing) {
    hub->ForceConstant()->Ask();
    Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant")->setText("0.5");
    // Escape must leave the dialog open; only Return, through the default O.K., closes it and
    // stores 0.5.
    QTest::keyClick(Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant"), Qt::Key_Escape);
    EXPECT_TRUE(hub->ForceConstant()->isVisible());
    QTest::keyClick(Find<QLineEdit>(hub->ForceConstant(), "txtForceConstant"), Qt::Key_Return);
    EXPECT_FALSE(hub->ForceConstant()->isVisible());
    EXPECT_FLOAT_EQ(data.store.ForceConstant, 0.5f);
}

}  // namespace
}  // namespace kaldex
