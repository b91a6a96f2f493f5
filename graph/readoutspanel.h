// The composite graph's readouts: pointer position, line and integration measurements kept as
// numbers and shown through their pictures; the mode labels, the units options and the force
// constant.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/measure.h"
#include "widgets/fitlabel.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kaldex {

class ReadoutsPanel : public QObject {
    Q_OBJECT
  public:
    /// Creates the readouts in client (the graph's client area) at their layout places.
    explicit ReadoutsPanel(QWidget* client);

    /// The readouts as numbers; the labels show them, nothing reads them back.
    const GraphReadouts& Values() const { return values_; }

    /// The coordinate readout: the pointer's x and y.
    void ShowCoordinates(double x, double y);
    void SetTipDeflection(double y);
    /// The line measure; its relative tip deflection and slope shown times scale.
    void ShowLineMeasure(const LineMeasure& m, double scale);
    void SetRelativeTip(const Readout& r);
    void SetRelativePiezo(const Readout& r);
    /// The integrated energy (aJ) and the two integration end points.
    void SetEnergy(std::optional<double> energy);
    void SetIntegrationEnd(int end, const MarkerValues& at, float forceConstant);
    /// The integration end points shown with another force constant.
    void SetEndForceConstant(float forceConstant);
    /// The relative tip deflection and the slope shown times scale from now on.
    void RescaleLineReadouts(double scale);
    /// Empties the energy and the end points.
    void ClearIntegration();
    /// Empties every readout.
    void ClearAll();

    /// The mode labels: the pointer tool, the measurement and the integration adjust.
    void ShowModeLabels(const QString& tool, const QString& measure, const QString& adjust);
    /// The units option selected (without its click handling) and the relative tip
    /// deflection's caption.
    void ShowUnits(bool force, const QString& relTipCaption);

    /// The constant as "0.000 N/m", with where it comes from as the tool tip; Clear leaves the
    /// label empty.
    void ShowForceConstant(float constant, const QString& source);
    void ClearForceConstant();
    /// The one-line hints of the options button and the units options on help.
    void ShowHintsOn(QLabel* help);

  signals:
    /// A click on "Force units" (also when it is selected: it asks for the constant again),
    /// on "Distance units".
    void forceUnitsClicked();
    void distanceUnitsClicked();
    /// A left click on the force constant.
    void forceConstantClicked();
    /// A click on "Options".
    void optionsClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateIntegration(QWidget* client);
    /// Every label from the values.
    void Show();

    GraphReadouts values_;

    QLabel* lblPiezoPos = nullptr;
    QLabel* lblTipDefl = nullptr;
    QRadioButton* optDistUnits = nullptr;
    QRadioButton* optForceUnits = nullptr;
    QPushButton* cmdOptions = nullptr;
    QLabel* lblForceConstant = nullptr;
    QLabel* relTipCaption_ = nullptr;  // "Label7"
    QLabel* lblRelTip = nullptr;
    QLabel* lblRelPiezo = nullptr;
    QLabel* lblTipPiezo = nullptr;
    QLabel* lblArea = nullptr;
    // An end point's "( x nm, y nN)" fills its label: it is shrunk rather than cut.
    ui::FitLabel* lblInt1 = nullptr;
    ui::FitLabel* lblInt2 = nullptr;
    // Mode captions shrink their font rather than lose letters ("Line measure").
    ui::FitLabel* lblLineBox = nullptr;
    ui::FitLabel* lblLinInt = nullptr;
    ui::FitLabel* lblEndBase = nullptr;
};

}  // namespace kaldex
