// The force-constant dialog: the cantilever constant (N/m) that turns deflections into forces.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "services/appcontext.h"

class QLineEdit;
class QPushButton;

namespace kaldex {

namespace ui {
class ElidedLabel;
}

class ForceConstantDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ForceConstantDialog(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the dialog modally; whenHidden runs once it is hidden again (O.K. or Cancel).
    /// files, when given, are named as the ones the constant serves (the other files of the
    /// set record their own).
    void Ask(std::function<void()> whenHidden = {}, std::vector<std::string> files = {});

  public slots:
    /// Escape does nothing: the dialog is left by O.K. or Cancel only.
    void reject() override {}

  protected:
    /// Each opening puts the focus in the text box with its text selected, so typing
    /// replaces it and Enter presses O.K.
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    /// The buttons and the dialog's size, extraHeight twips (a line of file names) lower.
    void LayOut(int extraHeight);
    void OnOK();
    void OnCancel();

    AppContext& ctx_;
    QLineEdit* txtForceConstant = nullptr;
    ui::ElidedLabel* lblFiles = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace kaldex
