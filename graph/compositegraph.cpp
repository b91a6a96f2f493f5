#include "graph/compositegraph.h"

#include <QAction>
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
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/average.h"
#include "core/measure.h"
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
#include "widgets/legendline.h"
#include "widgets/picturebox.h"
#include "widgets/toolhost.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Check marks of these items are set by the handlers only, never by choosing the item.
QAction* NewCheckItem(QMenu* menu, const QString& caption, const char* name, bool checked) {
    QAction* action = ui::NamedAction(menu, caption, name);
    action->setCheckable(true);
    action->setChecked(checked);
    QObject::connect(action, &QAction::triggered, action,
                     [action](bool nowChecked) { action->setChecked(!nowChecked); });
    return action;
}

// The integration marker: a small arrow whose tip is the bottom centre.
QImage MarkerImage() {
    const QSize size(ui::Px(375), ui::Px(255));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    const double w = size.width(), h = size.height();
    p.drawPolygon(QPolygonF({QPointF(w * 0.2, 0), QPointF(w * 0.8, 0), QPointF(w * 0.5, h)}));
    return image;
}

// A menu caption shows '&' only when doubled.
QString MenuCaption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

CompositeGraph::CompositeGraph(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      reports_(ctx.reports, ctx.dialogs, this, CreateReportFailure(false),
               QStringLiteral("Open an existing WordPad document")) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Composite Graph"));
    setFont(ui::SansFont(8.25));
    CreateControls();
    CreateMenus();
    CreatePopups();
    ui::SetFixedClientTwipSize(this, 9990, 6885, menuBar());

    // The window previews every key and sees double-clicks and right-button presses.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Window load: the Cursor tool, the Linear measurement, no full curve shown.
    ctx_.data.graph.IntegrateMode = false;
    ctx_.data.graph.FullCurveShown = false;
    mnuZoom->setText(QStringLiteral("&Zoom"));
    ctx_.data.graph.CursorMode = true;
    ctx_.data.graph.BaselineMode = false;
    CreateTools();
    ResetIntegrationMarkers();
    Form8 = new MeasurementOptionsDialog(ctx_.data, this);

    connect(imgParameter, &ui::ClickImage::Clicked, this,
            [this] { mnuParameter->popup(QCursor::pos()); });
    connect(readouts_, &ReadoutsPanel::forceUnitsChosen, this, &CompositeGraph::OnForceUnits);
    connect(readouts_, &ReadoutsPanel::distanceUnitsChosen, this, &CompositeGraph::OnDistanceUnits);
    connect(readouts_, &ReadoutsPanel::forceConstantClicked, this,
            &CompositeGraph::OnForceConstant);
    connect(readouts_, &ReadoutsPanel::optionsClicked, Form8, &MeasurementOptionsDialog::Ask);
    connect(mnuCursor, &QAction::triggered, this, &CompositeGraph::OnCursor);
    connect(mnuLine, &QAction::triggered, this, &CompositeGraph::OnLine);
    connect(mnuBox, &QAction::triggered, this, &CompositeGraph::OnBox);
    connect(mnuZoom, &QAction::triggered, this, &CompositeGraph::OnZoom);
    connect(mnuLinear, &QAction::triggered, this, &CompositeGraph::OnLinear);
    connect(mnuIntegrate, &QAction::triggered, this, &CompositeGraph::OnIntegrate);
    connect(mnuOffset, &QAction::triggered, this, &CompositeGraph::OnRelativeOffset);
    connect(mnuEndPts, &QAction::triggered, this, &CompositeGraph::OnEndPoints);
    connect(mnuBaseline, &QAction::triggered, this, &CompositeGraph::OnBaselineAdjust);
    readouts_->ShowHintsOn(lblHelp);
    ui::SetStatusHint(lstGraphFiles, lblHelp, QStringLiteral("Click file to highlight"));
    ui::SetStatusHint(lblComments, lblHelp, QStringLiteral("Double-click to edit comments"));
    connect(mnuExit, &QAction::triggered, this, &CompositeGraph::OnExit);
    connect(mnuComments, &QAction::triggered, this, &CompositeGraph::OnComments);
    connect(this, &CompositeGraph::KeyPreview, this, &CompositeGraph::OnKey);
    connect(mnuLogMeasurements, &QAction::triggered, this, &CompositeGraph::LogMeasurement);
    connect(mnuShowMeasurements, &QAction::triggered, this, &CompositeGraph::ShowMeasurements);
    connect(mnuDisplayOffset, &QAction::triggered, this, &CompositeGraph::OnDisplayOffset);
    connect(mnuCurveSubtract, &QAction::triggered, this, &CompositeGraph::OnCurveSubtract);
    connect(lstGraphFiles, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnHighlight(lstGraphFiles->row(item)); });
    connect(lstGraphFiles, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { ctx_.data.log.selectedFile = text.toStdString(); });
    connect(mnuAverage, &QAction::triggered, this, &CompositeGraph::OnAverage);
    connect(mnuStatistics, &QAction::triggered, this, [this] { ctx_.windows.ShowStatistics(); });
    connect(mnuPrint, &QAction::triggered, this, &CompositeGraph::OnPrint);
    connect(mnuCreateWordpad, &QAction::triggered, this, &CompositeGraph::OnCreateReport);
    connect(mnuEditExisting, &QAction::triggered, this, [this] { reports_.EditExisting(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { ReportCommands::Copy(*Picture1); });
    connect(mnuHelp, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Overlay); });
    connect(&ctx_.notifier, &Notifier::commentChanged, lblComments, &QLabel::setText);
}

CompositeGraph::~CompositeGraph() = default;

void CompositeGraph::CreateControls() {
    client_ = new QWidget(this);
    ui::SetBackground(client_, ui::kGrey);
    setCentralWidget(client_);

    Picture1 = ui::Named(new ui::PictureBox(client_), "Picture1");
    ui::Place(Picture1, 240, 480, 7215, 4455);
    Picture1->SetBackColor(Qt::white);
    Picture1->SetForeColor(Qt::black);
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    lnBaseLine = ui::Named(new ui::LineOverlay(Picture1), "lnBaseLine");
    lnBaseLine->SetColour(ui::BgrColor(ui::kMagenta));
    lnBaseLine->hide();
    const QImage marker = MarkerImage();
    imgPointer1[0] = ui::Named(new ui::ImageOverlay(Picture1, marker), "imgPointer10");
    imgPointer1[1] = ui::Named(new ui::ImageOverlay(Picture1, marker), "imgPointer11");
    for (auto* m : imgPointer1) m->hide();

    ui::NewLabel(client_, "Label9", QStringLiteral("Comments"), 120, 120);
    lblComments = ui::NewBorderedLabel(client_, "lblComments", 1080, 120, 7815, 255);
    ui::NewLabel(client_, "Label1", QStringLiteral("Files :"), 360, 5040);
    // The folder is elided in the middle to the label, whole in its tool tip and copy.
    lblDirectory = ui::Named(new ui::ElidedLabel(client_), "lblDirectory");
    ui::Place(lblDirectory, 960, 5040, 1575, 255);
    lstGraphFiles = ui::Named(new QListWidget(client_), "lstGraphFiles");
    QPalette grey = lstGraphFiles->palette();
    grey.setColor(QPalette::Base, ui::BgrColor(ui::kGrey));
    lstGraphFiles->setPalette(grey);
    ui::Place(lstGraphFiles, 240, 5400, 2415, 810);
    imgParameter = ui::Named(new ui::ClickImage(ui::QuestionPicture(ui::Px(480)), false, client_),
                             "imgParameter");
    ui::Place(imgParameter, 2760, 5640, 480, 480);

    readouts_ = new ReadoutsPanel(client_);
    CreateFrames(client_);

    lblHelp = ui::NewBorderedLabel(client_, "lblHelp", 3480, 6480, 3255, 255);

    ui::NewLabel(client_, "Label11", QStringLiteral("F2 - Log Measurement"), 6960, 6120);
    ui::NewLabel(client_, "Label12", QStringLiteral("F3 - Show Measurement Log"), 6960, 6360);
    ui::NewLabel(client_, "Label13", QStringLiteral("Click right mouse button for options"), 6960,
                 6600);
}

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
    mnuExportGroup->setEnabled(false);
    mnuPrint = ui::NamedAction(mnuFile, QStringLiteral("&Print"), "mnuPrint",
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("E&xit to Main Menu"), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnuEdit = ui::Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCreateWordpad = ui::NamedAction(mnuEdit, QStringLiteral("Create  &Wordpad File"),
                                       "mnuCreateWordpad", QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuEditExisting = ui::NamedAction(mnuEdit, QStringLiteral("Edit &Existing Wordpad File"),
                                      "mnuEditExisting", QKeySequence(Qt::CTRL | Qt::Key_E));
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

    mnuHelp = menuBar()->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

void CompositeGraph::CreatePopups() {
    mnuMainPopUp = ui::Named(new QMenu(this), "mnuMainPopUp");
    mnuCursor = NewCheckItem(mnuMainPopUp, QStringLiteral("&Cursor"), "mnuCursor", true);
    mnuLine = NewCheckItem(mnuMainPopUp, QStringLiteral("&Line"), "mnuLine", false);
    mnuBox = NewCheckItem(mnuMainPopUp, QStringLiteral("&Box"), "mnuBox", false);
    mnuMainPopUp->addSeparator();
    mnuLinear = NewCheckItem(mnuMainPopUp, QStringLiteral("&Linear"), "mnuLinear", true);
    mnuOffset = NewCheckItem(mnuMainPopUp, QStringLiteral("&Relative_Offset"), "mnuOffset", false);
    mnuIntegrate = NewCheckItem(mnuMainPopUp, QStringLiteral("&Integrate"), "mnuIntegrate", false);
    mnuMainPopUp->addSeparator();
    mnuEndPts = NewCheckItem(mnuMainPopUp, QStringLiteral("&Endpoint Adjust"), "mnuEndPts", true);
    mnuEndPts->setEnabled(false);
    mnuBaseline =
        NewCheckItem(mnuMainPopUp, QStringLiteral("&Baseline Adjust"), "mnuBaseline", false);
    mnuBaseline->setEnabled(false);

    mnuParameter = ui::Named(new QMenu(this), "mnuParameter");
    mnuCurve.push_back(ui::NamedAction(
        mnuParameter, QStringLiteral("Select file for parameter listing"), "mnuCurve0"));
}

// ---- Preparing for a new set

void CompositeGraph::PrepareCompositeGraph(bool fullCurve) {
    GraphFlags& g = ctx_.data.graph;
    g.AverageShown = false;
    mnuStatistics->setEnabled(false);
    ctx_.data.store.ForceConstantEntered = false;
    g.OffsetDisplayOn = false;
    // A new set forgets the highlighted curve, so no measurement uses an index beyond it.
    g.HighlightedCurve = 0;
    g.CurveHighlighted = false;
    ctx_.data.log.MeasurementsSaved = true;

    readouts_->ChooseDistanceUnits();
    readouts_->ClearForceConstant();
    mnuDisplayOffset->setText(QStringLiteral("&Offset"));
    readouts_->SetToolMode(mnuLine->isChecked()  ? QStringLiteral("Line Mode")
                           : mnuBox->isChecked() ? QStringLiteral("Box Mode")
                                                 : QStringLiteral("Cursor Mode"));
    if (fullCurve) {
        mnuLinear->setChecked(true);
        mnuOffset->setChecked(false);
    }
    readouts_->SetMeasurementMode(mnuIntegrate->isChecked() ? QStringLiteral("Integrate")
                                                            : QStringLiteral("Linear"));
    mnuZoom->setEnabled(false);
    mnuOffset->setEnabled(fullCurve);
    for (QAction* item : {mnuBox, mnuLine, mnuIntegrate}) item->setEnabled(!fullCurve);

    g.Zoomed = false;
    g.FullCurveShown = fullCurve;
    // A highlighted entry of the last set is not one of this set's curves.
    g.HighlightedCurve = 0;
    mnuZoom->setText(QStringLiteral("&Zoom"));
    if (fullCurve) {
        // The full curve offers Linear and Relative_Offset only.
        mnuIntegrate->setChecked(false);
        g.IntegrateMode = false;
        g.BaselineMode = false;
        readouts_->SetMeasurementMode(QStringLiteral("Linear"));
    }
    // The picture is about to be drawn anew: nothing of the last set's figures stays.
    lineBoxTool_->ForgetFigure();
    marks_->Hide();
    UpdatePointerShape();
}

// ---- Drawing

void CompositeGraph::ReplotZoom(double x1, double y1, double x2, double y2) {
    kaldex::ReplotZoom(*Picture1, ctx_.data, x1, y1, x2, y2);
    lineBoxTool_->ForgetFigure();
    marks_->Relayout();
}

// ---- Plotting with the window's texts

bool CompositeGraph::PlotOverlay() {
    const bool retractionSet = ctx_.data.set.retraction;
    if (!DrawOverlay(*Picture1, ctx_.data, retractionSet)) return false;
    ctx_.data.graph.RetractionSet = retractionSet;
    FillFileLists();
    ShowGraph();
    return true;
}

bool CompositeGraph::PlotFullCurve() {
    if (!DrawFullCurve(*Picture1, ctx_.data)) return false;
    const auto& names = ctx_.data.set.names;
    const QString name = names.empty() ? QString() : QString::fromStdString(names.front());
    lstGraphFiles->clear();
    lstGraphFiles->addItem(name + QStringLiteral("-Ret"));
    lstGraphFiles->addItem(name + QStringLiteral("-Ext"));
    NoteGraphFiles();
    const Date today = ctx_.data.CurrentDate();
    ctx_.data.store.CurveComments = ShortDateText(today);
    lblComments->setText(QString::fromStdString(FormatDate(today, "yy/m/d")));
    ShowGraph();
    return true;
}

void CompositeGraph::FillFileLists() {
    lstGraphFiles->clear();
    Form8->Accept();
    RemoveCurveEntries();
    for (const std::string& name : ctx_.data.set.names)
        lstGraphFiles->addItem(QString::fromStdString(name));
    NoteGraphFiles();
    for (const std::string& listed : ListedNames(ctx_.data))
        AddCurveEntry(QString::fromStdString(listed));
    ctx_.data.graph.CurveMenuCount = static_cast<int>(mnuCurve.size()) - 1;
    emit ctx_.notifier.compositeSetShown();
}

void CompositeGraph::NoteGraphFiles() {
    MeasurementLog& log = ctx_.data.log;
    log.graphFiles.clear();
    for (int i = 0; i < lstGraphFiles->count(); ++i)
        log.graphFiles.push_back(lstGraphFiles->item(i)->text().toStdString());
    const QListWidgetItem* selected = lstGraphFiles->currentItem();
    log.selectedFile = selected ? selected->text().toStdString() : std::string();
}

void CompositeGraph::AddCurveEntry(const QString& caption) {
    const int index = static_cast<int>(mnuCurve.size());
    QAction* entry = mnuParameter->addAction(MenuCaption(caption));
    entry->setObjectName(QStringLiteral("mnuCurve%1").arg(index));
    entry->setData(caption);
    connect(entry, &QAction::triggered, this, [this, index] { OnCurve(index); });
    mnuCurve.push_back(entry);
}

void CompositeGraph::RemoveCurveEntries() {
    while (mnuCurve.size() > 1) {
        delete mnuCurve.back();
        mnuCurve.pop_back();
    }
}

void CompositeGraph::ShowGraph() {
    lblDirectory->setText(QString::fromStdString(ctx_.data.set.folder));
    ui::ShowModal(this);
}

// ---- Commands

void CompositeGraph::OnExit() {
    ProgramData& d = ctx_.data;
    GraphFlags& g = d.graph;
    if (!d.log.MeasurementsSaved &&
        !ctx_.dialogs.YesNo(this,
                            QStringLiteral("You have measurements which have not been saved. "
                                           "Continue?"),
                            ui::Dialogs::Icon::Critical))
        return;
    d.plot.NeutralPiezoPosition = 0;
    readouts_->SetRelativePiezo(QString());
    readouts_->SetRelativeTip(QString());
    g.CurveHighlighted = false;
    g.AverageShown = false;

    ResetIntegrationMarkers();
    mnuLinear->setChecked(false);
    mnuIntegrate->setChecked(false);
    mnuEndPts->setEnabled(false);
    mnuBaseline->setEnabled(false);
    readouts_->SetMeasurementMode(QStringLiteral("Line measure"));

    if (!mnuCursor->isChecked()) {
        if (lineBoxTool_->FigureShown()) lineBoxTool_->EraseFigure();
        g.CursorMode = true;
        mnuBox->setChecked(false);
        mnuLine->setChecked(false);
        mnuCursor->setChecked(true);
        mnuZoom->setEnabled(true);
        readouts_->SetToolMode(QStringLiteral("Cursor Mode"));
    }

    readouts_->ChooseDistanceUnits();
    for (QAction* item : {mnuLine, mnuBox, mnuCursor}) item->setEnabled(true);
    g.IntegrateMode = false;
    g.BaselineMode = false;

    RemoveCurveEntries();
    hide();
    // Leaving the graph discards the log.
    d.log = MeasurementLog{};
    emit ctx_.notifier.measurementLogChanged();
    emit ctx_.notifier.compositeSetClosed();
}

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
    const ProgramData& d = ctx_.data;
    LogReadouts r;
    r.relTip = readouts_->RelativeTip().toStdString();
    r.tipPiezo = readouts_->TipPerPiezo().toStdString();
    r.area = readouts_->Area().toStdString();
    r.relPiezo = readouts_->RelativePiezo().toStdString();
    r.point1X = d.graph.Point1X;
    r.point1Y = d.graph.Point1Y;
    r.point2X = d.graph.Point2X;
    r.point2Y = d.graph.Point2Y;
    r.forceConstant = d.store.ForceConstant;
    const std::optional<std::string> line =
        LogLine(KindOf(d.graph.IntegrateMode, d.graph.FullCurveShown), d.graph.PullOffOption,
                d.graph.SlopeOption, r);
    if (!line) return;
    ctx_.data.log.lines.push_back(*line);
    ctx_.data.log.MeasurementsSaved = false;
    emit ctx_.notifier.measurementLogChanged();
}

void CompositeGraph::ShowMeasurements() {
    const ProgramData& d = ctx_.data;
    const std::optional<std::string> heading =
        LogHeading(KindOf(d.graph.IntegrateMode, d.graph.FullCurveShown), d.graph.PullOffOption,
                   d.graph.SlopeOption, d.store.ForceConstantEntered);
    if (heading) {
        ctx_.data.log.heading = *heading;
        emit ctx_.notifier.measurementLogChanged();
    }
    ctx_.windows.ShowMeasurementLog();
}

void CompositeGraph::OnHighlight(int entry) {
    GraphFlags& g = ctx_.data.graph;
    if (entry < 0) return;
    if (g.CurveHighlighted) DrawEntryCurve(*Picture1, ctx_.data, g.HighlightedCurve, false);
    // The average curve is never highlighted.
    if (lstGraphFiles->item(entry)->text() != QStringLiteral("Average")) {
        g.HighlightedCurve = entry;
        g.CurveHighlighted = true;
        DrawEntryCurve(*Picture1, ctx_.data, entry, true);
    } else {
        g.CurveHighlighted = false;
    }
    if (g.IntegrateMode) ResetIntegrationMarkers();
}

void CompositeGraph::OnDisplayOffset() {
    ProgramData& d = ctx_.data;
    GraphFlags& g = d.graph;
    // The full curve's two traces are no set to stack: the item does nothing there.
    if (g.FullCurveShown) return;
    const bool stack = OffsetDisplayApplies(d.store.CurveCount, false) && !g.OffsetDisplayOn;
    lineBoxTool_->ForgetFigure();
    if (stack)
        g.OffsetStep = OffsetStep(d.plot.PlotYMax, d.plot.ZeroDeflectionLevel, d.store.CurveCount);
    DrawOffsetOverlay(*Picture1, d, stack);
    g.OffsetDisplayOn = stack;
    mnuDisplayOffset->setText(stack ? QStringLiteral("&Overlay") : QStringLiteral("&Offset"));
    ResetIntegrationMarkers();
}

void CompositeGraph::OnCurveSubtract() {
    ctx_.data.graph.CurveSubtractMode = true;
    ctx_.data.graph.CurveAddMode = false;
    ctx_.windows.ShowCurveListing();
}

void CompositeGraph::OnComments() {
    ctx_.windows.AskComment();
}

void CompositeGraph::OnAverage() {
    ProgramData& d = ctx_.data;
    if (d.graph.AverageShown) {
        EraseAverageCurve(*Picture1, d);
        delete lstGraphFiles->takeItem(lstGraphFiles->count() - 1);
        d.graph.AverageShown = false;
        mnuStatistics->setEnabled(false);
        return;
    }
    if (d.graph.FullCurveShown) return;
    // Files that are not force curves hold no points: they are left out of the mean.
    const std::vector<int> columns = ForceCurveColumns(d.store.CurveTable, d.store.CurveCount);
    if (!AverageApplies(static_cast<int>(columns.size()))) return;
    const std::optional<AverageCurve> avg = AverageOf(d.plot, columns);
    if (!avg) return;
    d.average = *avg;
    StoreAverage(d.plot, d.store.CurveCount, d.average);
    PlotAverageCurve(*Picture1, d);
    lstGraphFiles->addItem(QStringLiteral("Average"));
    d.graph.AverageShown = true;
    mnuStatistics->setEnabled(true);
}

void CompositeGraph::OnPrint() {
    std::vector<std::string> listed;
    for (int i = 0; i < lstGraphFiles->count(); ++i)
        listed.push_back(lstGraphFiles->item(i)->text().toStdString());
    // The sheet is what the graph shows now, whatever happens while the dialog is open.
    AskForPrinter(this, [sheet = MakeGraphSheet(ctx_.data, std::move(listed))](QtPrinter& printer) {
        ui::WaitCursor wait;
        PrintGraphSheet(sheet, printer);
    });
}

void CompositeGraph::OnCreateReport() {
    // The picture is the printout's drawing, which names the files and labels the ranges.
    std::vector<std::string> listed;
    for (int i = 0; i < lstGraphFiles->count(); ++i)
        listed.push_back(lstGraphFiles->item(i)->text().toStdString());
    const GraphSheet sheet = MakeGraphSheet(ctx_.data, std::move(listed));
    reports_.Create(
        PrintoutPicture([&sheet](Printer& printer) { PrintGraphSheet(sheet, printer); }),
        ctx_.data.store.CurveComments);
}

void CompositeGraph::OnCurve(int index) {
    if (index < 1 || index >= static_cast<int>(mnuCurve.size())) return;
    const auto& headers = ctx_.data.set.headers;
    const std::size_t entry = static_cast<std::size_t>(index - 1);
    const QString text =
        entry < headers.size() ? QString::fromLatin1(headers[entry].c_str()) : QString();
    ctx_.windows.ShowParameterListing(mnuCurve[index]->data().toString(), text);
}

void CompositeGraph::ShowForceConstant() {
    readouts_->ShowForceConstant(ctx_.data.store.ForceConstant);
}

void CompositeGraph::RescaleLineReadouts(double oldFactor) {
    const CurveStore& store = ctx_.data.store;
    const double factor = ReadoutFactor(store.ForceConstantEntered, store.ForceConstant);
    // Readouts times 0 cannot be turned back; they read 0 in any units.
    if (oldFactor != 0) readouts_->ScaleLineReadouts(factor / oldFactor);
}

void CompositeGraph::OnForceConstant() {
    const CurveStore& store = ctx_.data.store;
    const double before = ReadoutFactor(store.ForceConstantEntered, store.ForceConstant);
    ctx_.windows.AskForceConstant([this, before] {
        ShowForceConstant();
        // In distance units the constant waits for the force units (and serves energies):
        // the readouts stay distances, as their captions say.
        if (!readouts_->ForceUnitsSelected()) ctx_.data.store.ForceConstantEntered = false;
        const CurveStore& s = ctx_.data.store;
        if (ReadoutFactor(s.ForceConstantEntered, s.ForceConstant) != before)
            RescaleLineReadouts(before);
        marks_->RefreshTexts();
    });
}

void CompositeGraph::OnForceUnits() {
    readouts_->ShowRelativeTipUnits(true);
    // Asked every time, also when force units are selected already.
    const CurveStore& store = ctx_.data.store;
    const double before = ReadoutFactor(store.ForceConstantEntered, store.ForceConstant);
    ctx_.windows.AskForceConstant([this, before] {
        ShowForceConstant();
        RescaleLineReadouts(before);
        marks_->RefreshTexts();
    });
}

void CompositeGraph::OnDistanceUnits() {
    readouts_->ShowRelativeTipUnits(false);
    CurveStore& store = ctx_.data.store;
    if (!store.ForceConstantEntered) return;
    // A constant of 0 left readouts of 0 that cannot be turned back into distances.
    if (store.ForceConstant != 0) readouts_->ScaleLineReadouts(1.0 / store.ForceConstant);
    store.ForceConstantEntered = false;
}

// ---- Pointer tools and measurements

void CompositeGraph::CreateTools() {
    ProgramData& data = ctx_.data;
    marks_ =
        std::make_unique<IntegrationMarks>(data, *Picture1, *readouts_, imgPointer1, *lnBaseLine);
    cursorTool_ = std::make_unique<CursorTool>(*readouts_);
    lineBoxTool_ = std::make_unique<LineBoxTool>(data, *Picture1, *readouts_);
    endpointsTool_ = std::make_unique<EndpointsTool>(data, *marks_, *readouts_,
                                                     [this] { HighlightFirstEntry(); });
    baselineTool_ = std::make_unique<BaselineTool>(data, *marks_);
    relativeOffsetTool_ = std::make_unique<RelativeOffsetTool>(data, *marks_, *readouts_);
    popupTool_ = std::make_unique<PopupTool>(mnuMainPopUp);
    marks_->Hide();

    toolHost_ = new ui::ToolHost(Picture1);
    GraphTools tools;
    tools.lineBox = lineBoxTool_.get();
    tools.endpoints = endpointsTool_.get();
    tools.baseline = baselineTool_.get();
    tools.relativeOffset = relativeOffsetTool_.get();
    tools.coordinates = cursorTool_.get();
    tools.popup = popupTool_.get();
    toolHost_->RouteBy(GraphDispatch(tools), [this] { return GraphModeBits(ctx_.data.graph); });
    UpdatePointerShape();
}

void CompositeGraph::UpdatePointerShape() {
    const GraphFlags& g = ctx_.data.graph;
    ui::PointerTool* tool = lineBoxTool_.get();
    if (g.IntegrateMode)
        tool = g.BaselineMode ? static_cast<ui::PointerTool*>(baselineTool_.get())
                              : endpointsTool_.get();
    else if (g.BaselineMode && g.FullCurveShown)
        tool = relativeOffsetTool_.get();
    else if (g.CursorMode)
        tool = cursorTool_.get();
    toolHost_->Activate(tool);
}

void CompositeGraph::ShowCheckedTool() {
    readouts_->SetToolMode(mnuLine->isChecked()  ? QStringLiteral("Line Mode")
                           : mnuBox->isChecked() ? QStringLiteral("Box Mode")
                                                 : QStringLiteral("Cursor Mode"));
}

void CompositeGraph::HighlightFirstEntry() {
    if (lstGraphFiles->count() == 0) return;
    lstGraphFiles->setCurrentRow(0);
    emit lstGraphFiles->itemClicked(lstGraphFiles->item(0));
}

void CompositeGraph::ChooseTool(QAction* item, const QString& mode) {
    lineBoxTool_->EraseFigure();
    for (QAction* tool : {mnuCursor, mnuLine, mnuBox}) tool->setChecked(tool == item);
    readouts_->SetToolMode(mode);
    ctx_.data.graph.CursorMode = item == mnuCursor;
    ctx_.data.graph.BoxMode = item == mnuBox;
    UpdatePointerShape();
}

void CompositeGraph::OnCursor() {
    if (mnuCursor->isChecked()) return;
    mnuZoom->setEnabled(true);
    ChooseTool(mnuCursor, QStringLiteral("Cursor Mode"));
}

void CompositeGraph::OnLine() {
    if (mnuLine->isChecked()) return;
    mnuZoom->setEnabled(false);
    ChooseTool(mnuLine, QStringLiteral("Line Mode"));
}

void CompositeGraph::OnBox() {
    if (mnuBox->isChecked()) return;
    mnuZoom->setEnabled(true);
    mnuZoom->setText(QStringLiteral("&Zoom"));
    ChooseTool(mnuBox, QStringLiteral("Box Mode"));
}

void CompositeGraph::OnZoom() {
    GraphFlags& g = ctx_.data.graph;
    const LineBoxTool& band = *lineBoxTool_;
    if (g.Zoomed) {
        const PlotEdges full = FullScale(ctx_.data.plot);
        g.ZoomX1 = ctx_.data.plot.PlotXMin;
        g.ZoomX2 = ctx_.data.plot.PlotXMax;
        g.ZoomY1 = ctx_.data.plot.PlotYMin;
        g.ZoomY2 = ctx_.data.plot.PlotYMax;
        ReplotZoom(full.left, full.top, full.right, full.bottom);
        mnuZoom->setText(QStringLiteral("&Zoom"));
        g.Zoomed = false;
    } else {
        // A box without width (to the nearest nm) or height zooms into nothing.
        if (!BoxZooms(band.AnchorX(), band.AnchorY(), band.EndX(), band.EndY())) return;
        lineBoxTool_->EraseFigure();
        const PlotEdges zoom = ZoomScale(band.AnchorX(), band.AnchorY(), band.EndX(), band.EndY());
        g.ZoomX1 = zoom.left;
        g.ZoomY1 = zoom.top;
        g.ZoomX2 = zoom.right;
        g.ZoomY2 = zoom.bottom;
        ReplotZoom(zoom.left, zoom.top, zoom.right, zoom.bottom);
        g.Zoomed = true;
        mnuZoom->setText(QStringLiteral("&Full"));
    }
    // Either way the Line tool is chosen; while zoomed Box waits for "&Full".
    g.BoxMode = false;
    g.CursorMode = false;
    mnuLine->setChecked(true);
    mnuBox->setChecked(false);
    mnuCursor->setChecked(false);
    mnuBox->setEnabled(!g.Zoomed);
    mnuLine->setEnabled(true);
    mnuCursor->setEnabled(true);
    readouts_->SetToolMode(QStringLiteral("Line Mode"));
    UpdatePointerShape();
}

void CompositeGraph::OnLinear() {
    if (mnuLinear->isChecked()) return;
    GraphFlags& g = ctx_.data.graph;
    marks_->Hide();
    mnuLinear->setChecked(true);
    mnuIntegrate->setChecked(false);
    mnuOffset->setChecked(false);
    mnuEndPts->setEnabled(false);
    mnuBaseline->setEnabled(false);
    readouts_->SetMeasurementMode(QStringLiteral("Line measure"));
    // After Relative_Offset the label names the pointer tool again.
    ShowCheckedTool();
    g.CursorMode = mnuCursor->isChecked();
    readouts_->ChooseDistanceUnits();
    mnuLine->setEnabled(true);
    mnuBox->setEnabled(!g.Zoomed);
    mnuCursor->setEnabled(true);
    g.IntegrateMode = false;
    g.BaselineMode = false;
    UpdatePointerShape();
}

void CompositeGraph::OnIntegrate() {
    if (mnuIntegrate->isChecked()) return;
    GraphFlags& g = ctx_.data.graph;
    readouts_->ChooseForceUnits();
    mnuLinear->setChecked(false);
    mnuOffset->setChecked(false);
    mnuIntegrate->setChecked(true);
    readouts_->SetMeasurementMode(QStringLiteral("Integrate"));
    mnuEndPts->setEnabled(true);
    mnuBaseline->setEnabled(true);
    for (QAction* tool : {mnuLine, mnuBox, mnuCursor}) tool->setEnabled(false);
    g.IntegrateMode = true;
    g.CursorMode = false;
    g.FirstMarkerSet = false;
    g.SecondMarkerSet = false;
    g.BaselineMode = mnuBaseline->isChecked();
    UpdatePointerShape();
}

void CompositeGraph::OnRelativeOffset() {
    if (mnuOffset->isChecked()) return;
    GraphFlags& g = ctx_.data.graph;
    mnuLinear->setChecked(false);
    mnuIntegrate->setChecked(false);
    mnuOffset->setChecked(true);
    g.BaselineMode = true;
    g.IntegrateMode = false;
    g.CursorMode = false;
    readouts_->SetToolMode(QStringLiteral("Offset Mode"));
    UpdatePointerShape();
}

void CompositeGraph::OnEndPoints() {
    if (mnuEndPts->isChecked()) return;
    mnuEndPts->setChecked(true);
    mnuBaseline->setChecked(false);
    readouts_->SetAdjustMode(QStringLiteral("Endpoints"));
    ctx_.data.graph.BaselineMode = false;
    // The next press places the first marker again.
    ctx_.data.graph.FirstMarkerSet = false;
    UpdatePointerShape();
}

void CompositeGraph::OnBaselineAdjust() {
    if (mnuBaseline->isChecked()) return;
    mnuEndPts->setChecked(false);
    mnuBaseline->setChecked(true);
    readouts_->SetAdjustMode(QStringLiteral("Baseline"));
    ctx_.data.graph.BaselineMode = true;
    UpdatePointerShape();
}

// ---- Events

bool CompositeGraph::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Seen once, where the key arrives first; not again as it travels to the parents.
            QWidget* first = QApplication::focusWidget();
            if (!first || first->window() != this) first = this;
            if (watched == first) emit KeyPreview(static_cast<QKeyEvent*>(event)->key());
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == lblComments) OnComments();
            break;
        case QEvent::MouseButtonPress:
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
