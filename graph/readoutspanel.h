// The composite graph's readouts: pointer position, line and integration measurements, the
// tool and measurement mode labels, the units options and the force constant.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kaldex {

struct LineReadouts;

class ReadoutsPanel : public QObject {
    Q_OBJECT
  public:
    /// Creates the readouts in client (the graph's client area) at their layout places.
    explicit ReadoutsPanel(QWidget* client);

    /// The coordinate readout: the pointer's x and y, "0.00".
    void ShowCoordinates(double x, double y);
    /// The line measure: relative piezo travel, relative tip deflection and tip / piezo slope.
    void ShowLineReadouts(const LineReadouts& r);

    void SetPiezoPosition(const QString& text);
    void SetTipDeflection(const QString& text);
    void SetRelativeTip(const QString& text);
    void SetRelativePiezo(const QString& text);
    void SetTipPerPiezo(const QString& text);
    /// The integrated area (nJ) and the two integration end points.
    void SetArea(const QString& text);
    void SetIntegrationEnd(int end, const QString& text);
    /// The measurement readouts as shown, for the log.
    QString RelativeTip() const;
    QString RelativePiezo() const;
    QString TipPerPiezo() const;
    QString Area() const;

    /// "Cursor Mode", "Line Mode" or "Box Mode".
    void SetToolMode(const QString& text);
    /// "Linear" or "Integrate".
    void SetMeasurementMode(const QString& text);
    /// "Endpoints" or "Baseline".
    void SetAdjustMode(const QString& text);

    /// The constant as "0.000 N/m"; Clear leaves the label empty.
    void ShowForceConstant(float constant);
    void ClearForceConstant();
    /// Chooses "Distance units" (as a user's click would, with its signal).
    void ChooseDistanceUnits();
    /// Chooses "Force units" when another option is selected, with its signal; nothing when
    /// it is selected already.
    void ChooseForceUnits();
    bool ForceUnitsSelected() const;
    /// The one-line hints of the options button and the units options on help.
    void ShowHintsOn(QLabel* help);
    /// The relative tip readout's caption in nN (force) or nm.
    void ShowRelativeTipUnits(bool force);
    /// The relative tip and tip / piezo readouts times factor, formatted "0.00".
    void ScaleLineReadouts(double factor);

  signals:
    /// "Force units" was clicked (also when already selected: it asks for the constant again).
    void forceUnitsChosen();
    void distanceUnitsChosen();
    /// A left click on the force constant.
    void forceConstantClicked();
    /// A click on "Options".
    void optionsClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateIntegration(QWidget* client);

    QLabel* lblPiezoPos = nullptr;
    QLabel* lblTipDefl = nullptr;
    QRadioButton* optDistUnits = nullptr;
    QRadioButton* optForceUnits = nullptr;
    QPushButton* cmdOptions = nullptr;
    QLabel* lblForceConstant = nullptr;
    QLabel* lblRelTipCaption = nullptr;  // "Label7"
    QLabel* lblRelTip = nullptr;
    QLabel* lblRelPiezo = nullptr;
    QLabel* lblTipPiezo = nullptr;
    QLabel* lblArea = nullptr;
    QLabel* lblInt1 = nullptr;
    QLabel* lblInt2 = nullptr;
    QLabel* lblLineBox = nullptr;
    QLabel* lblLinInt = nullptr;
    QLabel* lblEndBase = nullptr;
};

}  // namespace kaldex
