// The fit's settings, a row for each setting of the fit settings' table: contact model and
// geometry, Poisson's ratio, spring constant, sensitivity, trace, contact point method and
// threshold, baseline tilt and range. Remembered between runs of the program under the table's
// keys, except a spring constant put over every file's own, which holds for one run only.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "core/contact.h"
#include "core/fitsettings.h"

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
    /// One row per setting of the table, its control named as the table names it.
    void CreateControls();
    /// Enables the controls of the settings that matter for the settings shown.
    void ShowApplicableControls();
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

    // Each setting's control, by FitSettingId; the spring constant's two settings share the
    // box, one of them with its check box.
    std::array<QWidget*, kFitSettingCount> controls_{};
    QDoubleSpinBox* txtSpringConstant = nullptr;
    QLabel* lblSpringSource = nullptr;
    QCheckBox* chkSpringForAll = nullptr;
    QDoubleSpinBox* txtSensitivity = nullptr;
    QPushButton* cmdSensitivityReference = nullptr;
    QLabel* lblSensitivitySource = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace kaldex
