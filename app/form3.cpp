/*
 * Edits the comment line that the graph window and the browse window show, keeping it in the
 * program's stored data. The first time the dialog appears, its box takes the stored comment.
 * After that the box keeps whatever was last typed, because the dialog is only hidden and never
 * closed. O.K. writes the text to the store and to each window's comment label, and Cancel only
 * hides. Ask hands the callback to ui::ShowModal to run after either button hides the dialog.
 */
#include "app/form3.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/controls.h"
#include "browse/form5.h"
#include "graph/form2.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

Form3::Form3(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Comments"));
    SetBackground(this, ui::kGrey);
    createControls();
    // The size is fixed in twips to hold one full-width line of text above the two buttons.
    SetFixedClientTwipSize(this, 8565, 1035);

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

void Form3::createControls() {
    Label1 = Named(new QLabel(QStringLiteral("Enter comments : "), this), "Label1");
    ui::Place(Label1, 0, 0);
    txtComments = Named(new QLineEdit(this), "txtComments");
    ui::Place(txtComments, 0, 240, 8535, 285);
    Command1 = Named(new QPushButton(QStringLiteral("O.K."), this), "Command1");
    Command1->setAutoDefault(false);  // no default button: Enter in the comment does nothing
    ui::Place(Command1, 1560, 600, 855, 375);
    Command2 = Named(new QPushButton(QStringLiteral("Cancel"), this), "Command2");
    // Cancel is not a default button either, so only a click on one of the two buttons leaves the
    // dialog.
    Command2->setAutoDefault(false);
    ui::Place(Command2, 5400, 600, 1215, 375);
}

void Form3::Ask(std::function<void()> whenHidden) {
    ui::ShowModal(this, std::move(whenHidden));
}

void Form3::showEvent(QShowEvent* event) {
    // The dialog is only ever hidden, so the box keeps what was typed last; it takes the
    // program's comment only the first time.
    if (!loaded_) {
        // The flag is set before the text, so a later show never puts the stored comment back over
        // an edit.
        loaded_ = true;
        txtComments->setText(QString::fromStdString(ctx_.data.store.CurveComments));
    }
    QDialog::showEvent(event);
}

void Form3::Command1_Click() {
    // The store keeps the text exactly as typed, while both labels show it after one leading
    // space.
    ctx_.data.store.CurveComments = txtComments->text().toStdString();
    const QString shown = QStringLiteral(" ") + txtComments->text();
    // Either window may not exist yet, and then only the store takes the comment.
    if (ctx_.form2) ctx_.form2->lblComments->setText(shown);
    if (ctx_.form5) ctx_.form5->lblBrowseComments->setText(shown);
    hide();
}

// Nothing is stored, but the box keeps the discarded text, and because loaded_ is already true the
// next Ask shows that text rather than the stored comment.
void Form3::Command2_Click() {
    hide();
}

}  // namespace kaldex
