/*
 * A modal dialog with two check boxes for the options a logged Linear measurement includes. It
 * holds the GraphFlags by reference and writes them only when OK is pressed. Ask shows the dialog.
 * Accept copies both boxes into the flags and hides the dialog rather than closing it.
 */
#include "graph/measurementoptionsdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

// The window has a title bar but none of the default title-bar buttons. The boxes start with Pull
// Off checked and Slope unchecked; they are not set from flags_.
MeasurementOptionsDialog::MeasurementOptionsDialog(GraphFlags& flags, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), flags_(flags) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Measurement Options"));
    ui::SetBackground(this, ui::kGrey);

    auto* caption =
        ui::Named(new QLabel(QStringLiteral("Options to include in Line Measure"), this), "Label1");
    ui::Place(caption, 120, 60);
    chkPullOff = ui::Named(new QCheckBox(QStringLiteral("Pull Off"), this), "chkPullOff");
    ui::Place(chkPullOff, 120, 360);
    chkPullOff->setChecked(true);
    chkSlope = ui::Named(new QCheckBox(QStringLiteral("Force Curve Slope"), this), "chkSlope");
    ui::Place(chkSlope, 120, 660);
    cmdOK = ui::Named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    cmdOK->setDefault(true);
    ui::Place(cmdOK, 1920, 480, 615, 375);
    // The layout's size, widened where the texts need more room than it gives them.
    const int margin = ui::Px(120);
    // OK is pushed right so that it stands at least one margin past the Slope box's right edge.
    // The width and height then cover the rightmost and lowest controls plus a margin, and never
    // fall below the design size in ui::Px units.
    cmdOK->move(std::max(cmdOK->x(), chkSlope->geometry().right() + margin), cmdOK->y());
    const int width = std::max(
        {ui::Px(2745), caption->geometry().right() + margin, cmdOK->geometry().right() + margin});
    setFixedSize(width, std::max(ui::Px(1215), chkSlope->geometry().bottom() + margin));

    connect(cmdOK, &QPushButton::clicked, this, &MeasurementOptionsDialog::Accept);
}

void MeasurementOptionsDialog::Ask() {
    ui::ShowModal(this);
}

void MeasurementOptionsDialog::Accept() {
    // Both flags are overwritten together, whichever box was changed.
    flags_.PullOffOption = chkPullOff->isChecked();
    flags_.SlopeOption = chkSlope->isChecked();
    hide();
}

}  // namespace kaldex
