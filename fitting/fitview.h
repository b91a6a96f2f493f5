// A fit's readouts (its flags in sentences, the modulus and contact point with their standard
// errors), its residuals and its modulus against depth, shown beside the window whose curve was
// fitted; opened from the results of many files, the curve with its fit as well.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>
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
    /// What the readouts and charts want, not the little a scroll area asks for.
    QSize sizeHint() const override;
    explicit FitView(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the fit of curve (named name) made with settings; withCurve: the curve and the
    /// fitted curve too (the window shows none of its own).
    void ShowFit(const std::string& name, const ForceCurve& curve, const FitSettings& settings,
                 const FitResult& result, bool withCurve = false);
    ChartPanel* Residuals() const { return chtResiduals; }
    ChartPanel* Curve() const { return chtCurve; }
    ChartPanel* DepthProfile() const { return chtDepth; }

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
    QLabel* lblFlags = nullptr;
    // Readouts and charts scroll rather than squeeze a wrapped readout on a small screen.
    QWidget* content_ = nullptr;
    ChartPanel* chtCurve = nullptr;
    ChartPanel* chtResiduals = nullptr;
    ChartPanel* chtDepth = nullptr;
    QPushButton* cmdExport = nullptr;
};

/// "20.03 nm" style readouts: two decimals and the unit; the empty text for nothing.
QString FixedText(const std::optional<double>& v, const char* unit);
/// Where a fit's spring constant came from, as the readouts and the results name it.
QString SpringSourceText(CalibrationSource source);
/// Shows window wholly on the screen that holds at (or its own), at at when given: moved
/// and, when larger than the screen's free area, made smaller.
void ShowOnScreen(QWidget* window, std::optional<QPoint> at = std::nullopt);
/// The model and its geometry as the readout names them: "paraboloid, R 20 nm, nu 0.5".
QString ModelText(const FitSettings& settings);

}  // namespace kaldex
