// What one window asks of another. The window folders see only this interface; app/ implements
// it once, where the windows are made.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/contact.h"
#include "services/helptopic.h"

class QWidget;

namespace kaldex {

class WindowServices {
  public:
    virtual ~WindowServices() = default;

    // The composite graph.
    /// Resets the graph for a new curve set: flags, distance units, tool and measurement labels
    /// and the items a full curve or an overlay offers.
    virtual void PrepareGraph(bool fullCurve) = 0;
    /// Draws the current set as an overlay and shows the graph modally; false (nothing shown)
    /// when no column holds a force curve or the set cannot be drawn.
    virtual bool PlotOverlay() = 0;
    /// Draws the current set's single full curve and shows the graph; false on a drawing error.
    virtual bool PlotFullCurve() = 0;

    // Small dialogs.
    /// Asks for the force constant; then runs once the dialog is left (O.K. or Cancel).
    virtual void AskForceConstant(std::function<void()> then) = 0;
    /// Asks for the comment line; then runs once the dialog is left.
    virtual void AskComment(std::function<void()> then = {}) = 0;
    /// Shows one file's header lines (ended by CR LF) modally.
    virtual void ShowParameterListing(const QString& fileLabel, const QString& headerText) = 0;
    virtual void ShowSelectedFiles() = 0;
    virtual void ShowCurveListing() = 0;

    // Browsing.
    /// Browses the page of the source folder's files that starts at first, keeping the
    /// selected set (a page change).
    virtual void BrowseFrom(int first) = 0;
    /// Loads the current set's files as a browse page and shows the browse window; a new
    /// selection empties the selected set first.
    virtual void BrowseCurrentSet(bool newSelection) = 0;

    // Windows still to come.
    virtual void ShowMeasurementLog() = 0;
    virtual void ShowAnalysis() = 0;
    virtual void ShowSubtraction() = 0;
    virtual void ShowStatistics() = 0;
    /// The help window of a topic, the about window and the version window, each modal.
    virtual void ShowHelp(help::HelpTopic topic) = 0;
    virtual void ShowAbout() = 0;
    virtual void ShowVersion() = 0;

    // Contact-mechanics fits.
    /// Asks for the fit's settings, offering the file's spring constant (0: none); then runs
    /// with them after O.K.
    virtual void AskFitSettings(double fileSpringConstant,
                                std::function<void(const FitSettings&)> then) = 0;
    /// Shows a fit's readouts and residuals beside the window over.
    virtual void ShowFitDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                                const FitSettings& settings, const FitResult& result) = 0;
    /// Asks for the settings and fits the files (full paths) in the fit results window.
    virtual void ShowFitResults(std::vector<std::string> paths) = 0;
    /// Opens one file in the analysis window and fits it with settings.
    virtual void ShowCurveFit(const std::string& path, const FitSettings& settings) = 0;
};

}  // namespace kaldex
