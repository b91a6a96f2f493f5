/*
 * Packs the graph mode into four bits and builds the ordered table that maps an event, a button
 * and those bits to a pointer tool; PressedTool queries it for a left press.
 */
#include "graph/tools/graphdispatch.h"

namespace kaldex {

unsigned GraphModeBits(const GraphMode& m) {
    return (m.Integrating() ? kIntegrateBit : 0u) | (m.BaselineMode() ? kBaselineBit : 0u) |
           (m.CursorMode() ? kCursorBit : 0u) | (m.fullCurve ? kFullCurveBit : 0u);
}

// The first tool Pick returns is taken, or null when no row matches.
ui::PointerTool* PressedTool(const ui::ToolTable<ui::PointerTool*>& table, unsigned bits) {
    const std::vector<ui::PointerTool*> tools =
        table.Pick(ui::MouseEvent::Press, Qt::LeftButton, bits);
    return tools.empty() ? nullptr : tools.front();
}

ui::ToolTable<ui::PointerTool*> GraphDispatch(const GraphTools& t) {
    using ui::ButtonMatch;
    using ui::MouseEvent;
    using ui::Then;
    // A row matches when its set bits are all on and its clear bits all off. E.g. a move with
    // Integrate and full curve on fails every left row, since endpoints and baseline need full
    // curve off and relativeOffset needs baseline on, so it reaches the coordinate row.
    constexpr unsigned I = kIntegrateBit, B = kBaselineBit, C = kCursorBit, F = kFullCurveBit;
    // {event, button, {flags set, flags clear}, tool}
    return {
        {MouseEvent::Press, ButtonMatch::Left, {0, I | B | C}, t.lineBox},
        {MouseEvent::Press, ButtonMatch::Left, {I, B | C}, t.endpoints},
        {MouseEvent::Press, ButtonMatch::Left, {I | B, C | F}, t.baseline},
        {MouseEvent::Press, ButtonMatch::Left, {B | F, I | C}, t.relativeOffset},
        {MouseEvent::Press, ButtonMatch::Any, {}, t.coordinates, Then::Continue},
        {MouseEvent::Press, ButtonMatch::Right, {}, t.popup},

        {MouseEvent::Move, ButtonMatch::Left, {C, I | B}, t.coordinates},
        {MouseEvent::Move, ButtonMatch::Left, {0, I | B | C | F}, t.lineBox},
        {MouseEvent::Move, ButtonMatch::Left, {I, B | C | F}, t.endpoints},
        {MouseEvent::Move, ButtonMatch::Left, {I | B, C | F}, t.baseline},
        {MouseEvent::Move, ButtonMatch::Left, {B | F, I | C}, t.relativeOffset},
        {MouseEvent::Move, ButtonMatch::Any, {}, t.coordinates},

        {MouseEvent::Release, ButtonMatch::Left, {0, I | C | F}, t.lineBox},
        {MouseEvent::Release, ButtonMatch::Left, {I, B | C | F}, t.endpoints},
        {MouseEvent::Release, ButtonMatch::Left, {B | F, I | C}, t.relativeOffset},
    };
}

}  // namespace kaldex
