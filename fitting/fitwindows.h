// The fit windows the program shows, made when first needed: the settings dialog, a fit's
// view beside the window of its curve, and the results of many files.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/contact.h"
#include "services/appcontext.h"

namespace kaldex {

class FitDialog;
class FitResultsWindow;
class FitView;

class FitWindows {
  public:
    explicit FitWindows(AppContext& ctx);
    ~FitWindows();
    FitWindows(const FitWindows&) = delete;
    FitWindows& operator=(const FitWindows&) = delete;

    /// Asks for settings, the file's spring constant offered (0: none); then runs after O.K.
    void AskSettings(double fileSpringConstant, std::function<void(const FitSettings&)> then);
    /// Shows a fit's readouts and residuals in a window owned by over, beside it; withCurve:
    /// the curve and the fitted curve too.
    void ShowDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                     const FitSettings& settings, const FitResult& result, bool withCurve = false);
    /// Asks for settings, then fits the files in the results window.
    void FitFiles(std::vector<std::string> paths);

    FitDialog* Dialog();
    FitResultsWindow* Results();
    /// Null until a fit was shown.
    FitView* View() const;

  private:
    AppContext& ctx_;
    std::unique_ptr<FitDialog> dialog_;
    std::unique_ptr<FitResultsWindow> results_;
    QPointer<FitView> view_;
};

}  // namespace kaldex
