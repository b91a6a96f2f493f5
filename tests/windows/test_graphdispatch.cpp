// The composite graph's mouse dispatch, row by row: which tool each event reaches under each
// combination of Integrate (I), Baseline (B), Cursor (C) and full curve (F).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/tools/graphdispatch.h"

namespace kaldex {
namespace {

class NamedTool : public ui::PointerTool {
  public:
    explicit NamedTool(std::string name) : name(std::move(name)) {}
    void Press(Qt::MouseButtons, double, double) override {}
    void Move(Qt::MouseButtons, double, double) override {}
    void Release(Qt::MouseButtons, double, double) override {}
    std::string name;
};

constexpr unsigned I = kIntegrateBit, B = kBaselineBit, C = kCursorBit, F = kFullCurveBit;

struct DispatchCase {
    ui::MouseEvent event;
    Qt::MouseButtons buttons;
    unsigned flags;
    std::vector<std::string> tools;  // in the order they are called
};

TEST(GraphDispatch, EveryRowPicksItsTool) {
    NamedTool lineBox("lineBox"), endpoints("endpoints"), baseline("baseline"),
        offset("relativeOffset"), coordinates("coordinates"), popup("popup");
    const auto table =
        GraphDispatch(GraphTools{&lineBox, &endpoints, &baseline, &offset, &coordinates, &popup});
    using E = ui::MouseEvent;
    const Qt::MouseButtons left = Qt::LeftButton, right = Qt::RightButton, none = Qt::NoButton;
    const DispatchCase cases[] = {
        // Presses.
        {E::Press, left, 0, {"lineBox"}},
        {E::Press, left, F, {"lineBox"}},  // full curve, Line tool: erases a shown line only
        {E::Press, left, I, {"endpoints"}},
        {E::Press, left, I | F, {"endpoints"}},
        {E::Press, left, I | B, {"baseline"}},
        {E::Press, left, I | B | F, {"coordinates"}},
        {E::Press, left, B | F, {"relativeOffset"}},
        {E::Press, left, B, {"coordinates"}},
        {E::Press, left, C, {"coordinates"}},
        {E::Press, left, C | I, {"coordinates"}},
        {E::Press, right, 0, {"coordinates", "popup"}},
        {E::Press, right, I | B, {"coordinates", "popup"}},
        {E::Press, Qt::MiddleButton, 0, {"coordinates"}},
        // Moves.
        {E::Move, left, C, {"coordinates"}},
        {E::Move, left, C | F, {"coordinates"}},
        {E::Move, left, 0, {"lineBox"}},
        {E::Move, left, F, {"coordinates"}},
        {E::Move, left, I, {"endpoints"}},
        {E::Move, left, I | F, {"coordinates"}},
        {E::Move, left, I | B, {"baseline"}},
        {E::Move, left, B | F, {"relativeOffset"}},
        {E::Move, left, B | F | C, {"coordinates"}},
        {E::Move, none, 0, {"coordinates"}},
        {E::Move, none, I, {"coordinates"}},
        {E::Move, right, 0, {"coordinates"}},
        // Releases.
        {E::Release, left, 0, {"lineBox"}},
        {E::Release, left, B, {"lineBox"}},
        {E::Release, left, F, {}},
        {E::Release, left, C, {}},
        {E::Release, left, I, {"endpoints"}},
        {E::Release, left, I | B, {}},
        {E::Release, left, B | F, {"relativeOffset"}},
        {E::Release, right, 0, {}},
    };
    for (const DispatchCase& c : cases) {
        std::vector<std::string> picked;
        for (ui::PointerTool* tool : table.Pick(c.event, c.buttons, c.flags))
            picked.push_back(static_cast<NamedTool*>(tool)->name);
        EXPECT_EQ(picked, c.tools)
            << "event " << int(c.event) << " buttons " << int(c.buttons) << " flags " << c.flags;
    }
}

TEST(GraphDispatch, FlagsComeFromTheGraphState) {
    GraphFlags g;
    g.CursorMode = false;
    EXPECT_EQ(GraphModeBits(g), 0u);
    g.IntegrateMode = g.BaselineMode = g.CursorMode = g.FullCurveShown = true;
    EXPECT_EQ(GraphModeBits(g), I | B | C | F);
    g.IntegrateMode = g.FullCurveShown = false;
    EXPECT_EQ(GraphModeBits(g), B | C);
}

}  // namespace
}  // namespace kaldex
