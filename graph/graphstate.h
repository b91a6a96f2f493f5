// The composite graph's own state: what it drew, its modes and its measurement values. Nothing
// here is program-wide; other windows read what they need of it through the window services.
#pragma once

#include <string>

#include "core/programdata.h"
#include "printing/graphsheet.h"

namespace kaldex {

/// The pointer tool checked in the popup.
enum class GraphTool { Cursor, Line, Box };
/// The measurement checked in the popup; none after the graph was left.
enum class GraphMeasure { None, Linear, RelativeOffset, Integrate };
/// What drags do in Integrate: place the end points or slide the baseline.
enum class IntegrationAdjust { Endpoints, Baseline };

/// Every mode of the graph in one value; ApplyMode shows it on the items, labels, units
/// options and pointer.
struct GraphMode {
    GraphTool tool = GraphTool::Cursor;
    GraphMeasure measure = GraphMeasure::Linear;
    IntegrationAdjust adjust = IntegrationAdjust::Endpoints;
    /// The measurement label reads "Line measure" (Linear chosen in the popup, or the graph
    /// left) rather than "Linear" (a new set).
    bool lineMeasureCaption = false;
    /// A set was shown: until then the items keep their design states.
    bool setShown = false;
    /// One full curve is shown, not an overlay.
    bool fullCurve = false;
    /// "Force units" is selected.
    bool forceUnits = false;
    bool zoomed = false;
    /// "&Zoom" is enabled (the Cursor or Box tool was chosen since the set was shown).
    bool zoomOffered = false;
    bool offsetDisplay = false;
    /// List entry of the highlighted curve, and whether some curve is drawn in red.
    int highlighted = 0;
    bool curveHighlighted = false;

    bool operator==(const GraphMode&) const = default;

    bool Integrating() const { return measure == GraphMeasure::Integrate; }
    /// Drags move the baseline: Baseline Adjust in Integrate, or the relative offset.
    bool BaselineMode() const {
        return (Integrating() && adjust == IntegrationAdjust::Baseline) ||
               measure == GraphMeasure::RelativeOffset;
    }
    /// Drags read coordinates: the Cursor tool while no other measurement takes the mouse.
    bool CursorMode() const {
        return tool == GraphTool::Cursor &&
               (measure == GraphMeasure::Linear || measure == GraphMeasure::None);
    }
    /// Line drags draw boxes.
    bool BoxMode() const { return tool == GraphTool::Box; }
};

/// What the mode offers and shows: the items' enabled states and captions, the mode labels.
struct GraphModeView {
    bool cursorEnabled = true, lineEnabled = true, boxEnabled = true;
    bool integrateEnabled = true, relativeOffsetEnabled = false, adjustEnabled = false;
    bool zoomEnabled = false;
    std::string zoomCaption, offsetCaption;
    std::string toolLabel, measureLabel, adjustLabel;
    std::string relTipCaption;
};
GraphModeView ViewOf(const GraphMode& mode);

/// The traces the graph shows: one file's both traces, or an overlay of retraction or
/// extension traces.
GraphTraces TracesShown(bool fullCurve, bool retractionSet);
/// The window's caption, which says the traces shown as the printout's header does:
/// "Composite Graph - Retraction Curves", "- Extension Curves" or "- Full Curve".
std::string GraphCaption(bool fullCurve, bool retractionSet);

/// The graph's flags and measurement values beside its modes.
struct GraphFlags {
    /// The overlay shown holds retraction traces (browse overlays always do, whatever the
    /// main window's trace option says).
    bool RetractionSet = false;
    bool AverageShown = false;
    /// What a logged Linear measurement includes (the measurement options dialog).
    bool PullOffOption = true;
    bool SlopeOption = false;
    /// The vertical step between neighbouring curves of the offset display.
    double OffsetStep = 0;
    /// List entry of the curve the line measure was made on (its force constant converts the
    /// readouts); -1 before a line of this set.
    int LineEntry = -1;

    // Integration: the first marker is fixed and the second shown; the markers' rows of the
    // highlighted curve, their whole-nm piezo positions and deflections (without display
    // offset); the baseline's level (picture units, display offset included); the last energy.
    bool FirstMarkerSet = false;
    bool SecondMarkerSet = false;
    int StartPoint = 0, EndPoint = 0;
    int Point1X = 0, Point2X = 0;
    float Point1Y = 0, Point2Y = 0;
    float BaselineY = 0;
    float IntegratedEnergy = 0;
};

/// All the composite graph keeps of its own.
struct GraphState {
    /// Extents, reference levels and point tables of the set drawn.
    PlotState plot;
    GraphFlags flags;
    GraphMode mode;
    /// The last average drawn.
    AverageCurve average;
};

}  // namespace kaldex
