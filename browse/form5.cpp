/*
 * Runs the force curve browse window: six panels in a three-by-two grid, each drawn by DrawPanel
 * from the store's CurveTable after the loader reads one file, with range labels, a title holding
 * the file's path, a select box and a parameter image. Paging asks the main window to select the
 * next range of files and rerun its Browse, with paging_ set so that AfterPageLoad keeps the
 * selected set. That set lives in three places that SelectPanel and UnselectPanel keep in step,
 * all indexed alike: Form10's sorted path list, the columns of SelectedTable and SelectedHeaders.
 * Left clicks set markers, the unit commands rewrite the y labels, and the overlay commands fill
 * CurveTable and hand over to the composite graph.
 */
#include "browse/form5.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "app/form1.h"
#include "app/form3.h"
#include "app/form4.h"
#include "browse/clickimage.h"
#include "browse/form10.h"
#include "browse/form9.h"
#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "core/selection.h"
#include "graph/form2.h"
#include "widgets/controls.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// SelectPanel shows this when the set already holds kMaxSelected files.
const QString kTooManySelected =
    QStringLiteral("Please only select a maximum of 10 files to Browse");
const QString kNanometres = QStringLiteral("nm");
const QString kNanonewtons = QStringLiteral("nN");

// Sizes and places are in twips: the client area is kWidth by kHeight, and panel p sits at column
// p % 3 and row p / 3 of the lefts and tops, so panel 4 starts at (4680, 4440).
constexpr int kWidth = 11730;
constexpr int kHeight = 7695;
constexpr int kPanelWidth = 2775;
constexpr int kPanelHeight = 2295;
constexpr std::array<int, 3> kPanelLefts = {840, 4680, 8520};
constexpr std::array<int, 2> kPanelTops = {1320, 4440};

/// Names a control of an array: "picCurve" and 2 give "picCurve2".
template <typename T>
T* Indexed(T* control, const char* name, int index) {
    control->setObjectName(QString::fromLatin1(name) + QString::number(index));
    return control;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// fromStdString reads the bytes as UTF-8; the header lines go through fromLatin1 instead in
// imgParam_Click.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

Form5::Form5(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Force Curve Browse"));
    setFont(ui::SansFont(8.25, true));
    createControls();
    createMenus();
    SetFixedClientTwipSize(this, kWidth, kHeight, menuBar());

    // SelectPanel and UnselectPanel keep the table's width by pairing each inserted column with a
    // removed one, so it is brought to kMaxSelected columns here.
    BrowseState& browse = ctx_.data.browse;
    if (browse.SelectedTable.ColumnCount() != kMaxSelected)
        browse.SelectedTable.Size(kMaxSelected - 1);
    // No first marker is waiting when the window is made.
    markers_.pending = false;

    connect(imgBrowseUp, &ClickImage::Clicked, this, &Form5::NextPage);
    connect(imgBrowseDown, &ClickImage::Clicked, this, &Form5::PreviousPage);
    for (int i = 0; i < kPanels; ++i) {
        // Only a click (the user's, or a loader's click()) runs the selection; boxes set in
        // code for display do not.
        connect(chkSelect[i], &QCheckBox::clicked, this, [this, i] { chkSelect_Click(i); });
        connect(imgParam[i], &ClickImage::Clicked, this, [this, i] { imgParam_Click(i); });
        // Moves over any panel write to the one coordinate label, so the panel index is not passed
        // on.
        connect(picCurve[i], &ui::PictureBox::MouseMove, this,
                [this](Qt::MouseButtons, double x, double y) { picCurve_MouseMove(x, y); });
        connect(
            picCurve[i], &ui::PictureBox::MouseDown, this,
            [this, i](Qt::MouseButtons b, double x, double y) { picCurve_MouseDown(i, b, x, y); });
    }
    connect(mnuExit, &QAction::triggered, this, &Form5::mnuExit_Click);
    connect(mnuComments, &QAction::triggered, this, &Form5::mnuComments_Click);
    connect(mnuDeflection, &QAction::triggered, this, &Form5::mnuDeflection_Click);
    connect(mnuForce, &QAction::triggered, this, &Form5::mnuForce_Click);
    connect(mnuOverlayAll, &QAction::triggered, this, &Form5::mnuOverlayAll_Click);
    connect(mnuOverlaySelected, &QAction::triggered, this, &Form5::mnuOverlaySelected_Click);
    connect(mnuPrintAll, &QAction::triggered, this, &Form5::mnuPrintAll_Click);
    connect(mnuPrintSelected, &QAction::triggered, this, &Form5::mnuPrintSelected_Click);
    connect(mnuBrowse, &QAction::triggered, this, &Form5::mnuBrowse_Click);
}

void Form5::createControls() {
    auto* client = new QWidget(this);
    SetBackground(client, ui::kGrey);
    setCentralWidget(client);

    for (int p = 0; p < kPanels; ++p) createPanel(p, kPanelLefts[p % 3], kPanelTops[p / 3]);

    // The arrow pictures are two pixels smaller than their image controls each way; imgBrowseDown,
    // the left one, goes to the previous page.
    imgBrowseDown =
        Named(new ClickImage(ArrowPicture(ui::Px(660) - 2, ui::Px(375) - 2, false), true, client),
              "imgBrowseDown");
    ui::Place(imgBrowseDown, 10320, 0, 660, 375);
    imgBrowseUp =
        Named(new ClickImage(ArrowPicture(ui::Px(615) - 2, ui::Px(375) - 2, true), true, client),
              "imgBrowseUp");
    ui::Place(imgBrowseUp, 11040, 0, 615, 375);

    Label2 = NewLabel(client, QStringLiteral("Label2"), QStringLiteral("Tip - Piezo Coordinates"));
    ui::Place(Label2, 120, 120);
    lblBrowse = NewLabel(client, QStringLiteral("lblBrowse"));
    ui::Place(lblBrowse, 720, 360, 1800, 255);
    Label4 = NewLabel(client, QStringLiteral("Label4"), QStringLiteral("Marker 1 :"));
    ui::Place(Label4, 3240, 120);
    lblMark1 = NewLabel(client, QStringLiteral("lblMark1"));
    ui::Place(lblMark1, 4440, 120, 2400, 255);
    Label5 = NewLabel(client, QStringLiteral("Label5"), QStringLiteral("Marker 2 :"));
    ui::Place(Label5, 3240, 360);
    lblMark2 = NewLabel(client, QStringLiteral("lblMark2"));
    ui::Place(lblMark2, 4440, 360, 2400, 255);
    Label3 =
        NewLabel(client, QStringLiteral("Label3"), QStringLiteral("Relative Piezo Travel (nm) :"));
    ui::Place(Label3, 2040, 600);
    lblRelativeTravel = NewLabel(client, QStringLiteral("lblRelativeTravel"));
    ui::Place(lblRelativeTravel, 4200, 600, 1500, 255);

    Label1 = NewLabel(client, QStringLiteral("Label1"), QStringLiteral("Comments"));
    Label1->setFont(ui::SansFont(8.25, true, true));
    ui::Place(Label1, 120, 6960);
    lblBrowseComments = NewLabel(client, QStringLiteral("lblBrowseComments"));
    lblBrowseComments->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblBrowseComments->setWordWrap(true);
    lblBrowseComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::Place(lblBrowseComments, 120, 7200, 11655, 495);
    // The filter turns a double-click on the comments box into the Comments command.
    lblBrowseComments->installEventFilter(this);
}

void Form5::createPanel(int p, int left, int top) {
    QWidget* client = centralWidget();
    const QString n = QString::number(p);

    picCurve[p] = Indexed(new ui::PictureBox(client), "picCurve", p);
    ui::Place(picCurve[p], left, top, kPanelWidth, kPanelHeight);
    picCurve[p]->SetBackColor(Qt::white);
    picCurve[p]->SetForeColor(ui::BgrColor(ui::kBlue));

    // Each range label is 735 by 255 twips, placed from the panel's corner: for a panel at (840,
    // 1320) the max y label starts at (120, 1200) and the max x label at (3240, 3600).
    auto range = [&](Panels<QLabel>& labels, const char* name, int x, int y, Qt::Alignment a) {
        labels[p] = NewLabel(client, QString::fromLatin1(name) + n);
        labels[p]->setAlignment(a | Qt::AlignVCenter);
        ui::Place(labels[p], x, y, 735, 255);
    };
    range(lblMaxY, "lblMaxY", left - 720, top - 120, Qt::AlignHCenter);
    range(lblMinY, "lblMinY", left - 720, top + 2160, Qt::AlignHCenter);
    range(lblMinX, "lblMinX", left - 240, top + 2280, Qt::AlignHCenter);
    range(lblMaxX, "lblMaxX", left + 2400, top + 2280, Qt::AlignRight);

    lblXScale[p] = NewLabel(client, QStringLiteral("lblXScale") + n, kNanometres);
    ui::Place(lblXScale[p], left + 1320, top + 2280, 375, 255);
    lblScale[p] = NewLabel(client, QStringLiteral("lblScale") + n, kNanometres);
    ui::Place(lblScale[p], left - 360, top + 960, 375, 255);

    // A path reads from the title's left end; it may run on up to the next panel's title.
    lblTitle[p] = NewLabel(client, QStringLiteral("lblTitle") + n);
    lblTitle[p]->setFont(ui::SansFont(8.25, true, true));
    const int titleLeft = left + 1290;
    // The two left columns get the distance between panel lefts, 3840 twips, which ends exactly
    // where the next title starts; the right column runs to the window's edge, 1920 twips for
    // panel 2 at titleLeft 9810.
    const int titleWidth = (p % 3 < 2) ? kPanelLefts[1] - kPanelLefts[0] : kWidth - titleLeft;
    ui::Place(lblTitle[p], titleLeft, top - 240, titleWidth, 255);

    chkSelect[p] = Indexed(new QCheckBox(client), "chkSelect", p);
    ui::Place(chkSelect[p], left - 720, top + 720);
    // A box is enabled only after a curve has been drawn into its panel.
    chkSelect[p]->setEnabled(false);
    // The filter lets Page Up and Page Down page the window even while a box has the focus.
    chkSelect[p]->installEventFilter(this);

    imgParam[p] =
        Indexed(new ClickImage(QuestionPicture(ui::Px(255)), false, client), "imgParam", p);
    ui::Place(imgParam[p], left - 720, top + 360, 255, 255);
}

void Form5::createMenus() {
    QMenuBar* bar = menuBar();
    mnuFile = Named(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExit = NamedAction(mnuFile, QStringLiteral("E&xit to Main Menu"), "mnuExit",
                          QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuEdit = Named(bar->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCreateWordPad =
        NamedAction(mnuEdit, QStringLiteral("Create WordPad File"), "mnuCreateWordPad");
    mnuEditExisting =
        NamedAction(mnuEdit, QStringLiteral("Edit Existing WordPad File"), "mnuEditExisting");
    mnuComments = NamedAction(mnuEdit, QStringLiteral("Comments"), "mnuComments");

    mnuCurveDisplay = Named(bar->addMenu(QStringLiteral("&Curve Display")), "mnuCurveDisplay");
    mnuDeflection = NamedAction(mnuCurveDisplay, QStringLiteral("&Deflection Units (nm)"),
                                "mnuDeflection", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuForce = NamedAction(mnuCurveDisplay, QStringLiteral("&Force Units (nN)"), "mnuForce",
                           QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuDeflection->setCheckable(true);
    mnuForce->setCheckable(true);
    // forceUnits_ starts false, so Deflection starts checked.
    ShowUnitChecks();

    mnuOverlay = Named(bar->addMenu(QStringLiteral("&Overlay Curves")), "mnuOverlay");
    mnuOverlayAll = NamedAction(mnuOverlay, QStringLiteral("Overlay &All"), "mnuOverlayAll",
                                QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuOverlaySelected = NamedAction(mnuOverlay, QStringLiteral("Overlay &Selected"),
                                     "mnuOverlaySelected", QKeySequence(Qt::CTRL | Qt::Key_S));

    mnuFullCurve = Named(bar->addMenu(QStringLiteral("&Full Curve Analysis")), "mnuFullCurve");
    mnuAnalyseSelected = NamedAction(mnuFullCurve, QStringLiteral("Analyse Selected"),
                                     "mnuAnalyseSelected", QKeySequence(Qt::CTRL | Qt::Key_T));
    // Full Curve Analysis stays greyed until SelectPanel puts a file in the set.
    SetFullCurveMenuEnabled(false);

    mnuPrint = Named(bar->addMenu(QStringLiteral("&Print")), "mnuPrint");
    mnuPrintAll = NamedAction(mnuPrint, QStringLiteral("Print &All"), "mnuPrintAll",
                              QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintSelected = NamedAction(mnuPrint, QStringLiteral("Print &Selected"), "mnuPrintSelected");
    // Print All and Print Selected act as a pair, each command checking itself and unchecking the
    // other; Print All starts checked.
    mnuPrintAll->setCheckable(true);
    mnuPrintSelected->setCheckable(true);
    mnuPrintAll->setChecked(true);

    mnuBrowse = Named(bar->addAction(QStringLiteral("&Selected Files")), "mnuBrowse");
    // Selected Files stays greyed until the set holds a file.
    mnuBrowse->setEnabled(false);
    mnuHelp = Named(bar->addAction(QStringLiteral("&Help")), "mnuHelp");
}

// ---- Panel plot ----

bool Form5::DrawPanel(int p) {
    if (p < 0 || p >= kPanels) return false;
    CurveStore& store = ctx_.data.store;
    // The loader has just kept this file's header lines.
    pageHeaders_[p] = p < static_cast<int>(store.HeaderText.size()) ? store.HeaderText[p] : "";
    // The header is kept before any check, so a panel whose curve then fails still has it; drawn_
    // and the box say no curve until the drawing ends.
    drawn_[p] = false;
    // A curve that cannot be drawn cannot be selected either.
    chkSelect[p]->setChecked(false);
    chkSelect[p]->setEnabled(false);
    // A read failure returns before the picture and labels are touched, so they keep the previous
    // file's drawing while PanelHoldsCurve reports nothing.
    if (!ReadPanelCurve(store.CurveTable, 0, store.PointCount, scratch_)) return false;

    BrowseState& browse = ctx_.data.browse;
    // The range vectors grow on demand, zero-filled, so panel p always has a slot; for p = 3 on
    // empty vectors each becomes four long.
    for (auto* v : {&browse.PanelMinX, &browse.PanelMaxX, &browse.PanelMaxY, &browse.PanelMinY,
                    &browse.PanelZeroLevel})
        if (static_cast<int>(v->size()) <= p) v->resize(p + 1, 0.0);
    const PanelRanges& r = scratch_.ranges;
    browse.PanelMinX[p] = r.minX;
    browse.PanelMaxX[p] = r.maxX;
    browse.PanelMaxY[p] = r.maxY;
    browse.PanelMinY[p] = r.minY;
    browse.PanelZeroLevel[p] = r.zeroLevel;
    SetPanelPlotState(scratch_, ctx_.data.plot);

    ui::PictureBox* pic = picCurve[p];
    pic->Cls();
    // The corners go as (minX, maxY) then (maxX, minY). A failed scale returns false with the
    // picture cleared and the old labels still shown.
    if (!pic->SetScale(r.minX, r.maxY, r.maxX, r.minY)) return false;

    lblMaxY[p]->setText(Text(RangeLabel(r.maxY)));
    lblMinY[p]->setText(Text(RangeLabel(r.minY)));
    lblMaxX[p]->setText(Text(RangeLabel(r.maxX)));
    lblMinX[p]->setText(Text(RangeLabel(r.minX)));
    lblScale[p]->setText(kNanometres);
    // The labels are now in nanometres; LabelsToForce converts only panels whose flag is false, so
    // a panel is never converted twice.
    forceLabels_[p] = false;

    pic->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    pic->SetDrawWidth(1);
    // The dashed line at y = 0 appears only when HasSetpointLine accepts the ranges; the solid
    // line marks the zero level.
    if (HasSetpointLine(r)) {
        pic->SetDrawStyle(ui::PictureBox::LineStyle::Dash);
        pic->Line(r.minX, 0, r.maxX, 0);
    }
    pic->SetDrawStyle(ui::PictureBox::LineStyle::Solid);
    pic->Line(r.minX, r.zeroLevel, r.maxX, r.zeroLevel);

    const auto& x = scratch_.x;
    // Each trace is drawn as segments between consecutive points that share the x values; a curve
    // of one point draws no segment.
    for (const auto* y : {&scratch_.y1, &scratch_.y2})
        for (std::size_t j = 1; j < x.size(); ++j) pic->Line(x[j - 1], (*y)[j - 1], x[j], (*y)[j]);
    drawn_[p] = true;
    chkSelect[p]->setEnabled(true);
    return true;
}

void Form5::ClearPanel(int p) {
    if (p < 0 || p >= kPanels) return;
    picCurve[p]->Cls();
    // Unlike a failed DrawPanel, this blanks the picture and all four range labels and drops the
    // header; the title is left for AfterPageLoad to clear.
    for (auto* labels : {&lblMaxY, &lblMinY, &lblMinX, &lblMaxX}) (*labels)[p]->clear();
    forceLabels_[p] = false;
    drawn_[p] = false;
    pageHeaders_[p].clear();
    // Display only: a box checked for the panel's previous file goes blank with it.
    chkSelect[p]->setChecked(false);
    chkSelect[p]->setEnabled(false);
}

bool Form5::PanelHoldsCurve(int p) const {
    // A failed load empties BrowseTable past the failing file; those panels keep their old
    // titles but hold nothing.
    return p >= 0 && p < kPanels && drawn_[p] && !ctx_.data.store.BrowseTable.IsEmpty(1, p);
}

void Form5::DisableEmptyBoxes() {
    for (int p = 0; p < kPanels; ++p) {
        if (PanelHoldsCurve(p)) continue;
        // Paging calls this so that boxes of panels left stale by a failed load cannot stay
        // checked or be clicked.
        chkSelect[p]->setChecked(false);
        chkSelect[p]->setEnabled(false);
    }
}

void Form5::AfterPageLoad() {
    // With eight files listed only six are taken; with three, panels 3 to 5 are cleared and their
    // titles blanked.
    const int files = std::min(ctx_.form1->lstSelectedFiles->count(), kPanels);
    // The page's names, for Overlay All even after the main window loads something else.
    pageNames_.clear();
    for (int i = 0; i < files; ++i) pageNames_ << ctx_.form1->lstSelectedFiles->item(i)->text();
    // A short page: the panels past its files hold nothing.
    for (int p = files; p < kPanels; ++p) {
        ClearPanel(p);
        lblTitle[p]->clear();
    }
    if (!paging_) {
        // A load from the main window starts a new set; the loader empties its list.
        ctx_.data.browse.SelectedTable.Size(kMaxSelected - 1);
        ctx_.data.browse.SelectedHeaders.clear();
        mnuBrowse->setEnabled(false);
    }
    // New labels are in nanometres, so in force units they are converted with the after-load form.
    if (forceUnits_) LabelsToForce(true);
}

// ---- Paging ----

void Form5::NextPage() {
    ChangePage(true);
}
void Form5::PreviousPage() {
    ChangePage(false);
}

void Form5::ChangePage(bool next) {
    Form1& main = *ctx_.form1;
    const int files = main.FileCount();
    // A page needs two files to browse; one file would open the single full curve instead.
    if (files < 2) return;
    BrowseState& browse = ctx_.data.browse;
    // The loader empties Form10's list on every Browse, so the set's paths and count are kept here
    // and put back after the reload.
    const QStringList savedSelection = [this] {
        QStringList paths;
        for (int k = 0; k < ctx_.form10->lstSelected->count(); ++k)
            paths << ctx_.form10->lstSelected->item(k)->text();
        return paths;
    }();
    const int savedCount = browse.SelectedCount;

    // setChecked emits no clicked signal, so clearing the boxes leaves the set untouched.
    for (QCheckBox* box : chkSelect) box->setChecked(false);
    const int first = next ? NextPageFirst(browse.BrowsePageFirst, files)
                           : PreviousPageFirst(browse.BrowsePageFirst, files);
    // The main window's own Browse loads the page (the lowest selected file is its first), so
    // it also shows "Full" with Show enabled, whatever option the user chose meanwhile.
    main.SelectFileRange(first, first + kPanels - 1, true);
    // paging_ is true only during the reload, telling AfterPageLoad to keep SelectedTable and
    // SelectedHeaders.
    paging_ = true;
    main.BrowseFromFirstSelected();
    paging_ = false;

    // The set is the same as before the page change, paths and curves.
    ctx_.form10->lstSelected->clear();
    ctx_.form10->lstSelected->addItems(savedSelection);
    browse.SelectedCount = savedCount;
    DisableEmptyBoxes();
    // A box is checked again when its panel's title matches a saved path; this is display only and
    // runs no SelectPanel.
    for (int p = 0; p < kPanels; ++p)
        if (PanelHoldsCurve(p) && savedSelection.contains(lblTitle[p]->text()))
            chkSelect[p]->setChecked(true);
    if (!savedSelection.isEmpty()) mnuBrowse->setEnabled(true);
    if (forceUnits_) LabelsToForce(true);
}

// ---- The selected set ----

std::vector<std::string> Form5::SetPaths() const {
    // Paths come in list order, which is sorted, so index k matches column k of SelectedTable and
    // entry k of SelectedHeaders.
    std::vector<std::string> paths;
    const QListWidget* list = ctx_.form10->lstSelected;
    paths.reserve(list->count());
    for (int k = 0; k < list->count(); ++k) paths.push_back(list->item(k)->text().toStdString());
    return paths;
}

void Form5::chkSelect_Click(int i) {
    if (chkSelect[i]->isChecked())
        SelectPanel(i);
    else
        UnselectPanel(i);
}

void Form5::SelectPanel(int i) {
    BrowseState& browse = ctx_.data.browse;
    // A panel without a curve (a stale title after a failed load) has nothing to select.
    if (!PanelHoldsCurve(i)) {
        chkSelect[i]->setChecked(false);
        chkSelect[i]->setEnabled(false);
        return;
    }
    if (browse.SelectedCount >= kMaxSelected) {
        ctx_.dialogs.Message(this, kTooManySelected);
        return;
    }
    // The menus are enabled before the duplicate test, so a path already in the set still enables
    // them.
    mnuBrowse->setEnabled(true);
    SetFullCurveMenuEnabled(true);
    // The title text is the set's key: it goes in the list, and unselecting and the page restore
    // find the panel by it.
    const std::string path = lblTitle[i]->text().toStdString();
    const std::vector<std::string> paths = SetPaths();
    if (FindExact(paths, path) >= 0) return;
    // With the set holding a and c, selecting b gives k = 1, so b lands between them in all three
    // places.
    const int k = SortedPlace(paths, path);
    ctx_.form10->lstSelected->insertItem(k, QString::fromStdString(path));
    // The panel's own rows go over, whatever the point count of the page's last file.
    const CurveGrid& page = ctx_.data.store.BrowseTable;
    // Inserting at k pushes later columns right; removing column kMaxSelected drops the one pushed
    // past the end, so the width stays kMaxSelected.
    browse.SelectedTable.InsertColumn(k);
    browse.SelectedTable.RemoveColumn(kMaxSelected);
    // Twice the panel's own point count is copied from row 1: both traces, where Overlay All
    // copies n rows for the first trace alone.
    browse.SelectedTable.CopyRows(page, i, k, 1, 2 * TwoTraceCount(page, i));
    auto& headers = browse.SelectedHeaders;
    // Missing headers below k are padded with empty strings so that the insert position is valid.
    if (static_cast<int>(headers.size()) < k) headers.resize(k);
    headers.insert(headers.begin() + k, pageHeaders_[i]);
    ++browse.SelectedCount;
}

void Form5::UnselectPanel(int i) {
    BrowseState& browse = ctx_.data.browse;
    const int k = FindExact(SetPaths(), lblTitle[i]->text().toStdString());
    // A path not in the set changes nothing, SelectedCount included.
    if (k < 0) return;
    delete ctx_.form10->lstSelected->takeItem(k);
    browse.SelectedTable.RemoveColumn(k);
    // The mirror of SelectPanel: a blank column goes back at the end so the width stays
    // kMaxSelected.
    browse.SelectedTable.InsertColumn(kMaxSelected - 1);
    if (k < static_cast<int>(browse.SelectedHeaders.size()))
        browse.SelectedHeaders.erase(browse.SelectedHeaders.begin() + k);
    --browse.SelectedCount;
    if (browse.SelectedCount <= 0) mnuBrowse->setEnabled(false);
}

void Form5::SetFullCurveMenuEnabled(bool on) {
    mnuFullCurve->setEnabled(on);
    // Both the menu and its menu-bar action are set, so the bar entry itself greys out.
    mnuFullCurve->menuAction()->setEnabled(on);
}

// ---- Pointer and markers ----

void Form5::picCurve_MouseMove(double x, double y) {
    lblBrowse->setText(Text(CoordinateText(x, y)));
}

void Form5::picCurve_MouseDown(int i, Qt::MouseButtons buttons, double x, double y) {
    // Only the left button alone counts; a press with another button also held sets no marker.
    if (buttons != Qt::LeftButton) return;
    const QString point = Text(CoordinateText(x, y));
    // PressMarker decides from markers_ and the panel pressed: Restarted also clears the old
    // travel before starting over as a first marker; Second shows the travel between the two.
    switch (PressMarker(markers_, i, x)) {
        case MarkerPress::Restarted:
            lblRelativeTravel->clear();
            [[fallthrough]];
        case MarkerPress::First:
            lblMark1->setText(point);
            lblMark2->clear();
            break;
        case MarkerPress::Second:
            lblRelativeTravel->setText(Text(RelativeTravelText(markers_)));
            lblMark2->setText(point);
            break;
    }
}

// ---- Units ----

void Form5::ShowUnitChecks() {
    mnuDeflection->setChecked(!forceUnits_);
    mnuForce->setChecked(forceUnits_);
}

// The numbers are read back from the label text, so a panel whose labels do not parse, such as an
// empty one, is skipped, while every scale label reads nN regardless.
void Form5::LabelsToForce(bool afterLoad) {
    const float k = ctx_.data.store.ForceConstant;
    for (int p = 0; p < kPanels; ++p) {
        lblScale[p]->setText(kNanonewtons);
        if (forceLabels_[p]) continue;
        const auto top = RangeLabelNumber(lblMaxY[p]->text().toStdString());
        const auto bottom = RangeLabelNumber(lblMinY[p]->text().toStdString());
        if (!top || !bottom) continue;  // a panel without a curve
        lblMaxY[p]->setText(
            Text(afterLoad ? ForceUnitsLabelAfterLoad(*top, k) : ForceUnitsLabel(*top, k)));
        lblMinY[p]->setText(
            Text(afterLoad ? ForceUnitsLabelAfterLoad(*bottom, k) : ForceUnitsLabel(*bottom, k)));
        forceLabels_[p] = true;
    }
}

void Form5::mnuForce_Click() {
    // Triggering a checkable action toggles its check, so the checks are first put back to the
    // units shown; they change only once the conversion has run.
    ShowUnitChecks();
    // Choosing the unit already shown changes nothing.
    if (forceUnits_) return;
    // The conversion runs only in the callback handed to Form4's Ask.
    ctx_.form4->Ask([this] {
        LabelsToForce(false);
        forceUnits_ = true;
        ShowUnitChecks();
    });
}

void Form5::mnuDeflection_Click() {
    ShowUnitChecks();
    const float k = ctx_.data.store.ForceConstant;
    // Without force units shown, or with a zero force constant, nothing is converted back and the
    // units stay as they are.
    if (!forceUnits_ || k == 0) return;
    for (int p = 0; p < kPanels; ++p) {
        lblScale[p]->setText(kNanometres);
        if (!forceLabels_[p]) continue;
        const auto top = RangeLabelNumber(lblMaxY[p]->text().toStdString());
        const auto bottom = RangeLabelNumber(lblMinY[p]->text().toStdString());
        if (!top || !bottom) continue;
        // A label whose conversion yields nothing is left blank.
        lblMaxY[p]->setText(Text(DeflectionUnitsLabel(*top, k).value_or("")));
        lblMinY[p]->setText(Text(DeflectionUnitsLabel(*bottom, k).value_or("")));
        forceLabels_[p] = false;
    }
    forceUnits_ = false;
    ShowUnitChecks();
}

// ---- Hand-over to the composite graph ----

void Form5::HandOverToGraph() {
    // The graph is reset before the window hides and the main window repaints; the wait cursor
    // lasts through the plot.
    ctx_.form2->ResetForNewSet();
    hide();
    ctx_.form1->repaint();
    ui::WaitCursor wait;
    // The browse tables hold retraction traces, whatever the main window's trace option says.
    // A set without a single force curve cannot be drawn: stay in the browse window.
    if (!ctx_.form2->PlotOverlay(true)) show();
}

void Form5::mnuOverlayAll_Click() {
    CurveStore& store = ctx_.data.store;
    // The main window's list gets the page's names back before the curves are copied.
    ctx_.form1->lstSelectedFiles->clear();
    ctx_.form1->lstSelectedFiles->addItems(pageNames_);
    const int files = std::min(static_cast<int>(pageNames_.size()), kPanels);
    store.CurveCount = files;
    store.CurveTable.Size(kPanels);
    store.SizeHeaderText(files);
    for (int i = 0; i < files; ++i) {
        store.HeaderText[i] = pageHeaders_[i];
        if (!PanelHoldsCurve(i)) {
            // A panel without a curve gets the not-force-curve marker in row 0 of its column
            // instead of points, but keeps its header and its name.
            store.CurveTable.SetCell(0, i, kNotForceCurveMarker);
            continue;
        }
        // Each panel's first trace, by its own point count.
        const int n = TwoTraceCount(store.BrowseTable, i);
        store.CurveTable.CopyRows(store.BrowseTable, i, i, 1, n);
    }
    HandOverToGraph();
}

void Form5::mnuOverlaySelected_Click() {
    CurveStore& store = ctx_.data.store;
    const BrowseState& browse = ctx_.data.browse;
    QListWidget* names = ctx_.form1->lstSelectedFiles;
    store.CurveCount = 0;
    store.CurveTable.Size(kMaxSelected);
    names->clear();
    const std::vector<std::string> paths = SetPaths();
    // An empty set returns with the main list cleared and CurveCount zero, without handing over.
    store.CurveCount = std::min<int>(browse.SelectedCount, static_cast<int>(paths.size()));
    if (store.CurveCount == 0) return;
    const std::string folder = ctx_.form1->SourceFolder().toStdString();
    // The graph's parameter listing reads each curve's header lines by its place in the list.
    store.SizeHeaderText(store.CurveCount);
    for (int k = 0; k < store.CurveCount; ++k) {
        names->addItem(Text(NameInFolder(paths[k], folder)));
        // Row 0 of each column holds the full path and the rows from 1 hold the first trace; the
        // list shows the name NameInFolder gives against the source folder.
        store.CurveTable.SetCell(0, k, paths[k]);
        if (k < static_cast<int>(browse.SelectedHeaders.size()))
            store.HeaderText[k] = browse.SelectedHeaders[k];
        const int n = TwoTraceCount(browse.SelectedTable, k);
        // PointCount ends as the last curve's count.
        store.PointCount = n;
        store.CurveTable.CopyRows(browse.SelectedTable, k, k, 1, n);
    }
    HandOverToGraph();
}

// ---- Other commands ----

void Form5::mnuExit_Click() {
    // Only this page's checked panels leave the set; files selected on other pages stay in it.
    for (int i = 0; i < kPanels; ++i) {
        if (!chkSelect[i]->isChecked()) continue;
        chkSelect[i]->setChecked(false);
        UnselectPanel(i);
    }
    hide();
}

void Form5::mnuComments_Click() {
    ctx_.form3->Ask();
}

void Form5::mnuPrintAll_Click() {
    mnuPrintAll->setChecked(true);
    mnuPrintSelected->setChecked(false);
    for (int i = 0; i < kPanels; ++i) {
        // Every panel with a curve is selected through SelectPanel, so the kMaxSelected limit and
        // the sorted insert still apply.
        if (!PanelHoldsCurve(i)) continue;
        chkSelect[i]->setEnabled(true);
        if (chkSelect[i]->isChecked()) continue;
        chkSelect[i]->setChecked(true);
        SelectPanel(i);
    }
}

void Form5::mnuPrintSelected_Click() {
    mnuPrintSelected->setChecked(true);
    mnuPrintAll->setChecked(false);
}

void Form5::mnuBrowse_Click() {
    // Form10 is shown modally; a click on it hides it.
    ui::ShowModal(ctx_.form10);
}

void Form5::imgParam_Click(int i) {
    // The header is the file's own bytes: Latin-1, as the graph's listing reads it.
    const std::string& header = pageHeaders_[i];
    ctx_.form9->ShowListing(
        lblTitle[i]->text(),
        QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size())));
}

// ---- Keys and double-clicks ----

void Form5::keyPressEvent(QKeyEvent* e) {
    // Page Down goes forward and Page Up back; other keys go to QMainWindow and are not accepted
    // here.
    if (e->key() == Qt::Key_PageDown) {
        NextPage();
    } else if (e->key() == Qt::Key_PageUp) {
        PreviousPage();
    } else {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool Form5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblBrowseComments && event->type() == QEvent::MouseButtonDblClick) {
        mnuComments_Click();
        return true;
    }
    // The window sees Page Up and Page Down before its controls.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
            // Returning true keeps the key from the watched control once the window has paged.
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kaldex
