// Which pointer tool a mouse event on the composite graph's picture reaches: one table row
// per case, the first matching row wins.
#pragma once

#include "graph/graphstate.h"
#include "widgets/pointertool.h"
#include "widgets/tooltable.h"

namespace kaldex {

/// The flags the rows test, all taken from the graph's mode.
enum GraphModeBit : unsigned {
    kIntegrateBit = 1u << 0,  // Integrate
    kBaselineBit = 1u << 1,   // drags move the baseline
    kCursorBit = 1u << 2,     // drags read coordinates
    kFullCurveBit = 1u << 3,  // a full curve is shown
};
unsigned GraphModeBits(const GraphMode& mode);

/// The tools the rows name.
struct GraphTools {
    ui::PointerTool* lineBox = nullptr;
    ui::PointerTool* endpoints = nullptr;
    ui::PointerTool* baseline = nullptr;
    ui::PointerTool* relativeOffset = nullptr;
    ui::PointerTool* coordinates = nullptr;
    ui::PointerTool* popup = nullptr;
};

/// The dispatch of every press, move and release on the picture. A right-button press gives
/// the coordinate readout first, then the popup; a release that no row names does nothing.
ui::ToolTable<ui::PointerTool*> GraphDispatch(const GraphTools& tools);
/// The tool a left press reaches under these flags: the one whose pointer shape the picture
/// shows.
ui::PointerTool* PressedTool(const ui::ToolTable<ui::PointerTool*>& table, unsigned bits);

}  // namespace kaldex
