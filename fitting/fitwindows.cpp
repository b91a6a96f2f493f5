#include "fitting/fitwindows.h"

#include "fitting/fitdialog.h"
#include "fitting/fitresultswindow.h"
#include "fitting/fitview.h"

namespace kaldex {

FitWindows::FitWindows(AppContext& ctx) : ctx_(ctx) {}

FitWindows::~FitWindows() {
    delete view_.data();
}

FitView* FitWindows::View() const {
    return view_.data();
}

FitDialog* FitWindows::Dialog() {
    if (!dialog_) dialog_ = std::make_unique<FitDialog>(ctx_.dialogs);
    return dialog_.get();
}

FitResultsWindow* FitWindows::Results() {
    if (!results_) results_ = std::make_unique<FitResultsWindow>(ctx_);
    return results_.get();
}

void FitWindows::AskSettings(double fileSpringConstant,
                             std::function<void(const FitSettings&)> then) {
    Dialog()->Ask(fileSpringConstant, std::move(then));
}

void FitWindows::ShowDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                             const FitSettings& settings, const FitResult& result, bool withCurve) {
    // A child window of the one fitted stays usable while that one is modal.
    if (view_ && view_->parentWidget() != over) delete view_.data();
    const bool made = !view_;
    if (made) view_ = new FitView(ctx_, over);
    view_->ShowFit(name, curve, settings, result, withCurve);
    // Beside the window at first, but wholly on the screen, over the window where need be.
    if (made && over) {
        // Not adjustSize(), which holds a window to two thirds of the screen.
        view_->resize(view_->sizeHint());
        ShowOnScreen(view_, over->frameGeometry().topRight());
    } else {
        view_->show();
        view_->raise();
    }
}

void FitWindows::FitFiles(std::vector<std::string> paths) {
    if (paths.empty()) return;
    Dialog()->Ask(0, [this, paths = std::move(paths)](const FitSettings& settings) {
        Results()->Run(paths, settings);
    });
}

}  // namespace kaldex
