/*
 * Asks for the cantilever force constant and keeps it in the program's stored data together with a
 * flag saying whether one was entered. O.K. stores the value only when the whole box reads as a
 * number and that number stays finite as a float. A refused value shows a message and leaves the
 * dialog open. Cancel clears the flag and puts the constant back to 1. Either way the dialog is
 * only hidden, so the box keeps its text for the next Ask.
 */
#include "app/form4.h"

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/controls.h"
#include "core/numtext.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

Form4::Form4(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Force Constant"));
    SetBackground(this, ui::kGrey);
    createControls();
    SetFixedClientTwipSize(this, 4335, 930);

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
}

void Form4::createControls() {
    Label1 = Named(new QLabel(QStringLiteral("Enter force constant (N/m) :"), this), "Label1");
    ui::Place(Label1, 240, 120);
    txtForceConstant = Named(new QLineEdit(this), "txtForceConstant");
    ui::Place(txtForceConstant, 2760, 120, 975, 285);
    Command1 = Named(new QPushButton(QStringLiteral("O.K."), this), "Command1");
    // As the default button, O.K. answers Enter in the box, so typing a value and pressing Enter
    // goes through the same check.
    Command1->setDefault(true);
    ui::Place(Command1, 1680, 480, 855, 375);
    Command2 = Named(new QPushButton(QStringLiteral("Cancel"), this), "Command2");
    ui::Place(Command2, 3000, 480, 855, 375);
}

void Form4::Ask(std::function<void()> whenHidden) {
    ui::ShowModal(this, std::move(whenHidden));
}

void Form4::Command1_Click() {
    const std::string text = txtForceConstant->text().toStdString();
    // No range test: zero and negative constants are taken as typed; only a number the
    // single-precision constant cannot hold is refused.
    const float value = static_cast<float>(LeadingNumber(text));
    if (!StrictNumber(text) || !std::isfinite(value)) {
        // The dialog stays shown with the refused text in the box for correction, and the stored
        // constant and flag are left as they were.
        ctx_.dialogs.Message(this, QStringLiteral("Enter valid value"));
        return;
    }
    ctx_.data.store.ForceConstant = value;
    ctx_.data.store.ForceConstantEntered = true;
    hide();
}

void Form4::Command2_Click() {
    // Cancel discards any constant entered before as well as this edit, so after it the stored
    // value is always 1 with the flag false.
    ctx_.data.store.ForceConstantEntered = false;
    ctx_.data.store.ForceConstant = 1;
    hide();
}

}  // namespace kaldex
