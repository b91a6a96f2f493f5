// What one window asks of another. The window folders see only this interface; app/ implements
// it once, where the windows are made.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/curveset.h"
#include "core/programdata.h"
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
    /// Makes set the composite set, draws it as an overlay and shows the graph modally; false
    /// (nothing shown) when no file of it is a force curve or the set cannot be drawn.
    virtual bool PlotOverlay(const CurveSet& set) = 0;
    /// Makes set (one file, both traces) the composite set, draws it as the single full curve
    /// and shows the graph; false on a drawing error.
    virtual bool PlotFullCurve(const CurveSet& set) = 0;
    /// What the graph drew last (extents, reference levels, point tables): the windows it
    /// opens read its curves here. Empty before it drew.
    virtual const PlotState& GraphPlot() const = 0;
    /// The last average the graph drew.
    virtual const AverageCurve& GraphAverage() const = 0;
    /// The graph's file list as it shows it, the average's row included.
    virtual std::vector<std::string> GraphFiles() const = 0;
    /// The heading lines a saved measurement log takes for the graph's measurement, options
    /// and units.
    virtual std::vector<std::string> MeasurementFileHeading() const = 0;
    /// The log's heading over a line measured on the graph now, when one would be logged.
    virtual std::optional<std::string> MeasurementLogHeading() const = 0;

    // Small dialogs.
    /// Asks for the force constant of the curves whose files record none, naming files (none:
    /// it serves the whole set); then runs once the dialog is left (O.K. or Cancel).
    virtual void AskForceConstant(std::vector<std::string> files, std::function<void()> then) = 0;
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
    /// Loads the files (two to six, names in folder) as a browse page and shows the browse
    /// window; pageFirst is the place of the page in the source folder's list, where paging
    /// goes on from. A new selection empties the selected set once the page is read.
    virtual void BrowseFiles(const std::string& folder, const std::vector<std::string>& names,
                             int pageFirst, bool newSelection) = 0;

    // Windows still to come.
    virtual void ShowMeasurementLog() = 0;
    /// Opens the full curve analysis window modally on set (both traces; empty: nothing
    /// loaded).
    virtual void ShowAnalysis(const CurveSet& set) = 0;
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
    /// Shows a fit's readouts and residuals beside the window over; withCurve: the curve and
    /// the fitted curve too.
    virtual void ShowFitDetails(QWidget* over, const std::string& name, const ForceCurve& curve,
                                const FitSettings& settings, const FitResult& result,
                                bool withCurve = false) = 0;
    /// Asks for the settings and fits the files (full paths) in the fit results window.
    virtual void ShowFitResults(std::vector<std::string> paths) = 0;
    /// A Fit menu's Fit Selected: ShowFitResults, or a message over the window when it has no
    /// file selected.
    virtual void FitSelected(QWidget* over, std::vector<std::string> paths) = 0;
    /// A Fit menu's Fit Folder: every file of the source folder, or a message when it has none.
    virtual void FitSourceFolder(QWidget* over) = 0;

    // Force maps.
    /// Opens a force volume (path: the file, or one of its curves "FILE[row,column]") in the
    /// force map window; a message over the window over when it is not one.
    virtual void ShowForceMap(QWidget* over, const std::string& path) = 0;
};

}  // namespace kaldex
