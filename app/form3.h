// The comment dialog: edits the comment line shown on the graph and the browse window.
#pragma once

#include <QDialog>
#include <functional>

#include "app/appcontext.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kaldex {

class Form3 : public QDialog {
    Q_OBJECT
  public:
    explicit Form3(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the dialog modally; whenHidden runs once it is hidden again (O.K. or Cancel).
    void Ask(std::function<void()> whenHidden = {});

    QLabel* Label1 = nullptr;
    QLineEdit* txtComments = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

  public slots:
    /// Escape does nothing: the dialog is left by O.K. or Cancel only.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void createControls();
    void Command1_Click();
    void Command2_Click();

    AppContext& ctx_;
    bool loaded_ = false;
};

}  // namespace kaldex
