// The force-constant dialog: the cantilever constant (N/m) that turns deflections into forces.
#pragma once

#include <QDialog>
#include <functional>

#include "app/appcontext.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kaldex {

class Form4 : public QDialog {
    Q_OBJECT
  public:
    explicit Form4(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the dialog modally; whenHidden runs once it is hidden again (O.K. or Cancel).
    void Ask(std::function<void()> whenHidden = {});

    QLabel* Label1 = nullptr;
    QLineEdit* txtForceConstant = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

  public slots:
    /// Escape does nothing: the dialog is left by O.K. or Cancel only.
    void reject() override {}

  private:
    void createControls();
    void Command1_Click();
    void Command2_Click();

    AppContext& ctx_;
};

}  // namespace kaldex
