// The subtraction window: two chosen curves, a scaled copy of the second taken from the first,
// the factor set by scroll bar or text, tools to read positions and mark one, and the result
// saved as a data-list file.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>

#include "core/subtraction.h"
#include "reports/reportcommands.h"
#include "services/appcontext.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace kaldex {

namespace ui {
class ClickImage;
class LineOverlay;
class PictureBox;
class PointerTool;
class ToolHost;
}  // namespace ui

class SubtractionWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum class Tool { Cursor = 1, Coordinates = 2, HorizontalShift = 3 };

    explicit SubtractionWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~SubtractionWindow() override;

    /// Shows the window modally with the curves of the last O.K. of the curve listing.
    void Open();
    /// The window's start each time it becomes active: the slots' names, factor 1, the Cursor
    /// tool, all three panels drawn.
    void Activation();

    /// Panels 1 and 2 from the two slots.
    void DrawSubtractionInputs();
    /// The result from the slots and the scroll bar's factor, drawn in panel 3; says when the
    /// middle curve was taken at the top curve's positions, and how many points were left out.
    void DrawSubtractionResult();

    /// The scroll bar's value in the program's sense: 1000 at the top, -1000 at the bottom.
    int ScrollValue() const;
    Tool ActiveTool() const { return activeTool_; }
    const SubtractionResult& Result() const { return result_; }

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void CreateControls();
    void CreatePanel(int i);
    /// Anchors the controls so that the three panels share the window's extra room.
    void MakeResizable();
    /// Draws panel i again from what it shows: slot 1, slot 2 or the result.
    void RedrawPanel(int i);
    void CreateToolBar();
    void CreateFactor();
    void CreateMenus();

    /// Draws one panel from its points; false when the panel cannot take their scale.
    template <typename Y>
    bool DrawPanel(int i, const std::vector<float>& x, const std::vector<Y>& y);
    void SetScrollValue(int v);
    void OnScrollChanged();
    /// A text typed into txtFactor moves the bar when it is a number; the text stays as typed.
    void OnFactorEdited(const QString& text);
    /// txtFactor shows the bar's factor in its normal form (after Enter, or on leaving the box).
    void ShowFactorInNormalForm();
    /// Empty coordinate readouts and no shift markers: the start of a new pair.
    void ClearReadouts();
    void OnSwap();
    void ChooseTool(Tool tool);
    void Hover(int tool);
    /// A point of the tool bar lies on one of its icons.
    bool OverIcon(const QPoint& inBar) const;
    void ShowToolTip();
    void OnSaveResult();

    AppContext& ctx_;
    Tool activeTool_ = Tool::Cursor;
    /// Tool icon under the pointer: 1 Cursor, 2 Coordinates, 3 Horizontal shift; 0 none.
    int hoveredTool_ = 0;
    SubtractionResult result_;
    /// The scroll value result_ was computed with: its factor is the one a saved result names.
    int resultScroll_ = kScrollTop;
    /// The name the save dialog starts from.
    QString lastSaveName_;
    /// Becoming active again after another window of the program starts the window afresh;
    /// coming back from its own message boxes and file dialogs does not.
    bool activateOnReturn_ = false;

    // Index 0 unused: panels 1, 2 and 3 as the layout numbers them (top, middle, result).
    std::array<ui::PictureBox*, 4> panels_{};
    std::array<QLabel*, 4> lblCurve{}, lblMaxY{}, lblMinY{}, lblMinX{}, lblMaxX{};
    std::array<QLabel*, 4> lblXpos{}, lblYpos{}, lblShift{};
    std::array<ui::LineOverlay*, 4> markers_{};
    std::array<ui::ToolHost*, 4> hosts_{};
    std::array<std::unique_ptr<ui::PointerTool>, 4> cursorTools_, coordinateTools_, shiftTools_;

    QWidget* toolBar_ = nullptr;
    ui::ClickImage* imgCursor = nullptr;
    ui::ClickImage* imgCoordinate = nullptr;
    ui::ClickImage* imgShifter = nullptr;
    QFrame* shpIndicator = nullptr;
    QLabel* lblToolTip = nullptr;
    QTimer* toolTipTimer_ = nullptr;
    QScrollBar* factorBar_ = nullptr;
    QLineEdit* txtFactor = nullptr;
    ui::ClickImage* swapDown_ = nullptr;
    ui::ClickImage* swapUp_ = nullptr;
    QLabel* lblPointsLeftOut = nullptr;

    QAction* mnuSaveResult = nullptr;
    std::unique_ptr<ReportCommands> reports_;
    QAction* mnuExit = nullptr;
};

}  // namespace kaldex
