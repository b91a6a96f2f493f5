// The comment dialog: edits the comment line shown on the graph and the browse window.
#pragma once

#include <QDialog>
#include <functional>

#include "services/appcontext.h"

class QLineEdit;
class QPushButton;

namespace kaldex {

class CommentDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CommentDialog(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the dialog modally; whenHidden runs once it is hidden again (O.K. or Cancel).
    void Ask(std::function<void()> whenHidden = {});

  public slots:
    /// Escape does nothing: the dialog is left by O.K. or Cancel only.
    void reject() override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void OnOK();
    void OnCancel();

    AppContext& ctx_;
    bool loaded_ = false;
    QLineEdit* txtComments = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace kaldex
