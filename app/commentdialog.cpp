#include "app/commentdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

CommentDialog::CommentDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Comments"));
    ui::SetBackground(this, ui::kGrey);
    CreateControls();
    ui::SetFixedClientTwipSize(this, 8565, 1035);

    connect(cmdOK, &QPushButton::clicked, this, &CommentDialog::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &CommentDialog::OnCancel);
}

void CommentDialog::CreateControls() {
    auto* prompt = ui::Named(new QLabel(QStringLiteral("Enter comments : "), this), "Label1");
    ui::Place(prompt, 0, 0);
    txtComments = ui::Named(new QLineEdit(this), "txtComments");
    ui::Place(txtComments, 0, 240, 8535, 285);
    cmdOK = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "Command1");
    cmdOK->setAutoDefault(false);  // no default button: Enter in the comment does nothing
    ui::Place(cmdOK, 1560, 600, 855, 375);
    cmdCancel = ui::Named(new QPushButton(QStringLiteral("Cancel"), this), "Command2");
    cmdCancel->setAutoDefault(false);
    ui::Place(cmdCancel, 5400, 600, 1215, 375);
}

void CommentDialog::Ask(std::function<void()> whenHidden) {
    ui::ShowModal(this, std::move(whenHidden));
}

void CommentDialog::showEvent(QShowEvent* event) {
    // The dialog is only ever hidden, so the box keeps what was typed last; it takes the
    // program's comment only the first time.
    if (!loaded_) {
        loaded_ = true;
        txtComments->setText(QString::fromStdString(ctx_.data.store.CurveComments));
    }
    QDialog::showEvent(event);
    // Each opening puts the focus in the comment, selected, whichever button was pressed last.
    txtComments->setFocus(Qt::OtherFocusReason);
    txtComments->selectAll();
}

void CommentDialog::OnOK() {
    ctx_.data.store.CurveComments = txtComments->text().toStdString();
    emit ctx_.notifier.commentChanged(QStringLiteral(" ") + txtComments->text());
    hide();
}

void CommentDialog::OnCancel() {
    hide();
}

}  // namespace kaldex
