/*
 * Builds the composite graph window and draws force curves from the shared program data into its
 * picture box. It draws either every force curve of the composite set overlaid, or the two traces
 * of one full curve. PrepareCompositeGraph, or ResetForNewSet for the overlay, sets flags and menu
 * states first. PlotOverlay or PlotFullCurve then has the plotting module plan the scale into the
 * plot state, draws, fills the file lists and the parameter menu, and shows the window modally.
 * Readouts switch between distance and force units using a force constant asked through another
 * form, and spontaneous close requests are ignored, so the window is left through its Exit
 * command.
 */
#include "graph/form2.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

#include "widgets/controls.h"
#include "app/form1.h"
#include "app/form3.h"
#include "app/form4.h"
#include "browse/clickimage.h"
#include "browse/form9.h"
#include "core/plotting.h"
#include "graph/form14.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Shown in the data list and the parameter menu in place of a file name whenever the curve table
// marks that column as not a force curve.
const QString kNotForceCurve = QStringLiteral("Not a force curve file");
const QColor kCurveColour(0, 0, 0);
const QColor kAverageColour(0, 0, 255);

// Creates a named label placed in twips; width and height stay -1 when the caller gives no size.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width = -1, int height = -1) {
    auto* label = Named(new QLabel(caption, parent), name);
    ui::Place(label, left, top, width, height);
    return label;
}

QLabel* NewBorderedLabel(QWidget* parent, const char* name, int left, int top, int width,
                         int height) {
    // A sunken panel frame marks the label as a readout that the code fills, not a caption.
    QLabel* label = NewLabel(parent, name, QString(), left, top, width, height);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// Check marks of these items are set by the handlers only, never by choosing the item.
QAction* NewCheckItem(QMenu* menu, const QString& caption, const char* name, bool checked) {
    QAction* action = NamedAction(menu, caption, name);
    action->setCheckable(true);
    action->setChecked(checked);
    // Qt has already flipped the check state when triggered fires, so this puts it back: choosing
    // a checked item makes Qt uncheck it, triggered passes false, and the lambda sets it checked
    // again.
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
    // The top edge runs from 20% to 80% of the width, and the third point is the tip at (w/2, h);
    // a 25-pixel-wide image gives a top edge from 5 to 20 and a tip at 12.5.
    p.drawPolygon(QPolygonF({QPointF(w * 0.2, 0), QPointF(w * 0.8, 0), QPointF(w * 0.5, h)}));
    return image;
}

// Formats through the shared picture formatter, with pictures such as "0.000" for the force
// constant and "0.00" for scaled readouts.
QString Picture(double v, const char* picture) {
    return QString::fromStdString(FormatPicture(v, picture));
}

// A menu caption shows '&' only when doubled.
QString MenuCaption(const QString& text) {
    QString caption = text;
    // A file named "R&D.dat" becomes "R&&D.dat", so the menu shows the ampersand instead of making
    // D a shortcut key.
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

LegendLine::LegendLine(Qt::PenStyle style, int width, QWidget* parent)
    : QWidget(parent), style_(style), width_(width) {}

// Draws the legend sample as one horizontal line through the vertical middle; the flat cap keeps
// the line from extending past the widget edges.
void LegendLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The legend's three samples use the same pens as the picture: dashed for the setpoint, solid
    // width 1 for zero deflection and solid width 2 for the neutral piezo line.
    QPen pen(Qt::black, width_, style_, Qt::FlatCap);
    p.setPen(pen);
    const int y = height() / 2;
    p.drawLine(0, y, width(), y);
}

Form2::Form2(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Composite Graph"));
    setFont(ui::SansFont(8.25));
    createControls();
    createMenus();
    createPopups();
    // The menu bar is passed so that the fixed client size is measured below it; the menus must
    // therefore exist before this call.
    SetFixedClientTwipSize(this, 9990, 6885, menuBar());

    // The window previews every key and sees double-clicks and right-button presses.
    installEventFilter(this);
    // Only widgets that already exist get the filter, so this loop has to follow the three create
    // calls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Window load: the Cursor tool, the Linear measurement, no full curve shown.
    ctx_.data.graph.IntegrateMode = false;
    ctx_.data.graph.FullCurveShown = false;

    // The picture box reports its own presses; right presses elsewhere on the client area are
    // caught in eventFilter instead.
    connect(Picture1, &ui::PictureBox::MouseDown, this, [this](Qt::MouseButtons b, double, double) {
        if (b & Qt::RightButton) mnuMainPopUp->popup(QCursor::pos());
    });
    connect(imgParameter, &ClickImage::Clicked, this,
            [this] { mnuParameter->popup(QCursor::pos()); });
    // Checking one radio button of the auto-exclusive pair unchecks the other, so toggled fires on
    // both; acting only on the checked side runs exactly one handler per switch.
    connect(optForceUnits, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optForceUnits_Click();
    });
    connect(optDistUnits, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optDistUnits_Click();
    });
    connect(mnuExit, &QAction::triggered, this, &Form2::mnuExit_Click);
    connect(mnuComments, &QAction::triggered, this, &Form2::mnuComments_Click);
}

void Form2::createControls() {
    // The client widget is the central widget; right presses directly on it, and not on its
    // children, open the main popup menu.
    client_ = new QWidget(this);
    SetBackground(client_, ui::kGrey);
    setCentralWidget(client_);

    Picture1 = Named(new ui::PictureBox(client_), "Picture1");
    ui::Place(Picture1, 240, 480, 7215, 4455);
    Picture1->SetBackColor(Qt::white);
    Picture1->SetForeColor(Qt::black);
    // Invert is the picture's resting draw mode, which each drawing routine below restores before
    // it returns.
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    // The baseline overlay starts hidden and is drawn in magenta.
    lnBaseLine = Named(new ui::LineOverlay(Picture1), "lnBaseLine");
    lnBaseLine->SetColour(ui::BgrColor(ui::kMagenta));
    lnBaseLine->hide();
    const QImage marker = MarkerImage();
    // Both integration markers share the single arrow image and stay hidden until they are placed.
    imgPointer1[0] = Named(new ui::ImageOverlay(Picture1, marker), "imgPointer10");
    imgPointer1[1] = Named(new ui::ImageOverlay(Picture1, marker), "imgPointer11");
    for (auto* m : imgPointer1) m->hide();

    Label9 = NewLabel(client_, "Label9", QStringLiteral("Comments"), 120, 120);
    lblComments = NewBorderedLabel(client_, "lblComments", 1080, 120, 7815, 255);
    Label1 = NewLabel(client_, "Label1", QStringLiteral("Files :"), 360, 5040);
    lblDirectory = NewLabel(client_, "lblDirectory", QString(), 960, 5040, 1575, 255);
    lstGraphFiles = Named(new QListWidget(client_), "lstGraphFiles");
    QPalette grey = lstGraphFiles->palette();
    // Painting the list base in the form's grey makes it look like part of the background instead
    // of an input field.
    grey.setColor(QPalette::Base, ui::BgrColor(ui::kGrey));
    lstGraphFiles->setPalette(grey);
    ui::Place(lstGraphFiles, 240, 5400, 2415, 810);
    // Clicking this question-mark image opens the parameter menu of per-file entries.
    imgParameter =
        Named(new ClickImage(QuestionPicture(ui::Px(480)), false, client_), "imgParameter");
    ui::Place(imgParameter, 2760, 5640, 480, 480);

    createReadouts(client_);
    createFrames(client_);

    lblLineBox = NewBorderedLabel(client_, "lblLineBox", 240, 6480, 1065, 255);
    lblLinInt = NewBorderedLabel(client_, "lblLinInt", 1320, 6480, 1065, 255);
    lblEndBase = NewBorderedLabel(client_, "lblEndBase", 2400, 6480, 1065, 255);
    // The three teal labels report the current pointer tool, measurement type and adjustment;
    // PrepareCompositeGraph rewrites the first two.
    for (QLabel* l : {lblLineBox, lblLinInt, lblEndBase}) {
        SetBackground(l, ui::kTeal);
        l->setAlignment(Qt::AlignCenter);
    }
    lblLineBox->setText(QStringLiteral("Cursor Mode"));
    lblLinInt->setText(QStringLiteral("Linear"));
    lblEndBase->setText(QStringLiteral("Endpoints"));
    lblHelp = NewBorderedLabel(client_, "lblHelp", 3480, 6480, 3255, 255);

    Label11 = NewLabel(client_, "Label11", QStringLiteral("F2 - Log Measurement"), 6960, 6120);
    Label12 = NewLabel(client_, "Label12", QStringLiteral("F3 - Show Measurement Log"), 6960, 6360);
    Label13 = NewLabel(client_, "Label13", QStringLiteral("Click right mouse button for options"),
                       6960, 6600);
}

void Form2::createReadouts(QWidget* client) {
    Label5 = NewLabel(client, "Label5", QStringLiteral("Piezo Position (nm)"), 7560, 480);
    lblPiezoPos = NewBorderedLabel(client, "lblPiezoPos", 7560, 720, 1455, 255);
    Label6 = NewLabel(client, "Label6", QStringLiteral("Tip Deflection (nm)"), 7560, 1080);
    lblTipDefl = NewBorderedLabel(client, "lblTipDefl", 7560, 1320, 1455, 255);

    optDistUnits =
        Named(new QRadioButton(QStringLiteral("Distance units"), client), "optDistUnits");
    ui::Place(optDistUnits, 7560, 1800);
    optForceUnits = Named(new QRadioButton(QStringLiteral("Force units"), client), "optForceUnits");
    ui::Place(optForceUnits, 7560, 2040);
    // Distance units are checked here before the constructor connects the toggled handlers, so no
    // unit handler runs at construction.
    optDistUnits->setChecked(true);
    // The label stays blank until a force constant is shown; a left click on it, seen in
    // eventFilter, asks for a new constant.
    lblForceConstant = NewLabel(client, "lblForceConstant", QString(), 8040, 2400, 1215, 255);

    Label7 = NewLabel(client, "Label7", QStringLiteral("Rel. Tip Deflection (nm)"), 7560, 2760);
    lblRelTip = NewBorderedLabel(client, "lblRelTip", 7560, 3000, 1455, 255);
    Label8 = NewLabel(client, "Label8", QStringLiteral("Rel. Piezo Travel (nm)"), 7560, 3360);
    lblRelPiezo = NewBorderedLabel(client, "lblRelPiezo", 7560, 3600, 1455, 255);
    Label10 = NewLabel(client, "Label10", QStringLiteral("Tip / Piezo"), 7560, 3960);
    lblTipPiezo = NewBorderedLabel(client, "lblTipPiezo", 7560, 4200, 1455, 255);

    cmdOptions = Named(new QPushButton(QStringLiteral("Options"), client), "cmdOptions");
    ui::Place(cmdOptions, 7920, 4560, 1095, 375);
}

void Form2::createFrames(QWidget* client) {
    Frame1 = Named(new QGroupBox(QStringLiteral("Legend"), client), "Frame1");
    ui::Place(Frame1, 3360, 5040, 3375, 975);
    Line1 = Named(new LegendLine(Qt::SolidLine, 1, Frame1), "Line1");
    Line2 = Named(new LegendLine(Qt::DashLine, 1, Frame1), "Line2");
    Line3 = Named(new LegendLine(Qt::SolidLine, 2, Frame1), "Line3");
    ui::Place(Line1, 120, 270, 600, 120);
    ui::Place(Line2, 120, 510, 600, 120);
    ui::Place(Line3, 120, 750, 600, 120);
    Label2 = NewLabel(Frame1, "Label2", QStringLiteral("Zero Tip Deflection"), 840, 240);
    Label3 = NewLabel(Frame1, "Label3", QStringLiteral("Setpoint"), 840, 480);
    Label4 = NewLabel(Frame1, "Label4", QStringLiteral("Neutral Piezo Position"), 840, 720);

    Frame2 = Named(new QGroupBox(QStringLiteral("Integration"), client), "Frame2");
    ui::Place(Frame2, 6840, 5040, 2775, 975);
    lblArea = NewBorderedLabel(Frame2, "lblArea", 480, 240, 1335, 225);
    Label15 = NewLabel(Frame2, "Label15", QStringLiteral("nJ"), 1920, 240);
    Label14 = NewLabel(Frame2, "Label14", QStringLiteral("1 :"), 120, 480);
    lblInt1 = NewLabel(Frame2, "lblInt1", QString(), 480, 480, 2175, 225);
    Label16 = NewLabel(Frame2, "Label16", QStringLiteral("2 :"), 120, 720);
    lblInt2 = NewLabel(Frame2, "lblInt2", QString(), 480, 720, 2175, 225);
}

void Form2::createMenus() {
    mnuFile = Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExportGroup = NamedAction(mnuFile, QStringLiteral("&Export Group"), "mnuExportGroup",
                                 QKeySequence(Qt::CTRL | Qt::Key_G));
    // Export Group, Add, Statistics and Zoom start disabled, and nothing in this file enables
    // them.
    mnuExportGroup->setEnabled(false);
    mnuPrint = NamedAction(mnuFile, QStringLiteral("&Print"), "mnuPrint",
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuExit = NamedAction(mnuFile, QStringLiteral("E&xit to Main Menu"), "mnuExit",
                          QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuEdit = Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCreateWordpad = NamedAction(mnuEdit, QStringLiteral("Create  &Wordpad File"),
                                   "mnuCreateWordpad", QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuEditExisting = NamedAction(mnuEdit, QStringLiteral("Edit &Existing Wordpad File"),
                                  "mnuEditExisting", QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuCopy = NamedAction(mnuEdit, QStringLiteral("&Copy Graph to Clipboard"), "mnuCopy",
                          QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuComments = NamedAction(mnuEdit, QStringLiteral("&Add Comments to Header"), "mnuComments");

    mnuCurveMath = Named(menuBar()->addMenu(QStringLiteral("&Curve Manipulation")), "mnuCurveMath");
    mnuCurveAdd = NamedAction(mnuCurveMath, QStringLiteral("&Add"), "mnuCurveAdd");
    mnuCurveAdd->setEnabled(false);
    mnuCurveSubtract = NamedAction(mnuCurveMath, QStringLiteral("&Subtract"), "mnuCurveSubtract");

    mnuDisplay = Named(menuBar()->addMenu(QStringLiteral("&Display")), "mnuDisplay");
    mnuAverage = NamedAction(mnuDisplay, QStringLiteral("&Average"), "mnuAverage",
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuStatistics = NamedAction(mnuDisplay, QStringLiteral("S&tatistics"), "mnuStatistics",
                                QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuStatistics->setEnabled(false);
    mnuDisplayOffset = NamedAction(mnuDisplay, QStringLiteral("&Offset"), "mnuDisplayOffset",
                                   QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuZoom = NamedAction(mnuDisplay, QStringLiteral("&Zoom"), "mnuZoom");
    mnuZoom->setEnabled(false);

    mnuMeasurements = Named(menuBar()->addMenu(QStringLiteral("&Measurements")), "mnuMeasurements");
    mnuLogMeasurements = NamedAction(mnuMeasurements, QStringLiteral("&Log Measurements"),
                                     "mnuLogMeasurements", QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuShowMeasurements = NamedAction(mnuMeasurements, QStringLiteral("&Show Measurements"),
                                      "mnuShowMeasurements", QKeySequence(Qt::CTRL | Qt::Key_S));

    // Help is an action placed directly on the menu bar, with no drop-down menu.
    mnuHelp = menuBar()->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

// The popup items use NewCheckItem, so their check marks change only where code sets them, such as
// PrepareCompositeGraph.
void Form2::createPopups() {
    mnuMainPopUp = Named(new QMenu(this), "mnuMainPopUp");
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

    mnuParameter = Named(new QMenu(this), "mnuParameter");
    // This first entry is a fixed heading with no handler; RemoveCurveEntries keeps it, and
    // per-file entries start at index 1.
    mnuCurve.push_back(NamedAction(
        mnuParameter, QStringLiteral("Select file for parameter listing"), "mnuCurve0"));
}

// ---- Preparing for a new set

void Form2::PrepareCompositeGraph(bool fullCurve) {
    // MeasurementsSaved starts true, so leaving asks for confirmation only after later code clears
    // it.
    GraphFlags& g = ctx_.data.graph;
    g.AverageShown = false;
    // This is cleared before distance units are checked below, so if that check fires
    // optDistUnits_Click, the handler only relabels and does not rescale the readouts.
    ctx_.data.store.ForceConstantEntered = false;
    g.OffsetDisplayOn = false;
    g.MeasurementsSaved = true;

    optDistUnits->setChecked(true);
    lblForceConstant->clear();
    mnuDisplayOffset->setText(QStringLiteral("&Offset"));
    // Line takes precedence over Box, and Cursor is the fallback when neither is checked.
    lblLineBox->setText(mnuLine->isChecked()  ? QStringLiteral("Line Mode")
                        : mnuBox->isChecked() ? QStringLiteral("Box Mode")
                                              : QStringLiteral("Cursor Mode"));
    // A full curve always starts with Linear checked and Relative Offset unchecked; the overlay
    // keeps whatever measurement was checked before.
    if (fullCurve) {
        mnuLinear->setChecked(true);
        mnuOffset->setChecked(false);
    }
    lblLinInt->setText(mnuIntegrate->isChecked() ? QStringLiteral("Integrate")
                                                 : QStringLiteral("Linear"));
    mnuZoom->setEnabled(false);
    // Offset is usable only on a full curve, while Box, Line and Integrate are usable only on the
    // overlay.
    mnuOffset->setEnabled(fullCurve);
    for (QAction* item : {mnuBox, mnuLine, mnuIntegrate}) item->setEnabled(!fullCurve);

    g.Zoomed = false;
    g.FullCurveShown = fullCurve;
}

// Prepares for an overlay of a new composite set.
void Form2::ResetForNewSet() {
    PrepareCompositeGraph(false);
}

// ---- Drawing

void Form2::DrawCurve(int column, int points, double lift, const QColor& colour) {
    const PlotState& p = ctx_.data.plot;
    // An unknown column draws nothing.
    if (column < 0 || column >= static_cast<int>(p.PlotX.size())) return;
    const auto& x = p.PlotX[column];
    const auto& y = p.PlotY[column];
    // The point tables are used from index 1, so the count is capped at the last index; asking for
    // 5 points from a table of size 4 draws the segments 1–2 and 2–3, and fewer than 2 points
    // draws nothing.
    points = std::min(points, static_cast<int>(x.size()) - 1);
    // Lift is added to every y value, which shifts the whole curve up for the offset display.
    for (int j = 2; j <= points; ++j)
        Picture1->Line(x[j - 1], y[j - 1] + lift, x[j], y[j] + lift, colour);
}

// Draws the dashed setpoint line at y = 0 when asked, then a solid line at the zero-deflection
// level, each spanning the planned x range.
void Form2::DrawZeroLines(bool setpoint) {
    const PlotState& p = ctx_.data.plot;
    if (setpoint) {
        Picture1->SetDrawStyle(ui::PictureBox::LineStyle::Dash);
        Picture1->Line(p.PlotXMin, 0, p.PlotXMax, 0);
        Picture1->SetDrawStyle(ui::PictureBox::LineStyle::Solid);
    }
    Picture1->Line(p.PlotXMin, p.ZeroDeflectionLevel, p.PlotXMax, p.ZeroDeflectionLevel);
}

void Form2::DrawNeutralLine() {
    const PlotState& p = ctx_.data.plot;
    Picture1->SetDrawWidth(2);
    Picture1->Line(p.NeutralPiezoPosition, p.PlotYMin, p.NeutralPiezoPosition, p.PlotYMax);
    // The width is restored so that later lines are drawn one pixel wide.
    Picture1->SetDrawWidth(1);
}

// Plans the overlay scale from the curve store into the plot state, then draws the reference lines
// and every force curve. It returns false, leaving the picture cleared, when planning fails or the
// scale is refused.
bool Form2::DrawOverlay(bool retractionSet) {
    CurveStore& store = ctx_.data.store;
    const PlotState& p = ctx_.data.plot;
    Picture1->Cls();
    if (PlanOverlay(store, retractionSet, ctx_.data.plot) != PlotStatus::Ok) return false;
    Picture1->Cls();
    // PlotYMax is passed as the top edge, so y values rise up the picture.
    if (!Picture1->SetScale(p.PlotXMin, p.PlotYMax, p.PlotXMax, p.PlotYMin)) return false;

    // Reference lines in the resting invert mode, curves on top in copy mode.
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    // The setpoint line is drawn only when the planned scale reaches below zero.
    DrawZeroLines(p.PlotYMin < 0);
    if (retractionSet) DrawNeutralLine();
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    for (int k = 0; k < store.CurveCount; ++k) {
        if (store.CurveTable.IsNotForceCurve(k)) continue;
        // Each curve k is drawn from its own column k, using the point count that the curve table
        // holds for it.
        DrawCurve(k, CurvePointCount(store.CurveTable, k), 0, kCurveColour);
    }
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    return true;
}

// A full curve is drawn as the two traces in columns 1 and 2, both using the store's point count,
// with no neutral line.
bool Form2::DrawFullCurve() {
    const PlotState& p = ctx_.data.plot;
    Picture1->Cls();
    if (PlanFullCurve(ctx_.data.store, ctx_.data.plot) != PlotStatus::Ok) return false;
    Picture1->Cls();
    if (!Picture1->SetScale(p.PlotXMin, p.PlotYMax, p.PlotXMax, p.PlotYMin)) return false;

    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    DrawZeroLines(p.PlotYMin < 0);
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    const int n = ctx_.data.store.PointCount;
    DrawCurve(1, n, 0, kCurveColour);
    DrawCurve(2, n, 0, kCurveColour);
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
    return true;
}

// Redraws the current content inside the zoom box given in data coordinates. It repeats the offset
// lift per curve, so with an offset step of 0.5 curve 3 is raised by 1.5. It also adds the average
// curve in blue from the column after the last curve, then draws the reference lines over the
// curves.
void Form2::ReplotZoom(double x1, double y1, double x2, double y2) {
    const ProgramData& d = ctx_.data;
    const PlotState& p = d.plot;
    Picture1->Cls();
    // A degenerate box keeps the old scale; the zoom offers none.
    (void)Picture1->SetScale(x1, y1, x2, y2);
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    if (d.graph.FullCurveShown) {
        // The point tables hold the full curve's two traces, not the composite set.
        const int n = p.PlotX.empty() ? 0 : static_cast<int>(p.PlotX[0].size()) - 1;
        DrawCurve(1, n, 0, kCurveColour);
        DrawCurve(2, n, 0, kCurveColour);
    } else {
        for (int k = 0; k < d.store.CurveCount; ++k) {
            if (d.store.CurveTable.IsNotForceCurve(k)) continue;
            const double lift = d.graph.OffsetDisplayOn ? k * d.graph.OffsetStep : 0.0;
            DrawCurve(k, CurvePointCount(d.store.CurveTable, k), lift, kCurveColour);
        }
        if (d.graph.AverageShown)
            DrawCurve(d.store.CurveCount + 1, d.store.PointCount, 0, kAverageColour);
    }
    // With offsets shown, neither the zero-deflection line nor the setpoint line is drawn.
    if (!d.graph.OffsetDisplayOn) DrawZeroLines(true);
    DrawNeutralLine();
    Picture1->SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

// ---- Plotting with the window's texts

bool Form2::PlotOverlay() {
    // Uses the retraction choice from Form1, and false when Form1 is absent.
    return PlotOverlay(ctx_.form1 && ctx_.form1->optRetract->isChecked());
}

bool Form2::PlotOverlay(bool retractionSet) {
    if (!DrawOverlay(retractionSet)) return false;
    // The flag is recorded only after a successful draw; a failure leaves the flag and the lists
    // unchanged and the window hidden.
    ctx_.data.graph.RetractionSet = retractionSet;
    FillFileLists();
    ShowGraph();
    return true;
}

bool Form2::PlotFullCurve() {
    if (!DrawFullCurve()) return false;
    // Both rows take the first selected file name from Form1; with no selection they read only
    // "-Ret" and "-Ext".
    const QString name = ctx_.form1 && ctx_.form1->lstSelectedFiles->count() > 0
                             ? ctx_.form1->lstSelectedFiles->item(0)->text()
                             : QString();
    lstGraphFiles->clear();
    lstGraphFiles->addItem(name + QStringLiteral("-Ret"));
    lstGraphFiles->addItem(name + QStringLiteral("-Ext"));
    const Date today = ctx_.data.CurrentDate();
    // The header comment becomes today's short date text, while the label shows the same date as
    // yy/m/d.
    ctx_.data.store.CurveComments = ShortDateText(today);
    lblComments->setText(QString::fromStdString(FormatDate(today, "yy/m/d")));
    ShowGraph();
    return true;
}

// Rebuilds the graph file list, Form14's data list and the parameter menu in step, one row per
// file selected in Form1, with row k matched to column k of the curve table. Only the graph list
// keeps the real name for columns that are not force curves.
void Form2::FillFileLists() {
    lstGraphFiles->clear();
    // The measurement options dialog's OK action belongs here once that dialog exists; until
    // then PullOffOption and SlopeOption keep their values.
    QListWidget* dataList = ctx_.form14 ? ctx_.form14->lstDataList : nullptr;
    if (dataList) dataList->clear();
    RemoveCurveEntries();
    const CurveGrid& table = ctx_.data.store.CurveTable;
    QListWidget* names = ctx_.form1 ? ctx_.form1->lstSelectedFiles : nullptr;
    const int files = names ? names->count() : 0;
    for (int k = 0; k < files; ++k) {
        const QString name = names->item(k)->text();
        const QString listed = table.IsNotForceCurve(k) ? kNotForceCurve : name;
        lstGraphFiles->addItem(name);
        if (dataList) dataList->addItem(listed);
        AddCurveEntry(listed);
    }
    // The count leaves out the heading entry, so three files give four actions and a count of 3.
    ctx_.data.graph.CurveMenuCount = static_cast<int>(mnuCurve.size()) - 1;
}

// The entry's index is its position in mnuCurve, so the first file gets 1. The menu text has
// doubled ampersands, while the action's data keeps the plain caption for the listing.
void Form2::AddCurveEntry(const QString& caption) {
    const int index = static_cast<int>(mnuCurve.size());
    QAction* entry = mnuParameter->addAction(MenuCaption(caption));
    entry->setObjectName(QStringLiteral("mnuCurve%1").arg(index));
    entry->setData(caption);
    connect(entry, &QAction::triggered, this, [this, index] { mnuCurve_Click(index); });
    mnuCurve.push_back(entry);
}

// Deleting a QAction also removes it from its menu; index 0, the heading, always survives.
void Form2::RemoveCurveEntries() {
    while (mnuCurve.size() > 1) {
        delete mnuCurve.back();
        mnuCurve.pop_back();
    }
}

void Form2::ShowGraph() {
    lblDirectory->setText(ctx_.form1 ? ctx_.form1->SourceFolder() : QString());
    ui::ShowModal(this);
}

// ---- Commands

void Form2::mnuExit_Click() {
    GraphFlags& g = ctx_.data.graph;
    if (!g.MeasurementsSaved &&
        !ctx_.dialogs.YesNo(this,
                            QStringLiteral("You have measurements which have not been saved. "
                                           "Continue?"),
                            ui::Dialogs::Icon::Critical))
        return;
    ctx_.data.plot.NeutralPiezoPosition = 0;
    RemoveCurveEntries();
    hide();
    if (ctx_.form14) ctx_.form14->lstDataList->clear();
}

void Form2::mnuComments_Click() {
    if (ctx_.form3) ctx_.form3->Ask();
}

void Form2::mnuCurve_Click(int index) {
    if (index < 1 || index >= static_cast<int>(mnuCurve.size()) || !ctx_.form9) return;
    const auto& headers = ctx_.data.store.HeaderText;
    // Menu indices start at 1 while headers start at 0, so entry 1 shows HeaderText[0]; a missing
    // header gives an empty listing text.
    const std::size_t entry = static_cast<std::size_t>(index - 1);
    const QString text =
        entry < headers.size() ? QString::fromLatin1(headers[entry].c_str()) : QString();
    ctx_.form9->ShowListing(mnuCurve[index]->data().toString(), text);
}

void Form2::ShowForceConstant() {
    lblForceConstant->setText(Picture(ctx_.data.store.ForceConstant, "0.000") +
                              QStringLiteral(" N/m"));
}

void Form2::lblForceConstant_Click() {
    // Form4 reports back through the callback, which refreshes the label with the new constant.
    if (ctx_.form4) ctx_.form4->Ask([this] { ShowForceConstant(); });
}

// Multiplies the number at the start of each relative readout by the factor; a 10 nm deflection
// with a 0.05 N/m constant becomes 0.5 nN.
void Form2::ScaleLineReadouts(double factor) {
    for (QLabel* readout : {lblRelTip, lblTipPiezo})
        readout->setText(Picture(LeadingNumber(readout->text().toStdString()) * factor, "0.00"));
}

void Form2::optForceUnits_Click() {
    Label7->setText(QStringLiteral("Rel. Tip Deflection (nN)"));
    CurveStore& store = ctx_.data.store;
    // Scales at once when a constant was already entered or there is no form to ask for one;
    // otherwise scaling waits for Form4's callback.
    if (store.ForceConstantEntered || !ctx_.form4) {
        ScaleLineReadouts(store.ForceConstant);
        return;
    }
    ctx_.form4->Ask([this] {
        ShowForceConstant();
        ScaleLineReadouts(ctx_.data.store.ForceConstant);
    });
}

void Form2::optDistUnits_Click() {
    Label7->setText(QStringLiteral("Rel. Tip Deflection (nm)"));
    CurveStore& store = ctx_.data.store;
    if (!store.ForceConstantEntered) return;
    // A constant of 0 left readouts of 0 that cannot be turned back into distances.
    if (store.ForceConstant != 0) ScaleLineReadouts(1.0 / store.ForceConstant);
    // Clearing this makes the next switch to force units ask for the constant again when Form4 is
    // available.
    store.ForceConstantEntered = false;
}

// ---- Events

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // Seen once, where the key arrives first; not again as it travels to the parents.
            QWidget* first = QApplication::focusWidget();
            // When no widget in this window has focus, the window itself counts as the first
            // receiver.
            if (!first || first->window() != this) first = this;
            // The signal carries the Qt key code.
            if (watched == first) emit KeyPreview(static_cast<QKeyEvent*>(event)->key());
            break;
        }
        case QEvent::MouseButtonDblClick:
            // Double-clicking the comments field opens the header comment dialog.
            if (watched == lblComments) mnuComments_Click();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Acts only when the left button is released inside the label, so dragging off the
            // label before releasing cancels the click.
            if (watched == lblForceConstant && mouse->button() == Qt::LeftButton &&
                lblForceConstant->rect().contains(mouse->position().toPoint()))
                lblForceConstant_Click();
            break;
        }
        case QEvent::MouseButtonPress:
            // Only presses on the bare client area count, because the picture box reports its own
            // right presses.
            if (watched == client_ && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                mnuMainPopUp->popup(QCursor::pos());
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form2::closeEvent(QCloseEvent* event) {
    // The graph is left through "Exit to Main Menu" only, so its leaving steps always run.
    if (event->spontaneous())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

}  // namespace kaldex
