// The composite graph printout: the header with the graph's files, the kind of traces and the
// comment, then the graph's frame with its curves, reference lines, axis titles, value labels
// and legend.
#pragma once

#include <string>
#include <vector>

#include "printing/printer.h"
#include "printing/sheetheader.h"

namespace kaldex {

/// The traces a graph shows.
enum class GraphTraces { Retraction, Extension, FullCurve };
/// How the traces are named: "Retraction Curves", "Extension Curves" or "Full Curve".
const char* TracesHeading(GraphTraces traces);

struct GraphSheetCurve {
    /// Points in order; lines join neighbours.
    std::vector<float> x, y;
    /// Added to every y (the offset display); a raised y above the top is held at the top.
    double lift = 0;
    /// The average curve, in the thick line width.
    bool thick = false;
};

/// The graph as the composite graph shows it when the print is asked for.
struct GraphSheet {
    SheetHeader header;
    /// The traces shown, named in the header.
    GraphTraces traces = GraphTraces::Extension;
    /// The offset display: "Offset" in the header, no setpoint or zero tip deflection line.
    bool offsetDisplay = false;
    /// The graph picture's size, twips.
    double width = 7215, height = 4455;
    double xMin = 0, xMax = 0, yMax = 0, yMin = 0;
    double zeroLevel = 0;
    /// The neutral piezo position line, where the graph shows one.
    bool neutralLine = false;
    double neutralPosition = 0;
    std::vector<GraphSheetCurve> curves;
};

/// Lays the sheet out on one page from the printer's current position and ends the document.
/// The graph always fits the page: a long file list flows into columns, or when even those do
/// not leave room for the graph, onto sheets of its own after the graph's.
/// False once the printer fails: what follows is left out and the document is ended with what
/// was drawn. Extents that cannot be scaled print the header and the empty frame.
bool PrintGraphSheet(const GraphSheet& sheet, Printer& printer);

/// The six value labels of an axis from low to high, "0.00", a fifth of the range apart (the
/// step in single precision).
std::vector<std::string> AxisValueLabels(double low, double high);

}  // namespace kaldex
