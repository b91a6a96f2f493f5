#include "app/windowhub.h"

#include <QDir>

#include "app/commentdialog.h"
#include "app/forceconstantdialog.h"
#include "app/mainwindow.h"
#include "browse/browsewindow.h"
#include "browse/parameterlisting.h"
#include "browse/selectedfileswindow.h"
#include "graph/compositegraph.h"
#include "subtraction/curvelistingdialog.h"
#include "widgets/windowkit.h"

namespace kaldex {

WindowHub::WindowHub(ProgramData& data, ui::Dialogs& dialogs)
    : WindowHub(data, dialogs, QDir::homePath()) {}

WindowHub::WindowHub(ProgramData& data, ui::Dialogs& dialogs, const QString& startFolder,
                     Start start)
    : ctx_{data, dialogs, notifier_, *this} {
    // Top-level windows without a parent, owned here.
    main_ = std::make_unique<MainWindow>(ctx_, startFolder);
    if (start == Start::AllWindows) CreateOtherWindows();
}

void WindowHub::CreateOtherWindows() {
    if (graph_) return;
    graph_ = std::make_unique<CompositeGraph>(ctx_);
    forceConstant_ = std::make_unique<ForceConstantDialog>(ctx_);
    browse_ = std::make_unique<BrowseWindow>(ctx_);
    listing_ = std::make_unique<ParameterListing>();
    selectedFiles_ = std::make_unique<SelectedFilesWindow>(ctx_);
    curveListing_ = std::make_unique<CurveListingDialog>(ctx_);
    comment_ = std::make_unique<CommentDialog>(ctx_);
    main_->StartUp();
}

WindowHub::~WindowHub() {
    // Reverse order; each window is gone before the next is deleted, and a service asked on
    // the way finds the window missing rather than half-deleted.
    comment_.reset();
    curveListing_.reset();
    selectedFiles_.reset();
    listing_.reset();
    browse_.reset();
    forceConstant_.reset();
    graph_.reset();
    main_.reset();
}

void WindowHub::PrepareGraph(bool fullCurve) {
    if (graph_) graph_->PrepareCompositeGraph(fullCurve);
}

bool WindowHub::PlotOverlay() {
    return graph_ && graph_->PlotOverlay();
}

bool WindowHub::PlotFullCurve() {
    return graph_ && graph_->PlotFullCurve();
}

void WindowHub::AskForceConstant(std::function<void()> then) {
    if (forceConstant_) forceConstant_->Ask(std::move(then));
}

void WindowHub::AskComment(std::function<void()> then) {
    if (comment_) comment_->Ask(std::move(then));
}

void WindowHub::ShowParameterListing(const QString& fileLabel, const QString& headerText) {
    if (listing_) listing_->ShowListing(fileLabel, headerText);
}

void WindowHub::ShowSelectedFiles() {
    if (selectedFiles_) ui::ShowModal(selectedFiles_.get());
}

void WindowHub::ShowCurveListing() {
    if (curveListing_) curveListing_->show();
}

void WindowHub::BrowseFrom(int first) {
    if (main_) main_->BrowseFrom(first, false);
}

void WindowHub::BrowseCurrentSet(bool newSelection) {
    if (browse_) browse_->LoadPage(newSelection);
}

}  // namespace kaldex
