// What one window asks of another. The window folders see only this interface; app/ implements
// it once, where the windows are made.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/programdata.h"
#include "services/helptopic.h"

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
};

}  // namespace kaldex
