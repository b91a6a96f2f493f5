// The fit's settings: contact model and geometry, Poisson's ratio, spring constant, trace,
// contact point method, baseline tilt and range. Remembered between runs of the program, except
// a spring constant put over every file's own, which holds for one run only.
#pragma once

#include <QDialog>
#include <functional>

#include "core/contact.h"

namespace kaldex::ui {
class Dialogs;
}

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace kaldex {

class FitDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FitDialog(ui::Dialogs& dialogs, QWidget* parent = nullptr);

    /// Shows the dialog modally with the remembered settings. A file's spring constant (N/m,
    /// 0: none, or many files) is named beside the box; then runs with the settings once O.K.
    /// is pressed, after they are remembered. Cancel runs nothing.
    void Ask(double fileSpringConstant, std::function<void(const FitSettings&)> then);

    /// The settings the controls show. The spring constant box holds the constant of the files
    /// that record none (defaultSpringConstant), or, with "for every file" checked, the one
    /// put over every file's own (springConstant).
    FitSettings Settings() const;
    /// Shows settings in the controls.
    void ShowSettings(const FitSettings& settings);

    /// The settings remembered from the last O.K. (defaults before the first).
    static FitSettings Remembered();

  public slots:
    void reject() override;

  private:
    void CreateControls();
    void ShowGeometryControls();
    void OnOK();
    /// Takes the deflection sensitivity from the contact slope of a curve the user picks, one
    /// taken on a hard surface.
    void OnSensitivityReference();
    static void Remember(const FitSettings& settings);

    ui::Dialogs& dialogs_;
    QString referencePath_;
    double offered_ = 0;
    bool accepted_ = false;
    std::function<void(const FitSettings&)> then_;

    QComboBox* cboModel = nullptr;
    QDoubleSpinBox* txtRadius = nullptr;
    QDoubleSpinBox* txtHalfAngle = nullptr;
    QDoubleSpinBox* txtPoisson = nullptr;
    QDoubleSpinBox* txtSpringConstant = nullptr;
    QLabel* lblSpringSource = nullptr;
    QCheckBox* chkSpringForAll = nullptr;
    QDoubleSpinBox* txtSensitivity = nullptr;
    QPushButton* cmdSensitivityReference = nullptr;
    QLabel* lblSensitivitySource = nullptr;
    QComboBox* cboTrace = nullptr;
    QComboBox* cboContact = nullptr;
    QCheckBox* chkTilt = nullptr;
    QDoubleSpinBox* txtMaxIndentation = nullptr;
    QDoubleSpinBox* txtMaxForce = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace kaldex
