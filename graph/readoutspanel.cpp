#include "graph/readoutspanel.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "core/measure.h"
#include "core/numtext.h"
#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

QString Picture(double v, const char* picture) {
    return QString::fromStdString(FormatPicture(v, picture));
}

}  // namespace

ReadoutsPanel::ReadoutsPanel(QWidget* client) : QObject(client) {
    using ui::NewBorderedLabel;
    using ui::NewLabel;
    NewLabel(client, "Label5", QStringLiteral("Piezo Position (nm)"), 7560, 480);
    lblPiezoPos = NewBorderedLabel(client, "lblPiezoPos", 7560, 720, 1455, 255);
    NewLabel(client, "Label6", QStringLiteral("Tip Deflection (nm)"), 7560, 1080);
    lblTipDefl = NewBorderedLabel(client, "lblTipDefl", 7560, 1320, 1455, 255);

    optDistUnits =
        ui::Named(new QRadioButton(QStringLiteral("Distance units"), client), "optDistUnits");
    ui::Place(optDistUnits, 7560, 1800);
    optForceUnits =
        ui::Named(new QRadioButton(QStringLiteral("Force units"), client), "optForceUnits");
    ui::Place(optForceUnits, 7560, 2040);
    optDistUnits->setChecked(true);
    lblForceConstant = NewLabel(client, "lblForceConstant", QString(), 8040, 2400, 1215, 255);
    lblForceConstant->installEventFilter(this);

    lblRelTipCaption =
        NewLabel(client, "Label7", QStringLiteral("Rel. Tip Deflection (nm)"), 7560, 2760);
    lblRelTip = NewBorderedLabel(client, "lblRelTip", 7560, 3000, 1455, 255);
    NewLabel(client, "Label8", QStringLiteral("Rel. Piezo Travel (nm)"), 7560, 3360);
    lblRelPiezo = NewBorderedLabel(client, "lblRelPiezo", 7560, 3600, 1455, 255);
    NewLabel(client, "Label10", QStringLiteral("Tip / Piezo"), 7560, 3960);
    lblTipPiezo = NewBorderedLabel(client, "lblTipPiezo", 7560, 4200, 1455, 255);

    cmdOptions = ui::Named(new QPushButton(QStringLiteral("Options"), client), "cmdOptions");
    ui::Place(cmdOptions, 7920, 4560, 1095, 375);
    connect(cmdOptions, &QPushButton::clicked, this, &ReadoutsPanel::optionsClicked);

    CreateIntegration(client);

    lblLineBox = NewBorderedLabel(client, "lblLineBox", 240, 6480, 1065, 255);
    lblLinInt = NewBorderedLabel(client, "lblLinInt", 1320, 6480, 1065, 255);
    lblEndBase = NewBorderedLabel(client, "lblEndBase", 2400, 6480, 1065, 255);
    for (QLabel* l : {lblLineBox, lblLinInt, lblEndBase}) {
        ui::SetBackground(l, ui::kTeal);
        l->setAlignment(Qt::AlignCenter);
    }
    lblLineBox->setText(QStringLiteral("Cursor Mode"));
    lblLinInt->setText(QStringLiteral("Linear"));
    lblEndBase->setText(QStringLiteral("Endpoints"));

    // Clicked, not toggled: a click on the selected option asks for the constant again.
    connect(optForceUnits, &QRadioButton::clicked, this, &ReadoutsPanel::forceUnitsChosen);
    connect(optDistUnits, &QRadioButton::toggled, this, [this](bool on) {
        if (on) emit distanceUnitsChosen();
    });
}

void ReadoutsPanel::CreateIntegration(QWidget* client) {
    using ui::NewLabel;
    auto* frame = ui::Named(new QGroupBox(QStringLiteral("Integration"), client), "Frame2");
    ui::Place(frame, 6840, 5040, 2775, 975);
    lblArea = ui::NewBorderedLabel(frame, "lblArea", 480, 240, 1335, 225);
    NewLabel(frame, "Label15", QStringLiteral("nJ"), 1920, 240);
    NewLabel(frame, "Label14", QStringLiteral("1 :"), 120, 480);
    lblInt1 = NewLabel(frame, "lblInt1", QString(), 480, 480, 2175, 225);
    NewLabel(frame, "Label16", QStringLiteral("2 :"), 120, 720);
    lblInt2 = NewLabel(frame, "lblInt2", QString(), 480, 720, 2175, 225);
}

void ReadoutsPanel::ShowCoordinates(double x, double y) {
    lblPiezoPos->setText(QString::fromStdString(CoordinateReadout(x)));
    lblTipDefl->setText(QString::fromStdString(CoordinateReadout(y)));
}

void ReadoutsPanel::ShowLineReadouts(const LineReadouts& r) {
    lblRelPiezo->setText(QString::fromStdString(r.relPiezo));
    lblRelTip->setText(QString::fromStdString(r.relTip));
    lblTipPiezo->setText(QString::fromStdString(r.tipPiezo));
}

void ReadoutsPanel::SetPiezoPosition(const QString& text) {
    lblPiezoPos->setText(text);
}
void ReadoutsPanel::SetTipDeflection(const QString& text) {
    lblTipDefl->setText(text);
}
void ReadoutsPanel::SetRelativeTip(const QString& text) {
    lblRelTip->setText(text);
}
void ReadoutsPanel::SetRelativePiezo(const QString& text) {
    lblRelPiezo->setText(text);
}
void ReadoutsPanel::SetTipPerPiezo(const QString& text) {
    lblTipPiezo->setText(text);
}
void ReadoutsPanel::SetArea(const QString& text) {
    lblArea->setText(text);
}
void ReadoutsPanel::SetIntegrationEnd(int end, const QString& text) {
    (end == 1 ? lblInt1 : lblInt2)->setText(text);
}
QString ReadoutsPanel::RelativeTip() const {
    return lblRelTip->text();
}
QString ReadoutsPanel::RelativePiezo() const {
    return lblRelPiezo->text();
}
QString ReadoutsPanel::TipPerPiezo() const {
    return lblTipPiezo->text();
}
QString ReadoutsPanel::Area() const {
    return lblArea->text();
}

void ReadoutsPanel::SetToolMode(const QString& text) {
    lblLineBox->setText(text);
}
void ReadoutsPanel::SetMeasurementMode(const QString& text) {
    lblLinInt->setText(text);
}
void ReadoutsPanel::SetAdjustMode(const QString& text) {
    lblEndBase->setText(text);
}

void ReadoutsPanel::ShowForceConstant(float constant) {
    lblForceConstant->setText(Picture(constant, "0.000") + QStringLiteral(" N/m"));
}

void ReadoutsPanel::ClearForceConstant() {
    lblForceConstant->clear();
}

void ReadoutsPanel::ChooseDistanceUnits() {
    optDistUnits->setChecked(true);
}

void ReadoutsPanel::ChooseForceUnits() {
    if (optForceUnits->isChecked()) return;
    optForceUnits->setChecked(true);
    emit forceUnitsChosen();
}

bool ReadoutsPanel::ForceUnitsSelected() const {
    return optForceUnits->isChecked();
}

void ReadoutsPanel::ShowHintsOn(QLabel* help) {
    ui::SetStatusHint(cmdOptions, help, QStringLiteral("Measurement options"));
    ui::SetStatusHint(optDistUnits, help, QStringLiteral("Select distance units"));
    ui::SetStatusHint(optForceUnits, help, QStringLiteral("Select force units"));
}

void ReadoutsPanel::ShowRelativeTipUnits(bool force) {
    lblRelTipCaption->setText(force ? QStringLiteral("Rel. Tip Deflection (nN)")
                                    : QStringLiteral("Rel. Tip Deflection (nm)"));
}

void ReadoutsPanel::ScaleLineReadouts(double factor) {
    for (QLabel* readout : {lblRelTip, lblTipPiezo})
        readout->setText(Picture(LeadingNumber(readout->text().toStdString()) * factor, "0.00"));
}

bool ReadoutsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblForceConstant && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            lblForceConstant->rect().contains(mouse->position().toPoint()))
            emit forceConstantClicked();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kaldex
