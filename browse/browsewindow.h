// The browse window: six curve panels, paging, the selected set, markers and unit labels, and
// the hand-over of the page or the set to the composite graph.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "core/panelplot.h"
#include "reports/reportcommands.h"
#include "services/appcontext.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

namespace kaldex {

namespace ui {
class ClickImage;
class ElidedLabel;
class FitLabel;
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
    /// Titles panel p with the path of its file (shown with replacement characters where the
    /// path is not UTF-8; the bytes are kept for the selected set).
    void ShowTitle(int p, const std::string& path);
    /// Titles panel p with text that names no file.
    void ShowTitleText(int p, const QString& text);
    /// After a page load: panels past the page's files hold nothing and force units convert
    /// the new labels.
    void AfterPageLoad();
    /// Checks the boxes of the page's panels whose file is in the selected set.
    void ShowSelectedPanels();

    void ChangePage(bool next);
    void SelectPanel(int i);
    void UnselectPanel(int i);
    void OnSelectBox(int i);
    void OnPictureMove(int i, double x, double y);
    void OnPictureDown(int i, Qt::MouseButtons buttons, double x, double y);
    void OnParameters(int i);
    void OnExit();
    void OnComments();
    void OnDeflection();
    void OnForce();
    void OnOverlayAll();
    void OnOverlaySelected();
    void OnAnalyseSelected();
    void OnPrintAll();
    void OnPrintSelected();
    void OnSelectedFiles();
    /// Prints the panels whose boxes are checked through the print dialog; a cancelled dialog
    /// prints nothing.
    void PrintSheet();
    void OnCreateReport();

    /// Converts the labels of every panel still in nm to nN; picture "0.00" for the Force
    /// Units command, the general text form after a page load.
    void LabelsToForce(bool afterLoad);
    void ShowUnitChecks();
    void SetFullCurveMenuEnabled(bool on);
    /// Clears and disables the boxes of panels that hold no curve.
    void DisableEmptyBoxes();
    /// Makes names (in folder) the current set, of retraction traces.
    void MakeCurrentSet(std::vector<std::string> names);
    /// Rebuilds CurveTable from the selected set and makes it the current set: row 0 of
    /// column k the full path of entry k, then its first trace (or both traces); PointCount
    /// ends as the last entry's. Returns CurveCount, the number of entries.
    int StoreSelectedSet(bool bothTraces);
    /// Hides this window and shows the composite graph for the set now in CurveTable.
    void HandOverToGraph();

    AppContext& ctx_;
    ReportCommands reports_;
    MarkerState markers_;
    bool forceUnits_ = false;
    /// Per panel: its range labels show nN.
    std::array<bool, kPanels> forceLabels_{};
    /// Per panel: its curve was drawn by the last load that reached it.
    std::array<bool, kPanels> drawn_{};
    /// Per panel: the header lines of its file, kept apart from the current set's, which a
    /// main window overlay rewrites while this window is open.
    std::array<std::string, kPanels> pageHeaders_{};
    /// Per panel: the path and the name (in the page's folder) of the file it was loaded
    /// from, as bytes; an empty path for a panel that names no file.
    std::array<std::string, kPanels> panelPaths_{};
    std::array<std::string, kPanels> panelNames_{};
    /// Panels 0 to pageFiles_ - 1 hold the files of the last load (up to a failing file).
    int pageFiles_ = 0;
    /// Per panel: its y range labels in nm, for a new force constant.
    std::array<QString, kPanels> nmMaxY_{};
    std::array<QString, kPanels> nmMinY_{};
    /// Per panel: the spring constant its file records (0 when none).
    std::array<double, kPanels> pageSprings_{};
    PanelCurve scratch_;

    Panels<ui::PictureBox> picCurve{};
    Panels<ui::ElidedLabel> lblTitle{};
    Panels<QCheckBox> chkSelect{};
    Panels<ui::ClickImage> imgParam{};
    Panels<ui::FitLabel> lblMaxY{};
    Panels<ui::FitLabel> lblMinY{};
    Panels<ui::FitLabel> lblMinX{};
    Panels<ui::FitLabel> lblMaxX{};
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
    QAction* mnuCreateWordPad = nullptr;
    QAction* mnuEditExisting = nullptr;
    QAction* mnuHelp = nullptr;
};

}  // namespace kaldex
