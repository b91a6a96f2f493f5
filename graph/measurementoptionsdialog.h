// The measurement options dialog: what a logged Linear measurement includes.
#pragma once

#include <QDialog>

#include "graph/graphstate.h"

class QCheckBox;
class QPushButton;

namespace kaldex {

/// "Pull Off" and "Force Curve Slope" check boxes; OK copies them into PullOffOption and
/// SlopeOption and hides the dialog. The boxes keep their marks between openings.
class MeasurementOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    /// OK copies the check boxes into flags (the graph's).
    explicit MeasurementOptionsDialog(GraphFlags& flags, QWidget* parent = nullptr);

    /// Shows the dialog modally.
    void Ask();
    /// The OK action: the check marks into the options, dialog hidden.
    void Accept();

  public slots:
    /// Escape does nothing: the dialog is left by OK only.
    void reject() override {}

  private:
    GraphFlags& flags_;
    QCheckBox* chkPullOff = nullptr;
    QCheckBox* chkSlope = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace kaldex
