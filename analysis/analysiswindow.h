// The full curve analysis window (Form17): one curve with both traces, a tangent, two
// baselines, the indentation readout and the captures of the measurement list.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysisview.h"
#include "analysis/toolicons.h"
#include "core/analysis.h"
#include "core/contact.h"
#include "core/curveset.h"
#include "reports/reportcommands.h"
#include "services/appcontext.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;

namespace kaldex {

class CapturesWindow;
class ReportDocuments;

namespace ui {
class ClickImage;
class LineOverlay;
class PictureBox;
class ToolHost;
}  // namespace ui

class AnalysisWindow : public QMainWindow, private AnalysisView {
    Q_OBJECT
  public:
    explicit AnalysisWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~AnalysisWindow() override;

    /// Analyse Selected's end: the window keeps set, adds one curve menu entry per curve,
    /// plots curve 0 when the set holds one (nothing shown otherwise) and shows itself modally.
    void AnalyseSet(const CurveSet& set);
    /// Plots curve c of the set with both traces and names it. False (picture left clear) when
    /// the set holds no curve c that can be drawn.
    bool PlotAnalysisCurve(int c);

    AnalysisToolKind ActiveTool() const;
    /// The curve shown, as drawn; nothing while none is.
    const std::optional<AnalysisPlot>& Plotted() const { return plotted_; }
    /// The measurement list window, loaded with this one.
    CapturesWindow* Captures() const { return captures_.get(); }

    /// Fits the curve shown with settings, draws the fit over it, shows its readouts and
    /// residuals and captures its line. False when no curve is shown.
    bool FitShownCurve(const FitSettings& settings);
    /// The fit drawn over the curve shown; nothing before a fit or after another curve.
    const std::optional<FitResult>& ShownFit() const { return fit_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    /// Anchors the controls so that the picture grows with the window.
    void MakeResizable();
    void CreateToolBar(QWidget* client);
    void CreateReadouts(QWidget* client);
    void CreateMenus();
    void CreatePopup();

    // AnalysisView
    ui::PictureBox& Picture() override;
    void ShowPointer(double x, double y) override;
    void MoveHorizontalBaseline(double x) override;
    void MoveVerticalBaseline(double y) override;
    void ShowTangentSlope(std::optional<double> slope) override;
    void TangentReleased(double anchorX, double anchorY) override;
    void BoxReleased(double anchorX, double anchorY, double endX, double endY) override;

    /// Draws the plotted curve under edges; the tools forget what they showed.
    void Redraw(const PlotEdges& edges);
    /// Stretches the baselines across the picture's current scale.
    void SpanBaselines();
    void ClearCurve();
    void ShowCurveName(const std::string& name);
    /// Every readout label shows its value.
    void ShowReadouts();

    void ChooseTool(AnalysisToolKind tool);
    /// Every activation starts with the Cursor tool.
    void ApplyActivationRule();
    void HoverTool(AnalysisToolKind tool);
    void HideToolTip();
    void ShowToolTip();

    void AddCurveEntry(const QString& caption);
    void RemoveCurveEntries();
    void OnSelectCurve(int index);
    void OnExit();

    void OnCreateDocument();
    void OnFit();
    void OnEditExisting();

    void AddCapture(const std::optional<std::string>& line);
    void OnSaveMeasurements();
    void OnShowMeasurements();
    void OnCopyMeasurements();
    void OnDeleteAll();
    void OnDeleteLast();

    AppContext& ctx_;
    ReportCommands reports_;
    std::unique_ptr<CapturesWindow> captures_;

    std::array<std::unique_ptr<AnalysisTool>, 6> tools_;
    ui::ToolHost* host_ = nullptr;
    AnalysisToolKind hovered_ = AnalysisToolKind::Cursor;
    /// The set handed over by Analyse Selected, until Exit.
    CurveSet set_;
    /// The curve drawn last, while one is drawn: its view, zero deflection level and traces.
    std::optional<AnalysisPlot> plotted_;
    /// The set's curve plotted_ shows, and its fit with the settings it used.
    int shownCurve_ = -1;
    std::optional<FitResult> fit_;
    FitSettings fitSettings_;
    /// The name lblCurveName shows, which a saved file names too.
    std::string curveName_;
    /// The readouts' values; they survive Exit, as the labels that show them do.
    AnalysisReadouts readouts_;
    /// The tangent captured last, kept across curves and uses of the window.
    std::optional<CapturedTangent> tangent_;
    /// The name the file dialogs start with: the one chosen last in this window.
    QString dialogName_;
    /// The window that had the focus last was this one or one of its own dialogs.
    bool focusWasHere_ = false;

    QLabel* lblCurveName = nullptr;
    ui::PictureBox* plot_ = nullptr;
    ui::LineOverlay* lnHorizontal = nullptr;
    ui::LineOverlay* lnVertical = nullptr;
    QWidget* toolBar_ = nullptr;
    std::array<ui::ClickImage*, 6> toolIcons_{};
    QLabel* shpIndicator = nullptr;
    QLabel* lblToolTip = nullptr;
    /// Shows the tip of the icon under the pointer a second after it got there.
    QTimer* toolTipTimer_ = nullptr;
    QLabel* lblXpos = nullptr;
    QLabel* lblYpos = nullptr;
    QLabel* lblHorizontal = nullptr;
    QLabel* lblVertical = nullptr;
    QLabel* lblTangent = nullptr;
    QLabel* lblIndentation = nullptr;
    QPlainTextEdit* txtMeasure = nullptr;

    QAction* mnuExit = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuCreate = nullptr;
    QAction* mnuEditExisting = nullptr;
    QMenu* mnuForceCurves = nullptr;
    /// Entry 0 is fixed; entries 1.. name the curves of the set being analysed.
    std::vector<QAction*> mnuSelectCurve;
    QAction* mnuSaveMeasurements = nullptr;
    QAction* mnuShowMeasurements = nullptr;
    QAction* mnuCopyMeasurements = nullptr;
    QAction* mnuDeleteAll = nullptr;
    QAction* mnuDeleteLast = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuFit = nullptr;
    QMenu* mnuCapture = nullptr;
    QAction* mnuCaptureIndentation = nullptr;
    QAction* mnuCaptureOffset = nullptr;
    QAction* mnuCaptureCoordinates = nullptr;
};

}  // namespace kaldex
