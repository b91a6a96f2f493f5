/*
 * Shows the two curves chosen for subtraction and their scaled difference in three stacked panels,
 * with a factor bar and field, a swap control, pointer tools, and save, copy and report commands.
 * The inputs live in the program data's subtraction table; the result is computed here into
 * result_, and resultScroll_ keeps the bar value it was made with. Open, and each return from
 * another program window, run Activation: it resets the factor to the top and the tool to Cursor,
 * then redraws all three panels. The bar and the field keep each other in step, with signal
 * blockers stopping a change from echoing back.
 */
#include "subtraction/subtractionwindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "core/panelplot.h"
#include "reports/reportcommands.h"
#include "services/helptopic.h"
#include "subtraction/panelcoordinatestool.h"
#include "subtraction/panelcursortool.h"
#include "subtraction/panelshifttool.h"
#include "widgets/clickimage.h"
#include "widgets/controls.h"
#include "widgets/datalistsave.h"
#include "widgets/menushortcuts.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/toolhost.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Shown whenever an input or result panel cannot be drawn.
const QString kSubtractionError =
    QStringLiteral("Sorry - a subtraction error occurred - check files");
// Indexed by panel number 1 to 3; entry 0 is unused. Each top is 2520 below the last, which leaves
// 420 between a panel of height 2100 and the next.
constexpr int kPanelTops[4] = {0, 0, 2520, 5040};
constexpr int kPanelLeft = 2760;
constexpr int kPanelWidth = 5500;
constexpr int kPanelHeight = 2100;
// The timer's interval: a tip appears one second after hovering starts, and the timer fires again
// each second while it runs.
constexpr int kToolTipMs = 1000;

enum class Icon { Arrow, Cross, Shift, Up, Down };

// The pictures of the tool and swap buttons.
QPixmap IconPicture(Icon icon, int widthTwips, int heightTwips) {
    // ui::Px turns the given sizes into pixels. Every shape is drawn in fractions of w and h, so
    // an icon of any size keeps its proportions.
    const int w = ui::Px(widthTwips), h = ui::Px(heightTwips);
    QPixmap pixmap(w, h);
    pixmap.fill(ui::BgrColor(ui::kGrey));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    const double cx = w / 2.0, cy = h / 2.0;
    switch (icon) {
        // An arrow pointer outline, filled white and edged black.
        case Icon::Arrow: {
            QPainterPath path;
            path.moveTo(w * 0.3, h * 0.15);
            path.lineTo(w * 0.3, h * 0.8);
            path.lineTo(w * 0.45, h * 0.62);
            path.lineTo(w * 0.65, h * 0.85);
            path.lineTo(w * 0.72, h * 0.78);
            path.lineTo(w * 0.52, h * 0.56);
            path.lineTo(w * 0.75, h * 0.56);
            path.closeSubpath();
            p.fillPath(path, Qt::white);
            p.drawPath(path);
            break;
        }
        case Icon::Cross:
            p.drawLine(QPointF(cx, h * 0.15), QPointF(cx, h * 0.85));
            p.drawLine(QPointF(w * 0.15, cy), QPointF(w * 0.85, cy));
            break;
        case Icon::Shift:
            p.drawLine(QPointF(w * 0.15, cy), QPointF(w * 0.85, cy));
            p.drawLine(QPointF(w * 0.15, cy), QPointF(w * 0.3, cy - h * 0.15));
            p.drawLine(QPointF(w * 0.15, cy), QPointF(w * 0.3, cy + h * 0.15));
            p.drawLine(QPointF(w * 0.85, cy), QPointF(w * 0.7, cy - h * 0.15));
            p.drawLine(QPointF(w * 0.85, cy), QPointF(w * 0.7, cy + h * 0.15));
            p.drawLine(QPointF(cx, h * 0.2), QPointF(cx, h * 0.8));
            break;
        case Icon::Up:
        case Icon::Down: {
            // Up and Down differ only in which end the tip is at; the triangle's base is at half
            // height for both.
            const double tip = icon == Icon::Up ? h * 0.15 : h * 0.85;
            const double base = icon == Icon::Up ? h * 0.5 : h * 0.5;
            const double tail = icon == Icon::Up ? h * 0.85 : h * 0.15;
            p.setBrush(Qt::black);
            p.drawPolygon(
                QPolygonF({QPointF(cx, tip), QPointF(w * 0.2, base), QPointF(w * 0.8, base)}));
            p.drawLine(QPointF(cx, base), QPointF(cx, tail));
            break;
        }
    }
    return pixmap;
}

// Right-aligned, so a number of any length ends at the label's right edge, beside the panel.
QLabel* NewRangeLabel(QWidget* parent, const QString& name, int left, int top) {
    QLabel* label = ui::NewLabel(parent, name, QString(), left, top, 690, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Builds object names from a base and an index: Indexed("lblCurve", 2) gives "lblCurve2".
QString Indexed(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}

}  // namespace

SubtractionWindow::SubtractionWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Window), ctx_(ctx) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Force Curve Subtraction"));
    setFont(ui::SansFont(8.25));
    // Controls come before menus and resizing: MakeResizable anchors widgets CreateControls made
    // and finds some captions by name.
    CreateControls();
    CreateMenus();
    MakeResizable();
    move(ui::Px(915), ui::Px(960));
}

SubtractionWindow::~SubtractionWindow() = default;

void SubtractionWindow::CreateControls() {
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kGrey);
    setCentralWidget(client);
    // Panels come first; CreatePanel reads the central widget set just above.
    for (int i = 1; i <= 3; ++i) CreatePanel(i);
    CreateToolBar();
    CreateFactor();

    QLabel* swapCaption =
        ui::NewLabel(client, "Label5", QStringLiteral("Swap curves"), 840, 2100, 690, 480);
    swapCaption->setWordWrap(true);
    auto* swapGround = ui::Named(new QFrame(client), "Shape1");
    swapGround->setStyleSheet(
        QStringLiteral("background-color: #a0a0a0; border-radius: 6px; border: 1px solid grey;"));
    ui::Place(swapGround, 1560, 2040, 375, 735);
    // Both arrows sit over one rounded frame and both call OnSwap, so either one exchanges the two
    // slots.
    swapUp_ =
        ui::Named(new ui::ClickImage(IconPicture(Icon::Up, 375, 360), false, client), "Image2");
    ui::Place(swapUp_, 1560, 2040, 375, 360);
    swapDown_ =
        ui::Named(new ui::ClickImage(IconPicture(Icon::Down, 375, 360), false, client), "Image1");
    ui::Place(swapDown_, 1560, 2400, 375, 360);
    connect(swapDown_, &ui::ClickImage::Clicked, this, &SubtractionWindow::OnSwap);
    connect(swapUp_, &ui::ClickImage::Clicked, this, &SubtractionWindow::OnSwap);

    // Below the factor: how the result was taken from curves whose positions differ.
    lblPointsLeftOut = ui::NewLabel(client, "lblPointsLeftOut", QString(), 120, 4440, 1800, 2400);
    lblPointsLeftOut->setWordWrap(true);
    lblPointsLeftOut->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SubtractionWindow::MakeResizable() {
    QWidget* client = centralWidget();
    auto* resizer = new ui::Resizer(this, client, 10830, 7500);
    // Each panel takes the extra width and a third of the extra height; its range labels keep
    // their places at its edges, its readouts on its right at their fractions of its height.
    const auto at = [](int offset) { return offset / static_cast<double>(kPanelHeight); };
    for (int i = 1; i <= 3; ++i) {
        // The third field, (i - 1) / 3, sets where panel i starts in the window's height: 0 for
        // panel 1, 1/3 for panel 2, 2/3 for panel 3.
        const ui::Anchor panel{0, 1, (i - 1) / 3.0, 1 / 3.0};
        resizer->Follow(panels_[i], panel);
        resizer->Follow(lblMaxY[i], panel.At(0, 0));
        resizer->Follow(lblMinY[i], panel.At(0, 1));
        resizer->Follow(lblMinX[i], panel.At(0, 1));
        resizer->Follow(lblMaxX[i], panel.At(1, 1));
        // CreatePanel named these captions with i - 1, so panel 1's first caption is "Label10",
        // and they are looked up under those names.
        resizer->Follow(client->findChild<QLabel*>(Indexed("Label1", i - 1)), panel.At(1, at(120)));
        resizer->Follow(lblYpos[i], panel.At(1, at(360)));
        resizer->Follow(client->findChild<QLabel*>(Indexed("Label6", i - 1)), panel.At(1, at(960)));
        resizer->Follow(lblXpos[i], panel.At(1, at(1200)));
        // A panel repaints through RedrawPanel, which draws from the current slots and result_.
        panels_[i]->SetRedraw([this, i] { RedrawPanel(i); });
    }
}

// Redraws panel i from stored data. The success flag is dropped here, so a failing panel shows no
// message; the explicit draws below do show one.
void SubtractionWindow::RedrawPanel(int i) {
    const SubtractionTable& t = ctx_.data.subtraction;
    if (i == 1)
        (void)DrawPanel(1, t.slot1.x, t.slot1.y);
    else if (i == 2)
        (void)DrawPanel(2, t.slot2.x, t.slot2.y);
    else
        (void)DrawPanel(3, result_.x, result_.y);
}

void SubtractionWindow::CreatePanel(int i) {
    QWidget* client = centralWidget();
    // kPanelTops is indexed by panel number, so i must be 1 to 3.
    const int top = kPanelTops[i];
    auto* panel = new ui::PictureBox(client);
    panel->setObjectName(Indexed("Picture1", i));
    ui::Place(panel, kPanelLeft, top, kPanelWidth, kPanelHeight);
    panel->SetBackColor(Qt::white);
    panel->SetSmoothLines(true);
    panel->SetForeColor(Qt::black);
    // Invert is the panel's resting mode; DrawPanel switches to Copy only for the curve itself.
    panel->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    panel->setFont(ui::SansFont(8.25, true));
    panels_[i] = panel;

    lblCurve[i] = ui::NewLabel(panel, Indexed("lblCurve", i), QString(), 60, 30, 4000, 255);
    lblCurve[i]->setFont(ui::SansFont(8.25, true));
    // The curve name and shift label let mouse events through, so presses over them still reach
    // the panel's tools.
    lblCurve[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The blue marker stays hidden until the shift tool drags on this panel.
    markers_[i] = new ui::LineOverlay(panel);
    markers_[i]->setObjectName(Indexed("Line1", i));
    markers_[i]->SetColour(ui::BgrColor(ui::kBlue));
    markers_[i]->hide();
    lblShift[i] = ui::NewLabel(panel, Indexed("lblShift", i));
    lblShift[i]->setAlignment(Qt::AlignCenter);
    lblShift[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblShift[i]->hide();

    lblMaxY[i] = NewRangeLabel(client, Indexed("lblMaxY", i), 1950, top);
    // Placed so its bottom meets the panel's bottom: top + 2100 - 255.
    lblMinY[i] = NewRangeLabel(client, Indexed("lblMinY", i), 1950, top + kPanelHeight - 255);
    lblMinX[i] = ui::NewLabel(client, Indexed("lblMinX", i), QString(), kPanelLeft,
                              top + kPanelHeight + 15, 900, 255);
    lblMaxX[i] = ui::NewLabel(client, Indexed("lblMaxX", i), QString(), 8160,
                              top + kPanelHeight + 15, 900, 255);
    // The two captions are kept in no field; MakeResizable finds them by these names.
    ui::NewLabel(client, Indexed("Label1", i - 1), QStringLiteral("Tip Deflection(nm)"), 8400,
                 top + 120);
    lblYpos[i] = ui::NewLabel(client, Indexed("lblYpos", i), QString(), 8640, top + 360, 1200, 255);
    ui::NewLabel(client, Indexed("Label6", i - 1), QStringLiteral("Piezo Position (nm)"), 8400,
                 top + 960);
    lblXpos[i] =
        ui::NewLabel(client, Indexed("lblXpos", i), QString(), 8640, top + 1200, 1200, 255);

    // Each panel owns one of each tool, and ChooseTool sets which one its host runs. The
    // coordinate tool writes into this panel's readouts; the shift tool moves this panel's marker
    // and label.
    cursorTools_[i] = std::make_unique<PanelCursorTool>();
    coordinateTools_[i] = std::make_unique<PanelCoordinatesTool>(lblXpos[i], lblYpos[i]);
    shiftTools_[i] = std::make_unique<PanelShiftTool>(panel, markers_[i], lblShift[i]);
    hosts_[i] = new ui::ToolHost(panel);
    // Every panel starts with the arrow tool.
    hosts_[i]->Activate(cursorTools_[i].get());
}

void SubtractionWindow::CreateToolBar() {
    toolBar_ = ui::Named(new QWidget(centralWidget()), "Picture3");
    ui::SetBackground(toolBar_, ui::kGrey);
    ui::Place(toolBar_, 120, 120, 1815, 1695);
    // Mouse tracking lets moves without a button reach the event filter, which starts the tool
    // tips.
    toolBar_->setMouseTracking(true);
    toolBar_->installEventFilter(this);

    const auto icon = [this](const char* name, Icon picture, int top, Tool tool) {
        auto* image =
            ui::Named(new ui::ClickImage(IconPicture(picture, 345, 345), true, toolBar_), name);
        ui::Place(image, 120, top, 375, 375);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        // A click picks the tool for all three panels at once.
        connect(image, &ui::ClickImage::Clicked, this, [this, tool] { ChooseTool(tool); });
        return image;
    };
    imgCursor = icon("imgCursor", Icon::Arrow, 120, Tool::Cursor);
    imgCoordinate = icon("imgCoordinate", Icon::Cross, 480, Tool::Coordinates);
    imgShifter = icon("imgShifter", Icon::Shift, 840, Tool::HorizontalShift);

    // The red frame marks the chosen tool; ChooseTool moves it over that tool's icon.
    shpIndicator = ui::Named(new QFrame(toolBar_), "shpIndicator");
    shpIndicator->setStyleSheet(QStringLiteral("border: 2px solid red; background: transparent;"));
    shpIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::Place(shpIndicator, 120, 120, 375, 375);
    shpIndicator->hide();

    // On the client, not the bar: the longest tip is wider than the bar.
    lblToolTip = ui::NewLabel(centralWidget(), "lblToolTip");
    lblToolTip->setStyleSheet(
        QStringLiteral("background-color: #ffff80; border: 1px solid black; padding: 1px;"));
    // The tip lies over its icon; clicks still reach the icon.
    lblToolTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblToolTip->hide();

    // The timer repeats, so after the first tip it keeps re-showing the hovered tool's tip each
    // second until the event filter stops it.
    toolTipTimer_ = new QTimer(this);
    toolTipTimer_->setObjectName(QStringLiteral("Timer1"));
    toolTipTimer_->setInterval(kToolTipMs);
    connect(toolTipTimer_, &QTimer::timeout, this, &SubtractionWindow::ShowToolTip);
}

void SubtractionWindow::CreateFactor() {
    QWidget* client = centralWidget();
    ui::NewLabel(client, "Label2", QStringLiteral("Scaling Factor"), 840, 2880);
    auto* box = ui::Named(new QWidget(client), "Picture2");
    ui::Place(box, 1080, 3120, 855, 1095);
    // Qt's bar grows downwards: its value is minus the program's (1000 at the top).
    factorBar_ = ui::Named(new QScrollBar(Qt::Vertical, box), "VScroll1");
    // With the bar at its top its value is -kScrollTop, which ScrollValue turns back into
    // kScrollTop.
    factorBar_->setRange(-kScrollTop, -kScrollBottom);
    factorBar_->setSingleStep(kScrollSmallStep);
    factorBar_->setPageStep(kScrollLargeStep);
    factorBar_->setValue(-kScrollTop);
    ui::Place(factorBar_, 480, 0, 255, 975);
    txtFactor = ui::Named(new QLineEdit(box), "txtFactor");
    txtFactor->setAlignment(Qt::AlignCenter);
    ui::Place(txtFactor, 0, 360, 495, 285);
    // The filter catches Return, Enter and focus loss on the field to rewrite its text in normal
    // form.
    txtFactor->installEventFilter(this);
    ui::NewLabel(box, "Label3", QStringLiteral(" 1.0"), 0, 0);
    ui::NewLabel(box, "Label4", QStringLiteral("-1.0"), 0, 720);
    // A bar change rewrites the field's text, then recomputes and redraws the result.
    connect(factorBar_, &QScrollBar::valueChanged, this, &SubtractionWindow::OnScrollChanged);
    // Only the user's edits: the program's own texts are normal forms of the bar's value.
    connect(txtFactor, &QLineEdit::textEdited, this, &SubtractionWindow::OnFactorEdited);
}

void SubtractionWindow::CreateMenus() {
    QMenu* mnuFile = ui::Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuSaveResult = ui::NamedAction(mnuFile, QStringLiteral("&Save Result"), "mnuSaveResult",
                                    QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("&Exit to Overlay "), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));
    QMenu* mnuEdit = ui::Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    QAction* create = ui::NamedAction(mnuEdit, CreateReportCaption(), "mnuCreateWordPad",
                                      QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction* editExisting = ui::NamedAction(mnuEdit, EditReportCaption(), "mnuEditExisting",
                                            QKeySequence(Qt::CTRL | Qt::Key_E));
    QMenu* mnuCopy = ui::Named(mnuEdit->addMenu(QStringLiteral("&Copy to Clipboard")), "mnuCopy");
    const std::array<QAction*, 3> copies = {
        ui::NamedAction(mnuCopy, QStringLiteral("Copy Curve &1"), "mnuCopy1"),
        ui::NamedAction(mnuCopy, QStringLiteral("Copy Curve &2"), "mnuCopy2"),
        ui::NamedAction(mnuCopy, QStringLiteral("Copy Curve &Result"), "mnuCopyResult")};
    QAction* help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));

    reports_ = std::make_unique<ReportCommands>(ctx_.reports, ctx_.dialogs, this,
                                                CreateReportFailure(true));
    // The report holds the result panel, the graph this window is for.
    connect(create, &QAction::triggered, this, [this] {
        // The report's picture is panel 3, sized by the panel for the report, with the comment
        // line as its text.
        reports_->Create(panels_[3]->LayoutSizedImage(), ctx_.data.store.CurveComments);
    });
    connect(editExisting, &QAction::triggered, this, [this] { reports_->EditExisting(); });
    // copies[i] copies panel i + 1: 0 is curve 1, 1 is curve 2, 2 is the result.
    for (int i = 0; i < 3; ++i)
        connect(copies[i], &QAction::triggered, this,
                [this, i] { ReportCommands::Copy(*panels_[i + 1]); });
    connect(help, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Subtraction); });

    connect(mnuSaveResult, &QAction::triggered, this, &SubtractionWindow::OnSaveResult);
    // Exit only hides the window, so its panels and tools stay for the next Open.
    connect(mnuExit, &QAction::triggered, this, &QWidget::hide);
    ui::KeepMenuShortcuts(this);
}

// ---- Showing and activation

void SubtractionWindow::Open() {
    // Cleared so the activation that follows the modal show does not run Activation a second time.
    activateOnReturn_ = false;
    // Readouts, markers and shift labels left from the last use are emptied.
    ClearReadouts();
    Activation();
    ui::ShowModal(this);
}

void SubtractionWindow::ClearReadouts() {
    for (int i = 1; i <= 3; ++i) {
        lblXpos[i]->clear();
        lblYpos[i]->clear();
        markers_[i]->hide();
        lblShift[i]->clear();
        lblShift[i]->hide();
    }
}

void SubtractionWindow::Activation() {
    const SubtractionTable& t = ctx_.data.subtraction;
    // Panel captions come from the table's slots; the result panel's is fixed.
    lblCurve[1]->setText(QString::fromStdString(t.slot1.name));
    lblCurve[2]->setText(QString::fromStdString(t.slot2.name));
    lblCurve[3]->setText(QStringLiteral("Result"));
    {
        // The result is drawn once below, with both panels.
        const QSignalBlocker quiet(factorBar_);
        SetScrollValue(kScrollTop);
    }
    // The field follows the bar by hand, since the blocked bar sent no change.
    ShowFactorInNormalForm();
    ChooseTool(Tool::Cursor);
    // Inputs are drawn before the result, which is computed from the factor just set.
    DrawSubtractionInputs();
    DrawSubtractionResult();
}

bool SubtractionWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // The window now active tells where the user went: a dialog of this window (message
        // box, file dialog) or another window of the program.
        const QWidget* now = QApplication::activeWindow();
        // True only when another window of the program is active, neither this one nor a dialog it
        // owns. With no active window (the user left the program) it is false, so coming back does
        // not reset anything.
        activateOnReturn_ = now && now != this && now->parentWidget() != this;
    } else if (e->type() == QEvent::WindowActivate && activateOnReturn_) {
        activateOnReturn_ = false;
        // A return from another window rereads the subtraction table and resets factor and tool.
        Activation();
    }
    return QMainWindow::event(e);
}

// ---- Drawing

template <typename Y>
bool SubtractionWindow::DrawPanel(int i, const std::vector<float>& x, const std::vector<Y>& y) {
    // Draws panel i from x and y; only x must be float. Returns false only when SetScale rejects
    // the edges; a slot without a panel still returns true.
    ui::PictureBox& pic = *panels_[i];
    pic.Cls();
    const std::optional<SubtractionPanel> panel = PanelOf(x, y);
    if (!panel) {
        // A slot without points (not a force curve): an empty panel without a range.
        for (QLabel* l : {lblMinY[i], lblMaxY[i], lblMinX[i], lblMaxX[i]}) l->clear();
        return true;
    }
    const PlotEdges& e = panel->edges;
    pic.Cls();
    if (!pic.SetScale(e.left, e.top, e.right, e.bottom)) return false;

    // The solid reference line lies at the zero deflection level the graph drew last.
    const double zero = ctx_.windows.GraphPlot().ZeroDeflectionLevel;
    // Reference lines are drawn inverted and the curve copied; the panel is left inverted, as
    // CreatePanel set it.
    pic.SetDrawMode(ui::PictureBox::DrawMode::Invert);
    // A dashed line at y = 0 is added only when the panel asks for the setpoint line.
    if (panel->setpointLine) {
        pic.SetDrawStyle(ui::PictureBox::LineStyle::Dash);
        pic.Line(e.left, 0, e.right, 0);
        pic.SetDrawStyle(ui::PictureBox::LineStyle::Solid);
    }
    pic.Line(e.left, zero, e.right, zero);
    pic.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    // Only points present in both vectors are joined: 5 x and 4 y give 3 segments.
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t k = 1; k < n; ++k)
        pic.Line(x[k - 1], static_cast<double>(y[k - 1]), x[k], static_cast<double>(y[k]));
    pic.SetDrawMode(ui::PictureBox::DrawMode::Invert);

    lblMinY[i]->setText(QString::fromStdString(panel->minYText));
    lblMaxY[i]->setText(QString::fromStdString(panel->maxYText));
    lblMinX[i]->setText(QString::fromStdString(panel->minXText));
    lblMaxX[i]->setText(QString::fromStdString(panel->maxXText));
    return true;
}

void SubtractionWindow::DrawSubtractionInputs() {
    const SubtractionTable& t = ctx_.data.subtraction;
    // The && stops at the first failure, so when panel 1 cannot be scaled panel 2 is not redrawn;
    // either way one message is shown.
    const bool drawn = DrawPanel(1, t.slot1.x, t.slot1.y) && DrawPanel(2, t.slot2.x, t.slot2.y);
    if (!drawn) ctx_.dialogs.Message(this, kSubtractionError);
}

void SubtractionWindow::DrawSubtractionResult() {
    // resultScroll_ is set before the result is computed, so saving names the factor the shown
    // result was made with.
    resultScroll_ = ScrollValue();
    result_ = Subtract(ctx_.data.subtraction, ScrollFactor(resultScroll_));
    lblPointsLeftOut->setText(QString::fromStdString(SubtractionNote(result_)));
    // A result that cannot be scaled leaves a cleared panel and a message, while result_ keeps the
    // new values.
    if (!DrawPanel(3, result_.x, result_.y)) {
        panels_[3]->Cls();
        ctx_.dialogs.Message(this, kSubtractionError);
    }
}

// ---- The factor

int SubtractionWindow::ScrollValue() const {
    // Negated: Qt's bar grows downwards, the program's factor value upwards.
    return -factorBar_->value();
}

void SubtractionWindow::SetScrollValue(int v) {
    factorBar_->setValue(-v);
}

void SubtractionWindow::OnScrollChanged() {
    ShowFactorInNormalForm();
    DrawSubtractionResult();
}

void SubtractionWindow::OnFactorEdited(const QString& text) {
    // Text TypedScroll does not accept leaves the bar and result as they were; the field keeps the
    // typed text until Return or focus loss rewrites it.
    const std::optional<int> scroll = TypedScroll(text.toStdString());
    if (!scroll) return;
    {
        // The bar follows the text; its own change would rewrite the text under the user.
        const QSignalBlocker quiet(factorBar_);
        SetScrollValue(*scroll);
    }
    DrawSubtractionResult();
}

void SubtractionWindow::ShowFactorInNormalForm() {
    const QString normal = QString::fromStdString(FactorText(ScrollValue()));
    // Set only when different, so a text already in normal form and its caret stay untouched.
    if (txtFactor->text() != normal) txtFactor->setText(normal);
}

// ---- Swap, tools, tool tips

void SubtractionWindow::OnSwap() {
    SubtractionTable& t = ctx_.data.subtraction;
    // SwapSlots changes the shared table itself, so the swap holds for later redraws and for
    // saving.
    SwapSlots(t);
    lblCurve[1]->setText(QString::fromStdString(t.slot1.name));
    lblCurve[2]->setText(QString::fromStdString(t.slot2.name));
    DrawSubtractionInputs();
    DrawSubtractionResult();
}

void SubtractionWindow::ChooseTool(Tool tool) {
    activeTool_ = tool;
    ui::ClickImage* icon = tool == Tool::Cursor        ? imgCursor
                           : tool == Tool::Coordinates ? imgCoordinate
                                                       : imgShifter;
    for (int i = 1; i <= 3; ++i) {
        // Every panel's host gets its own instance of the chosen tool.
        ui::PointerTool* active = tool == Tool::Cursor        ? cursorTools_[i].get()
                                  : tool == Tool::Coordinates ? coordinateTools_[i].get()
                                                              : shiftTools_[i].get();
        hosts_[i]->Activate(active);
    }
    // The red frame sits over the chosen icon, drawn above it.
    shpIndicator->move(icon->pos());
    shpIndicator->show();
    shpIndicator->raise();
}

// inBar is in the tool bar's coordinates, the same as the icons' geometry.
bool SubtractionWindow::OverIcon(const QPoint& inBar) const {
    for (const QWidget* icon : {imgCursor, imgCoordinate, imgShifter})
        if (icon->geometry().contains(inBar)) return true;
    return false;
}

void SubtractionWindow::Hover(int tool) {
    // 1 to 3 for the cursor, coordinates and shift icons, matching the tips' table.
    hoveredTool_ = tool;
    // Starting only when idle means moving over an icon does not put the tip off.
    if (!toolTipTimer_->isActive()) toolTipTimer_->start();
}

void SubtractionWindow::ShowToolTip() {
    static const char* const kTips[] = {"", "Cursor", "Coordinates", "Horizontal shift control"};
    const ui::ClickImage* icons[] = {nullptr, imgCursor, imgCoordinate, imgShifter};
    // Before any hover hoveredTool_ is outside 1 to 3, and no tip is shown.
    if (hoveredTool_ < 1 || hoveredTool_ > 3) return;
    lblToolTip->setText(QString::fromLatin1(kTips[hoveredTool_]));
    lblToolTip->adjustSize();
    QWidget* client = lblToolTip->parentWidget();
    const QPoint at = icons[hoveredTool_]->mapTo(client, QPoint(0, 0));
    // Kept inside the client's width: with a client 400 wide, a tip 120 wide and an icon at x 300,
    // the tip moves to x 280; it never goes left of 0.
    lblToolTip->move(std::max(0, std::min(at.x(), client->width() - lblToolTip->width())), at.y());
    lblToolTip->show();
    lblToolTip->raise();
}

bool SubtractionWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtFactor && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and Enter are used up here, turning the text into normal form instead of passing
        // the key on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowFactorInNormalForm();
            return true;
        }
    }
    // Leaving the field also rewrites its text in normal form.
    if (watched == txtFactor && e->type() == QEvent::FocusOut) ShowFactorInNormalForm();
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (watched == imgCursor) Hover(1);
        if (watched == imgCoordinate) Hover(2);
        if (watched == imgShifter) Hover(3);
        // A move over an icon reaches the bar too, as the icon leaves it unhandled.
        if (watched == toolBar_ && e->type() == QEvent::MouseMove &&
            !OverIcon(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            // Over the bar away from every icon, the tip is hidden and the timer stopped until the
            // next hover.
            lblToolTip->hide();
            toolTipTimer_->stop();
        }
    }
    // Every event still goes on to its target; the filter only watches.
    return QMainWindow::eventFilter(watched, e);
}

// ---- Save

void SubtractionWindow::OnSaveResult() {
    const SubtractionTable& t = ctx_.data.subtraction;
    // The file names both slots, the factor text of resultScroll_ and the result as last computed.
    const DataList file = SubtractionFile(ctx_.data.CurrentDate(), t.slot1.name, t.slot2.name,
                                          FactorText(resultScroll_), result_);
    const ui::DataListSave save = ui::SaveDataListAs(this, ctx_.dialogs, lastSaveName_, file);
    ui::ReportSaveFailure(this, ctx_.dialogs, save, QStringLiteral("The subtraction result"));
}

}  // namespace kaldex
