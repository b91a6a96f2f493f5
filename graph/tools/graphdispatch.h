// Which pointer tool a mouse event on the composite graph's picture reaches: one table row
// per case, the first matching row wins.
#pragma once

#include "core/programdata.h"
#include "widgets/pointertool.h"
#include "widgets/tooltable.h"

namespace kaldex {

/// The flags the rows test.
enum GraphModeBit : unsigned {
    kIntegrateBit = 1u << 0,  // IntegrateMode
    kBaselineBit = 1u << 1,   // BaselineMode
    kCursorBit = 1u << 2,     // CursorMode
    kFullCurveBit = 1u << 3,  // FullCurveShown
};
unsigned GraphModeBits(const GraphFlags& g);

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

}  // namespace kaldex
