/*
 * Owns the program's top-level windows and the context `ctx_` they share, which holds the program
 * data, dialogs, notifier, this hub and the report documents. Windows reach one another through
 * the hub's methods rather than directly. The main window always exists. The other windows are
 * made together by CreateOtherWindows, and the statistics and force-map windows are made on first
 * use. Apart from those two, every forwarding method checks that its window exists. Before
 * CreateOtherWindows, or after the reverse-order teardown, a call does nothing, returns false or
 * returns an empty value.
 */
#include "app/windowhub.h"

#include <QDir>

#include "analysis/analysiswindow.h"
#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "app/mainwindow.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "browse/selectedfileswindow.h"
#include "core/curveset.h"
#include "core/forcefile.h"
#include "core/forcemap.h"
#include "fitting/fitwindows.h"
#include "graph/compositegraph.h"
#include "help/helpwindows.h"
#include "maps/forcemapwindow.h"
#include "measurelog/measurementlogwindow.h"
#include "reports/reportdocument.h"
#include "statistics/statisticswindow.h"
#include "subtraction/curvelistingdialog.h"
#include "subtraction/subtractionwindow.h"
#include "widgets/dialogs.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

// Without given documents, desktop ones are made and held in `own`, and the returned reference is
// valid while `own` holds them. Because this runs while `ctx_` is being built, `ownReports_` must
// already be constructed, so it must be declared before `ctx_`.
ReportDocuments& ReportsOrOwn(ReportDocuments* given, std::unique_ptr<ReportDocuments>& own) {
    if (given) return *given;
    own = std::make_unique<DesktopReportDocuments>();
    return *own;
}

}  // namespace

WindowHub::WindowHub(ProgramData& data, ui::Dialogs& dialogs, ReportDocuments* reports)
    : WindowHub(data, dialogs, QDir::homePath(), Start::AllWindows, reports) {}

// Any Start other than AllWindows makes only the main window, and the others wait for a later
// CreateOtherWindows.
WindowHub::WindowHub(ProgramData& data, ui::Dialogs& dialogs, const QString& startFolder,
                     Start start, ReportDocuments* reports)
    : ctx_{data, dialogs, notifier_, *this, ReportsOrOwn(reports, ownReports_)} {
    // Top-level windows without a parent, owned here.
    main_ = std::make_unique<MainWindow>(ctx_, startFolder);
    if (start == Start::AllWindows) CreateOtherWindows();
}

void WindowHub::CreateOtherWindows() {
    // `graph_` marks that the set was made, so a second call does nothing.
    if (graph_) return;
    graph_ = std::make_unique<CompositeGraph>(ctx_);
    forceConstant_ = std::make_unique<ForceConstantDialog>(ctx_);
    browse_ = std::make_unique<BrowseWindow>(ctx_);
    listing_ = std::make_unique<ParameterListing>();
    selectedFiles_ = std::make_unique<SelectedFilesWindow>(ctx_);
    curveListing_ = std::make_unique<CurveListingDialog>(ctx_);
    subtraction_ = std::make_unique<SubtractionWindow>(ctx_);
    comment_ = std::make_unique<CommentDialog>(ctx_);
    measurementLog_ = std::make_unique<MeasurementLogWindow>(ctx_);
    analysis_ = std::make_unique<AnalysisWindow>(ctx_);
    help_ = std::make_unique<help::HelpWindows>();
    fits_ = std::make_unique<FitWindows>(ctx_);
    // The main window's StartUp is called only after every other window here exists.
    main_->StartUp();
}

WindowHub::~WindowHub() {
    // Reverse order; each window is gone before the next is deleted, and a service asked on
    // the way finds the window missing rather than half-deleted.
    forceMap_.reset();
    fits_.reset();
    measurementLog_.reset();
    help_.reset();
    analysis_.reset();
    comment_.reset();
    statistics_.reset();
    subtraction_.reset();
    curveListing_.reset();
    selectedFiles_.reset();
    listing_.reset();
    browse_.reset();
    forceConstant_.reset();
    graph_.reset();
    // The main window goes last, after every window made from the shared context.
    main_.reset();
}

void WindowHub::PrepareGraph(bool fullCurve) {
    if (graph_) graph_->PrepareCompositeGraph(fullCurve);
}

void WindowHub::StoreSet(const CurveSet& set) {
    StoreCompositeSet(set, ctx_.data);
    emit notifier_.curveSetChanged();
}

bool WindowHub::PlotOverlay(const CurveSet& set) {
    // With no graph the set is not stored and nothing is plotted.
    if (!graph_) return false;
    StoreSet(set);
    return graph_->PlotOverlay();
}

bool WindowHub::PlotFullCurve(const CurveSet& set) {
    if (!graph_) return false;
    StoreSet(set);
    return graph_->PlotFullCurve();
}

const PlotState& WindowHub::GraphPlot() const {
    // A function-local static gives the returned reference a target that lives on when no graph
    // exists.
    static const PlotState kNothingDrawn;
    return graph_ ? graph_->State().plot : kNothingDrawn;
}

const AverageCurve& WindowHub::GraphAverage() const {
    static const AverageCurve kNoAverage;
    return graph_ ? graph_->State().average : kNoAverage;
}

std::vector<std::string> WindowHub::GraphFiles() const {
    return graph_ ? graph_->ListedFiles() : std::vector<std::string>{};
}

std::vector<std::string> WindowHub::MeasurementFileHeading() const {
    return graph_ ? graph_->MeasurementFileHeading() : std::vector<std::string>{};
}

std::optional<std::string> WindowHub::MeasurementLogHeading() const {
    return graph_ ? graph_->MeasurementLogHeading() : std::nullopt;
}

void WindowHub::AskForceConstant(std::vector<std::string> files, std::function<void()> then) {
    // Without the dialog, `then` is dropped and never called.
    if (forceConstant_) forceConstant_->Ask(std::move(then), std::move(files));
}

void WindowHub::AskComment(std::function<void()> then) {
    // As with AskForceConstant, `then` is never called when the dialog is missing.
    if (comment_) comment_->Ask(std::move(then));
}

void WindowHub::ShowParameterListing(const QString& fileLabel, const QString& headerText) {
    if (listing_) listing_->ShowListing(fileLabel, headerText);
}

void WindowHub::ShowSelectedFiles() {
    // Shown modally through the window kit.
    if (selectedFiles_) ui::ShowModal(selectedFiles_.get());
}

void WindowHub::ShowCurveListing() {
    if (curveListing_) ui::ShowModal(curveListing_.get());
}

void WindowHub::ShowSubtraction() {
    if (subtraction_) subtraction_->Open();
}

void WindowHub::ShowStatistics() {
    // Made when first needed, then only hidden: its list lives until the program ends.
    if (!statistics_) statistics_ = std::make_unique<StatisticsWindow>(ctx_);
    statistics_->ShowStatistics();
}

void WindowHub::ShowMeasurementLog() {
    if (measurementLog_) measurementLog_->ShowLog();
}

void WindowHub::BrowseFrom(int first) {
    if (main_) main_->BrowseFrom(first, false);
}

void WindowHub::BrowseFiles(const std::string& folder, const std::vector<std::string>& names,
                            int pageFirst, bool newSelection) {
    if (browse_) browse_->LoadPage(folder, names, pageFirst, newSelection);
}

void WindowHub::ShowAnalysis(const CurveSet& set) {
    // The analysed curves become the current set, as an overlay's do; the analysis window
    // draws from its own copy.
    StoreCompositeSet(set, ctx_.data);
    // Unlike PlotOverlay, the set is stored and announced even when no analysis window exists.
    emit ctx_.notifier.curveSetChanged();
    if (analysis_) analysis_->AnalyseSet(set);
}

void WindowHub::ShowHelp(help::HelpTopic topic) {
    if (help_) help_->ShowHelp(topic);
}

void WindowHub::ShowAbout() {
    if (help_) help_->ShowAbout();
}

void WindowHub::ShowVersion() {
    if (help_) help_->ShowVersion();
}

void WindowHub::AskFitSettings(double fileSpringConstant,
                               std::function<void(const FitSettings&)> then) {
    // Without the fit windows, `then` never runs.
    if (fits_) fits_->AskSettings(fileSpringConstant, std::move(then));
}

void WindowHub::ShowFitDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                               const FitSettings& settings, const FitResult& result,
                               bool withCurve) {
    if (fits_) fits_->ShowDetails(over, name, curve, settings, result, withCurve);
}

void WindowHub::ShowFitResults(std::vector<std::string> paths) {
    if (fits_) fits_->FitFiles(std::move(paths));
}

void WindowHub::FitSelected(QWidget* over, std::vector<std::string> paths) {
    // An empty selection shows a message instead of opening an empty result.
    if (paths.empty()) {
        ctx_.dialogs.Message(over,
                             QStringLiteral("No files are selected. Select the force curves to "
                                            "fit, then choose Fit Selected again."),
                             {}, ui::Dialogs::Icon::Information);
        return;
    }
    ShowFitResults(std::move(paths));
}

void WindowHub::FitSourceFolder(QWidget* over) {
    const SourceListing& source = ctx_.data.source;
    // An empty source listing is reported instead of fitted.
    if (source.files.empty()) {
        ctx_.dialogs.Message(over, QStringLiteral("The source folder holds no files to fit."), {},
                             ui::Dialogs::Icon::Information);
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(source.files.size());
    // Each listed name is joined to the source folder, keeping the listing's order.
    for (const std::string& name : source.files) paths.push_back(JoinPath(source.folder, name));
    ShowFitResults(std::move(paths));
}

void WindowHub::ShowForceMap(QWidget* over, const std::string& path) {
    // Made on first request and then kept, so later requests reuse the same window.
    if (!forceMap_) forceMap_ = std::make_unique<ForceMapWindow>(ctx_);
    // MapFileOf may name another file for this path, and without one the path itself is opened.
    // When Open fails the window is not shown.
    if (!forceMap_->Open(MapFileOf(path).value_or(path), over)) return;
    forceMap_->show();
    forceMap_->raise();
    forceMap_->activateWindow();
}

}  // namespace kaldex
