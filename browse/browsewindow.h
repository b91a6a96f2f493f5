// The browse window: six curve panels, paging, the selected set, markers and unit labels, and
// the hand-over of the page or the set to the composite graph.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "core/panelplot.h"
#include "services/appcontext.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

namespace kaldex {

namespace ui {
class ClickImage;
class PictureBox;
}  // namespace ui

class BrowseWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit BrowseWindow(AppContext& ctx, QWidget* parent = nullptr);

    /// Loads the current set's files (two to six) into the panels and shows the window. A new
    /// selection empties the selected set; a page change keeps it and checks its panels.
    void LoadPage(bool newSelection);

    /// Next page (Page Down, imgBrowseUp) and previous page (Page Up, imgBrowseDown).
    void NextPage();
    void PreviousPage();

    /// Whether panel p shows a force curve of the current page (its column of BrowseTable is
    /// filled and the curve was drawn).
    bool PanelHoldsCurve(int p) const;
    /// Whether the y labels show forces (nN).
    bool ForceUnits() const { return forceUnits_; }

    static constexpr int kPanels = kBrowsePanels;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <typename T>
    using Panels = std::array<T*, kPanels>;

    void CreateControls();
    void CreatePanel(int p, int left, int top);
    void CreateMenus();

    /// Reads the current set's files into the panels; false after a read or drawing error
    /// (reported).
    bool ReadPage();
    /// Draws the curve just read into CurveTable column 0 (PointCount points per trace) into
    /// panel p, writes its range labels in nm and keeps its ranges. False when the ranges
    /// cannot be set or a cell does not hold two numbers.
    bool DrawPanel(int p);
    /// Clears panel p and its range labels, and clears and disables its box: the panel holds
    /// no curve.
    void ClearPanel(int p);
    /// After a page load: panels past the page's files hold nothing and force units convert
    /// the new labels.
    void AfterPageLoad();
    /// Checks the boxes of the page's panels whose file is in the selected set.
    void ShowSelectedPanels();

    void ChangePage(bool next);
    void SelectPanel(int i);
    void UnselectPanel(int i);
    void OnSelectBox(int i);
    void OnPictureMove(double x, double y);
    void OnPictureDown(int i, Qt::MouseButtons buttons, double x, double y);
    void OnParameters(int i);
    void OnExit();
    void OnComments();
    void OnDeflection();
    void OnForce();
    void OnOverlayAll();
    void OnOverlaySelected();
    void OnPrintAll();
    void OnPrintSelected();
    void OnSelectedFiles();

    /// Converts the labels of every panel still in nm to nN; picture "0.00" for the Force
    /// Units command, the general text form after a page load.
    void LabelsToForce(bool afterLoad);
    void ShowUnitChecks();
    void SetFullCurveMenuEnabled(bool on);
    /// Clears and disables the boxes of panels that hold no curve.
    void DisableEmptyBoxes();
    /// Makes names (in folder) the current set, of retraction traces.
    void MakeCurrentSet(std::vector<std::string> names);
    /// Hides this window and shows the composite graph for the set now in CurveTable.
    void HandOverToGraph();

    AppContext& ctx_;
    MarkerState markers_;
    bool forceUnits_ = false;
    /// Per panel: its range labels show nN.
    std::array<bool, kPanels> forceLabels_{};
    /// Per panel: its curve was drawn by the last load that reached it.
    std::array<bool, kPanels> drawn_{};
    /// Per panel: the header lines of its file, kept apart from the current set's, which a
    /// main window overlay rewrites while this window is open.
    std::array<std::string, kPanels> pageHeaders_{};
    std::array<double, kPanels> pageSprings_{};
    std::vector<std::string> pageNames_;  // the page's file names, in panel order
    PanelCurve scratch_;

    Panels<ui::PictureBox> picCurve{};
    Panels<QLabel> lblTitle{};
    Panels<QCheckBox> chkSelect{};
    Panels<ui::ClickImage> imgParam{};
    Panels<QLabel> lblMaxY{};
    Panels<QLabel> lblMinY{};
    Panels<QLabel> lblMinX{};
    Panels<QLabel> lblMaxX{};
    Panels<QLabel> lblScale{};
    Panels<QLabel> lblXScale{};

    ui::ClickImage* imgBrowseDown = nullptr;
    ui::ClickImage* imgBrowseUp = nullptr;
    QLabel* lblBrowse = nullptr;
    QLabel* lblMark1 = nullptr;
    QLabel* lblMark2 = nullptr;
    QLabel* lblRelativeTravel = nullptr;
    QLabel* lblBrowseComments = nullptr;

    QAction* mnuExit = nullptr;
    QAction* mnuComments = nullptr;
    QAction* mnuDeflection = nullptr;
    QAction* mnuForce = nullptr;
    QAction* mnuOverlayAll = nullptr;
    QAction* mnuOverlaySelected = nullptr;
    QMenu* mnuFullCurve = nullptr;
    QAction* mnuPrintAll = nullptr;
    QAction* mnuPrintSelected = nullptr;
    QAction* mnuBrowse = nullptr;
};

}  // namespace kaldex
