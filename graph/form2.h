// The composite graph: an overlay of the current curve set, or one full force curve.
#pragma once

#include <QMainWindow>
#include <array>
#include <vector>

#include "app/appcontext.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace kaldex {

class ClickImage;

namespace ui {
class ImageOverlay;
class LineOverlay;
class PictureBox;
}  // namespace ui

/// A legend sample: a short horizontal black line, solid or dashed, one or two pixels wide.
class LegendLine : public QWidget {
  public:
    LegendLine(Qt::PenStyle style, int width, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Qt::PenStyle style_;
    int width_;
};

class Form2 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form2(AppContext& ctx, QWidget* parent = nullptr);

    /// The loaders' preparation before a new set: the graph's flags for a new set, distance
    /// units, the tool and measurement labels, and the items the overlay or the full curve
    /// offers.
    void PrepareCompositeGraph(bool fullCurve);
    /// The browse hand-over's reset before Overlay All and Overlay Selected.
    void ResetForNewSet();

    /// Draws the composite set, fills the window's lists and shows the window modally. The set
    /// holds retraction traces when the main window's "Retraction" option is selected. False
    /// (nothing shown) when no column holds a force curve or the set cannot be drawn.
    bool PlotOverlay();
    /// The same for a set whose trace is known to the caller (the browse window hands over
    /// retraction traces whatever the main window's option).
    bool PlotOverlay(bool retractionSet);
    /// Draws the single full curve of CurveTable column 0 and shows the window modally; false
    /// on a drawing error.
    bool PlotFullCurve();
    /// Redraws the current set under the scale with top-left (x1, y1) and bottom-right (x2, y2);
    /// the extents are not changed.
    void ReplotZoom(double x1, double y1, double x2, double y2);

    /// The drawing part of PlotOverlay: plot state and picture, no window texts, no display.
    bool DrawOverlay(bool retractionSet);
    /// The drawing part of PlotFullCurve.
    bool DrawFullCurve();

    ui::PictureBox* Picture1 = nullptr;
    ui::LineOverlay* lnBaseLine = nullptr;
    std::array<ui::ImageOverlay*, 2> imgPointer1{};
    QLabel* Label9 = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblDirectory = nullptr;
    QListWidget* lstGraphFiles = nullptr;
    ClickImage* imgParameter = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    LegendLine* Line1 = nullptr;
    LegendLine* Line2 = nullptr;
    LegendLine* Line3 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblArea = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* lblInt1 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* lblInt2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblPiezoPos = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblTipDefl = nullptr;
    QRadioButton* optDistUnits = nullptr;
    QRadioButton* optForceUnits = nullptr;
    QLabel* lblForceConstant = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblRelTip = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lblRelPiezo = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lblTipPiezo = nullptr;
    QPushButton* cmdOptions = nullptr;
    QLabel* lblLineBox = nullptr;
    QLabel* lblLinInt = nullptr;
    QLabel* lblEndBase = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuExportGroup = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuCreateWordpad = nullptr;
    QAction* mnuEditExisting = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuComments = nullptr;
    QMenu* mnuCurveMath = nullptr;
    QAction* mnuCurveAdd = nullptr;
    QAction* mnuCurveSubtract = nullptr;
    QMenu* mnuDisplay = nullptr;
    QAction* mnuAverage = nullptr;
    QAction* mnuStatistics = nullptr;
    QAction* mnuDisplayOffset = nullptr;
    QAction* mnuZoom = nullptr;
    QMenu* mnuMeasurements = nullptr;
    QAction* mnuLogMeasurements = nullptr;
    QAction* mnuShowMeasurements = nullptr;
    QAction* mnuHelp = nullptr;
    /// The right-button popup (never in the menu bar).
    QMenu* mnuMainPopUp = nullptr;
    QAction* mnuCursor = nullptr;
    QAction* mnuLine = nullptr;
    QAction* mnuBox = nullptr;
    QAction* mnuLinear = nullptr;
    QAction* mnuOffset = nullptr;
    QAction* mnuIntegrate = nullptr;
    QAction* mnuEndPts = nullptr;
    QAction* mnuBaseline = nullptr;
    /// The parameter popup: entry 0 is fixed, entries 1.. are added per plotted file.
    QMenu* mnuParameter = nullptr;
    std::vector<QAction*> mnuCurve;

  signals:
    /// Every key pressed while the window or one of its controls has the focus, before the
    /// control sees it.
    void KeyPreview(int key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void createReadouts(QWidget* client);
    void createFrames(QWidget* client);
    void createMenus();
    void createPopups();

    void DrawCurve(int column, int points, double lift, const QColor& colour);
    void DrawZeroLines(bool setpoint);
    void DrawNeutralLine();
    void FillFileLists();
    void AddCurveEntry(const QString& caption);
    void RemoveCurveEntries();
    void ShowGraph();

    void mnuExit_Click();
    void mnuComments_Click();
    void mnuCurve_Click(int index);
    void lblForceConstant_Click();
    void optForceUnits_Click();
    void optDistUnits_Click();
    /// lblRelTip and lblTipPiezo times factor, formatted "0.00".
    void ScaleLineReadouts(double factor);
    void ShowForceConstant();

    AppContext& ctx_;
    QWidget* client_ = nullptr;
};

}  // namespace kaldex
