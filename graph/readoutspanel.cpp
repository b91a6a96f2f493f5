/*
 * Builds the graph's readout labels, the units options, the Options button, the Integration group
 * and the three mode captions on client, and keeps every readout as numbers in values_. Each
 * setter changes only its part of values_ and then calls Show, which rewrites every label from the
 * whole set, so a label never shows text the numbers lack. Clicks on the buttons and on the force
 * constant label leave as signals; the panel acts on none of them itself.
 */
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

// The panel is a child QObject of client, so it is deleted with it; the labels and buttons are
// children of client or of the Integration frame.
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
    // Distance units starts selected; later changes come through ShowUnits, which checks a box
    // without emitting clicked.
    optDistUnits->setChecked(true);
    lblForceConstant = NewLabel(client, "lblForceConstant", QString(), 8040, 2400, 1215, 255);
    // A QLabel has no click signal: this filter lets eventFilter turn a left release on the label
    // into forceConstantClicked.
    lblForceConstant->installEventFilter(this);

    relTipCaption_ =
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

    // Each mode caption is a sunken teal panel with centred text; the texts set below stand until
    // ShowModeLabels replaces them.
    const auto modeLabel = [client](const char* name, int left) {
        auto* label = ui::Named(new ui::FitLabel(client), name);
        ui::Place(label, left, 6480, 1065, 255);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ui::SetBackground(label, ui::kTeal);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    lblLineBox = modeLabel("lblLineBox", 240);
    lblLinInt = modeLabel("lblLinInt", 1320);
    lblEndBase = modeLabel("lblEndBase", 2400);
    lblLineBox->setText(QStringLiteral("Cursor Mode"));
    lblLinInt->setText(QStringLiteral("Linear"));
    lblEndBase->setText(QStringLiteral("Endpoints"));

    // Clicked, not toggled: a click on the selected option asks for the constant again.
    connect(optForceUnits, &QRadioButton::clicked, this, &ReadoutsPanel::forceUnitsClicked);
    connect(optDistUnits, &QRadioButton::clicked, this, &ReadoutsPanel::distanceUnitsClicked);
}

// The energy label and both end point labels are children of the Integration group box, so their
// places are measured from the frame, not from client.
void ReadoutsPanel::CreateIntegration(QWidget* client) {
    using ui::NewLabel;
    auto* frame = ui::Named(new QGroupBox(QStringLiteral("Integration"), client), "Frame2");
    ui::Place(frame, 6840, 5040, 2775, 975);
    lblArea = ui::NewBorderedLabel(frame, "lblArea", 480, 240, 1335, 225);
    NewLabel(frame, "Label15", QStringLiteral("aJ"), 1920, 240);
    const auto endLabel = [frame](const char* name, int top) {
        auto* label = ui::Named(new ui::FitLabel(frame), name);
        ui::Place(label, 480, top, 2175, 225);
        return label;
    };
    NewLabel(frame, "Label14", QStringLiteral("1 :"), 120, 480);
    lblInt1 = endLabel("lblInt1", 480);
    NewLabel(frame, "Label16", QStringLiteral("2 :"), 120, 720);
    lblInt2 = endLabel("lblInt2", 720);
}

// An empty optional shows as an empty label, so a value cleared in values_ blanks its label here.
// Relative readouts use the "0.00" picture, and both end points are formatted with the one shared
// endForceConstant.
void ReadoutsPanel::Show() {
    const GraphReadouts& v = values_;
    const auto coordinate = [](const std::optional<double>& x) {
        return x ? QString::fromStdString(CoordinateReadout(*x)) : QString();
    };
    const auto readout = [](const Readout& r) {
        return QString::fromStdString(ReadoutShown(r, "0.00"));
    };
    const auto end = [&v](const std::optional<MarkerValues>& at) {
        return at ? QString::fromStdString(MarkerText(at->x, at->y, v.endForceConstant))
                  : QString();
    };
    lblPiezoPos->setText(coordinate(v.piezoPosition));
    lblTipDefl->setText(coordinate(v.tipDeflection));
    lblRelTip->setText(readout(v.relTip));
    lblRelPiezo->setText(readout(v.relPiezo));
    lblTipPiezo->setText(readout(v.tipPiezo));
    lblArea->setText(v.energy ? QString::fromStdString(EnergyText(static_cast<float>(*v.energy)))
                              : QString());
    lblInt1->setText(end(v.end1));
    lblInt2->setText(end(v.end2));
}

void ReadoutsPanel::ShowCoordinates(double x, double y) {
    values_.piezoPosition = x;
    values_.tipDeflection = y;
    Show();
}

void ReadoutsPanel::SetTipDeflection(double y) {
    values_.tipDeflection = y;
    Show();
}

// Relative piezo travel is never scaled; relative tip deflection and slope are shown times scale,
// e.g. scale 2 shows a 3 nm relative tip deflection as 6. A line without a slope leaves the slope
// readout as a default Readout.
void ReadoutsPanel::ShowLineMeasure(const LineMeasure& m, double scale) {
    values_.relPiezo = Readout::Of(m.relPiezo);
    values_.relTip = Readout::Of(m.relTip, scale);
    values_.tipPiezo = m.slope ? Readout::Of(*m.slope, scale) : Readout{};
    Show();
}

void ReadoutsPanel::SetRelativeTip(const Readout& r) {
    values_.relTip = r;
    Show();
}

void ReadoutsPanel::SetRelativePiezo(const Readout& r) {
    values_.relPiezo = r;
    Show();
}

void ReadoutsPanel::SetEnergy(std::optional<double> energy) {
    values_.energy = energy;
    Show();
}

// An end of 1 writes end1 and any other value writes end2, so 2 and 0 both go to end2. The force
// constant replaces the shared one, so the other end point is reformatted with it too.
void ReadoutsPanel::SetIntegrationEnd(int end, const MarkerValues& at, float forceConstant) {
    (end == 1 ? values_.end1 : values_.end2) = at;
    values_.endForceConstant = forceConstant;
    Show();
}

void ReadoutsPanel::SetEndForceConstant(float forceConstant) {
    values_.endForceConstant = forceConstant;
    Show();
}

void ReadoutsPanel::RescaleLineReadouts(double scale) {
    values_.Rescale(scale);
    Show();
}

void ReadoutsPanel::ClearIntegration() {
    values_.ClearIntegration();
    Show();
}

// Only values_ is reset: the mode captions, the units options and the force constant label keep
// what they show.
void ReadoutsPanel::ClearAll() {
    values_ = GraphReadouts{};
    Show();
}

void ReadoutsPanel::ShowModeLabels(const QString& tool, const QString& measure,
                                   const QString& adjust) {
    lblLineBox->setText(tool);
    lblLinInt->setText(measure);
    lblEndBase->setText(adjust);
}

void ReadoutsPanel::ShowUnits(bool force, const QString& relTipCaption) {
    // Checked without a click: the click handling is the graph's.
    (force ? optForceUnits : optDistUnits)->setChecked(true);
    relTipCaption_->setText(relTipCaption);
}

void ReadoutsPanel::ShowForceConstant(float constant, const QString& source) {
    lblForceConstant->setText(QString::fromStdString(ForceConstantText(constant)));
    lblForceConstant->setToolTip(source);
}

// The tool tip is emptied too, so no source is left on a label that shows no constant.
void ReadoutsPanel::ClearForceConstant() {
    lblForceConstant->clear();
    lblForceConstant->setToolTip(QString());
}

void ReadoutsPanel::ShowHintsOn(QLabel* help) {
    ui::SetStatusHint(cmdOptions, help, QStringLiteral("Measurement options"));
    ui::SetStatusHint(optDistUnits, help, QStringLiteral("Select distance units"));
    ui::SetStatusHint(optForceUnits, help, QStringLiteral("Select force units"));
}

bool ReadoutsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblForceConstant && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The release must fall inside the label, so a press on it that is dragged off before the
        // release emits nothing.
        if (mouse->button() == Qt::LeftButton &&
            lblForceConstant->rect().contains(mouse->position().toPoint()))
            emit forceConstantClicked();
    }
    // The base filter returns false, so the event still reaches the label as usual.
    return QObject::eventFilter(watched, event);
}

}  // namespace kaldex
