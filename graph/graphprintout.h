// The composite graph's printout as a value of the graph's state, for the printing folder.
#pragma once

#include <string>
#include <vector>

#include "core/programdata.h"
#include "graph/graphstate.h"
#include "printing/graphsheet.h"

namespace kaldex {

/// The graph sheet of what the composite graph shows (graph), with the program data's header
/// values: its extents and reference levels, the
/// overlaid curves (each by its own point count, files that are not force curves left out),
/// the average in the thick width when shown, or a full curve's two traces; listedFiles are the
/// rows of the graph's file list.
GraphSheet MakeGraphSheet(const ProgramData& data, const GraphState& graph,
                          std::vector<std::string> listedFiles);

}  // namespace kaldex
