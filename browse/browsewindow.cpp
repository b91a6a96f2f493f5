#include "browse/browsewindow.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <optional>

#include "browse/browseprintout.h"
#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "core/selection.h"
#include "printing/browsesheet.h"
#include "printing/qtprinter.h"
#include "widgets/clickimage.h"
#include "widgets/controls.h"
#include "widgets/elidedlabel.h"
#include "widgets/fitlabel.h"
#include "widgets/loadprogress.h"
#include "widgets/menushortcuts.h"
#include "widgets/picturebox.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kBrowseError = QStringLiteral("Error browsing files");
const QString kTooManySelected =
    QStringLiteral("Please only select a maximum of 10 files to Browse");
const QString kNanometres = QStringLiteral("nm");
const QString kNanonewtons = QStringLiteral("nN");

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

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

BrowseWindow::BrowseWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMaximizeButtonHint),
      ctx_(ctx),
      reports_(ctx.reports, ctx.dialogs, this, CreateReportFailure(false)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Force Curve Browse"));
    setFont(ui::SansFont(8.25, true));
    CreateControls();
    CreateMenus();
    ui::KeepMenuShortcuts(this);
    MakeResizable();

    markers_.pending = false;

    connect(imgBrowseUp, &ui::ClickImage::Clicked, this, &BrowseWindow::NextPage);
    connect(imgBrowseDown, &ui::ClickImage::Clicked, this, &BrowseWindow::PreviousPage);
    for (int i = 0; i < kPanels; ++i) {
        // Only a click (the user's, or a loader's click()) runs the selection; boxes set in
        // code for display do not.
        connect(chkSelect[i], &QCheckBox::clicked, this, [this, i] { OnSelectBox(i); });
        connect(imgParam[i], &ui::ClickImage::Clicked, this, [this, i] { OnParameters(i); });
        connect(picCurve[i], &ui::PictureBox::MouseMove, this,
                [this, i](Qt::MouseButtons, double x, double y) { OnPictureMove(i, x, y); });
        connect(picCurve[i], &ui::PictureBox::MouseDown, this,
                [this, i](Qt::MouseButtons b, double x, double y) { OnPictureDown(i, b, x, y); });
        picCurve[i]->SetRedraw([this, i] {
            picCurve[i]->Cls();
            if (!panels_[i].x.empty()) DrawPanelLines(i, panels_[i]);
        });
    }
    connect(mnuExit, &QAction::triggered, this, &BrowseWindow::OnExit);
    connect(mnuComments, &QAction::triggered, this, &BrowseWindow::OnComments);
    connect(mnuDeflection, &QAction::triggered, this, &BrowseWindow::OnDeflection);
    connect(mnuForce, &QAction::triggered, this, &BrowseWindow::OnForce);
    connect(mnuOverlayAll, &QAction::triggered, this, &BrowseWindow::OnOverlayAll);
    connect(mnuOverlaySelected, &QAction::triggered, this, &BrowseWindow::OnOverlaySelected);
    connect(mnuPrintAll, &QAction::triggered, this, &BrowseWindow::OnPrintAll);
    connect(mnuPrintSelected, &QAction::triggered, this, &BrowseWindow::OnPrintSelected);
    connect(mnuBrowse, &QAction::triggered, this, &BrowseWindow::OnSelectedFiles);
    connect(mnuCreateWordPad, &QAction::triggered, this, &BrowseWindow::OnCreateReport);
    connect(mnuEditExisting, &QAction::triggered, this, [this] { reports_.EditExisting(); });
    connect(mnuHelp, &QAction::triggered, this,
            [this] { ctx_.windows.ShowHelp(help::HelpTopic::Browse); });
    connect(&ctx_.notifier, &Notifier::commentChanged, lblBrowseComments, &QLabel::setText);
}

void BrowseWindow::CreateControls() {
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kGrey);
    setCentralWidget(client);

    for (int p = 0; p < kPanels; ++p) CreatePanel(p, kPanelLefts[p % 3], kPanelTops[p / 3]);

    imgBrowseDown = ui::Named(
        new ui::ClickImage(ui::ArrowPicture(ui::Px(660) - 2, ui::Px(375) - 2, false), true, client),
        "imgBrowseDown");
    ui::Place(imgBrowseDown, 10320, 0, 660, 375);
    imgBrowseUp = ui::Named(
        new ui::ClickImage(ui::ArrowPicture(ui::Px(615) - 2, ui::Px(375) - 2, true), true, client),
        "imgBrowseUp");
    ui::Place(imgBrowseUp, 11040, 0, 615, 375);

    QLabel* coordinatesCaption =
        ui::NewLabel(client, QStringLiteral("Label2"), QStringLiteral("Tip - Piezo Coordinates"));
    ui::Place(coordinatesCaption, 120, 120);
    lblBrowse = ui::NewLabel(client, QStringLiteral("lblBrowse"));
    ui::Place(lblBrowse, 720, 360, 1800, 255);
    QLabel* marker1Caption =
        ui::NewLabel(client, QStringLiteral("Label4"), QStringLiteral("Marker 1 :"));
    ui::Place(marker1Caption, 3240, 120);
    lblMark1 = ui::NewLabel(client, QStringLiteral("lblMark1"));
    ui::Place(lblMark1, 4440, 120, 2400, 255);
    QLabel* marker2Caption =
        ui::NewLabel(client, QStringLiteral("Label5"), QStringLiteral("Marker 2 :"));
    ui::Place(marker2Caption, 3240, 360);
    lblMark2 = ui::NewLabel(client, QStringLiteral("lblMark2"));
    ui::Place(lblMark2, 4440, 360, 2400, 255);
    QLabel* travelCaption = ui::NewLabel(client, QStringLiteral("Label3"),
                                         QStringLiteral("Relative Piezo Travel (nm) :"));
    ui::Place(travelCaption, 2040, 600);
    lblRelativeTravel = ui::NewLabel(client, QStringLiteral("lblRelativeTravel"));
    ui::Place(lblRelativeTravel, 4200, 600, 1500, 255);
    // The caption is wider in this font than the layout allows for: the value starts after it.
    const int travelLeft =
        std::max(lblRelativeTravel->x(), travelCaption->geometry().right() + ui::Px(60));
    lblRelativeTravel->move(travelLeft, lblRelativeTravel->y());

    QLabel* commentsCaption =
        ui::NewLabel(client, QStringLiteral("Label1"), QStringLiteral("Comments"));
    commentsCaption->setFont(ui::SansFont(8.25, true, true));
    ui::Place(commentsCaption, 120, 6960);
    lblBrowseComments = ui::NewLabel(client, QStringLiteral("lblBrowseComments"));
    lblBrowseComments->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblBrowseComments->setWordWrap(true);
    lblBrowseComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Within the window's width (the layout's 11655 would run past its right edge).
    ui::Place(lblBrowseComments, 120, 7200, kWidth - 2 * 120, 495);
    lblBrowseComments->installEventFilter(this);
}

void BrowseWindow::MakeResizable() {
    QWidget* client = centralWidget();
    auto* resizer = new ui::Resizer(this, client, kWidth, kHeight);
    // Each panel takes a third of the extra width and half of the extra height; the controls
    // around it keep their place at its edges (at their fractions of its height on the left).
    for (int p = 0; p < kPanels; ++p) {
        const ui::Anchor panel{(p % 3) / 3.0, 1 / 3.0, (p / 3) / 2.0, 1 / 2.0};
        const auto side = [](int offset) { return offset / static_cast<double>(kPanelHeight); };
        resizer->Follow(picCurve[p], panel);
        resizer->Follow(lblTitle[p], panel.Span(0, 1, 0, 0));
        resizer->Follow(lblMaxY[p], panel.At(0, 0));
        resizer->Follow(imgParam[p], panel.At(0, side(360)));
        resizer->Follow(chkSelect[p], panel.At(0, side(720)));
        resizer->Follow(lblScale[p], panel.At(0, side(960)));
        resizer->Follow(lblMinY[p], panel.At(0, 1));
        resizer->Follow(lblMinX[p], panel.At(0, 1));
        resizer->Follow(lblXScale[p], panel.At(0.5, 1));
        resizer->Follow(lblMaxX[p], panel.At(1, 1));
    }
    resizer->Follow(imgBrowseDown, ui::kFollowRight);
    resizer->Follow(imgBrowseUp, ui::kFollowRight);
    resizer->Follow(client->findChild<QLabel*>(QStringLiteral("Label1")), ui::kFollowBottom);
    resizer->Follow(lblBrowseComments, {0, 1, 1, 0});
}

void BrowseWindow::CreatePanel(int p, int left, int top) {
    QWidget* client = centralWidget();
    const QString n = QString::number(p);

    picCurve[p] = Indexed(new ui::PictureBox(client), "picCurve", p);
    ui::Place(picCurve[p], left, top, kPanelWidth, kPanelHeight);
    picCurve[p]->SetBackColor(Qt::white);
    picCurve[p]->SetSmoothLines(true);
    picCurve[p]->SetForeColor(ui::BgrColor(ui::kBlue));

    auto range = [&](Panels<ui::FitLabel>& labels, const char* name, int x, int y,
                     Qt::Alignment a) {
        labels[p] = new ui::FitLabel(client);
        labels[p]->setObjectName(QString::fromLatin1(name) + n);
        labels[p]->setAlignment(a | Qt::AlignVCenter);
        ui::Place(labels[p], x, y, 735, 255);
    };
    range(lblMaxY, "lblMaxY", left - 720, top - 120, Qt::AlignHCenter);
    range(lblMinY, "lblMinY", left - 720, top + 2160, Qt::AlignHCenter);
    range(lblMinX, "lblMinX", left - 240, top + 2280, Qt::AlignHCenter);
    range(lblMaxX, "lblMaxX", left + 2400, top + 2280, Qt::AlignRight);

    lblXScale[p] = ui::NewLabel(client, QStringLiteral("lblXScale") + n, kNanometres);
    ui::Place(lblXScale[p], left + 1320, top + 2280, 375, 255);
    lblScale[p] = ui::NewLabel(client, QStringLiteral("lblScale") + n, kNanometres);
    ui::Place(lblScale[p], left - 360, top + 960, 375, 255);

    // A path is centred over its panel, from the panel's left edge up to the next panel's top
    // label, and elided in the middle so that the file name shows.
    lblTitle[p] = new ui::ElidedLabel(client);
    lblTitle[p]->setObjectName(QStringLiteral("lblTitle") + n);
    lblTitle[p]->setFont(ui::SansFont(8.25, true, true));
    lblTitle[p]->setAlignment(Qt::AlignCenter);
    ui::Place(lblTitle[p], left + 15, top - 240, kPanelLefts[1] - kPanelLefts[0] - 735, 255);

    chkSelect[p] = Indexed(new QCheckBox(client), "chkSelect", p);
    ui::Place(chkSelect[p], left - 720, top + 720);
    chkSelect[p]->setEnabled(false);
    chkSelect[p]->installEventFilter(this);

    imgParam[p] =
        Indexed(new ui::ClickImage(ui::QuestionPicture(ui::Px(255)), false, client), "imgParam", p);
    ui::Place(imgParam[p], left - 720, top + 360, 255, 255);
}

void BrowseWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* mnuFile = ui::Named(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("E&xit to Main Menu"), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnuEdit = ui::Named(bar->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCreateWordPad = ui::NamedAction(mnuEdit, CreateReportCaption(), "mnuCreateWordPad");
    mnuEditExisting = ui::NamedAction(mnuEdit, EditReportCaption(), "mnuEditExisting");
    mnuComments = ui::NamedAction(mnuEdit, QStringLiteral("Comments"), "mnuComments");

    QMenu* mnuCurveDisplay =
        ui::Named(bar->addMenu(QStringLiteral("&Curve Display")), "mnuCurveDisplay");
    mnuDeflection = ui::NamedAction(mnuCurveDisplay, QStringLiteral("&Deflection Units (nm)"),
                                    "mnuDeflection", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuForce = ui::NamedAction(mnuCurveDisplay, QStringLiteral("&Force Units (nN)"), "mnuForce",
                               QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuDeflection->setCheckable(true);
    mnuForce->setCheckable(true);
    ShowUnitChecks();

    QMenu* mnuOverlay = ui::Named(bar->addMenu(QStringLiteral("&Overlay Curves")), "mnuOverlay");
    mnuOverlayAll = ui::NamedAction(mnuOverlay, QStringLiteral("Overlay &All"), "mnuOverlayAll",
                                    QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuOverlaySelected = ui::NamedAction(mnuOverlay, QStringLiteral("Overlay &Selected"),
                                         "mnuOverlaySelected", QKeySequence(Qt::CTRL | Qt::Key_S));

    mnuFullCurve = ui::Named(bar->addMenu(QStringLiteral("&Full Curve Analysis")), "mnuFullCurve");
    QAction* mnuAnalyseSelected =
        ui::NamedAction(mnuFullCurve, QStringLiteral("Analyse Selected"), "mnuAnalyseSelected",
                        QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(mnuAnalyseSelected, &QAction::triggered, this, &BrowseWindow::OnAnalyseSelected);
    SetFullCurveMenuEnabled(false);

    QMenu* mnuPrint = ui::Named(bar->addMenu(QStringLiteral("&Print")), "mnuPrint");
    mnuPrintAll = ui::NamedAction(mnuPrint, QStringLiteral("Print &All"), "mnuPrintAll",
                                  QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintSelected =
        ui::NamedAction(mnuPrint, QStringLiteral("Print &Selected"), "mnuPrintSelected");
    mnuPrintAll->setCheckable(true);
    mnuPrintSelected->setCheckable(true);
    mnuPrintAll->setChecked(true);

    mnuBrowse = ui::Named(bar->addAction(QStringLiteral("&Selected Files")), "mnuBrowse");
    mnuBrowse->setEnabled(false);
    mnuHelp = ui::Named(bar->addAction(QStringLiteral("&Help")), "mnuHelp");

    // Contact-mechanics fits of the selected set or of every file of the source folder.
    QMenu* mnuFit = ui::Named(bar->addMenu(QStringLiteral("F&it")), "mnuFit");
    connect(ui::NamedAction(mnuFit, QStringLiteral("Fit &Selected"), "mnuFitSelected"),
            &QAction::triggered, this,
            [this] { ctx_.windows.FitSelected(this, ctx_.data.selected.Paths()); });
    connect(ui::NamedAction(mnuFit, QStringLiteral("Fit &Folder"), "mnuFitFolder"),
            &QAction::triggered, this, [this] { ctx_.windows.FitSourceFolder(this); });
}

// ---- Panel plot ----

bool BrowseWindow::DrawPanel(int p, const ForceCurve& curve) {
    if (p < 0 || p >= kPanels) return false;
    PanelCurve& panel = panels_[p];
    panel = {};
    // A curve that cannot be drawn cannot be selected either.
    chkSelect[p]->setChecked(false);
    chkSelect[p]->setEnabled(false);
    PanelCurve drawn;
    if (!PanelCurveFrom(curve, drawn)) return false;

    const PanelRanges& r = drawn.ranges;
    ui::PictureBox* pic = picCurve[p];
    pic->Cls();
    if (!pic->SetScale(r.minX, r.maxY, r.maxX, r.minY)) return false;

    // The panel plot writes its labels in nm; force units convert them after the page load.
    rangeUnits_[p] = RangeUnits::Nanometres;
    lblScale[p]->setText(kNanometres);
    lblMaxX[p]->setText(Text(RangeLabel(r.maxX)));
    lblMinX[p]->setText(Text(RangeLabel(r.minX)));

    DrawPanelLines(p, drawn);
    panel = std::move(drawn);
    ShowRangeLabels(p);
    chkSelect[p]->setEnabled(true);
    return true;
}

void BrowseWindow::DrawPanelLines(int p, const PanelCurve& curve) {
    const PanelRanges& r = curve.ranges;
    ui::PictureBox* pic = picCurve[p];
    pic->SetDrawMode(ui::PictureBox::DrawMode::Copy);
    pic->SetDrawWidth(1);
    if (HasSetpointLine(r)) {
        pic->SetDrawStyle(ui::PictureBox::LineStyle::Dash);
        pic->Line(r.minX, 0, r.maxX, 0);
    }
    pic->SetDrawStyle(ui::PictureBox::LineStyle::Solid);
    pic->Line(r.minX, r.zeroLevel, r.maxX, r.zeroLevel);

    const auto& x = curve.x;
    for (const auto* y : {&curve.y1, &curve.y2})
        for (std::size_t j = 1; j < x.size(); ++j) pic->Line(x[j - 1], (*y)[j - 1], x[j], (*y)[j]);
}

void BrowseWindow::ShowRangeLabels(int p) {
    const PanelCurve& panel = panels_[p];
    if (panel.x.empty()) {
        lblMaxY[p]->clear();
        lblMinY[p]->clear();
        return;
    }
    const float k = PanelForceConstant(p);
    auto text = [&](double nm) {
        switch (rangeUnits_[p]) {
            case RangeUnits::Force:
                return ForceUnitsLabel(ShownRangeValue(nm), k);
            case RangeUnits::ForceAfterLoad:
                return ForceUnitsLabelAfterLoad(ShownRangeValue(nm), k);
            case RangeUnits::Nanometres:
                break;
        }
        return RangeLabel(nm);
    };
    lblMaxY[p]->setText(Text(text(panel.ranges.maxY)));
    lblMinY[p]->setText(Text(text(panel.ranges.minY)));
}

void BrowseWindow::ClearPanel(int p) {
    if (p < 0 || p >= kPanels) return;
    picCurve[p]->Cls();
    for (auto* labels : {&lblMaxY, &lblMinY, &lblMinX, &lblMaxX}) (*labels)[p]->clear();
    panels_[p] = {};
    rangeUnits_[p] = RangeUnits::Nanometres;
    // Display only: a box checked for the panel's previous file goes blank with it.
    chkSelect[p]->setChecked(false);
    chkSelect[p]->setEnabled(false);
}

void BrowseWindow::ShowTitle(int p, const std::string& path) {
    titles_[p] = Text(path);
    lblTitle[p]->setText(titles_[p]);
    panelPaths_[p] = path;
}

void BrowseWindow::ShowTitleText(int p, const QString& text) {
    titles_[p] = text;
    lblTitle[p]->setText(text);
    panelPaths_[p].clear();
}

bool BrowseWindow::PanelHoldsCurve(int p) const {
    // After a failed load the panels past the failing file keep their pictures and titles but
    // hold nothing of the page.
    return p >= 0 && p < kPanels && p < page_.Count() && !panels_[p].x.empty();
}

void BrowseWindow::DisableEmptyBoxes() {
    for (int p = 0; p < kPanels; ++p) {
        if (PanelHoldsCurve(p)) continue;
        chkSelect[p]->setChecked(false);
        chkSelect[p]->setEnabled(false);
    }
}

// ---- Page load ----

BrowseWindow::PageRead BrowseWindow::ReadPage(const std::string& folder,
                                              const std::vector<std::string>& names) {
    ui::WaitCursor wait;
    LoadRequest request;
    request.folder = folder;
    request.names.assign(names.begin(),
                         names.begin() + std::min<std::ptrdiff_t>(names.size(), kPanels));
    request.options = BrowseReadOptions();
    request.onForceCurve = [&](int k) {
        ShowTitle(k, request.PathOf(k));
        chkSelect[k]->setEnabled(true);
    };
    bool drawn = true;
    request.onRead = [&](int k, const LoadedCurve& file) {
        if (!file.isForceCurve) {
            ShowTitleText(k, QStringLiteral("Not a force curve file"));
            ClearPanel(k);
            return true;
        }
        drawn = DrawPanel(k, file.curve);
        return drawn;
    };
    std::optional<LoadOutcome> loaded = ui::LoadWithProgress(this, request);
    // A cancelled page changes nothing.
    if (!loaded) return PageRead::Cancelled;
    LoadOutcome& outcome = *loaded;
    page_ = std::move(outcome.set);
    if (outcome.error) {
        // The failed panel shows its own file's title and nothing of the file before it.
        const int k = page_.Count();
        ClearPanel(k);
        ShowTitle(k, request.PathOf(k));
        wait.Restore();
        ctx_.dialogs.Message(this, kBrowseError, Text(outcome.error->Describe()));
        return PageRead::Failed;
    }
    if (!drawn) {
        const std::string path = page_.curves.back().path;
        page_.curves.pop_back();
        ClearPanel(page_.Count());
        wait.Restore();
        ctx_.dialogs.Message(
            this, kBrowseError,
            Text(path) + QStringLiteral(": the curve cannot be drawn (a point is missing or not a "
                                        "finite number)"));
        return PageRead::Failed;
    }
    return PageRead::Read;
}

void BrowseWindow::LoadPage(const std::string& folder, const std::vector<std::string>& names,
                            int pageFirst, bool newSelection) {
    const int firstBefore = pageFirst_;
    std::array<bool, kPanels> checkedBefore{};
    for (int p = 0; p < kPanels; ++p) checkedBefore[p] = chkSelect[p]->isChecked();
    pageFirst_ = pageFirst;
    // Boxes show the set; they are set again once the page is read.
    for (QCheckBox* box : chkSelect) box->setChecked(false);
    const PageRead outcome = ReadPage(folder, names);
    if (outcome == PageRead::Cancelled) {
        pageFirst_ = firstBefore;
        for (int p = 0; p < kPanels; ++p) chkSelect[p]->setChecked(checkedBefore[p]);
        return;
    }
    const bool read = outcome == PageRead::Read;
    if (read) {
        AfterPageLoad();
        if (newSelection) {
            ClearSelection(ctx_.data.selected);
            emit ctx_.notifier.selectedSetChanged();
        }
    }
    // A failed load from the main window leaves the panels as the reader left them.
    if (!read && newSelection) return;
    DisableEmptyBoxes();
    ShowSelectedPanels();
    mnuBrowse->setEnabled(ctx_.data.selected.Count() > 0);
    if (!read) return;
    show();
    raise();
    activateWindow();
    if (forceUnits_ && LacksForceConstant())
        AskForceConstantAndShowForces(RangeUnits::ForceAfterLoad);
}

void BrowseWindow::ShowSelectedPanels() {
    const std::vector<std::string> paths = ctx_.data.selected.Paths();
    for (int p = 0; p < kPanels; ++p)
        if (PanelHoldsCurve(p) && FindExact(paths, panelPaths_[p]) >= 0)
            chkSelect[p]->setChecked(true);
}

void BrowseWindow::AfterPageLoad() {
    // A short page: the panels past its files hold nothing.
    for (int p = page_.Count(); p < kPanels; ++p) {
        ClearPanel(p);
        ShowTitleText(p, QString());
    }
    // Without a constant for a file that records none, the labels stay in nm until the
    // question, asked once the page shows, is answered.
    if (forceUnits_ && !LacksForceConstant()) ShowForces(RangeUnits::ForceAfterLoad);
}

// ---- Paging ----

void BrowseWindow::NextPage() {
    ChangePage(true);
}
void BrowseWindow::PreviousPage() {
    ChangePage(false);
}

void BrowseWindow::ChangePage(bool next) {
    const int files = static_cast<int>(ctx_.data.source.files.size());
    // A page needs two files to browse; one file would open the single full curve instead.
    if (files < 2) return;
    const int first =
        next ? NextPageFirst(pageFirst_, files) : PreviousPageFirst(pageFirst_, files);
    // The main window browses the page, so it also shows "Full" with Show enabled, whatever
    // option the user chose meanwhile; the selected set stays as it is.
    ctx_.windows.BrowseFrom(first);
}

// ---- The selected set ----

void BrowseWindow::OnSelectBox(int i) {
    if (chkSelect[i]->isChecked())
        SelectPanel(i);
    else
        UnselectPanel(i);
}

void BrowseWindow::SelectPanel(int i) {
    SelectedSet& set = ctx_.data.selected;
    // A panel without a curve (a stale title after a failed load) has nothing to select.
    if (!PanelHoldsCurve(i)) {
        chkSelect[i]->setChecked(false);
        chkSelect[i]->setEnabled(false);
        return;
    }
    if (set.Count() >= kMaxSelected) {
        ctx_.dialogs.Message(this, kTooManySelected);
        return;
    }
    mnuBrowse->setEnabled(true);
    SetFullCurveMenuEnabled(true);
    // The panel's own curve goes over, whatever the point count of the page's last file.
    if (AddToSelection(set, page_.curves[static_cast<std::size_t>(i)]) == SelectOutcome::Added)
        emit ctx_.notifier.selectedSetChanged();
}

void BrowseWindow::UnselectPanel(int i) {
    SelectedSet& set = ctx_.data.selected;
    if (!RemoveFromSelection(set, panelPaths_[i])) return;
    emit ctx_.notifier.selectedSetChanged();
    if (set.Count() <= 0) mnuBrowse->setEnabled(false);
}

void BrowseWindow::SetFullCurveMenuEnabled(bool on) {
    mnuFullCurve->setEnabled(on);
    mnuFullCurve->menuAction()->setEnabled(on);
}

// ---- Pointer and markers ----

void BrowseWindow::OnPictureMove(int i, double x, double y) {
    // A panel without a curve has no scale to read.
    if (!PanelHoldsCurve(i)) return;
    lblBrowse->setText(Text(CoordinateText(x, y)));
}

void BrowseWindow::OnPictureDown(int i, Qt::MouseButtons buttons, double x, double y) {
    if (buttons != Qt::LeftButton || !PanelHoldsCurve(i)) return;
    const QString point = Text(CoordinateText(x, y));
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

void BrowseWindow::ShowUnitChecks() {
    mnuDeflection->setChecked(!forceUnits_);
    mnuForce->setChecked(forceUnits_);
}

float BrowseWindow::PanelForceConstant(int p) const {
    const double own =
        p >= 0 && p < page_.Count()
            ? page_.curves[static_cast<std::size_t>(p)].curve.calibration.springConstant.value
            : 0;
    return own > 0 ? static_cast<float>(own) : ctx_.data.store.ForceConstant;
}

bool BrowseWindow::LacksForceConstant() const {
    for (int p = 0; p < kPanels; ++p)
        if (PanelHoldsCurve(p) && PanelForceConstant(p) == 0) return true;
    return false;
}

void BrowseWindow::ShowForces(RangeUnits units) {
    for (int p = 0; p < kPanels; ++p) {
        lblScale[p]->setText(kNanonewtons);
        rangeUnits_[p] = units;
        ShowRangeLabels(p);
    }
    forceUnits_ = true;
    ShowUnitChecks();
}

void BrowseWindow::AskForceConstantAndShowForces(RangeUnits units) {
    const std::vector<std::string> without = page_.NamesWithoutSpringConstant();
    const int curves = page_.ForceCurveCount();
    if (without.empty() && curves > 0) {
        ShowForces(units);
        return;
    }
    // The question names the files only when others record their own.
    ctx_.windows.AskForceConstant(
        static_cast<int>(without.size()) < curves ? without : std::vector<std::string>{},
        [this, units] { ShowForces(units); });
}

void BrowseWindow::OnForce() {
    ShowUnitChecks();
    // Asks every time a file of the page records no constant: in force units already, a new
    // constant converts the ranges again.
    AskForceConstantAndShowForces(RangeUnits::Force);
}

void BrowseWindow::OnDeflection() {
    ShowUnitChecks();
    if (!forceUnits_ || LacksForceConstant()) return;
    // The ranges are kept in nm: the labels show their first text again.
    for (int p = 0; p < kPanels; ++p) {
        lblScale[p]->setText(kNanometres);
        rangeUnits_[p] = RangeUnits::Nanometres;
        ShowRangeLabels(p);
    }
    forceUnits_ = false;
    ShowUnitChecks();
}

// ---- Hand-over to the composite graph ----

void BrowseWindow::HandOverToGraph(const CurveSet& set) {
    ctx_.windows.PrepareGraph(false);
    hide();
    ui::WaitCursor wait;
    // A set without a single force curve cannot be drawn: stay in the browse window.
    if (!ctx_.windows.PlotOverlay(set)) show();
}

void BrowseWindow::OnOverlayAll() {
    // The files of the last load, each named by its own file: after a failed load only those
    // drawn before the failure. The page holds retraction traces first, whatever the main
    // window's trace option says.
    CurveSet set = page_;
    set.traces = TraceChoice::Retract;
    HandOverToGraph(set);
}

void BrowseWindow::OnOverlaySelected() {
    if (ctx_.data.selected.Count() == 0) return;
    HandOverToGraph(
        SelectedCurveSet(ctx_.data.selected, ctx_.data.source.folder, TraceChoice::Retract));
}

void BrowseWindow::OnAnalyseSelected() {
    const CurveSet set =
        SelectedCurveSet(ctx_.data.selected, ctx_.data.source.folder, TraceChoice::Both);
    // An empty set opens the analysis window with nothing loaded, over this window.
    if (set.Count() > 0) hide();
    ctx_.windows.ShowAnalysis(set);
}

// ---- Other commands ----

void BrowseWindow::OnExit() {
    for (int i = 0; i < kPanels; ++i) {
        if (!chkSelect[i]->isChecked()) continue;
        chkSelect[i]->setChecked(false);
        UnselectPanel(i);
    }
    hide();
}

void BrowseWindow::OnComments() {
    ctx_.windows.AskComment();
}

void BrowseWindow::OnPrintAll() {
    mnuPrintAll->setChecked(true);
    mnuPrintSelected->setChecked(false);
    for (int i = 0; i < kPanels; ++i) {
        if (!PanelHoldsCurve(i)) continue;
        chkSelect[i]->setEnabled(true);
        if (chkSelect[i]->isChecked()) continue;
        chkSelect[i]->setChecked(true);
        SelectPanel(i);
    }
    PrintSheet();
}

void BrowseWindow::OnPrintSelected() {
    mnuPrintSelected->setChecked(true);
    mnuPrintAll->setChecked(false);
    PrintSheet();
}

BrowseSheet BrowseWindow::ShownSheet() const {
    std::array<ShownPanel, kPanels> shown;
    for (int p = 0; p < kPanels; ++p) {
        shown[p] = {kPanelLefts[p % 3],
                    kPanelTops[p / 3],
                    kPanelWidth,
                    kPanelHeight,
                    chkSelect[p]->isChecked(),
                    titles_[p].toStdString(),
                    PanelHoldsCurve(p) ? panels_[p] : PanelCurve{}};
    }
    return MakeBrowseSheet(ctx_.data, shown);
}

void BrowseWindow::PrintSheet() {
    // The sheet is the page as it is now, whatever happens while the dialog is open.
    AskForPrinter(this, [sheet = ShownSheet()](QtPrinter& printer) {
        ui::WaitCursor wait;
        PrintBrowseSheet(sheet, printer);
    });
}

void BrowseWindow::OnCreateReport() {
    reports_.Create(BrowseReportPicture(ShownSheet()), ctx_.data.store.CurveComments);
}

void BrowseWindow::OnSelectedFiles() {
    ctx_.windows.ShowSelectedFiles();
}

void BrowseWindow::OnParameters(int i) {
    // A panel that holds no file of the page lists nothing.
    const std::string header =
        i < page_.Count() ? page_.curves[static_cast<std::size_t>(i)].curve.header : "";
    // The header is the file's own bytes: Latin-1, as the graph's listing reads it.
    ctx_.windows.ShowParameterListing(
        titles_[i], QString::fromLatin1(header.data(), static_cast<qsizetype>(header.size())));
}

// ---- Keys and double-clicks ----

void BrowseWindow::keyPressEvent(QKeyEvent* e) {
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

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblBrowseComments && event->type() == QEvent::MouseButtonDblClick) {
        OnComments();
        return true;
    }
    // The window sees Page Up and Page Down before its controls.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kaldex
