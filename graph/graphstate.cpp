/*
 * Turns the graph's mode values into what the window shows. ViewOf derives every enabled state,
 * caption and label from one GraphMode. TracesShown and GraphCaption pick the kind of traces, and
 * the caption naming them, from the full-curve and retraction flags.
 */
#include "graph/graphstate.h"

#include "core/measure.h"

namespace kaldex {

namespace {

// Cursor, and any value the switch does not name, reads "Cursor Mode".
const char* ToolLabel(GraphTool tool) {
    switch (tool) {
        case GraphTool::Line:
            return "Line Mode";
        case GraphTool::Box:
            return "Box Mode";
        case GraphTool::Cursor:
            break;
    }
    return "Cursor Mode";
}

}  // namespace

GraphModeView ViewOf(const GraphMode& m) {
    GraphModeView v;
    // Integrate takes the mouse: no pointer tool is offered; a full curve has no lines to
    // measure, nor a set to integrate over.
    v.cursorEnabled = !m.Integrating();
    // In Integrate with the Box tool, the cursor, line and box items are all disabled, while
    // Integrate and the adjust item stay enabled. Box is also disabled while zoomed.
    v.lineEnabled = !m.Integrating() && !m.fullCurve;
    v.boxEnabled = v.lineEnabled && !m.zoomed;
    v.integrateEnabled = !m.fullCurve;
    v.relativeOffsetEnabled = m.fullCurve || !m.setShown;
    v.adjustEnabled = m.Integrating();
    v.zoomEnabled = m.zoomOffered;
    v.zoomCaption = m.zoomed ? "&Full" : "&Zoom";
    v.offsetCaption = m.offsetDisplay ? "&Overlay" : "&Offset";
    // The relative offset's label overrides the tool's label, and Integrate's measure label takes
    // precedence over the line-measure caption.
    v.toolLabel = m.measure == GraphMeasure::RelativeOffset ? "Offset Mode" : ToolLabel(m.tool);
    v.measureLabel = m.Integrating()        ? "Integrate"
                     : m.lineMeasureCaption ? "Line measure"
                                            : "Linear";
    v.adjustLabel = m.adjust == IntegrationAdjust::Baseline ? "Baseline" : "Endpoints";
    v.relTipCaption = RelTipCaption(m.forceUnits);
    return v;
}

// fullCurve takes precedence, so a full curve gives FullCurve even when retractionSet is true.
GraphTraces TracesShown(bool fullCurve, bool retractionSet) {
    return fullCurve       ? GraphTraces::FullCurve
           : retractionSet ? GraphTraces::Retraction
                           : GraphTraces::Extension;
}

std::string GraphCaption(bool fullCurve, bool retractionSet) {
    return std::string("Composite Graph - ") + TracesHeading(TracesShown(fullCurve, retractionSet));
}

}  // namespace kaldex
