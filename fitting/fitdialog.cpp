/*
 * Builds the fit settings dialog from the settings table, FitSettingDefs, making one control per
 * definition and storing it in controls_ under its FitSettingId. ShowSettings copies a FitSettings
 * into the controls and Settings reads one back, so everything between them goes through the
 * table's get and set. The spring constant's two settings share a single number box, and a check
 * box chooses which of the two it writes. Ask resets the dialog to the remembered settings and
 * shows it modally. OnOK checks every number box against the table, stores the settings in the
 * "fit" group of the program settings and hides the dialog; Ask's closing callback then hands the
 * shown settings to the caller once.
 */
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
#include <algorithm>
#include <cmath>

#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/resizer.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// The string_view is read by its length, so the text does not need a terminating null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A setting's help as a tool tip: a sentence.
QString ToolTip(const FitSettingDef& def) {
    // Capitalises the first letter and adds a full stop. Empty help gives just ".".
    QString tip = Q(SettingHelp(def));
    if (!tip.isEmpty()) tip[0] = tip[0].toUpper();
    return tip + QLatin1Char('.');
}

// A box for a setting's number: what the table takes (its range, or 0, the box's special
// text, where the setting can be off); a value typed between 0 and the range is not taken.
class SettingBox : public QDoubleSpinBox {
  public:
    // With off text, the minimum becomes 0 and a spin box shows its special value text at its
    // minimum, so 0 reads as the off text. The step is ten units of the last shown decimal, capped
    // at 1: 0 decimals gives 1, 2 give 0.1, 3 give 0.01.
    SettingBox(QWidget* parent, const FitSettingDef& def) : QDoubleSpinBox(parent), def_(def) {
        setRange(def.offText.empty() ? def.range.low : 0, def.range.high);
        setDecimals(def.decimals);
        setSuffix(Q(def.suffix));
        setSpecialValueText(Q(def.offText));
        setSingleStep(std::min(1.0, std::pow(10.0, 1 - def.decimals)));
        setAccelerated(true);
    }
    // Text that Qt's own range check accepts is downgraded to Intermediate when the table's Takes
    // rejects the value, so the box does not commit it.
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(text, pos);
        if (state != QValidator::Acceptable) return state;
        return def_.Takes(valueFromText(text)) ? state : QValidator::Intermediate;
    }

  private:
    // This is a reference, not a copy, so the table entry must outlive the box.
    const FitSettingDef& def_;
};

// Choice items are added in table order, so a combo box index is the setting's value. File kinds,
// and anything the switch does not return for, become a push button showing the caption.
QWidget* NewControl(QWidget* parent, const FitSettingDef& def) {
    const QString caption = Q(def.caption);
    switch (def.kind) {
        case SettingKind::Number:
            // The spring constant over every file's own is the spring constant box's check box.
            if (def.id == FitSettingId::SpringConstant) return new QCheckBox(caption, parent);
            return new SettingBox(parent, def);
        case SettingKind::Choice: {
            auto* box = new QComboBox(parent);
            for (const SettingChoice& c : def.choices) box->addItem(Q(c.caption));
            return box;
        }
        case SettingKind::Flag:
            return new QCheckBox(caption, parent);
        case SettingKind::File:
            break;
    }
    return new QPushButton(caption, parent);
}

// A row of the form: the caption, its mnemonic given to the setting's control, then the
// control and what goes beside it.
void AddRow(QWidget* parent, QFormLayout* form, const FitSettingDef& def,
            std::initializer_list<QWidget*> widgets) {
    // Assumes widgets is not empty. The mnemonic moves focus to the first widget, the setting's
    // own control, and not to anything placed beside it.
    auto* label = new QLabel(Q(def.caption), parent);
    label->setBuddy(*widgets.begin());
    if (widgets.size() == 1) {
        form->addRow(label, *widgets.begin());
        return;
    }
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    form->addRow(label, row);
}

}  // namespace

// CreateControls must run before the connections, because it sets the member pointers they use.
// Every combo box re-runs ShowApplicableControls, so changing a model or method enables its
// dependent rows at once.
FitDialog::FitDialog(ui::Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmFit"));
    setWindowTitle(QStringLiteral("Fit Contact Model"));
    CreateControls();
    for (QWidget* control : controls_)
        if (auto* choice = qobject_cast<QComboBox*>(control))
            connect(choice, &QComboBox::currentIndexChanged, this,
                    [this] { ShowApplicableControls(); });
    connect(cmdOK, &QPushButton::clicked, this, &FitDialog::OnOK);
    connect(cmdCancel, &QPushButton::clicked, this, &FitDialog::reject);
    connect(cmdSensitivityReference, &QPushButton::clicked, this,
            &FitDialog::OnSensitivityReference);
    // A value typed over a reference's is no longer the reference's.
    connect(txtSensitivity, &QDoubleSpinBox::valueChanged, lblSensitivitySource, &QLabel::clear);
    // Put over every file's own, the box starts from the one file's own constant.
    connect(chkSpringForAll, &QCheckBox::toggled, this, [this](bool forAll) {
        // Unchecking leaves the value in the box as it is. Checking copies the file's constant
        // only when Ask was given a positive one.
        if (forAll && offered_ > 0) txtSpringConstant->setValue(offered_);
    });
    ShowSettings(Remembered());
}

void FitDialog::CreateControls() {
    for (const FitSettingDef& def : FitSettingDefs()) {
        QWidget* control = NewControl(this, def);
        control->setObjectName(Q(def.control));
        control->setToolTip(ToolTip(def));
        // A definition's id must be below kFitSettingCount, since it indexes controls_ directly.
        controls_[static_cast<std::size_t>(def.id)] = control;
    }
    const auto control = [this](FitSettingId id) {
        return controls_[static_cast<std::size_t>(id)];
    };
    // These casts hold only because the table gives these ids the kinds that NewControl turns into
    // these widget types.
    txtSpringConstant = static_cast<QDoubleSpinBox*>(control(FitSettingId::DefaultSpringConstant));
    chkSpringForAll = static_cast<QCheckBox*>(control(FitSettingId::SpringConstant));
    txtSensitivity = static_cast<QDoubleSpinBox*>(control(FitSettingId::Sensitivity));
    cmdSensitivityReference =
        static_cast<QPushButton*>(control(FitSettingId::SensitivityReference));
    lblSpringSource = ui::NewLabel(this, QStringLiteral("lblSpringSource"));
    lblSensitivitySource = ui::NewLabel(this, QStringLiteral("lblSensitivitySource"));

    auto* form = new QFormLayout;
    // This second pass is needed because the spring and sensitivity rows take the source labels
    // and the reference button, which exist only after every control has been made.
    for (const FitSettingDef& def : FitSettingDefs()) {
        QWidget* c = control(def.id);
        if (def.id == FitSettingId::DefaultSpringConstant)
            AddRow(this, form, def, {c, lblSpringSource});
        else if (def.id == FitSettingId::Sensitivity)
            AddRow(this, form, def, {c, cmdSensitivityReference, lblSensitivitySource});
        else if (def.id == FitSettingId::SensitivityReference)
            continue;  // beside the sensitivity box
        else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QPushButton*>(c))
            form->addRow(QString(), c);
        else
            AddRow(this, form, def, {c});
    }

    // Being the default button, O.K. is pressed by Enter.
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

// Works from the settings shown, not the remembered ones, so enabling follows choices that have
// not been confirmed yet.
void FitDialog::ShowApplicableControls() {
    const FitSettings s = Settings();
    for (const FitSettingDef& def : FitSettingDefs())
        controls_[static_cast<std::size_t>(def.id)]->setEnabled(def.Applies(s));
}

// File-kind controls have no value to show. The spring pair is set after the loop, from whichever
// of its two settings is in use.
void FitDialog::ShowSettings(const FitSettings& s) {
    for (const FitSettingDef& def : FitSettingDefs()) {
        QWidget* c = controls_[static_cast<std::size_t>(def.id)];
        if (def.kind == SettingKind::File || c == chkSpringForAll || c == txtSpringConstant)
            continue;
        const double v = def.get(s);
        if (auto* box = qobject_cast<QDoubleSpinBox*>(c))
            box->setValue(v);
        else if (auto* choice = qobject_cast<QComboBox*>(c))
            choice->setCurrentIndex(static_cast<int>(v));
        else if (auto* check = qobject_cast<QCheckBox*>(c))
            check->setChecked(v != 0);
    }
    // A positive springConstant means one constant put over every file. Checking the box fires the
    // toggled handler, which may put the offered constant in the box; the next line then overrides
    // it.
    chkSpringForAll->setChecked(s.springConstant > 0);
    txtSpringConstant->setValue(s.springConstant > 0 ? s.springConstant : s.defaultSpringConstant);
    // Runs last, so Applies sees the values just shown.
    ShowApplicableControls();
}

// Starts from a default FitSettings, so settings with no control keep their defaults. A combo box
// with no current item reports -1, which is clamped to choice 0.
FitSettings FitDialog::Settings() const {
    FitSettings s;
    for (const FitSettingDef& def : FitSettingDefs()) {
        const QWidget* c = controls_[static_cast<std::size_t>(def.id)];
        if (def.kind == SettingKind::File || c == chkSpringForAll || c == txtSpringConstant)
            continue;
        if (const auto* box = qobject_cast<const QDoubleSpinBox*>(c))
            def.set(s, box->value());
        else if (const auto* choice = qobject_cast<const QComboBox*>(c))
            def.set(s, std::max(0, choice->currentIndex()));
        else if (const auto* check = qobject_cast<const QCheckBox*>(c))
            def.set(s, check->isChecked() ? 1 : 0);
    }
    // One box: the constant of the files that record none, or, checked, of every file.
    Setting(chkSpringForAll->isChecked() ? FitSettingId::SpringConstant
                                         : FitSettingId::DefaultSpringConstant)
        .set(s, txtSpringConstant->value());
    return s;
}

void FitDialog::Ask(double fileSpringConstant, std::function<void(const FitSettings&)> then) {
    // Zero or a negative constant both mean that none is offered.
    offered_ = fileSpringConstant > 0 ? fileSpringConstant : 0;
    then_ = std::move(then);
    // Cleared so that an O.K. from an earlier Ask does not carry over. Showing the remembered
    // settings also drops edits left by an earlier Cancel.
    accepted_ = false;
    ShowSettings(Remembered());
    lblSpringSource->setText(offered_ > 0 ? QStringLiteral("(the file's own: %1 N/m)").arg(offered_)
                                          : QString());
    // The callback reads the controls and not the remembered copy, so a constant put over every
    // file reaches then even though OnOK stores it cleared. then_ is moved out, so it runs at most
    // once per Ask.
    ui::ShowModal(this, [this] {
        if (!accepted_) return;
        const FitSettings chosen = Settings();
        if (auto then = std::move(then_)) then(chosen);
    });
}

void FitDialog::OnOK() {
    // Only number boxes are checked. The shared spring box is judged by DefaultSpringConstant's
    // definition, whichever setting it stands for.
    for (const FitSettingDef& def : FitSettingDefs()) {
        auto* box = qobject_cast<QDoubleSpinBox*>(controls_[static_cast<std::size_t>(def.id)]);
        if (!box || def.Takes(box->value())) continue;
        const QString name = Q(def.name);
        // Assumes def.name is not empty, since front() is read without a check. For example, a
        // name starting with a vowel gets "An".
        const bool vowel = QStringLiteral("AEIOUaeiou").contains(name.front());
        dialogs_.Message(this,
                         QStringLiteral("%1 %2 lies within %3.")
                             .arg(vowel ? QStringLiteral("An") : QStringLiteral("A"), name,
                                  Q(SettingRangeText(def))),
                         {}, ui::Dialogs::Icon::Exclamation);
        // Focus goes to the first box that fails, and nothing is remembered.
        box->setFocus();
        return;
    }
    FitSettings s = Settings();
    // One put over every file's own holds for this fit only; the next starts from each file's.
    if (s.springConstant > 0) {
        // The default is taken back from what was remembered, so the one-off constant never
        // becomes the default for files that record none.
        s.springConstant = 0;
        s.defaultSpringConstant = Remembered().defaultSpringConstant;
    }
    Remember(s);
    // accepted_ is set before hide so that the closing callback passes the settings on.
    accepted_ = true;
    hide();
}

void FitDialog::OnSensitivityReference() {
    const QString path =
        dialogs_.OpenFileName(this, QStringLiteral("Curve on a Hard Surface"), referencePath_,
                              QStringLiteral("All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    // Kept even when reading fails, so the next pick starts from this file.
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
        const QString range = Q(SettingRangeText(Setting(FitSettingId::Sensitivity)));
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
    // Setting the box fires valueChanged, which clears the source label, so the label is written
    // afterwards.
    txtSensitivity->setValue(*ref.reference.sensitivityNmPerV);
    lblSensitivitySource->setText(QStringLiteral("(from %1)").arg(QFileInfo(path).fileName()));
}

void FitDialog::reject() {
    // Cancel, Escape and closing all arrive here. With accepted_ false, the closing callback runs
    // nothing.
    accepted_ = false;
    hide();
}

FitSettings FitDialog::Remembered() {
    QSettings store = ui::ProgramSettings();
    store.beginGroup(QStringLiteral("fit"));
    FitSettings s;
    // Only what the table takes comes back; anything else leaves the default.
    for (const FitSettingDef& def : FitSettingDefs()) {
        // Settings without a key are never stored.
        if (def.key.empty()) continue;
        const QVariant stored = store.value(Q(def.key));
        if (!stored.isValid()) continue;
        const SettingValue v = ParseSetting(def, stored.toString().toStdString(), true);
        // A value that ParseSetting returns none for leaves FitSettings' default in place.
        if (v.value) def.set(s, *v.value);
    }
    return s;
}

void FitDialog::Remember(const FitSettings& s) {
    QSettings store = ui::ProgramSettings();
    store.beginGroup(QStringLiteral("fit"));
    for (const FitSettingDef& def : FitSettingDefs())
        if (!def.key.empty()) store.setValue(Q(def.key), Q(SettingText(def, s)));
    // Earlier versions kept a constant for every file here; it is no default.
    store.remove(QStringLiteral("spring_constant"));
}

}  // namespace kaldex
