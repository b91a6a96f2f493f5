/*
 * The Composite Graph window: it draws a set of force curves over one another, or one file's full
 * curve, and lets the user measure them with pointer tools, keep a measurement log, average,
 * stack, zoom, print and report. All of its parts share state_: the tools built in CreateTools
 * read and change its mode, flags and plot scales, and ApplyMode turns state_.mode into menu
 * checks, readout captions and the tool that handles the next press. Each popup item runs its
 * handler and then ApplyMode. A set is shown by PrepareCompositeGraph followed by PlotOverlay or
 * PlotFullCurve, and it is left through OnExit, which resets the mode, the readouts and the log.
 */
#include "graph/compositegraph.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>

#include "core/average.h"
#include "core/measure.h"
#include "core/numtext.h"
#include "core/plotting.h"
#include "graph/graphdrawing.h"
#include "graph/graphprintout.h"
#include "graph/measurementoptionsdialog.h"
#include "graph/readoutspanel.h"
#include "graph/tools/baselinetool.h"
#include "graph/tools/cursortool.h"
#include "graph/tools/endpointstool.h"
#include "graph/tools/graphdispatch.h"
#include "graph/tools/integrationmarks.h"
#include "graph/tools/lineboxtool.h"
#include "graph/tools/popuptool.h"
#include "graph/tools/relativeoffsettool.h"
#include "printing/graphsheet.h"
#include "printing/imageprinter.h"
#include "printing/qtprinter.h"
#include "widgets/clickimage.h"
#include "widgets/controls.h"
#include "widgets/elidedlabel.h"
#include "widgets/fitlabel.h"
#include "widgets/legendline.h"
#include "widgets/menushortcuts.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/toolhost.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Check marks of these items show the graph's mode; ApplyMode sets them.
QAction* NewCheckItem(QMenu* menu, QActionGroup* group, const QString& caption, const char* name) {
    // The group's exclusion policy decides whether checking this item unchecks the group's other
    // items; CreatePopups sets that policy for each group.
    QAction* action = ui::NamedAction(menu, caption, name);
    action->setCheckable(true);
    group->addAction(action);
    return action;
}

// The integration marker: a small arrow whose tip is the bottom centre.
QImage MarkerImage() {
    // The logical size. The image holds size times ratio pixels, so a ratio of 2 gives twice the
    // pixels each way, and setDevicePixelRatio makes it paint at the logical size.
    const QSize size(ui::Px(375), ui::Px(255));
    // Drawn at the screen's density, so the arrow stays sharp at any scale factor.
    const double ratio = qApp->devicePixelRatio();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    const double w = size.width(), h = size.height();
    // The arrow's wide edge runs along the top from 20% to 80% of the width, and its tip is the
    // bottom centre. For w = 100 and h = 68 the corners are (20,0), (80,0) and (50,68).
    p.drawPolygon(QPolygonF({QPointF(w * 0.2, 0), QPointF(w * 0.8, 0), QPointF(w * 0.5, h)}));
    return image;
}

// Why the curves have no average, and each one's range of piezo positions, one line a curve
// ("a.001: 10.00 to 40.00 nm"), as many as a message box holds.
QString NoAverageText(AverageStatus status) {
    // Any status other than NoSharedRange gets the second text; OnAverage returns before calling
    // this on NoCurves.
    return status == AverageStatus::NoSharedRange
               ? QStringLiteral(
                     "The curves share no range of piezo positions, so they have no average.")
               : QStringLiteral(
                     "No piezo position of the first curve lies in the range the "
                     "curves share, so they have no average.");
}
QString RangeLines(const std::vector<std::string>& names,
                   const std::vector<PositionRange>& ranges) {
    // Only as many lines as the shorter vector has. Past ten curves a last line counts the rest:
    // 13 curves give ten range lines and "and 3 more curves".
    constexpr std::size_t kMostLines = 10;
    const std::size_t count = std::min(names.size(), ranges.size());
    QStringList lines;
    for (std::size_t i = 0; i < count && i < kMostLines; ++i)
        lines << QString::fromStdString(names[i] + ": " + FormatPicture(ranges[i].low, "0.00") +
                                        " to " + FormatPicture(ranges[i].high, "0.00") + " nm");
    if (count > kMostLines) lines << QStringLiteral("and %1 more curves").arg(count - kMostLines);
    return lines.join(QLatin1Char('\n'));
}

// A menu caption shows '&' only when doubled.
QString MenuCaption(const QString& text) {
    // For example "A&B" becomes "A&&B", so the menu shows "A&B" and does not treat B as a
    // mnemonic.
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// CustomizeWindowHint with only the title and maximize hints leaves the title bar without a close
// button; closeEvent refuses the rest.
CompositeGraph::CompositeGraph(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMaximizeButtonHint),
      ctx_(ctx),
      reports_(ctx.reports, ctx.dialogs, this, CreateReportFailure(false)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Composite Graph"));
    setFont(ui::SansFont(8.25));
    // Order matters here: MakeResizable reads the geometry of controls that CreateControls placed,
    // and the event filters below reach only the widgets that exist at that point.
    CreateControls();
    CreateMenus();
    ui::KeepMenuShortcuts(this);
    CreatePopups();
    MakeResizable();

    // The window previews every key and sees double-clicks and right-button presses.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Window load: the Cursor tool, the Linear measurement, no full curve shown (the mode's
    // defaults).
    CreateTools();
    ResetIntegrationMarkers();
    measurementOptions_ = new MeasurementOptionsDialog(state_.flags, this);
    ApplyMode();
    // On each redraw the graph is drawn first, then the line or box figure, then the integration
    // marks are laid out against the new picture.
    plot_->SetRedraw([this] {
        RedrawGraph(*plot_, state_, ctx_.data.store);
        lineBoxTool_->RedrawFigure();
        marks_->Relayout();
    });

    connect(imgParameter, &ui::ClickImage::Clicked, this,
            [this] { mnuParameter->popup(QCursor::pos()); });
    connect(readouts_, &ReadoutsPanel::forceUnitsClicked, this, &CompositeGraph::OnForceUnits);
    connect(readouts_, &ReadoutsPanel::distanceUnitsClicked, this,
            &CompositeGraph::OnDistanceUnits);
    connect(readouts_, &ReadoutsPanel::forceConstantClicked, this,
            &CompositeGraph::OnForceConstant);
    // The options link opens the measurement options dialog directly, without passing through this
    // window.
    connect(readouts_, &ReadoutsPanel::optionsClicked, measurementOptions_,
            &MeasurementOptionsDialog::Ask);
    // Each popup item runs its handler and then ApplyMode, so the handlers only change
    // state_.mode.
    ConnectModeItem(mnuCursor, &CompositeGraph::OnCursor);
    ConnectModeItem(mnuLine, &CompositeGraph::OnLine);
    ConnectModeItem(mnuBox, &CompositeGraph::OnBox);
    ConnectModeItem(mnuZoom, &CompositeGraph::OnZoom);
    ConnectModeItem(mnuLinear, &CompositeGraph::OnLinear);
    ConnectModeItem(mnuIntegrate, &CompositeGraph::OnIntegrate);
    ConnectModeItem(mnuOffset, &CompositeGraph::OnRelativeOffset);
    ConnectModeItem(mnuEndPts, &CompositeGraph::OnEndPoints);
    ConnectModeItem(mnuBaseline, &CompositeGraph::OnBaselineAdjust);
    readouts_->ShowHintsOn(lblHelp);
    ui::SetStatusHint(lstGraphFiles, lblHelp, QStringLiteral("Click file to highlight"));
    ui::SetStatusHint(lblComments, lblHelp, QStringLiteral("Double-click to edit comments"));
    connect(mnuExit, &QAction::triggered, this, &CompositeGraph::OnExit);
    connect(mnuComments, &QAction::triggered, this, &CompositeGraph::OnComments);
    // KeyPreview is emitted by eventFilter once per key press; OnKey acts only on F2 and F3.
    connect(this, &CompositeGraph::KeyPreview, this, &CompositeGraph::OnKey);
    connect(mnuLogMeasurements, &QAction::triggered, this, &CompositeGraph::LogMeasurement);
    connect(mnuShowMeasurements, &QAction::triggered, this, &CompositeGraph::ShowMeasurements);
    connect(mnuDisplayOffset, &QAction::triggered, this, &CompositeGraph::OnDisplayOffset);
    connect(mnuCurveSubtract, &QAction::triggered, this, &CompositeGraph::OnCurveSubtract);
    connect(lstGraphFiles, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnHighlight(lstGraphFiles->row(item)); });
    connect(mnuAverage, &QAction::triggered, this, &CompositeGraph::OnAverage);
    connect(mnuStatistics, &QAction::triggered, this, [this] { ctx_.windows.ShowStatistics(); });
    connect(mnuPrint, &QAction::triggered, this, &CompositeGraph::OnPrint);
    connect(mnuCreateWordpad, &QAction::triggered, this, &CompositeGraph::OnCreateReport);
    connect(mnuEditExisting, &QAction::triggered, this, [this] { reports_.EditExisting(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { ReportCommands::Copy(*plot_); });
    connect(mnuHelp, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Overlay); });
    // Any comment announcement, including the date that PlotFullCurve sends, replaces the comments
    // label.
    connect(&ctx_.notifier, &Notifier::commentChanged, lblComments, &QLabel::setText);
}

CompositeGraph::~CompositeGraph() = default;

// ui::Place and ui::Px take the same units, so the numbers below can be compared with those in
// MakeResizable.
void CompositeGraph::CreateControls() {
    client_ = new QWidget(this);
    ui::SetBackground(client_, ui::kGrey);
    setCentralWidget(client_);

    plot_ = ui::Named(new ui::PictureBox(client_), "Picture1");
    ui::Place(plot_, 240, 480, 7215, 4455);
    plot_->SetBackColor(Qt::white);
    plot_->SetForeColor(Qt::black);
    plot_->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    lnBaseLine = ui::Named(new ui::LineOverlay(plot_), "lnBaseLine");
    lnBaseLine->SetColour(ui::BgrColor(ui::kMagenta));
    lnBaseLine->hide();
    // One image serves both markers; the overlays stay hidden until an integration places them.
    const QImage marker = MarkerImage();
    markerImages_[0] = ui::Named(new ui::ImageOverlay(plot_, marker), "imgPointer10");
    markerImages_[1] = ui::Named(new ui::ImageOverlay(plot_, marker), "imgPointer11");
    for (auto* m : markerImages_) m->hide();

    ui::NewLabel(client_, "Label9", QStringLiteral("Comments"), 120, 120);
    lblComments = ui::NewBorderedLabel(client_, "lblComments", 1080, 120, 7815, 255);
    ui::NewLabel(client_, "Label1", QStringLiteral("Files :"), 360, 5040);
    // The folder is elided in the middle to the label, whole in its tool tip and copy.
    lblDirectory = ui::Named(new ui::ElidedLabel(client_), "lblDirectory");
    ui::Place(lblDirectory, 960, 5040, 1575, 255);
    lstGraphFiles = ui::Named(new QListWidget(client_), "lstGraphFiles");
    // The list's base takes the client's grey, not the default white.
    QPalette grey = lstGraphFiles->palette();
    grey.setColor(QPalette::Base, ui::BgrColor(ui::kGrey));
    lstGraphFiles->setPalette(grey);
    ui::Place(lstGraphFiles, 240, 5400, 2415, 810);
    ui::ElideRowsInTheMiddle(lstGraphFiles);
    imgParameter = ui::Named(new ui::ClickImage(ui::QuestionPicture(ui::Px(480)), false, client_),
                             "imgParameter");
    ui::Place(imgParameter, 2760, 5640, 480, 480);

    readouts_ = new ReadoutsPanel(client_);
    CreateFrames(client_);

    lblHelp = ui::NewBorderedLabel(client_, "lblHelp", 3480, 6480, 3255, 255);

    // The key hints end where the integration frame above them does, so a scroll bar beside
    // the client does not cover them; all three take the font the longest fits in.
    const struct {
        const char* name;
        const char* text;
        int top;
    } hints[] = {{"Label11", "F2 - Log Measurement", 6120},
                 {"Label12", "F3 - Show Measurement Log", 6360},
                 {"Label13", "Click right mouse button for options", 6600}};
    // The hints run from a left edge of 6960 to 9615, a width of 2655; the font is fitted to the
    // third hint's text.
    const int hintWidth = 9615 - 6960;
    const QFont hintFont =
        ui::FittingFont(font(), QString::fromLatin1(hints[2].text), ui::Px(hintWidth));
    for (const auto& h : hints) {
        QLabel* hint =
            ui::NewLabel(client_, h.name, QString::fromLatin1(h.text), 6960, h.top, hintWidth, 255);
        hint->setFont(hintFont);
    }
}

// Each control is tested against the branches in order, and the first match sets how it follows
// the resize; a control that matches none keeps its place and size, as the "Comments" caption at
// the top left does.
void CompositeGraph::MakeResizable() {
    // The picture takes the window's extra width and two thirds of its extra height, the file
    // list below it the other third (with its caption above it). The readouts beside the
    // picture follow the right edge, the rows below it the bottom edge; those below the
    // readouts (integration, key hints) follow both.
    const QRect picture = plot_->geometry();
    const QRect files = lstGraphFiles->geometry();
    // Converted with Px because the geometries compared below are in pixels. The key hints at 6960
    // lie right of it and follow both edges; the legend frame at 3360 and lblHelp at 3480 follow
    // the bottom only.
    const int rightBlock = ui::Px(6840);
    constexpr double kListShare = 1.0 / 3;
    resizer_ = new ui::Resizer(this, client_, 9990, 6885);
    // The picture's fractions give it all of the extra width and two thirds of the extra height:
    // 300 more pixels of height give it 200, and the list 100, with the list moving down by the
    // picture's 200.
    for (QWidget* c : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = c->geometry();
        if (c == plot_)
            resizer_->Follow(c, {0, 1, 0, 1 - kListShare});
        else if (c == lstGraphFiles)
            resizer_->Follow(c, {0, 0, 1 - kListShare, kListShare});
        else if (g.top() > picture.bottom() && g.bottom() < files.top() && g.left() < files.right())
            resizer_->Follow(c, {0, 0, 1 - kListShare, 0});
        else if (c == lblComments)
            resizer_->Follow(c, ui::kStretchWidth);
        else if (g.top() > picture.bottom())
            resizer_->Follow(c,
                             g.left() >= rightBlock ? ui::kFollowBottomRight : ui::kFollowBottom);
        else if (g.left() > picture.right())
            resizer_->Follow(c, ui::kFollowRight);
    }
}

// The legend's three sample lines: solid of width 1, dashed of width 1, and solid of width 2, each
// beside its caption.
void CompositeGraph::CreateFrames(QWidget* client) {
    auto* legendFrame = ui::Named(new QGroupBox(QStringLiteral("Legend"), client), "Frame1");
    ui::Place(legendFrame, 3360, 5040, 3375, 975);
    auto* zeroLine = ui::Named(new ui::LegendLine(Qt::SolidLine, 1, legendFrame), "Line1");
    auto* setpointLine = ui::Named(new ui::LegendLine(Qt::DashLine, 1, legendFrame), "Line2");
    auto* neutralLine = ui::Named(new ui::LegendLine(Qt::SolidLine, 2, legendFrame), "Line3");
    ui::Place(zeroLine, 120, 270, 600, 120);
    ui::Place(setpointLine, 120, 510, 600, 120);
    ui::Place(neutralLine, 120, 750, 600, 120);
    ui::NewLabel(legendFrame, "Label2", QStringLiteral("Zero Tip Deflection"), 840, 240);
    ui::NewLabel(legendFrame, "Label3", QStringLiteral("Setpoint"), 840, 480);
    ui::NewLabel(legendFrame, "Label4", QStringLiteral("Neutral Piezo Position"), 840, 720);
}

void CompositeGraph::CreateMenus() {
    QMenu* mnuFile = ui::Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExportGroup = ui::NamedAction(mnuFile, QStringLiteral("&Export Group"), "mnuExportGroup",
                                     QKeySequence(Qt::CTRL | Qt::Key_G));
    // Export Group and Add start disabled. Statistics is enabled only while an average is shown
    // (OnAverage), and ApplyMode sets whether Zoom is enabled.
    mnuExportGroup->setEnabled(false);
    mnuPrint = ui::NamedAction(mnuFile, QStringLiteral("&Print"), "mnuPrint",
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("E&xit to Main Menu"), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnuEdit = ui::Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCreateWordpad = ui::NamedAction(mnuEdit, CreateReportCaption(), "mnuCreateWordpad",
                                       QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuEditExisting = ui::NamedAction(mnuEdit, EditReportCaption(), "mnuEditExisting",
                                      QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuCopy = ui::NamedAction(mnuEdit, QStringLiteral("&Copy Graph to Clipboard"), "mnuCopy",
                              QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuComments =
        ui::NamedAction(mnuEdit, QStringLiteral("&Add Comments to Header"), "mnuComments");

    QMenu* mnuCurveMath =
        ui::Named(menuBar()->addMenu(QStringLiteral("&Curve Manipulation")), "mnuCurveMath");
    mnuCurveAdd = ui::NamedAction(mnuCurveMath, QStringLiteral("&Add"), "mnuCurveAdd");
    mnuCurveAdd->setEnabled(false);
    mnuCurveSubtract =
        ui::NamedAction(mnuCurveMath, QStringLiteral("&Subtract"), "mnuCurveSubtract");

    QMenu* mnuDisplay = ui::Named(menuBar()->addMenu(QStringLiteral("&Display")), "mnuDisplay");
    mnuAverage = ui::NamedAction(mnuDisplay, QStringLiteral("&Average"), "mnuAverage",
                                 QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuStatistics = ui::NamedAction(mnuDisplay, QStringLiteral("S&tatistics"), "mnuStatistics",
                                    QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuStatistics->setEnabled(false);
    mnuDisplayOffset = ui::NamedAction(mnuDisplay, QStringLiteral("&Offset"), "mnuDisplayOffset",
                                       QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuZoom = ui::NamedAction(mnuDisplay, QStringLiteral("&Zoom"), "mnuZoom");
    mnuZoom->setEnabled(false);

    QMenu* mnuMeasurements =
        ui::Named(menuBar()->addMenu(QStringLiteral("&Measurements")), "mnuMeasurements");
    mnuLogMeasurements = ui::NamedAction(mnuMeasurements, QStringLiteral("&Log Measurements"),
                                         "mnuLogMeasurements", QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuShowMeasurements =
        ui::NamedAction(mnuMeasurements, QStringLiteral("&Show Measurements"),
                        "mnuShowMeasurements", QKeySequence(Qt::CTRL | Qt::Key_S));

    // Help is an action on the menu bar itself, with no menu under it.
    mnuHelp = menuBar()->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

void CompositeGraph::CreatePopups() {
    mnuMainPopUp = ui::Named(new QMenu(this), "mnuMainPopUp");
    toolItems_ = new QActionGroup(this);
    measureItems_ = new QActionGroup(this);
    // After the graph is left no measurement is checked.
    measureItems_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The tool and adjust groups keep the default exclusive policy, so checking one of their items
    // unchecks the others.
    adjustItems_ = new QActionGroup(this);
    mnuCursor = NewCheckItem(mnuMainPopUp, toolItems_, QStringLiteral("&Cursor"), "mnuCursor");
    mnuLine = NewCheckItem(mnuMainPopUp, toolItems_, QStringLiteral("&Line"), "mnuLine");
    mnuBox = NewCheckItem(mnuMainPopUp, toolItems_, QStringLiteral("&Box"), "mnuBox");
    mnuMainPopUp->addSeparator();
    mnuLinear = NewCheckItem(mnuMainPopUp, measureItems_, QStringLiteral("&Linear"), "mnuLinear");
    mnuOffset =
        NewCheckItem(mnuMainPopUp, measureItems_, QStringLiteral("&Relative_Offset"), "mnuOffset");
    mnuIntegrate =
        NewCheckItem(mnuMainPopUp, measureItems_, QStringLiteral("&Integrate"), "mnuIntegrate");
    mnuMainPopUp->addSeparator();
    mnuEndPts =
        NewCheckItem(mnuMainPopUp, adjustItems_, QStringLiteral("&Endpoint Adjust"), "mnuEndPts");
    mnuBaseline =
        NewCheckItem(mnuMainPopUp, adjustItems_, QStringLiteral("&Baseline Adjust"), "mnuBaseline");

    mnuParameter = ui::Named(new QMenu(this), "mnuParameter");
    // Item 0 is a fixed caption and is never connected. RemoveCurveEntries keeps it, and OnCurve
    // ignores index 0, so curve entries start at index 1.
    mnuCurve.push_back(ui::NamedAction(
        mnuParameter, QStringLiteral("Select file for parameter listing"), "mnuCurve0"));
}

// ---- Preparing for a new set

void CompositeGraph::PrepareCompositeGraph(bool fullCurve) {
    // Resets the window for a new set before it is plotted, and ends with ApplyMode so the menus
    // and readouts match the reset mode.
    GraphMode& m = state_.mode;
    state_.flags.AverageShown = false;
    mnuStatistics->setEnabled(false);
    ctx_.data.store.ForceConstantEntered = false;
    m.offsetDisplay = false;
    // A new set forgets the highlighted curve, so no measurement uses an index beyond it.
    m.highlighted = 0;
    m.curveHighlighted = false;
    // Negative means no curve was picked by a line press; MeasuredEntry then falls back to the
    // highlighted or first curve.
    state_.flags.LineEntry = -1;
    // Nothing is logged yet, so leaving the window does not ask about unsaved measurements.
    ctx_.data.log.MeasurementsSaved = true;

    // Distance units: no constant is entered, so nothing is converted.
    m.forceUnits = false;
    readouts_->ClearForceConstant();
    // No measurement of the last set belongs to this one.
    readouts_->ClearAll();
    // The full curve offers Linear and Relative_Offset only; the relative offset needs a full
    // curve.
    if (fullCurve)
        m.measure = GraphMeasure::Linear;
    else if (m.measure == GraphMeasure::RelativeOffset)
        m.measure = GraphMeasure::None;
    m.lineMeasureCaption = false;
    m.zoomed = false;
    m.zoomOffered = false;
    m.fullCurve = fullCurve;
    m.setShown = true;
    // The picture is about to be drawn anew: nothing of the last set's figures stays.
    lineBoxTool_->ForgetFigure();
    marks_->Hide();
    ApplyMode();
}

// ---- Drawing

void CompositeGraph::ReplotZoom(double x1, double y1, double x2, double y2) {
    // The free function redraws at the new scale. Because the picture is new, the figure is
    // forgotten rather than erased, and the marks are laid out again for the new scale.
    kaldex::ReplotZoom(*plot_, state_, ctx_.data.store, x1, y1, x2, y2);
    lineBoxTool_->ForgetFigure();
    marks_->Relayout();
}

// ---- Plotting with the window's texts

bool CompositeGraph::PlotOverlay() {
    // Read once so that the flag and the caption agree. When drawing fails, nothing else changes:
    // not the title, not the lists, and the window is not shown.
    const bool retractionSet = ctx_.data.set.retraction;
    if (!DrawOverlay(*plot_, ctx_.data.store, retractionSet, state_.plot)) return false;
    state_.flags.RetractionSet = retractionSet;
    setWindowTitle(QString::fromStdString(GraphCaption(false, retractionSet)));
    // The lists are filled before ShowGraph shows the window.
    FillFileLists();
    ShowGraph();
    return true;
}

bool CompositeGraph::PlotFullCurve() {
    if (!DrawFullCurve(*plot_, ctx_.data.store, state_.plot)) return false;
    setWindowTitle(QString::fromStdString(GraphCaption(true, false)));
    const auto& names = ctx_.data.set.names;
    const std::string name = names.empty() ? std::string() : names.front();
    // The two rows are the retract and extend traces of one file; with no names both rows are just
    // the suffixes.
    ShowFiles({name + "-Ret", name + "-Ext"});
    // The full curve's comment is today's date, announced to every comment label.
    const Date today = ctx_.data.CurrentDate();
    // The store keeps the short date text, while the label gets the date in "yy/m/d" form.
    ctx_.data.store.CurveComments = ShortDateText(today);
    emit ctx_.notifier.commentChanged(QString::fromStdString(FormatDate(today, "yy/m/d")));
    ShowGraph();
    return true;
}

void CompositeGraph::FillFileLists() {
    measurementOptions_->Accept();
    // The parameter menu is rebuilt from scratch: one entry per listed name, after the fixed first
    // item.
    RemoveCurveEntries();
    ShowFiles(GraphListNames(ctx_.data));
    for (const std::string& listed : ListedNames(ctx_.data)) AddCurveEntry(listed);
    emit ctx_.notifier.compositeSetShown();
}

void CompositeGraph::ShowFiles(std::vector<std::string> rows) {
    // files_ and the list's rows stay parallel, index for index; SelectedFile, OnHighlight and
    // OnAverage rely on this, so rows change only here or with a matching push and pop.
    files_ = std::move(rows);
    lstGraphFiles->clear();
    for (const std::string& row : files_) lstGraphFiles->addItem(QString::fromStdString(row));
}

std::string CompositeGraph::SelectedFile() const {
    const int row = lstGraphFiles->currentRow();
    // No current row, or a row beyond files_, gives an empty name.
    return row >= 0 && row < static_cast<int>(files_.size()) ? files_[row] : std::string();
}

void CompositeGraph::AddCurveEntry(const std::string& caption) {
    // The entry's position before it is pushed. The first curve gets 1 because item 0 is fixed,
    // and its caption lands at curveEntries_[0], which is why OnCurve subtracts one.
    const int index = static_cast<int>(mnuCurve.size());
    QAction* entry = mnuParameter->addAction(MenuCaption(QString::fromStdString(caption)));
    entry->setObjectName(QStringLiteral("mnuCurve%1").arg(index));
    connect(entry, &QAction::triggered, this, [this, index] { OnCurve(index); });
    mnuCurve.push_back(entry);
    curveEntries_.push_back(caption);
}

void CompositeGraph::RemoveCurveEntries() {
    // Deletes every entry but the fixed item 0.
    while (mnuCurve.size() > 1) {
        delete mnuCurve.back();
        mnuCurve.pop_back();
    }
    curveEntries_.clear();
}

void CompositeGraph::ShowGraph() {
    lblDirectory->setText(QString::fromStdString(ctx_.data.set.folder));
    ui::ShowModal(this);
}

// ---- Commands

void CompositeGraph::OnExit() {
    // Choosing No at the question leaves the window open with everything as it was.
    ProgramData& d = ctx_.data;
    GraphMode& m = state_.mode;
    if (!d.log.MeasurementsSaved &&
        !ctx_.dialogs.YesNo(this, QStringLiteral("You have measurements which have not been saved. "
                                                 "Continue?")))
        return;
    state_.plot.NeutralPiezoPosition = 0;
    // Nothing measured here is a measurement of the next set.
    readouts_->ClearAll();
    m.curveHighlighted = false;
    state_.flags.AverageShown = false;

    ResetIntegrationMarkers();
    m.measure = GraphMeasure::None;
    m.lineMeasureCaption = true;
    // Any other tool goes back to Cursor, its figure erased if shown, as OnCursor does.
    if (m.tool != GraphTool::Cursor) {
        if (lineBoxTool_->FigureShown()) lineBoxTool_->EraseFigure();
        m.tool = GraphTool::Cursor;
        m.zoomOffered = true;
    }
    // Switching back from force units runs OnDistanceUnits, which applies the mode itself; the
    // ApplyMode below also covers the case where no switch was needed.
    SelectUnits(false);
    ApplyMode();

    RemoveCurveEntries();
    hide();
    // Leaving the graph discards the log.
    d.log = MeasurementLog{};
    emit ctx_.notifier.measurementLogChanged();
    emit ctx_.notifier.compositeSetClosed();
}

// Hides the integration marks.
void CompositeGraph::ResetIntegrationMarkers() {
    marks_->Hide();
}

void CompositeGraph::OnKey(int key) {
    if (key == Qt::Key_F2)
        LogMeasurement();
    else if (key == Qt::Key_F3)
        ShowMeasurements();
}

void CompositeGraph::LogMeasurement() {
    const GraphMode& m = state_.mode;
    // LogLine may give nothing, and then nothing is logged.
    const std::optional<std::string> line =
        LogLine(KindOf(m.Integrating(), m.fullCurve), state_.flags.PullOffOption,
                state_.flags.SlopeOption, LogValues(readouts_->Values()));
    if (!line) return;
    MeasurementLog& log = ctx_.data.log;
    // The heading is the current one, or the log's own when none can be made now. The log is
    // marked unsaved so that OnExit will ask.
    log.Add(*line, MeasurementLogHeading().value_or(log.heading));
    log.MeasurementsSaved = false;
    emit ctx_.notifier.measurementLogChanged();
}

void CompositeGraph::ShowMeasurements() {
    // Lines logged keep the heading they were made under; an empty log takes today's.
    const std::optional<std::string> heading = MeasurementLogHeading();
    // A log that already has lines keeps its heading even if the mode changed.
    if (heading && ctx_.data.log.lines.empty()) {
        ctx_.data.log.heading = *heading;
        emit ctx_.notifier.measurementLogChanged();
    }
    ctx_.windows.ShowMeasurementLog();
}

// The same kind and options as LogMeasurement uses, so a logged line and its heading agree.
std::optional<std::string> CompositeGraph::MeasurementLogHeading() const {
    const GraphMode& m = state_.mode;
    return LogHeading(KindOf(m.Integrating(), m.fullCurve), state_.flags.PullOffOption,
                      state_.flags.SlopeOption, ForcesShown());
}

std::vector<std::string> CompositeGraph::MeasurementFileHeading() const {
    const GraphMode& m = state_.mode;
    // Like MeasurementLogHeading, but it also names the file selected in the list.
    return SaveHeading(KindOf(m.Integrating(), m.fullCurve), state_.flags.PullOffOption,
                       state_.flags.SlopeOption, ForcesShown(), SelectedFile());
}

void CompositeGraph::OnHighlight(int entry) {
    GraphMode& m = state_.mode;
    const CurveStore& store = ctx_.data.store;
    // Negative means no row.
    if (entry < 0) return;
    // The previous highlight is drawn plain again before a new one is drawn.
    if (m.curveHighlighted) DrawEntryCurve(*plot_, state_, store, m.highlighted, false);
    // The average curve (the last row while shown) is never highlighted.
    const bool average = state_.flags.AverageShown && entry == static_cast<int>(files_.size()) - 1;
    if (!average) {
        m.highlighted = entry;
        m.curveHighlighted = true;
        DrawEntryCurve(*plot_, state_, store, entry, true);
    } else {
        m.curveHighlighted = false;
    }
    // The marks belonged to the previously highlighted curve.
    if (m.Integrating()) ResetIntegrationMarkers();
    if (m.forceUnits) ShowForceConstant();
}

void CompositeGraph::OnDisplayOffset() {
    const CurveStore& store = ctx_.data.store;
    GraphMode& m = state_.mode;
    // The full curve's two traces are no set to stack: the item does nothing there.
    if (m.fullCurve) return;
    // A toggle: the first call stacks when OffsetDisplayApplies allows it, and the next call, with
    // offsetDisplay set, draws unstacked.
    const bool stack = OffsetDisplayApplies(store.CurveCount, false) && !m.offsetDisplay;
    lineBoxTool_->ForgetFigure();
    if (stack)
        state_.flags.OffsetStep =
            OffsetStep(state_.plot.PlotYMax, state_.plot.ZeroDeflectionLevel, store.CurveCount);
    DrawOffsetOverlay(*plot_, state_, store, stack);
    m.offsetDisplay = stack;
    ResetIntegrationMarkers();
    ApplyMode();
}

void CompositeGraph::OnCurveSubtract() {
    ctx_.windows.ShowCurveListing();
}

void CompositeGraph::OnComments() {
    ctx_.windows.AskComment();
}

void CompositeGraph::OnAverage() {
    ProgramData& d = ctx_.data;
    GraphFlags& g = state_.flags;
    // A second call removes the average: the last row of files_ and of the list is the "Average"
    // row that the code below adds.
    if (g.AverageShown) {
        EraseAverageCurve(*plot_, state_, d.store);
        files_.pop_back();
        delete lstGraphFiles->takeItem(lstGraphFiles->count() - 1);
        g.AverageShown = false;
        mnuStatistics->setEnabled(false);
        return;
    }
    if (state_.mode.fullCurve) return;
    // Files that are not force curves hold no points: they are left out of the mean.
    const std::vector<int> columns = ForceCurveColumns(d.store.CurveTable, d.store.CurveCount);
    // AverageApplies decides from the number of force-curve columns whether averaging is offered
    // at all.
    if (!AverageApplies(static_cast<int>(columns.size()))) return;
    const AverageResult avg = AverageOf(state_.plot, columns);
    if (!avg.curve) {
        // Nothing is drawn: the user hears why, with each curve's range.
        if (avg.status == AverageStatus::NoCurves) return;
        std::vector<std::string> names;
        // A column past the set's names gets an empty name in the message.
        for (int col : columns)
            names.push_back(col < static_cast<int>(d.set.names.size())
                                ? d.set.names[static_cast<std::size_t>(col)]
                                : std::string());
        ctx_.dialogs.Message(this, NoAverageText(avg.status), RangeLines(names, avg.ranges));
        return;
    }
    state_.average = *avg.curve;
    // The average is kept in state_ and stored after the set's CurveCount curves, then drawn and
    // listed as the last row.
    StoreAverage(state_.plot, d.store.CurveCount, state_.average);
    PlotAverageCurve(*plot_, state_, d.store);
    files_.emplace_back("Average");
    lstGraphFiles->addItem(QStringLiteral("Average"));
    g.AverageShown = true;
    mnuStatistics->setEnabled(true);
}

void CompositeGraph::OnPrint() {
    // The sheet is what the graph shows now, whatever happens while the dialog is open.
    AskForPrinter(this, [sheet = MakeGraphSheet(ctx_.data, state_, files_)](QtPrinter& printer) {
        // Shows the wait cursor while the sheet prints.
        ui::WaitCursor wait;
        PrintGraphSheet(sheet, printer);
    });
}

void CompositeGraph::OnCreateReport() {
    // The picture is the printout's drawing, which names the files and labels the ranges.
    const GraphSheet sheet = MakeGraphSheet(ctx_.data, state_, files_);
    reports_.Create(
        PrintoutPicture([&sheet](Printer& printer) { PrintGraphSheet(sheet, printer); }),
        ctx_.data.store.CurveComments);
}

void CompositeGraph::OnCurve(int index) {
    // Index 0 is the fixed caption; an entry past the menu does nothing.
    if (index < 1 || index >= static_cast<int>(mnuCurve.size())) return;
    const auto& headers = ctx_.data.set.headers;
    // Entry k of the menu shows headers[k-1] under curveEntries_[k-1]: index 2 shows headers[1].
    // When headers is shorter, the text is empty.
    const std::size_t entry = static_cast<std::size_t>(index - 1);
    const QString text =
        entry < headers.size() ? QString::fromLatin1(headers[entry].c_str()) : QString();
    ctx_.windows.ShowParameterListing(QString::fromStdString(curveEntries_[entry]), text);
}

// Maps a list row to its file: on the full curve both the "-Ret" and "-Ext" rows give file 0.
int CompositeGraph::FileOfEntry(int entry) const {
    // Both traces of the full curve are one file's.
    return state_.mode.fullCurve ? 0 : entry;
}

// The entry a measurement belongs to, in order of preference: the curve picked by the last line
// press (except while integrating), then the highlighted curve, then the first force-curve column.
// With no press, no highlight and columns {1, 3} it gives 1. While integrating it gives
// m.highlighted even with nothing highlighted, which is 0 after PrepareCompositeGraph.
int CompositeGraph::MeasuredEntry() const {
    const GraphMode& m = state_.mode;
    if (!m.Integrating() && state_.flags.LineEntry >= 0) return state_.flags.LineEntry;
    if (m.Integrating() || m.curveHighlighted) return m.highlighted;
    const std::vector<int> curves =
        ForceCurveColumns(ctx_.data.store.CurveTable, ctx_.data.store.CurveCount);
    return m.fullCurve || curves.empty() ? 0 : curves.front();
}

// Readouts are forces when a constant was entered, or when force units are on and the measured
// file records its own spring constant.
bool CompositeGraph::ForcesShown() const {
    return ctx_.data.store.ForceConstantEntered ||
           (state_.mode.forceUnits &&
            ctx_.data.set.RecordsSpringConstant(FileOfEntry(MeasuredEntry())));
}

// The factor that line readouts are multiplied by, from whether forces are shown and the measured
// file's constant.
double CompositeGraph::LineFactor() const {
    return ReadoutFactor(ForcesShown(), ForceConstantOf(ctx_.data, FileOfEntry(MeasuredEntry())));
}

void CompositeGraph::ShowForceConstant() {
    const ProgramData& d = ctx_.data;
    const int file = FileOfEntry(MeasuredEntry());
    QString source;
    // A file outside the set's names gets no source text, though its constant is still shown.
    if (file >= 0 && file < static_cast<int>(d.set.names.size())) {
        source = QString::fromStdString(d.set.names[static_cast<std::size_t>(file)]) +
                 (d.set.RecordsSpringConstant(file) ? QStringLiteral(": recorded in its file")
                  : d.store.ForceConstantEntered    ? QStringLiteral(": entered")
                                                    : QStringLiteral(": none entered"));
    }
    readouts_->ShowForceConstant(ForceConstantOf(d, file), source);
}

void CompositeGraph::ApplyForceConstant() {
    ShowForceConstant();
    // In distance units the constant waits for the force units (and serves energies): the
    // readouts stay distances, as their captions say.
    if (!state_.mode.forceUnits) ctx_.data.store.ForceConstantEntered = false;
    readouts_->RescaleLineReadouts(LineFactor());
    marks_->RefreshTexts();
}

void CompositeGraph::AskMissingForceConstant(std::function<void()> then) {
    // When every curve records its constant, then runs at once and no dialog opens.
    if (EveryCurveRecordsItsConstant()) {
        then();
        return;
    }
    const ProgramData& d = ctx_.data;
    const std::vector<std::string> without = NamesWithoutSpringConstant(d);
    // Of 4 curves with 1 missing its constant, the dialog names that one; if all 4 are missing,
    // the list is empty and no names are shown.
    const std::size_t curves = ForceCurveColumns(d.store.CurveTable, d.store.CurveCount).size();
    // The dialog names the curves only when the constant does not serve them all.
    ctx_.windows.AskForceConstant(without.size() < curves ? without : std::vector<std::string>{},
                                  std::move(then));
}

bool CompositeGraph::EveryCurveRecordsItsConstant() const {
    const CurveStore& s = ctx_.data.store;
    // A set with no force curves is false here, so the constant is still asked for.
    return !ForceCurveColumns(s.CurveTable, s.CurveCount).empty() &&
           NamesWithoutSpringConstant(ctx_.data).empty();
}

void CompositeGraph::OnForceConstant() {
    // When there is nothing to enter, the user gets a message instead of the dialog.
    if (EveryCurveRecordsItsConstant()) {
        ctx_.dialogs.Message(
            this, QStringLiteral("Each file records its own spring constant, and its curve is "
                                 "measured with it."));
        return;
    }
    AskMissingForceConstant([this] { ApplyForceConstant(); });
}

void CompositeGraph::OnForceUnits() {
    // Units change and the mode is applied before the dialog, so the captions read as forces while
    // it is open.
    state_.mode.forceUnits = true;
    ApplyMode();
    // Asked every time, also when force units are selected already.
    AskMissingForceConstant([this] { ApplyForceConstant(); });
}

void CompositeGraph::OnDistanceUnits() {
    state_.mode.forceUnits = false;
    ApplyMode();
    // Later readouts and log headings are distances until a constant is entered again.
    ctx_.data.store.ForceConstantEntered = false;
    readouts_->RescaleLineReadouts(LineFactor());
}

void CompositeGraph::OnLinePressed(double x, double y) {
    const GraphMode& m = state_.mode;
    const CurveStore& store = ctx_.data.store;
    // The curve a line measures: the highlighted one, file 0 on the full curve, or otherwise the
    // force curve nearest the press, allowing for stacking.
    if (m.curveHighlighted)
        state_.flags.LineEntry = m.highlighted;
    else if (m.fullCurve)
        state_.flags.LineEntry = 0;
    else
        state_.flags.LineEntry =
            NearestCurve(state_.plot, ForceCurveColumns(store.CurveTable, store.CurveCount), x, y,
                         m.offsetDisplay, static_cast<float>(state_.flags.OffsetStep));
    if (m.forceUnits) ShowForceConstant();
}

void CompositeGraph::SelectUnits(bool force) {
    // Nothing happens when the units already match. Otherwise it goes through the unit handlers,
    // so switching to forces asks for a missing constant.
    if (state_.mode.forceUnits == force) return;
    if (force)
        OnForceUnits();
    else
        OnDistanceUnits();
}

// ---- Pointer tools and measurements

void CompositeGraph::CreateTools() {
    const CurveStore& store = ctx_.data.store;
    // The marks come first because the endpoint, baseline and relative-offset tools take them.
    // Each tool keeps references into state_ and the widgets, which live as long as the window.
    marks_ = std::make_unique<IntegrationMarks>(state_, ctx_.data, *plot_, *readouts_,
                                                markerImages_, *lnBaseLine);
    cursorTool_ = std::make_unique<CursorTool>(*readouts_);
    lineBoxTool_ = std::make_unique<LineBoxTool>(
        state_.mode, *plot_, *readouts_, [this](double x, double y) { OnLinePressed(x, y); },
        [this] { return LineFactor(); });
    endpointsTool_ = std::make_unique<EndpointsTool>(state_, *marks_, *readouts_,
                                                     [this] { HighlightFirstEntry(); });
    baselineTool_ = std::make_unique<BaselineTool>(state_.flags, *marks_);
    relativeOffsetTool_ = std::make_unique<RelativeOffsetTool>(state_, store, *marks_, *readouts_);
    popupTool_ = std::make_unique<PopupTool>(mnuMainPopUp);
    marks_->Hide();

    toolHost_ = new ui::ToolHost(plot_);
    GraphTools tools;
    tools.lineBox = lineBoxTool_.get();
    tools.endpoints = endpointsTool_.get();
    tools.baseline = baselineTool_.get();
    tools.relativeOffset = relativeOffsetTool_.get();
    tools.coordinates = cursorTool_.get();
    tools.popup = popupTool_.get();
    // The dispatch holds plain pointers to tools owned by the unique_ptrs above.
    dispatch_ = GraphDispatch(tools);
    // The mode bits are read through the lambda each time it is called, so routing follows later
    // mode changes without being rebuilt.
    toolHost_->RouteBy(dispatch_, [this] { return GraphModeBits(state_.mode); });
}

// Replaces the whole mode and brings the menus and readouts into line with it.
void CompositeGraph::SetMode(const GraphMode& mode) {
    state_.mode = mode;
    ApplyMode();
}

void CompositeGraph::ApplyMode() {
    const GraphMode& m = state_.mode;
    // Any tool other than Line or Box checks Cursor. With no measurement, all three measure items
    // are unchecked, which ExclusiveOptional allows. Any adjust other than Baseline checks
    // Endpoint Adjust.
    const GraphModeView v = ViewOf(m);
    (m.tool == GraphTool::Line  ? mnuLine
     : m.tool == GraphTool::Box ? mnuBox
                                : mnuCursor)
        ->setChecked(true);
    mnuLinear->setChecked(m.measure == GraphMeasure::Linear);
    mnuOffset->setChecked(m.measure == GraphMeasure::RelativeOffset);
    mnuIntegrate->setChecked(m.measure == GraphMeasure::Integrate);
    (m.adjust == IntegrationAdjust::Baseline ? mnuBaseline : mnuEndPts)->setChecked(true);

    mnuCursor->setEnabled(v.cursorEnabled);
    mnuLine->setEnabled(v.lineEnabled);
    mnuBox->setEnabled(v.boxEnabled);
    mnuIntegrate->setEnabled(v.integrateEnabled);
    mnuOffset->setEnabled(v.relativeOffsetEnabled);
    mnuEndPts->setEnabled(v.adjustEnabled);
    mnuBaseline->setEnabled(v.adjustEnabled);
    mnuZoom->setEnabled(v.zoomEnabled);
    mnuZoom->setText(QString::fromStdString(v.zoomCaption));
    mnuDisplayOffset->setText(QString::fromStdString(v.offsetCaption));

    readouts_->ShowModeLabels(QString::fromStdString(v.toolLabel),
                              QString::fromStdString(v.measureLabel),
                              QString::fromStdString(v.adjustLabel));
    readouts_->ShowUnits(m.forceUnits, QString::fromStdString(v.relTipCaption));
    // The pointer shows the tool a press would reach: the dispatch chooses it.
    toolHost_->Activate(PressedTool(dispatch_, GraphModeBits(m)));
}

void CompositeGraph::ConnectModeItem(QAction* item, void (CompositeGraph::*handler)()) {
    // The handler runs first, so ApplyMode sees the mode it left.
    connect(item, &QAction::triggered, this, [this, handler] {
        (this->*handler)();
        ApplyMode();
    });
}

void CompositeGraph::HighlightFirstEntry() {
    // An empty list leaves the highlight as it is.
    if (lstGraphFiles->count() == 0) return;
    lstGraphFiles->setCurrentRow(0);
    // setCurrentRow does not emit itemClicked, so the signal is emitted here to run the same path
    // as a click, OnHighlight(0).
    emit lstGraphFiles->itemClicked(lstGraphFiles->item(0));
}

void CompositeGraph::OnCursor() {
    GraphMode& m = state_.mode;
    // Choosing the current tool again does nothing. Switching erases the old figure; Cursor and
    // Box offer zoom, Line does not.
    if (m.tool == GraphTool::Cursor) return;
    lineBoxTool_->EraseFigure();
    m.tool = GraphTool::Cursor;
    m.zoomOffered = true;
}

void CompositeGraph::OnLine() {
    GraphMode& m = state_.mode;
    if (m.tool == GraphTool::Line) return;
    lineBoxTool_->EraseFigure();
    m.tool = GraphTool::Line;
    m.zoomOffered = false;
}

void CompositeGraph::OnBox() {
    GraphMode& m = state_.mode;
    if (m.tool == GraphTool::Box) return;
    lineBoxTool_->EraseFigure();
    m.tool = GraphTool::Box;
    m.zoomOffered = true;
}

void CompositeGraph::OnZoom() {
    GraphMode& m = state_.mode;
    const LineBoxTool& band = *lineBoxTool_;
    // A toggle: zoomed returns to full scale, and otherwise zooms into the last box drawn.
    if (m.zoomed) {
        const PlotEdges full = FullScale(state_.plot);
        ReplotZoom(full.left, full.top, full.right, full.bottom);
        m.zoomed = false;
    } else {
        // A box without width (to the nearest nm) or height zooms into nothing.
        if (!BoxZooms(band.AnchorX(), band.AnchorY(), band.EndX(), band.EndY())) return;
        lineBoxTool_->EraseFigure();
        const PlotEdges zoom = ZoomScale(band.AnchorX(), band.AnchorY(), band.EndX(), band.EndY());
        ReplotZoom(zoom.left, zoom.top, zoom.right, zoom.bottom);
        m.zoomed = true;
    }
    // Either way the Line tool is chosen; while zoomed Box waits for "&Full".
    m.tool = GraphTool::Line;
}

void CompositeGraph::OnLinear() {
    GraphMode& m = state_.mode;
    if (m.measure == GraphMeasure::Linear) return;
    // Integration marks do not belong to a linear measurement; linear readouts are distances.
    marks_->Hide();
    m.measure = GraphMeasure::Linear;
    m.lineMeasureCaption = true;
    SelectUnits(false);
}

void CompositeGraph::OnIntegrate() {
    GraphMode& m = state_.mode;
    if (m.measure == GraphMeasure::Integrate) return;
    // Force units come first and may open the constant dialog. The ApplyMode inside OnForceUnits
    // still sees the old measure, and ConnectModeItem's ApplyMode corrects it after this returns.
    SelectUnits(true);
    m.measure = GraphMeasure::Integrate;
    // Both markers are cleared, so the next presses place them anew.
    state_.flags.FirstMarkerSet = false;
    state_.flags.SecondMarkerSet = false;
}

void CompositeGraph::OnRelativeOffset() {
    GraphMode& m = state_.mode;
    if (m.measure == GraphMeasure::RelativeOffset) return;
    m.measure = GraphMeasure::RelativeOffset;
}

void CompositeGraph::OnEndPoints() {
    GraphMode& m = state_.mode;
    if (m.adjust == IntegrationAdjust::Endpoints) return;
    m.adjust = IntegrationAdjust::Endpoints;
    // The next press places the first marker again.
    state_.flags.FirstMarkerSet = false;
}

void CompositeGraph::OnBaselineAdjust() {
    GraphMode& m = state_.mode;
    if (m.adjust == IntegrationAdjust::Baseline) return;
    m.adjust = IntegrationAdjust::Baseline;
}

// ---- Events

bool CompositeGraph::eventFilter(QObject* watched, QEvent* event) {
    // Every event is passed on to QMainWindow::eventFilter afterwards, so this filter only watches
    // and never consumes an event.
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Seen once, where the key arrives first; not again as it travels to the parents.
            QWidget* first = QApplication::focusWidget();
            // With no focus widget in this window, the window itself counts as where the key
            // arrives.
            if (!first || first->window() != this) first = this;
            if (watched == first) emit KeyPreview(static_cast<QKeyEvent*>(event)->key());
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == lblComments) OnComments();
            break;
        case QEvent::MouseButtonPress:
            // Only a right press that reaches client_ itself opens the popup.
            if (watched == client_ && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                mnuMainPopUp->popup(QCursor::pos());
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CompositeGraph::closeEvent(QCloseEvent* event) {
    // The graph is left through "Exit to Main Menu" only, so its leaving steps always run.
    if (event->spontaneous())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

}  // namespace kaldex
