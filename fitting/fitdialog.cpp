#include "fitting/fitdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/resizer.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

constexpr ContactModel kModels[] = {ContactModel::Paraboloid, ContactModel::Sphere,
                                    ContactModel::Cone, ContactModel::Pyramid};
const char* const kModelCaptions[] = {"Paraboloid (Hertz)", "Sphere (Sneddon)", "Cone (Sneddon)",
                                      "Four-sided pyramid"};

// A box for a value a cantilever or its detector has: 0 (its special text) or one within the
// physical range; a value typed between them is not taken.
class PhysicalBox : public QDoubleSpinBox {
  public:
    PhysicalBox(QWidget* parent, const PhysicalRange& range)
        : QDoubleSpinBox(parent), least_(range.low) {}
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        if (state != QValidator::Acceptable) return state;
        const double v = valueFromText(text);
        return v > 0 && v < least_ ? QValidator::Intermediate : state;
    }

  private:
    double least_;
};

QDoubleSpinBox* NewNumber(QWidget* parent, const char* name, double low, double high, int decimals,
                          const QString& suffix, const QString& zeroText = {},
                          const PhysicalRange* physical = nullptr) {
    auto* box =
        ui::Named(physical ? new PhysicalBox(parent, *physical) : new QDoubleSpinBox(parent), name);
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setSpecialValueText(zeroText);
    box->setAccelerated(true);
    return box;
}

}  // namespace

FitDialog::FitDialog(ui::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmFit"));
    setWindowTitle(QStringLiteral("Fit Contact Model"));
    CreateControls();
    connect(cboModel, &QComboBox::currentIndexChanged, this, [this] { ShowGeometryControls(); });
    connect(cmdOK, &QPushButton::clicked, this, &FitDialog::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &FitDialog::reject);
    connect(cmdSensitivityReference, &QPushButton::clicked, this,
            &FitDialog::OnSensitivityReference);
    // A value typed over a reference's is no longer the reference's.
    connect(txtSensitivity, &QDoubleSpinBox::valueChanged, lblSensitivitySource, &QLabel::clear);
    // Put over every file's own, the box starts from the one file's own constant.
    connect(chkSpringForAll, &QCheckBox::toggled, this, [this](bool forAll) {
        if (forAll && offered_ > 0) txtSpringConstant->setValue(offered_);
    });
    ShowSettings(Remembered());
}

void FitDialog::CreateControls() {
    auto* form = new QFormLayout;
    cboModel = ui::Named(new QComboBox(this), "cboModel");
    for (const char* caption : kModelCaptions) cboModel->addItem(QString::fromLatin1(caption));
    form->addRow(QStringLiteral("&Model:"), cboModel);
    txtRadius = NewNumber(this, "txtRadius", 0.1, 1e6, 1, QStringLiteral(" nm"));
    form->addRow(QStringLiteral("Tip &radius:"), txtRadius);
    txtHalfAngle = NewNumber(this, "txtHalfAngle", 0.1, 89.9, 1, QStringLiteral("\u00b0"));
    form->addRow(QStringLiteral("&Half angle:"), txtHalfAngle);
    txtPoisson = NewNumber(this, "txtPoisson", -0.99, 0.5, 3, QString());
    txtPoisson->setSingleStep(0.01);
    form->addRow(QStringLiteral("&Poisson's ratio:"), txtPoisson);
    txtSpringConstant =
        NewNumber(this, "txtSpringConstant", 0, kSpringConstantRange.high, 4,
                  QStringLiteral(" N/m"), QStringLiteral("each file's"), &kSpringConstantRange);
    txtSpringConstant->setToolTip(
        QStringLiteral("For the files that record none, or for every file when checked below (%1)")
            .arg(QString::fromStdString(RangeText(kSpringConstantRange, "N/m"))));
    txtSpringConstant->setSingleStep(0.01);
    lblSpringSource = ui::NewLabel(this, QStringLiteral("lblSpringSource"));
    auto* spring = new QHBoxLayout;
    spring->addWidget(txtSpringConstant);
    spring->addWidget(lblSpringSource);
    // A row of a layout has no buddy of its own: the label is given the box for its mnemonic.
    auto* springLabel = new QLabel(QStringLiteral("&Spring constant:"), this);
    springLabel->setBuddy(txtSpringConstant);
    form->addRow(springLabel, spring);
    chkSpringForAll = ui::Named(
        new QCheckBox(QStringLiteral("Use it for e&very file, over the file's own"), this),
        "chkSpringForAll");
    form->addRow(QString(), chkSpringForAll);
    txtSensitivity =
        NewNumber(this, "txtSensitivity", 0, kSensitivityRange.high, 3, QStringLiteral(" nm/V"),
                  QStringLiteral("each file's"), &kSensitivityRange);
    txtSensitivity->setToolTip(
        QStringLiteral("Each file's own, or one within %1")
            .arg(QString::fromStdString(RangeText(kSensitivityRange, "nm/V"))));
    cmdSensitivityReference = ui::Named(
        new QPushButton(QStringLiteral("R&eference Curve..."), this), "cmdSensitivityReference");
    cmdSensitivityReference->setToolTip(
        QStringLiteral("Use as sensitivity reference: a curve taken on a hard surface"));
    lblSensitivitySource = ui::NewLabel(this, QStringLiteral("lblSensitivitySource"));
    auto* sensitivity = new QHBoxLayout;
    sensitivity->addWidget(txtSensitivity);
    sensitivity->addWidget(cmdSensitivityReference);
    sensitivity->addWidget(lblSensitivitySource);
    auto* sensitivityLabel = new QLabel(QStringLiteral("&Deflection sensitivity:"), this);
    sensitivityLabel->setBuddy(txtSensitivity);
    form->addRow(sensitivityLabel, sensitivity);
    cboTrace = ui::Named(new QComboBox(this), "cboTrace");
    cboTrace->addItems({QStringLiteral("Extension (approach)"), QStringLiteral("Retraction")});
    form->addRow(QStringLiteral("&Trace:"), cboTrace);
    cboContact = ui::Named(new QComboBox(this), "cboContact");
    cboContact->addItems({QStringLiteral("Fitted (free parameter)"),
                          QStringLiteral("Threshold (leaves the baseline)")});
    form->addRow(QStringLiteral("&Contact point:"), cboContact);
    chkTilt = ui::Named(new QCheckBox(QStringLiteral("Fit the baseline's t&ilt"), this), "chkTilt");
    form->addRow(QString(), chkTilt);
    txtMaxIndentation = NewNumber(this, "txtMaxIndentation", 0, 1e6, 1, QStringLiteral(" nm"),
                                  QStringLiteral("no limit"));
    form->addRow(QStringLiteral("Max &indentation:"), txtMaxIndentation);
    txtMaxForce = NewNumber(this, "txtMaxForce", 0, 1e6, 3, QStringLiteral(" nN"),
                            QStringLiteral("no limit"));
    form->addRow(QStringLiteral("Max &force:"), txtMaxForce);

    cmdOK = ui::Named(new QPushButton(QStringLiteral("O.K."), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = ui::Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
}

void FitDialog::ShowGeometryControls() {
    ContactGeometry g;
    g.model = kModels[std::max(0, cboModel->currentIndex())];
    txtRadius->setEnabled(g.UsesRadius());
    txtHalfAngle->setEnabled(!g.UsesRadius());
}

void FitDialog::ShowSettings(const FitSettings& s) {
    for (int i = 0; i < 4; ++i)
        if (kModels[i] == s.geometry.model) cboModel->setCurrentIndex(i);
    txtRadius->setValue(s.geometry.radiusNm);
    txtHalfAngle->setValue(s.geometry.halfAngleDeg);
    txtPoisson->setValue(s.geometry.poisson);
    chkSpringForAll->setChecked(s.springConstant > 0);
    txtSpringConstant->setValue(s.springConstant > 0 ? s.springConstant : s.defaultSpringConstant);
    txtSensitivity->setValue(s.sensitivityNmPerV);
    cboTrace->setCurrentIndex(s.trace == FitTrace::Retraction ? 1 : 0);
    cboContact->setCurrentIndex(s.contact == ContactPointMethod::Threshold ? 1 : 0);
    chkTilt->setChecked(s.tilt);
    txtMaxIndentation->setValue(s.maxIndentationNm);
    txtMaxForce->setValue(s.maxForceNn);
    ShowGeometryControls();
}

FitSettings FitDialog::Settings() const {
    FitSettings s;
    s.geometry.model = kModels[std::max(0, cboModel->currentIndex())];
    s.geometry.radiusNm = txtRadius->value();
    s.geometry.halfAngleDeg = txtHalfAngle->value();
    s.geometry.poisson = txtPoisson->value();
    const double k = txtSpringConstant->value();
    (chkSpringForAll->isChecked() ? s.springConstant : s.defaultSpringConstant) = k;
    s.sensitivityNmPerV = txtSensitivity->value();
    s.trace = cboTrace->currentIndex() == 1 ? FitTrace::Retraction : FitTrace::Extension;
    s.contact =
        cboContact->currentIndex() == 1 ? ContactPointMethod::Threshold : ContactPointMethod::Fit;
    s.tilt = chkTilt->isChecked();
    s.maxIndentationNm = txtMaxIndentation->value();
    s.maxForceNn = txtMaxForce->value();
    return s;
}

void FitDialog::Ask(double fileSpringConstant, std::function<void(const FitSettings&)> then) {
    offered_ = fileSpringConstant > 0 ? fileSpringConstant : 0;
    then_ = std::move(then);
    accepted_ = false;
    ShowSettings(Remembered());
    lblSpringSource->setText(offered_ > 0 ? QStringLiteral("(the file's own: %1 N/m)").arg(offered_)
                                          : QString());
    ui::ShowModal(this, [this] {
        if (!accepted_) return;
        const FitSettings chosen = Settings();
        if (auto then = std::move(then_)) then(chosen);
    });
}

void FitDialog::OnOK() {
    const struct {
        QDoubleSpinBox* box;
        const PhysicalRange& range;
        const char* what;
        const char* unit;
    } physical[] = {{txtSpringConstant, kSpringConstantRange, "spring constant", "N/m"},
                    {txtSensitivity, kSensitivityRange, "deflection sensitivity", "nm/V"}};
    for (const auto& p : physical) {
        const double v = p.box->value();
        if (v == 0 || p.range.Holds(v)) continue;
        dialogs_.Message(
            this,
            QStringLiteral("A %1 lies within %2.")
                .arg(QLatin1String(p.what), QString::fromStdString(RangeText(p.range, p.unit))),
            {}, ui::Dialogs::Icon::Exclamation);
        p.box->setFocus();
        return;
    }
    FitSettings s = Settings();
    // One put over every file's own holds for this fit only; the next starts from each file's.
    if (s.springConstant > 0) {
        s.springConstant = 0;
        s.defaultSpringConstant = Remembered().defaultSpringConstant;
    }
    Remember(s);
    accepted_ = true;
    hide();
}

void FitDialog::OnSensitivityReference() {
    const QString path =
        dialogs_.OpenFileName(this, QStringLiteral("Curve on a Hard Surface"), referencePath_,
                              QStringLiteral("All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    referencePath_ = path;
    const FileSensitivityReference ref =
        SensitivityFromHardSurfaceFile(QFile::encodeName(path).toStdString());
    const QString failure = QStringLiteral("No deflection sensitivity could be taken from %1.");
    if (ref.read != ReadStatus::Read) {
        dialogs_.Message(this, failure.arg(path),
                         ref.read == ReadStatus::Error
                             ? QString::fromStdString(ref.error.Describe())
                             : QStringLiteral("It is not a force curve."),
                         ui::Dialogs::Icon::Exclamation);
        return;
    }
    if (ref.reference.status == FitStatus::SensitivityOutOfRange) {
        const QString range = QString::fromStdString(RangeText(kSensitivityRange, "nm/V"));
        dialogs_.Message(
            this, failure.arg(path),
            ref.reference.sensitivityNmPerV
                ? QStringLiteral("Its contact slope gives %1 nm/V, outside %2.")
                      .arg(*ref.reference.sensitivityNmPerV)
                      .arg(range)
                : QStringLiteral("Its own deflection sensitivity, %1 nm/V, lies outside %2.")
                      .arg(ref.calibration.deflectionSensitivityNmPerV.value)
                      .arg(range),
            ui::Dialogs::Icon::Exclamation);
        return;
    }
    if (ref.reference.status != FitStatus::Ok || !ref.reference.sensitivityNmPerV) {
        dialogs_.Message(this, failure.arg(path),
                         QStringLiteral("Its contact slope gives none: %1.")
                             .arg(QString::fromLatin1(StatusText(ref.reference.status))),
                         ui::Dialogs::Icon::Exclamation);
        return;
    }
    txtSensitivity->setValue(*ref.reference.sensitivityNmPerV);
    lblSensitivitySource->setText(QStringLiteral("(from %1)").arg(QFileInfo(path).fileName()));
}

void FitDialog::reject() {
    accepted_ = false;
    hide();
}

FitSettings FitDialog::Remembered() {
    QSettings store = ui::ProgramSettings();
    store.beginGroup(QStringLiteral("fit"));
    FitSettings s;
    const auto number = [&](const char* key, double fallback) {
        bool ok = false;
        const double v = store.value(QLatin1String(key), fallback).toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    };
    if (const auto model =
            ModelNamed(store.value(QStringLiteral("model")).toString().toStdString()))
        s.geometry.model = *model;
    s.geometry.radiusNm = number("radius_nm", s.geometry.radiusNm);
    s.geometry.halfAngleDeg = number("half_angle_deg", s.geometry.halfAngleDeg);
    s.geometry.poisson = number("poisson", s.geometry.poisson);
    // Only values a cantilever can have come back.
    const auto physical = [&](const char* key, const PhysicalRange& range) {
        const double v = number(key, 0);
        return range.Holds(v) ? v : 0;
    };
    s.defaultSpringConstant = physical("default_spring_constant", kSpringConstantRange);
    s.sensitivityNmPerV = physical("sensitivity_nm_per_v", kSensitivityRange);
    s.trace = store.value(QStringLiteral("trace")).toString() == QLatin1String("retraction")
                  ? FitTrace::Retraction
                  : FitTrace::Extension;
    s.contact = store.value(QStringLiteral("contact")).toString() == QLatin1String("threshold")
                    ? ContactPointMethod::Threshold
                    : ContactPointMethod::Fit;
    s.tilt = store.value(QStringLiteral("tilt"), true).toBool();
    s.maxIndentationNm = number("max_indentation_nm", 0);
    s.maxForceNn = number("max_force_nn", 0);
    return s;
}

void FitDialog::Remember(const FitSettings& s) {
    QSettings store = ui::ProgramSettings();
    store.beginGroup(QStringLiteral("fit"));
    store.setValue(QStringLiteral("model"), QString::fromLatin1(ModelName(s.geometry.model)));
    store.setValue(QStringLiteral("radius_nm"), s.geometry.radiusNm);
    store.setValue(QStringLiteral("half_angle_deg"), s.geometry.halfAngleDeg);
    store.setValue(QStringLiteral("poisson"), s.geometry.poisson);
    store.setValue(QStringLiteral("default_spring_constant"), s.defaultSpringConstant);
    // Earlier versions kept a constant for every file here; it is no default.
    store.remove(QStringLiteral("spring_constant"));
    store.setValue(QStringLiteral("sensitivity_nm_per_v"), s.sensitivityNmPerV);
    store.setValue(QStringLiteral("trace"), s.trace == FitTrace::Retraction
                                                ? QStringLiteral("retraction")
                                                : QStringLiteral("extension"));
    store.setValue(QStringLiteral("contact"), s.contact == ContactPointMethod::Threshold
                                                  ? QStringLiteral("threshold")
                                                  : QStringLiteral("fit"));
    store.setValue(QStringLiteral("tilt"), s.tilt);
    store.setValue(QStringLiteral("max_indentation_nm"), s.maxIndentationNm);
    store.setValue(QStringLiteral("max_force_nn"), s.maxForceNn);
}

}  // namespace kaldex
