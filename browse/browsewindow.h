// The browse window: six curve panels, paging, the selected set, markers and unit labels, and
// the hand-over of the page or the set to the composite graph.
#pragma once

#include <QMainWindow>
#include <array>
#include <string>
#include <vector>

#include "core/curveset.h"
#include "core/panelplot.h"
#include "printing/browsesheet.h"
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

    /// Reads the files (two to six, names in folder) into the panels and shows the window;
    /// pageFirst is the page's place in the source folder's list. A new selection empties the
    /// selected set; a page change keeps it and checks its panels.
    void LoadPage(const std::string& folder, const std::vector<std::string>& names, int pageFirst,
                  bool newSelection);

    /// Next page (Page Down, imgBrowseUp) and previous page (Page Up, imgBrowseDown).
    void NextPage();
    void PreviousPage();

    /// Whether panel p shows a force curve of the current page.
    bool PanelHoldsCurve(int p) const;
    /// Whether the y labels show forces (nN).
    bool ForceUnits() const { return forceUnits_; }
    /// The files of the last page read (up to a failing one), in panel order.
    const CurveSet& Page() const { return page_; }
    /// What panel p was last drawn with: its points and ranges (nm); no points when it holds
    /// no curve.
    const PanelCurve& Panel(int p) const { return panels_.at(static_cast<std::size_t>(p)); }
    /// Where the page starts in the source folder's list.
    int PageFirst() const { return pageFirst_; }

    static constexpr int kPanels = kBrowsePanels;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <typename T>
    using Panels = std::array<T*, kPanels>;

    /// How a panel's y range labels show its range.
    enum class RangeUnits {
        Nanometres,      // "###.##"
        Force,           // the Force Units command: nN, "0.00"
        ForceAfterLoad,  // a page read in force units: nN, general text form
    };

    void CreateControls();
    void CreatePanel(int p, int left, int top);
    /// Anchors the controls so that the six panels share the window's extra room.
    void MakeResizable();
    void CreateMenus();

    enum class PageRead { Read, Failed, Cancelled };
    /// Reads the files into the panels: Failed after a read or drawing error (reported);
    /// Cancelled when the user cancelled the reading (the panels are untouched).
    PageRead ReadPage(const std::string& folder, const std::vector<std::string>& names);
    /// Draws both traces of curve into panel p and keeps its points and ranges. False when the
    /// curve has no points or the ranges cannot be set.
    bool DrawPanel(int p, const ForceCurve& curve);
    /// The reference lines and the curve's two traces on panel p, under its scale.
    void DrawPanelLines(int p, const PanelCurve& curve);
    /// Shows panel p's range labels from its ranges in its units.
    void ShowRangeLabels(int p);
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
    /// The page as the panels show it, for the printout and the report's picture.
    BrowseSheet ShownSheet() const;
    void OnCreateReport();

    void ShowUnitChecks();
    /// The force constant panel p's forces are shown with: the spring constant its file
    /// records, else the one entered for the files that record none.
    float PanelForceConstant(int p) const;
    /// A panel's file records no spring constant and none has been entered for such files.
    bool LacksForceConstant() const;
    /// Shows every panel's y range in force units, the labels written as units say.
    void ShowForces(RangeUnits units);
    /// Asks for the force constant of the page's files that record none, naming them when
    /// others record their own; then shows the forces. Nothing is asked when every file
    /// records its own.
    void AskForceConstantAndShowForces(RangeUnits units);
    void SetFullCurveMenuEnabled(bool on);
    /// Clears and disables the boxes of panels that hold no curve.
    void DisableEmptyBoxes();
    /// Hides this window and shows the composite graph for set.
    void HandOverToGraph(const CurveSet& set);

    AppContext& ctx_;
    ReportCommands reports_;
    MarkerState markers_;
    bool forceUnits_ = false;
    /// The files of the last page read, panel k showing file k.
    CurveSet page_;
    /// Where the page starts in the source folder's list; paging goes on from it.
    int pageFirst_ = 0;
    /// Per panel: the points and ranges it was last drawn with (none: it holds no curve).
    std::array<PanelCurve, kPanels> panels_{};
    /// Per panel: the units its y range labels show.
    std::array<RangeUnits, kPanels> rangeUnits_{};
    /// Per panel: its title as shown, and the path of its file as bytes (empty for a panel
    /// that names no file).
    std::array<QString, kPanels> titles_{};
    std::array<std::string, kPanels> panelPaths_{};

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
