// The browse window: six curve panels, paging, the selected set, markers and unit labels, and
// the hand-over of the page or the set to the composite graph.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>

#include "app/appcontext.h"
#include "core/panelplot.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

namespace kaldex {

namespace ui {
class PictureBox;
}
class ClickImage;

class Form5 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form5(AppContext& ctx, QWidget* parent = nullptr);

    /// Draws the curve just read into CurveTable column 0 (PointCount points per trace) into
    /// panel p, writes its range labels in nm and keeps its ranges. False when the ranges
    /// cannot be set or a cell does not hold two numbers.
    bool DrawPanel(int p);
    /// Clears panel p and its range labels, and clears and disables its box: the panel holds
    /// no curve.
    void ClearPanel(int p);
    /// After a page load: panels past the page's files hold nothing, force units convert the
    /// new labels, and a load from the main window starts a new selected set.
    void AfterPageLoad();

    /// Next page (Page Down, imgBrowseUp) and previous page (Page Up, imgBrowseDown).
    void NextPage();
    void PreviousPage();

    /// Whether panel p shows a force curve of the current page (its column of BrowseTable is
    /// filled and the curve was drawn).
    bool PanelHoldsCurve(int p) const;
    /// Whether the y labels show forces (nN).
    bool ForceUnits() const { return forceUnits_; }

    static constexpr int kPanels = kBrowsePanels;
    template <typename T>
    using Panels = std::array<T*, kPanels>;

    Panels<ui::PictureBox> picCurve{};
    Panels<QLabel> lblTitle{};
    Panels<QCheckBox> chkSelect{};
    Panels<ClickImage> imgParam{};
    Panels<QLabel> lblMaxY{};
    Panels<QLabel> lblMinY{};
    Panels<QLabel> lblMinX{};
    Panels<QLabel> lblMaxX{};
    Panels<QLabel> lblScale{};
    Panels<QLabel> lblXScale{};

    ClickImage* imgBrowseDown = nullptr;
    ClickImage* imgBrowseUp = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblBrowse = nullptr;
    QLabel* lblMark1 = nullptr;
    QLabel* lblMark2 = nullptr;
    QLabel* lblRelativeTravel = nullptr;
    QLabel* lblBrowseComments = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuCreateWordPad = nullptr;
    QAction* mnuEditExisting = nullptr;
    QAction* mnuComments = nullptr;
    QMenu* mnuCurveDisplay = nullptr;
    QAction* mnuDeflection = nullptr;
    QAction* mnuForce = nullptr;
    QMenu* mnuOverlay = nullptr;
    QAction* mnuOverlayAll = nullptr;
    QAction* mnuOverlaySelected = nullptr;
    QMenu* mnuFullCurve = nullptr;
    QAction* mnuAnalyseSelected = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* mnuPrintAll = nullptr;
    QAction* mnuPrintSelected = nullptr;
    QAction* mnuBrowse = nullptr;
    QAction* mnuHelp = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void createPanel(int p, int left, int top);
    void createMenus();

    void ChangePage(bool next);
    void chkSelect_Click(int i);
    void SelectPanel(int i);
    void UnselectPanel(int i);
    void picCurve_MouseMove(double x, double y);
    void picCurve_MouseDown(int i, Qt::MouseButtons buttons, double x, double y);
    void imgParam_Click(int i);
    void mnuExit_Click();
    void mnuComments_Click();
    void mnuDeflection_Click();
    void mnuForce_Click();
    void mnuOverlayAll_Click();
    void mnuOverlaySelected_Click();
    void mnuPrintAll_Click();
    void mnuPrintSelected_Click();
    void mnuBrowse_Click();

    /// Converts the labels of every panel still in nm to nN; picture "0.00" for the Force
    /// Units command, the general text form after a page load.
    void LabelsToForce(bool afterLoad);
    void ShowUnitChecks();
    void SetFullCurveMenuEnabled(bool on);
    /// Clears and disables the boxes of panels that hold no curve.
    void DisableEmptyBoxes();
    std::vector<std::string> SetPaths() const;
    /// Hides this window and shows the composite graph for the set now in CurveTable.
    void HandOverToGraph();

    AppContext& ctx_;
    MarkerState markers_;
    bool forceUnits_ = false;
    /// Per panel: its range labels show nN.
    std::array<bool, kPanels> forceLabels_{};
    bool paging_ = false;
    /// Per panel: its curve was drawn by the last load that reached it.
    std::array<bool, kPanels> drawn_{};
    /// Per panel: the header lines of its file, kept apart from HeaderText, which a main
    /// window overlay rewrites while this window is open.
    std::array<std::string, kPanels> pageHeaders_{};
    QStringList pageNames_;  // the page's file names, in panel order
    PanelCurve scratch_;
};

}  // namespace kaldex
