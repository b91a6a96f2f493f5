/*
 * A modal dialog that asks for the cantilever force constant and writes it into the program store,
 * together with a flag telling whether a constant was entered. Ask can name files on an extra
 * line, and then moves the buttons down and makes the dialog taller to fit. O.K. stores the typed
 * number only after it passes the checks. Cancel clears the flag and sets the constant to 1,
 * whatever was entered before.
 */
#include "app/forceconstantdialog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cmath>

#include "core/numtext.h"
#include "widgets/controls.h"
#include "widgets/elidedlabel.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

ForceConstantDialog::ForceConstantDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Force Constant"));
    ui::SetBackground(this, ui::kGrey);
    CreateControls();
    // The dialog starts out laid out without the file line, and Ask lays it out again on each
    // opening.
    LayOut(0);

    connect(cmdOK, &QPushButton::clicked, this, &ForceConstantDialog::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &ForceConstantDialog::OnCancel);
}

void ForceConstantDialog::CreateControls() {
    auto* prompt =
        ui::Named(new QLabel(QStringLiteral("Enter force constant (N/m) :"), this), "Label1");
    ui::Place(prompt, 240, 120);
    txtForceConstant = ui::Named(new QLineEdit(this), "txtForceConstant");
    ui::Place(txtForceConstant, 2760, 120, 975, 285);
    lblFiles = ui::Named(new ui::ElidedLabel(this), "lblFiles");
    ui::Place(lblFiles, 240, 480, 3855, 255);
    lblFiles->hide();
    cmdOK = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "Command1");
    // As the default button, O.K. is pressed by Enter in the text box.
    cmdOK->setDefault(true);
    cmdCancel = ui::Named(new QPushButton(QStringLiteral("Cancel"), this), "Command2");
}

// Only the buttons and the dialog's height move; the file label stays at the buttons' base row.
// With a file line, extraHeight is 360: the buttons go to 840 twips and the client height to 1290.
void ForceConstantDialog::LayOut(int extraHeight) {
    ui::Place(cmdOK, 1680, 480 + extraHeight, 855, 375);
    ui::Place(cmdCancel, 3000, 480 + extraHeight, 855, 375);
    ui::SetFixedClientTwipSize(this, 4335, 930 + extraHeight);
}

void ForceConstantDialog::Ask(std::function<void()> whenHidden, std::vector<std::string> files) {
    QStringList names;
    for (const std::string& name : files)
        names << QFile::decodeName(QByteArray::fromStdString(name));
    // The named files take a line between the question and the buttons.
    const int line = names.isEmpty() ? 0 : 360;
    lblFiles->setText(names.isEmpty() ? QString()
                                      : QStringLiteral("Files without a recorded constant: ") +
                                            names.join(QStringLiteral(", ")));
    lblFiles->setVisible(!names.isEmpty());
    // The layout is set before the dialog is shown, so it opens at its final size.
    LayOut(line);
    ui::ShowModal(this, std::move(whenHidden));
}

void ForceConstantDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtForceConstant->setFocus(Qt::OtherFocusReason);
    txtForceConstant->selectAll();
}

void ForceConstantDialog::OnOK() {
    const std::string text = txtForceConstant->text().toStdString();
    // No range test: zero and negative constants are taken as typed; only a number the
    // single-precision constant cannot hold is refused.
    const float value = static_cast<float>(LeadingNumber(text));
    // The text must pass StrictNumber, and its leading number, narrowed to float, must be finite.
    // On refusal the message is shown, the dialog stays open and the typed text is kept.
    if (!StrictNumber(text) || !std::isfinite(value)) {
        ctx_.dialogs.Message(this, QStringLiteral("Enter valid value"));
        return;
    }
    ctx_.data.store.ForceConstant = value;
    ctx_.data.store.ForceConstantEntered = true;
    hide();
}

void ForceConstantDialog::OnCancel() {
    // The store is left with no constant entered and a constant of 1, replacing any value from an
    // earlier O.K.
    ctx_.data.store.ForceConstantEntered = false;
    ctx_.data.store.ForceConstant = 1;
    hide();
}

}  // namespace kaldex
