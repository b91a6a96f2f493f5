// The composite graph: an overlay of the current curve set, or one full force curve.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/graphstate.h"
#include "graph/tools/graphdispatch.h"
#include "reports/reportcommands.h"
#include "services/appcontext.h"

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace kaldex {

class ReadoutsPanel;
class IntegrationMarks;
class CursorTool;
class LineBoxTool;
class EndpointsTool;
class BaselineTool;
class RelativeOffsetTool;
class PopupTool;
class MeasurementOptionsDialog;

namespace ui {
class ClickImage;
class ElidedLabel;
class ImageOverlay;
class LineOverlay;
class PictureBox;
class Resizer;
class ToolHost;
}  // namespace ui

class CompositeGraph : public QMainWindow {
    Q_OBJECT
  public:
    explicit CompositeGraph(AppContext& ctx, QWidget* parent = nullptr);
    ~CompositeGraph() override;

    /// The loaders' preparation before a new set: the graph's flags for a new set, distance
    /// units, the tool and measurement labels, and the items the overlay or the full curve
    /// offers.
    void PrepareCompositeGraph(bool fullCurve);

    /// Draws the current set, fills the window's lists and shows the window modally. False
    /// (nothing shown) when no column holds a force curve or the set cannot be drawn.
    bool PlotOverlay();
    /// Draws the single full curve of CurveTable column 0 and shows the window modally; false
    /// on a drawing error.
    bool PlotFullCurve();
    /// Redraws the current set under the scale with top-left (x1, y1) and bottom-right (x2, y2);
    /// the extents are not changed.
    void ReplotZoom(double x1, double y1, double x2, double y2);

    /// The graph's own state: what it drew, its flags and its modes. The printout and the
    /// windows it opens read it; a test may set up a situation no file gives.
    const GraphState& State() const { return state_; }
    GraphState& State() { return state_; }
    /// Takes a mode and shows it on the items, labels, units options and pointer.
    void SetMode(const GraphMode& mode);
    /// The rows of the file list as shown.
    const std::vector<std::string>& ListedFiles() const { return files_; }
    /// The heading lines a saved measurement log takes for the measurement shown.
    std::vector<std::string> MeasurementFileHeading() const;
    /// The log's heading over a line measured now, when the options log one.
    std::optional<std::string> MeasurementLogHeading() const;

  signals:
    /// Every key pressed while the window or one of its controls has the focus, before the
    /// control sees it.
    void KeyPreview(int key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void CreateFrames(QWidget* client);
    /// Anchors the controls so that the picture grows with the window.
    void MakeResizable();
    void CreateMenus();
    void CreatePopups();

    void FillFileLists();
    /// The file list shows these rows.
    void ShowFiles(std::vector<std::string> rows);
    /// The row selected in the file list; "" when none.
    std::string SelectedFile() const;
    void AddCurveEntry(const std::string& caption);
    void RemoveCurveEntries();
    void ShowGraph();

    void OnExit();
    void OnKey(int key);
    void LogMeasurement();
    void ShowMeasurements();
    void OnHighlight(int entry);
    void OnDisplayOffset();
    void OnCurveSubtract();
    /// Hides both integration markers and the baseline; integration starts again.
    void ResetIntegrationMarkers();
    void OnComments();
    /// Draws the average and lists it, or takes it off again.
    void OnAverage();
    void OnCurve(int index);
    void OnForceConstant();
    void OnForceUnits();
    void OnDistanceUnits();
    /// Selects the units as a click on the other option would; nothing when they are selected.
    void SelectUnits(bool force);
    /// Asks for the force constant of the curves whose files record none, naming them when
    /// others record their own; then runs at once when every curve records its own.
    void AskMissingForceConstant(std::function<void()> then);
    /// The set holds curves, and every one's file records its spring constant.
    bool EveryCurveRecordsItsConstant() const;
    /// The file list entry whose curve the measurements convert with: the highlighted one in
    /// Integrate, else the line measure's, else the highlighted one, else the first curve.
    int MeasuredEntry() const;
    /// The file of the current set that an entry shows.
    int FileOfEntry(int entry) const;
    /// Forces are shown for the measured curve: a constant was entered, or force units are
    /// chosen and its file records one.
    bool ForcesShown() const;
    /// The factor the line readouts are shown with: the measured curve's force constant while
    /// forces are shown, else 1.
    double LineFactor() const;
    /// The measured curve's force constant, and where it comes from in the label's tool tip.
    void ShowForceConstant();
    /// The force constant was asked for: the label, the line readouts and the integration
    /// shown with it.
    void ApplyForceConstant();
    /// A line measure begins at (x, y): it is made on the highlighted curve, or else on the
    /// curve nearest that point.
    void OnLinePressed(double x, double y);
    /// Prints the graph sheet through the print dialog; a cancelled dialog prints nothing.
    void OnPrint();
    void OnCreateReport();

    // Pointer tools and measurements.
    void CreateTools();
    /// The mode on the items (checks, enabled states, captions), the mode labels, the units
    /// options and the pointer tool, all from state_.mode.
    void ApplyMode();
    /// An item of the popup: its handling, then the mode shown again (an item that is checked
    /// already does nothing but keeps its check).
    void ConnectModeItem(QAction* item, void (CompositeGraph::*handler)());
    void OnCursor();
    void OnLine();
    void OnBox();
    void OnZoom();
    void OnLinear();
    void OnIntegrate();
    void OnRelativeOffset();
    void OnEndPoints();
    void OnBaselineAdjust();
    /// Selects the first entry of lstGraphFiles and runs the list's click handling.
    void HighlightFirstEntry();

    AppContext& ctx_;
    GraphState state_;
    ReportCommands reports_;
    QWidget* client_ = nullptr;
    ui::Resizer* resizer_ = nullptr;
    ReadoutsPanel* readouts_ = nullptr;

    /// The graph ("Picture1").
    ui::PictureBox* plot_ = nullptr;
    ui::LineOverlay* lnBaseLine = nullptr;
    /// The two integration markers ("imgPointer1(0)", "imgPointer1(1)").
    std::array<ui::ImageOverlay*, 2> markerImages_{};
    QLabel* lblComments = nullptr;
    ui::ElidedLabel* lblDirectory = nullptr;
    QListWidget* lstGraphFiles = nullptr;
    ui::ClickImage* imgParameter = nullptr;
    QLabel* lblHelp = nullptr;
    QAction* mnuExportGroup = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuCreateWordpad = nullptr;
    QAction* mnuEditExisting = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuComments = nullptr;
    QAction* mnuCurveAdd = nullptr;
    QAction* mnuCurveSubtract = nullptr;
    QAction* mnuAverage = nullptr;
    QAction* mnuStatistics = nullptr;
    QAction* mnuDisplayOffset = nullptr;
    QAction* mnuZoom = nullptr;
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
    QActionGroup* toolItems_ = nullptr;
    QActionGroup* measureItems_ = nullptr;
    QActionGroup* adjustItems_ = nullptr;
    /// The parameter popup: entry 0 is fixed, entries 1.. are added per plotted file.
    QMenu* mnuParameter = nullptr;
    std::vector<QAction*> mnuCurve;
    /// The file list's rows: the set's names (a full curve's two traces), then "Average" while
    /// it is shown; and the captions of the parameter popup's entries 1...
    std::vector<std::string> files_;
    std::vector<std::string> curveEntries_;

    // Pointer tools, chosen per mouse event by the dispatch table.
    std::unique_ptr<IntegrationMarks> marks_;
    std::unique_ptr<CursorTool> cursorTool_;
    std::unique_ptr<LineBoxTool> lineBoxTool_;
    std::unique_ptr<EndpointsTool> endpointsTool_;
    std::unique_ptr<BaselineTool> baselineTool_;
    std::unique_ptr<RelativeOffsetTool> relativeOffsetTool_;
    std::unique_ptr<PopupTool> popupTool_;
    ui::ToolHost* toolHost_ = nullptr;
    ui::ToolTable<ui::PointerTool*> dispatch_;
    MeasurementOptionsDialog* measurementOptions_ = nullptr;
};

}  // namespace kaldex
