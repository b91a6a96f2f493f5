/*
 * Builds and runs the full curve analysis window: a picture of one curve from a handed-over set, a
 * bar of six pointer tools, readout labels, curve and measurement menus, and a capture pop-up.
 * AnalyseSet fills the curve menu and plots curve 0. PlotAnalysisCurve turns a curve into
 * plotted_, and Redraw draws it under given edges, draws any fit over it and tells every tool that
 * its marks are gone. The tools reach the window through its AnalysisView side, updating readouts_
 * and the two baseline overlays, which the labels and the captures then read. Exit empties the
 * curve menu and the set, while readouts, the captured tangent and the captures remain.
 */
#include "analysis/analysiswindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

#include "analysis/analysisdrawing.h"
#include "analysis/captureswindow.h"
#include "analysis/coordinatestool.h"
#include "analysis/cursortool.h"
#include "analysis/horizontalbaselinetool.h"
#include "analysis/tangenttool.h"
#include "analysis/verticalbaselinetool.h"
#include "analysis/zoomtool.h"
#include "core/atomicfile.h"
#include "core/contact_csv.h"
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

// Texts for the save error message and the two delete confirmations.
const QString kSaveError = QStringLiteral("Sorry - Error saving file");
const QString kClearAll = QStringLiteral("Clear existing measurements?");
const QString kClearLast = QStringLiteral("Clear last measurement?");

// Side of each tool icon, in the same units as the other Place positions in this file.
constexpr int kIconSide = 375;

// The tool bar in its order: icon name, top in the tool bar, tool tip.
struct ToolLayout {
    const char* icon;
    int top;
    const char* tip;
};
// Indexed by AnalysisToolKind, so entry i belongs to tools_[i] and toolIcons_[i] and the orders
// must match. Tops step by 360, so the third icon sits at 840.
constexpr std::array<ToolLayout, 6> kToolLayouts = {{
    {"imgCursor", 120, "Cursor"},
    {"imgCoordinate", 480, "Coordinates"},
    {"imgShifter", 840, "Horizontal baseline"},
    {"imgShifterY", 1200, "Vertical baseline"},
    {"imgTangent", 1560, "Tangent Tool"},
    {"imgZoom", 1920, "Zoom Tool"},
}};

// Gives a tool kind's position in tools_, toolIcons_ and kToolLayouts, which requires the enum to
// count from 0 in tool bar order.
std::size_t Index(AnalysisToolKind tool) {
    return static_cast<std::size_t>(tool);
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// A menu caption shows '&' only when doubled.
QString MenuCaption(const QString& text) {
    // "A&B" becomes "A&&B", which the menu shows as "A&B" with no mnemonic.
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// Widgets, menus and the pop-up are built first, because the tool host wraps plot_ and the
// connections below need the icons and actions to exist.
AnalysisWindow::AnalysisWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      reports_(ctx.reports, ctx.dialogs, this, CreateReportFailure(true)),
      captures_(std::make_unique<CapturesWindow>(ctx.data.captures)) {
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Full Curve Analysis"));
    setFont(ui::SansFont(8.25));
    CreateControls();
    CreateMenus();
    CreatePopup();
    ui::KeepMenuShortcuts(this);
    MakeResizable();

    // host_ takes plot_, so it can only be made after CreateControls.
    host_ = new ui::ToolHost(plot_);
    AnalysisView& view = *this;
    // This order must follow AnalysisToolKind, since Index looks tools up by that value.
    tools_ = {std::make_unique<AnalysisCursorTool>(),
              std::make_unique<CoordinatesTool>(view),
              std::make_unique<HorizontalBaselineTool>(view),
              std::make_unique<VerticalBaselineTool>(view),
              std::make_unique<TangentTool>(view),
              std::make_unique<ZoomTool>(view)};
    // The Cursor tool starts active, but its frame stays hidden until ChooseTool or
    // ApplyActivationRule shows it.
    host_->Activate(tools_[Index(AnalysisToolKind::Cursor)].get());

    for (std::size_t i = 0; i < toolIcons_.size(); ++i) {
        const auto tool = static_cast<AnalysisToolKind>(i);
        // Each lambda captures its own kind by value, so a click on icon i chooses tool i.
        connect(toolIcons_[i], &ui::ClickImage::Clicked, this, [this, tool] { ChooseTool(tool); });
    }
    connect(toolTipTimer_, &QTimer::timeout, this, &AnalysisWindow::ShowToolTip);
    // A right press anywhere on the picture opens the capture pop-up at the pointer; other buttons
    // do nothing in this handler.
    connect(plot_, &ui::PictureBox::MouseDown, this, [this](Qt::MouseButtons b, double, double) {
        if (b.testFlag(Qt::RightButton)) mnuCapture->popup(QCursor::pos());
    });
    // Activation from another window of the program (the help window, the measurement list,
    // the browse window) selects the Cursor tool; the window's own message boxes and file
    // dialogs do not count.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        // Focus leaving the application gives null, which is ignored; focusWasHere_ keeps its
        // value and a later return is judged against the last window of the program.
        if (!now) return;
        QWindow* mine = windowHandle();
        // A dialog counts as here when its transient parent is this window, so coming back to the
        // window from one of its own dialogs does not reset the tool.
        const bool here = mine && (now == mine || now->transientParent() == mine);
        // The rule fires only on a move into this window from a window not counted as here, such
        // as the help window. It does not fire when the window already had focus.
        if (mine && now == mine && !focusWasHere_) ApplyActivationRule();
        focusWasHere_ = here;
    });

    connect(mnuExit, &QAction::triggered, this, &AnalysisWindow::OnExit);
    connect(mnuCopy, &QAction::triggered, this, [this] { ReportCommands::Copy(*plot_); });
    connect(mnuCreate, &QAction::triggered, this, &AnalysisWindow::OnCreateDocument);
    connect(mnuEditExisting, &QAction::triggered, this, &AnalysisWindow::OnEditExisting);
    // Entry 0 is wired to index 0, which OnSelectCurve ignores.
    connect(mnuSelectCurve.front(), &QAction::triggered, this, [this] { OnSelectCurve(0); });
    connect(mnuSaveMeasurements, &QAction::triggered, this, &AnalysisWindow::OnSaveMeasurements);
    connect(mnuShowMeasurements, &QAction::triggered, this, &AnalysisWindow::OnShowMeasurements);
    connect(mnuCopyMeasurements, &QAction::triggered, this, &AnalysisWindow::OnCopyMeasurements);
    connect(mnuDeleteAll, &QAction::triggered, this, &AnalysisWindow::OnDeleteAll);
    connect(mnuDeleteLast, &QAction::triggered, this, &AnalysisWindow::OnDeleteLast);
    connect(mnuHelp, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Indentation); });
    connect(mnuFit, &QAction::triggered, this, &AnalysisWindow::OnFit);
    // Each capture reads readouts_ as the tools last set them, and AddCapture takes the optional
    // line as it comes.
    connect(mnuCaptureIndentation, &QAction::triggered, this,
            [this] { AddCapture(IndentationCapture(readouts_.indentation)); });
    connect(mnuCaptureOffset, &QAction::triggered, this,
            [this] { AddCapture(OffsetCapture(readouts_.horizontal, readouts_.vertical)); });
    connect(mnuCaptureCoordinates, &QAction::triggered, this,
            [this] { AddCapture(CoordinatesCapture(readouts_.pointerX, readouts_.pointerY)); });
}

AnalysisWindow::~AnalysisWindow() = default;

// ---- Layout

void AnalysisWindow::CreateControls() {
    // Positions and sizes are given in the units ui::Place takes. The two overlays are children of
    // plot_, so they lie over the picture.
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kGrey);
    setCentralWidget(client);

    lblCurveName = ui::NewLabel(client, QStringLiteral("lblCurveName"), QString(), 1560, 0);
    plot_ = ui::Named(new ui::PictureBox(client), "Picture1");
    ui::Place(plot_, 1560, 240, 6855, 3615);
    plot_->SetBackColor(Qt::white);
    plot_->SetSmoothLines(true);
    plot_->SetForeColor(Qt::black);
    // Invert is the resting mode that DrawAnalysisCurve and DrawFitOverlay return to.
    plot_->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    lnHorizontal = ui::Named(new ui::LineOverlay(plot_), "lnHorizontal");
    lnHorizontal->SetColour(ui::BgrColor(0x00FF0000));
    // Both baselines stay hidden until the first MoveHorizontalBaseline or MoveVerticalBaseline
    // call.
    lnHorizontal->hide();
    lnVertical = ui::Named(new ui::LineOverlay(plot_), "lnVertical");
    lnVertical->SetColour(ui::BgrColor(0x000000FF));
    lnVertical->hide();
    ui::NewLabel(client, QStringLiteral("Label7"),
                 QStringLiteral("Click right mouse button for measurement capture options"), 1560,
                 3960);

    CreateToolBar(client);
    CreateReadouts(client);

    // Kept hidden and disabled; OnCopyMeasurements puts the copied text here as well as on the
    // clipboard.
    txtMeasure = ui::Named(new QPlainTextEdit(client), "txtMeasure");
    txtMeasure->setEnabled(false);
    txtMeasure->hide();
}

void AnalysisWindow::MakeResizable() {
    // The picture takes the extra room; the readouts on its right follow the right edge, the
    // hint below it the bottom edge, the tool bar on its left stays.
    QWidget* client = centralWidget();
    // Read before any Follow call, so the sort below uses the layout Place gave.
    const QRect picture = plot_->geometry();
    auto* resizer = new ui::Resizer(this, client, 10485, 4245);
    // Direct children only. A child neither right of nor below the picture, such as the tool bar
    // or lblCurveName at top 0, gets no Follow and stays put.
    for (QWidget* c : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c == plot_)
            resizer->Follow(c, ui::kStretch);
        else if (c->x() > picture.right())
            resizer->Follow(c, ui::kFollowRight);
        else if (c->y() > picture.bottom())
            resizer->Follow(c, ui::kFollowBottom);
    }
    // When the picture asks for a redraw it just clears while no curve is plotted. Otherwise it
    // redraws under the scale it already has, which keeps any zoom.
    plot_->SetRedraw([this] {
        if (!plotted_) {
            plot_->Cls();
            return;
        }
        Redraw({plot_->ScaleLeft(), plot_->ScaleTop(), plot_->ScaleRight(), plot_->ScaleBottom()});
    });
}

void AnalysisWindow::CreateToolBar(QWidget* client) {
    toolBar_ = ui::Named(new QWidget(client), "Picture3");
    ui::SetBackground(toolBar_, ui::kGrey);
    ui::Place(toolBar_, 0, 120, 1455, 2295);
    toolBar_->setMouseTracking(true);
    // Mouse tracking sends moves without a held button, so eventFilter sees hovering over the bar.
    toolBar_->installEventFilter(this);
    const int side = ui::Px(kIconSide) - 2;
    for (std::size_t i = 0; i < toolIcons_.size(); ++i) {
        const auto tool = static_cast<AnalysisToolKind>(i);
        toolIcons_[i] = ui::Named(new ui::ClickImage(ToolIconPicture(tool, side), true, toolBar_),
                                  kToolLayouts[i].icon);
        ui::Place(toolIcons_[i], 120, kToolLayouts[i].top, kIconSide, kIconSide);
        toolIcons_[i]->setMouseTracking(true);
        // Each icon is filtered as well, so eventFilter can tell which tool is hovered.
        toolIcons_[i]->installEventFilter(this);
    }
    shpIndicator = ui::Named(new QLabel(toolBar_), "shpIndicator");
    shpIndicator->setStyleSheet(QStringLiteral("border: 2px solid red; background: transparent;"));
    // The frame ignores the mouse, so a click on the framed icon still reaches that icon.
    shpIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::Place(shpIndicator, 120, 120, kIconSide, kIconSide);
    shpIndicator->hide();
    lblToolTip = ui::Named(new QLabel(toolBar_), "lblToolTip");
    lblToolTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The tip lies over its icon: a click there still chooses the tool.
    lblToolTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblToolTip->setAutoFillBackground(true);
    QPalette yellow = lblToolTip->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    lblToolTip->setPalette(yellow);
    lblToolTip->hide();
    toolTipTimer_ = ui::Named(new QTimer(this), "Timer1");
    // The timer repeats every second until HideToolTip stops it, and each tick shows the tip of
    // the icon hovered at that moment.
    toolTipTimer_->setInterval(1000);
}

void AnalysisWindow::CreateReadouts(QWidget* client) {
    // Each row places a caption label and a bordered readout in the shared column at 8880, and
    // stores the readout through its pointer into the matching member.
    const struct {
        const char* label;
        const char* caption;
        int labelLeft, labelTop;
        QLabel** readout;
        const char* name;
        int top;
    } readouts[] = {
        {"Label1", "Tip Deflection (nm)", 8640, 0, &lblYpos, "lblYpos", 240},
        {"Label6", "Piezo Position (nm)", 8640, 720, &lblXpos, "lblXpos", 960},
        {"Label3", "Horizontal Offset (nm)", 8520, 1440, &lblHorizontal, "lblHorizontal", 1680},
        {"Label4", "Vertical Offset (nm)", 8640, 2160, &lblVertical, "lblVertical", 2400},
        {"Label5", "Tangent slope (nm/nm)", 8520, 2880, &lblTangent, "lblTangent", 3120},
        {"Label2", "Indentation (nm)", 8760, 3600, &lblIndentation, "lblIndentation", 3840},
    };
    for (const auto& r : readouts) {
        ui::NewLabel(client, QString::fromLatin1(r.label), QString::fromLatin1(r.caption),
                     r.labelLeft, r.labelTop);
        QLabel* readout =
            ui::NewBorderedLabel(client, QString::fromLatin1(r.name), 8880, r.top, 855, 255);
        ui::SetBackground(readout, 0x00FFFFFF);
        readout->setAlignment(Qt::AlignCenter);
        *r.readout = readout;
    }
}

void AnalysisWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* mnuFile = ui::Named(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("&Exit to Overlay"), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnuEdit = ui::Named(bar->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCopy = ui::NamedAction(mnuEdit, QStringLiteral("&Copy Force Curve Image to Clipboard"),
                              "mnuCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuCreate = ui::NamedAction(mnuEdit, CreateReportCaption(), "mnuCreate",
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuEditExisting = ui::NamedAction(mnuEdit, EditReportCaption(), "mnuEditExisting",
                                      QKeySequence(Qt::CTRL | Qt::Key_E));

    mnuForceCurves = ui::Named(bar->addMenu(QStringLiteral("&Force Curves")), "mnuForceCurves");
    // Entry 0 is a caption only. AddCurveEntry appends the curve entries after it, and
    // RemoveCurveEntries keeps it.
    mnuSelectCurve.push_back(ui::NamedAction(
        mnuForceCurves, QStringLiteral("Select curve to analyse"), "mnuSelectCurve0"));

    QMenu* mnuMeasurements =
        ui::Named(bar->addMenu(QStringLiteral("&Measurements")), "mnuMeasurements");
    mnuSaveMeasurements =
        ui::NamedAction(mnuMeasurements, QStringLiteral("Save Measurements to &File"),
                        "mnuSaveMeasurements", QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuShowMeasurements =
        ui::NamedAction(mnuMeasurements, QStringLiteral("&Show Measurements"),
                        "mnuShowMeasurements", QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuCopyMeasurements =
        ui::NamedAction(mnuMeasurements, QStringLiteral("Copy &Measurements to Clipboard"),
                        "mnuCopyMeasurements", QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuDeleteAll = ui::NamedAction(mnuMeasurements, QStringLiteral("&Delete All Measurements"),
                                   "mnuDeleteAll", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuDeleteLast = ui::NamedAction(mnuMeasurements, QStringLiteral("Delete &Last Measurement"),
                                    "mnuDeleteLast", QKeySequence(Qt::CTRL | Qt::Key_L));

    // Fit and Help are actions on the bar itself, with no drop-down.
    mnuFit = ui::Named(bar->addAction(QStringLiteral("F&it")), "mnuFit");
    mnuHelp = ui::Named(bar->addAction(QStringLiteral("&Help")), "mnuHelp");
}

void AnalysisWindow::CreatePopup() {
    // The pop-up has no place on the menu bar; the picture's right-press handler opens it.
    mnuCapture = ui::Named(new QMenu(QStringLiteral("Capture"), this), "mnuCapture");
    mnuCaptureIndentation = ui::NamedAction(mnuCapture, QStringLiteral("&Capture Indentation"),
                                            "mnuCaptureIndentation");
    mnuCaptureOffset =
        ui::NamedAction(mnuCapture, QStringLiteral("&Capture Offset Values"), "mnuCaptureOffset");
    mnuCaptureCoordinates = ui::NamedAction(
        mnuCapture, QStringLiteral("&Capture Curve Coordinates"), "mnuCaptureCoordinates");
}

// ---- Plotting

void AnalysisWindow::AnalyseSet(const CurveSet& set) {
    // Old entries go first, so entry k names set_.curves[k-1].
    RemoveCurveEntries();
    set_ = set;
    for (const LoadedCurve& curve : set_.curves) AddCurveEntry(Text(curve.name));
    if (set_.Count() > 0) {
        // The wait cursor lasts only for plotting the first curve.
        ui::WaitCursor wait;
        PlotAnalysisCurve(0);
    } else {
        ClearCurve();
    }
    ui::ShowModal(this);
    ApplyActivationRule();
}

bool AnalysisWindow::PlotAnalysisCurve(int c) {
    // An index outside the set, such as -1, is handled like a curve that cannot be drawn.
    const bool inSet = c >= 0 && c < set_.Count();
    AnalysisPlot plot;
    if (!inSet ||
        PlanAnalysisCurve(set_.curves[static_cast<std::size_t>(c)], plot) != PlotStatus::Ok) {
        // Nothing drawable: the picture shows no curve rather than the one before.
        ClearCurve();
        // A curve from the set that cannot be drawn is still named, by its path, because there is
        // no plot to take a name from.
        if (inSet) ShowCurveName(set_.curves[static_cast<std::size_t>(c)].path);
        return false;
    }
    plotted_ = std::move(plot);
    shownCurve_ = c;
    // The fit is dropped even when c is the curve already shown, while tangent_ is kept.
    fit_.reset();
    // A newly plotted curve is drawn at its own extents, which undoes any zoom.
    Redraw(plotted_->extents);
    ShowCurveName(plotted_->name);
    return true;
}

void AnalysisWindow::Redraw(const PlotEdges& edges) {
    // If the picture rejects the scale, plotted_ is dropped, so later redraws, zooms and fits see
    // no curve.
    if (plotted_ && !DrawAnalysisCurve(*plot_, *plotted_, edges)) plotted_.reset();
    if (plotted_ && fit_) DrawFitOverlay(*plot_, *plotted_, fitSettings_.geometry, *fit_);
    // Runs even when nothing was drawn, because DrawAnalysisCurve clears the picture before it can
    // fail.
    for (auto& tool : tools_) tool->PictureRedrawn();
    // The baselines keep their positions but are stretched to the edges of the new scale.
    SpanBaselines();
}

void AnalysisWindow::ClearCurve() {
    plotted_.reset();
    fit_.reset();
    plot_->Cls();
    for (auto& tool : tools_) tool->PictureRedrawn();
    ShowCurveName({});
}

void AnalysisWindow::ShowCurveName(const std::string& name) {
    curveName_ = name;
    lblCurveName->setText(Text(name));
    lblCurveName->adjustSize();
}

void AnalysisWindow::SpanBaselines() {
    // lnHorizontal is the upright line at x and lnVertical the level line at y, so each one's
    // first point holds its position.
    const double x = lnHorizontal->X1();
    const double y = lnVertical->Y1();
    lnHorizontal->SetLine(x, plot_->ScaleTop(), x, plot_->ScaleBottom());
    lnVertical->SetLine(plot_->ScaleLeft(), y, plot_->ScaleRight(), y);
}

// ---- What the tools do

ui::PictureBox& AnalysisWindow::Picture() {
    return *plot_;
}

void AnalysisWindow::ShowReadouts() {
    lblXpos->setText(Text(AnalysisReadout(readouts_.pointerX)));
    lblYpos->setText(Text(AnalysisReadout(readouts_.pointerY)));
    lblHorizontal->setText(Text(AnalysisReadout(readouts_.horizontal)));
    lblVertical->setText(Text(AnalysisReadout(readouts_.vertical)));
    lblTangent->setText(Text(SlopeText(readouts_.slope)));
    lblIndentation->setText(Text(IndentationText(readouts_.indentation)));
}

void AnalysisWindow::ShowPointer(double x, double y) {
    readouts_.pointerX = x;
    readouts_.pointerY = y;
    ShowReadouts();
}

void AnalysisWindow::MoveHorizontalBaseline(double x) {
    lnHorizontal->SetLine(x, plot_->ScaleTop(), x, plot_->ScaleBottom());
    lnHorizontal->show();
    readouts_.horizontal = x;
    // The tangent meets the level of the curve shown now, whichever curve it was drawn on.
    if (tangent_ && plotted_)
        readouts_.indentation = Indentation(*tangent_, plotted_->zeroDeflectionLevel, x);
    ShowReadouts();
}

void AnalysisWindow::MoveVerticalBaseline(double y) {
    lnVertical->SetLine(plot_->ScaleLeft(), y, plot_->ScaleRight(), y);
    lnVertical->show();
    readouts_.vertical = y;
    ShowReadouts();
}

void AnalysisWindow::ShowTangentSlope(std::optional<double> slope) {
    readouts_.slope = slope;
    ShowReadouts();
}

void AnalysisWindow::TangentReleased(double anchorX, double anchorY) {
    // Passes the previous tangent together with the slope last given to ShowTangentSlope.
    tangent_ = CaptureTangent(tangent_, readouts_.slope, anchorX, anchorY);
}

void AnalysisWindow::BoxReleased(double anchorX, double anchorY, double endX, double endY) {
    // A zoom needs a plotted curve, because its extents are the fallback view.
    if (!plotted_) return;
    const std::optional<PlotEdges> box = AnalysisZoomEdges(anchorX, anchorY, endX, endY);
    // When AnalysisZoomEdges gives no box, the view returns to the curve's own extents.
    Redraw(box ? *box : plotted_->extents);
}

// ---- Tools and their tips

AnalysisToolKind AnalysisWindow::ActiveTool() const {
    // Finds the active tool's kind by its position in tools_, or Cursor when none matches.
    for (std::size_t i = 0; i < tools_.size(); ++i)
        if (host_->Active() == tools_[i].get()) return static_cast<AnalysisToolKind>(i);
    return AnalysisToolKind::Cursor;
}

void AnalysisWindow::ChooseTool(AnalysisToolKind tool) {
    // Chosen runs before activation, and also when the tool is already the active one.
    tools_[Index(tool)]->Chosen();
    host_->Activate(tools_[Index(tool)].get());
    shpIndicator->move(toolIcons_[Index(tool)]->pos());
    shpIndicator->show();
    shpIndicator->raise();
}

// Resets to Cursor whatever tool was active, and moves the frame onto the Cursor icon.
void AnalysisWindow::ApplyActivationRule() {
    host_->Activate(tools_[Index(AnalysisToolKind::Cursor)].get());
    // The frame marks the tool in force.
    shpIndicator->move(toolIcons_[Index(AnalysisToolKind::Cursor)]->pos());
    shpIndicator->show();
    shpIndicator->raise();
}

void AnalysisWindow::HoverTool(AnalysisToolKind tool) {
    hovered_ = tool;
    // A running timer is left alone, so moving from icon to icon does not delay the tip; the next
    // tick shows the icon hovered then.
    if (!toolTipTimer_->isActive()) toolTipTimer_->start();
}

void AnalysisWindow::ShowToolTip() {
    const std::size_t i = Index(hovered_);
    // hovered_ indexes both kToolLayouts and toolIcons_, so the tip's text and its position belong
    // to the same icon.
    lblToolTip->setText(QString::fromLatin1(kToolLayouts[i].tip));
    lblToolTip->adjustSize();
    lblToolTip->move(toolIcons_[i]->pos());
    lblToolTip->show();
    lblToolTip->raise();
}

void AnalysisWindow::HideToolTip() {
    lblToolTip->hide();
    // Stopping the repeating timer keeps it from showing the tip again.
    toolTipTimer_->stop();
}

// ---- The curve menu and leaving

void AnalysisWindow::AddCurveEntry(const QString& caption) {
    // index is the entry's position in mnuSelectCurve, one more than its curve's index in set_,
    // because entry 0 comes first.
    const int index = static_cast<int>(mnuSelectCurve.size());
    QAction* entry = mnuForceCurves->addAction(MenuCaption(caption));
    entry->setObjectName(QStringLiteral("mnuSelectCurve%1").arg(index));
    connect(entry, &QAction::triggered, this, [this, index] { OnSelectCurve(index); });
    mnuSelectCurve.push_back(entry);
}

void AnalysisWindow::RemoveCurveEntries() {
    // Deleting a QAction removes it from the menu; the loop stops at entry 0, which stays.
    while (mnuSelectCurve.size() > 1) {
        delete mnuSelectCurve.back();
        mnuSelectCurve.pop_back();
    }
}

void AnalysisWindow::OnSelectCurve(int index) {
    // "Select curve to analyse" names no curve.
    if (index < 1 || index >= static_cast<int>(mnuSelectCurve.size())) return;
    ui::WaitCursor wait;
    // Menu entry 1 plots curve 0, and so on.
    PlotAnalysisCurve(index - 1);
}

void AnalysisWindow::OnExit() {
    // The curve entries and the set are cleared, while readouts_, tangent_ and the captures stay
    // for the next AnalyseSet.
    RemoveCurveEntries();
    set_ = {};
    HideToolTip();
    hide();
}

// ---- Reports and the clipboard

void AnalysisWindow::OnCreateDocument() {
    reports_.Create(plot_->LayoutSizedImage(), ctx_.data.store.CurveComments);
}

void AnalysisWindow::OnEditExisting() {
    reports_.EditExisting();
}

// ---- Captures and the measurement list

void AnalysisWindow::AddCapture(const std::optional<std::string>& line) {
    // The list window is refreshed after every capture.
    ctx_.data.captures.Add(line);
    captures_->ShowLines();
}

void AnalysisWindow::OnSaveMeasurements() {
    // The file carries the current date and curveName_, the name last shown on lblCurveName.
    const DataList file =
        CaptureFile(ctx_.data.CurrentDate(), curveName_, ctx_.data.captures.Lines());
    const ui::DataListSave save = ui::SaveDataListAs(this, ctx_.dialogs, dialogName_, file);
    // On failure the message gives the path tried and the status's reason.
    if (save.Failed())
        ctx_.dialogs.Message(this, kSaveError,
                             save.path + QStringLiteral(": ") + Text(save.status.reason));
}

void AnalysisWindow::OnShowMeasurements() {
    captures_->ShowLines();
    ui::ShowModal(captures_.get(), [this] { ApplyActivationRule(); });
}

void AnalysisWindow::OnCopyMeasurements() {
    ui::WaitCursor wait;
    const QString text = Text(ctx_.data.captures.CopyText());
    // The same text goes to the hidden txtMeasure and to the clipboard.
    txtMeasure->setPlainText(text);
    QGuiApplication::clipboard()->setText(text);
}

void AnalysisWindow::OnDeleteAll() {
    // Answering no leaves the captures as they are.
    if (!ctx_.dialogs.YesNo(this, kClearAll)) return;
    ctx_.data.captures.DeleteAll();
    captures_->ShowLines();
}

void AnalysisWindow::OnDeleteLast() {
    if (!ctx_.dialogs.YesNo(this, kClearLast)) return;
    ctx_.data.captures.DeleteLast();
    captures_->ShowLines();
}

// ---- Events

bool AnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter counts as hovering like a move, so an icon's tip timer starts as soon as the pointer
    // enters it.
    const bool over = event->type() == QEvent::MouseMove || event->type() == QEvent::Enter;
    if (watched == toolBar_) {
        // An icon's moves reach the tool bar too; only the bare tool bar hides the tip.
        const bool bare =
            event->type() != QEvent::MouseMove ||
            !toolBar_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Leaving the bar hides the tip whatever lies under the pointer.
        if ((over && bare) || event->type() == QEvent::Leave) HideToolTip();
    } else if (over) {
        for (std::size_t i = 0; i < toolIcons_.size(); ++i)
            if (watched == toolIcons_[i]) HoverTool(static_cast<AnalysisToolKind>(i));
    }
    // Events are never consumed here; they go on to the watched widget.
    return QMainWindow::eventFilter(watched, event);
}

// Only spontaneous closes, such as one from the title bar, are refused; a close() call made in
// code goes through.
void AnalysisWindow::closeEvent(QCloseEvent* event) {
    // Left through "Exit to Overlay" only, so the curve menu is always emptied.
    if (event->spontaneous())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

// ---- Contact-mechanics fit

void AnalysisWindow::OnFit() {
    // A fit needs a drawn curve whose index still lies within set_.
    if (!plotted_ || shownCurve_ < 0 || shownCurve_ >= set_.Count()) return;
    // The shown curve's spring constant seeds the settings dialog, and the fit runs only when the
    // callback receives settings.
    const double k =
        set_.curves[static_cast<std::size_t>(shownCurve_)].curve.calibration.springConstant.value;
    ctx_.windows.AskFitSettings(k, [this](const FitSettings& s) { FitShownCurve(s); });
}

bool AnalysisWindow::FitShownCurve(const FitSettings& settings) {
    if (!plotted_ || shownCurve_ < 0 || shownCurve_ >= set_.Count()) return false;
    const LoadedCurve& shown = set_.curves[static_cast<std::size_t>(shownCurve_)];
    // The settings are kept so that later redraws draw the overlay with the same geometry.
    fitSettings_ = settings;
    fit_ = FitCurve(shown.curve, settings);
    // Redraws at the curve's extents, which undoes any zoom, with fit_ drawn over the curve.
    Redraw(plotted_->extents);
    // The capture line is added before the details window is shown.
    AddCapture(FitCaptureLine(settings, *fit_));
    ctx_.windows.ShowFitDetails(this, shown.path, shown.curve, settings, *fit_);
    return true;
}

}  // namespace kaldex
