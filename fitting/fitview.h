// A fit's readouts and residuals, shown beside the window whose curve was fitted.
#pragma once

#include <QWidget>
#include <string>

#include "core/contact.h"
#include "services/appcontext.h"

class QLabel;
class QPushButton;

namespace kaldex {

class ChartPanel;

class FitView : public QWidget {
    Q_OBJECT
  public:
    explicit FitView(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the fit of curve (named name) made with settings.
    void ShowFit(const std::string& name, const ForceCurve& curve, const FitSettings& settings,
                 const FitResult& result);
    ChartPanel* Residuals() const { return chtResiduals; }

  private:
    AppContext& ctx_;
    QString name_;
    QLabel* lblCurve = nullptr;
    QLabel* lblModel = nullptr;
    QLabel* lblModulus = nullptr;
    QLabel* lblContactPoint = nullptr;
    QLabel* lblIndentation = nullptr;
    QLabel* lblMaxForce = nullptr;
    QLabel* lblRms = nullptr;
    QLabel* lblPullOff = nullptr;
    QLabel* lblAdhesion = nullptr;
    QLabel* lblSpring = nullptr;
    QLabel* lblFitStatus = nullptr;
    ChartPanel* chtResiduals = nullptr;
    QPushButton* cmdExport = nullptr;
};

/// "20.03 nm" style readouts: two decimals and the unit; the empty text for nothing.
QString FixedText(const std::optional<double>& v, const char* unit);
/// The model and its geometry as the readout names them: "paraboloid, R 20 nm, nu 0.5".
QString ModelText(const FitSettings& settings);

}  // namespace kaldex
