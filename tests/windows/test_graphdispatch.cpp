// The composite graph's mouse dispatch, row by row: which tool each event reaches under each
// combination of Integrate (I), Baseline (B), Cursor (C) and full curve (F).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/tools/graphdispatch.h"

namespace kaldex {
namespace {

// A tool that does nothing and holds only a name, so the test can read back which tools the table
// picked.
class NamedTool : public ui::PointerTool {
  public:
    explicit NamedTool(std::string name) : name(std::move(name)) {}
    void Press(Qt::MouseButtons, double, double) override {}
    void Move(Qt::MouseButtons, double, double) override {}
    void Release(Qt::MouseButtons, double, double) override {}
    std::string name;
};

// Short names for the mode bits, so a row reads as I | B and so on.
constexpr unsigned I = kIntegrateBit, B = kBaselineBit, C = kCursorBit, F = kFullCurveBit;

// An empty tools list means the event reaches no tool at all.
struct DispatchCase {
    ui::MouseEvent event;
    Qt::MouseButtons buttons;
    unsigned flags;
    std::vector<std::string> tools;  // in the order they are called
};

TEST(GraphDispatch, EveryRowPicksItsTool) {
    NamedTool lineBox("lineBox"), endpoints("endpoints"), baseline("baseline"),
        offset("relativeOffset"), coordinates("coordinates"), popup("popup");
    // The six tools are passed in the order GraphTools takes them, and each one is a NamedTool.
    const auto table =
        GraphDispatch(GraphTools{&lineBox, &endpoints, &baseline, &offset, &coordinates, &popup});
    using E = ui::MouseEvent;
    const Qt::MouseButtons left = Qt::LeftButton, right = Qt::RightButton, none = Qt::NoButton;
    // The same bits can reach different tools for different events. With F alone, a left press
    // goes to lineBox but a move goes to coordinates, and a release reaches nothing. Adding F to I
    // | B turns a press from baseline into coordinates. A right press calls coordinates first and
    // popup second. A release with C, with I | B or with the right button reaches no tool.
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
        // The static_cast holds because every tool handed to GraphDispatch above is a NamedTool.
        for (ui::PointerTool* tool : table.Pick(c.event, c.buttons, c.flags))
            picked.push_back(static_cast<NamedTool*>(tool)->name);
        // The rows have no names, so the event, buttons and flags are printed to identify a
        // failing row.
        EXPECT_EQ(picked, c.tools)
            << "event " << int(c.event) << " buttons " << int(c.buttons) << " flags " << c.flags;
    }
}

// The flags from GraphModeBits, put through PressedTool, give the same tool as the left-press row
// for those bits in the table above.
TEST(GraphDispatch, FlagsAndThePointerToolComeFromTheGraphMode) {
    NamedTool lineBox("lineBox"), endpoints("endpoints"), baseline("baseline"),
        offset("relativeOffset"), coordinates("coordinates"), popup("popup");
    const auto table =
        GraphDispatch(GraphTools{&lineBox, &endpoints, &baseline, &offset, &coordinates, &popup});
    using T = GraphTool;
    using M = GraphMeasure;
    using A = IntegrationAdjust;
    // The measure can outweigh the tool. Cursor gives C under Linear or None, but under Integrate
    // it gives only I. Line or Box give 0, and the full curve adds F. The Baseline adjustment adds
    // B to I, and RelativeOffset gives B | F.
    const struct {
        T tool;
        M measure;
        A adjust;
        bool full;
        unsigned bits;
        const char* pressed;  // the tool whose pointer shape the picture shows
    } cases[] = {
        {T::Cursor, M::Linear, A::Endpoints, false, C, "coordinates"},
        {T::Cursor, M::None, A::Baseline, false, C, "coordinates"},  // after leaving the graph
        {T::Line, M::Linear, A::Endpoints, false, 0, "lineBox"},
        {T::Box, M::Linear, A::Endpoints, true, F, "lineBox"},
        {T::Cursor, M::Integrate, A::Endpoints, false, I, "endpoints"},
        {T::Line, M::Integrate, A::Baseline, false, I | B, "baseline"},
        {T::Cursor, M::RelativeOffset, A::Endpoints, true, B | F, "relativeOffset"},
    };
    for (const auto& c : cases) {
        // A fresh mode for each row leaves the fields it doesn't set, such as setShown and zoomed,
        // at their defaults.
        GraphMode m;
        m.tool = c.tool;
        m.measure = c.measure;
        m.adjust = c.adjust;
        m.fullCurve = c.full;
        EXPECT_EQ(GraphModeBits(m), c.bits) << c.pressed;
        // ASSERT_NE stops the row before a null result would be dereferenced.
        auto* tool = static_cast<NamedTool*>(PressedTool(table, GraphModeBits(m)));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->name, c.pressed);
    }
}

TEST(GraphModeView, ItemsAndLabelsFollowTheMode) {
    using M = GraphMeasure;
    // Across these rows, Box is off when zoomed or on the full curve. Line and Integrate are off
    // on the full curve. Relative offset is on only before a set is shown or on the full curve.
    // Adjust is on only under Integrate, and Cursor is off there.
    const struct {
        const char* name;
        M measure;
        bool setShown, full, zoomed;
        bool cursor, line, box, integrate, offset, adjust;
        const char* toolLabel;
    } cases[] = {
        {"window load", M::Linear, false, false, false, 1, 1, 1, 1, 1, 0, "Box Mode"},
        {"overlay", M::Linear, true, false, false, 1, 1, 1, 1, 0, 0, "Box Mode"},
        {"zoomed overlay", M::Linear, true, false, true, 1, 1, 0, 1, 0, 0, "Box Mode"},
        {"full curve", M::Linear, true, true, false, 1, 0, 0, 0, 1, 0, "Box Mode"},
        {"integrate", M::Integrate, true, false, false, 0, 0, 0, 1, 0, 1, "Box Mode"},
        {"relative offset", M::RelativeOffset, true, true, false, 1, 0, 0, 0, 1, 0, "Offset Mode"},
    };
    for (const auto& c : cases) {
        GraphMode m;
        // The tool is fixed at Box, so toolLabel changes only with the measure, to "Offset Mode"
        // under RelativeOffset.
        m.tool = GraphTool::Box;
        m.measure = c.measure;
        m.setShown = c.setShown;
        m.fullCurve = c.full;
        m.zoomed = c.zoomed;
        const GraphModeView v = ViewOf(m);
        EXPECT_EQ(v.cursorEnabled, c.cursor) << c.name;
        EXPECT_EQ(v.lineEnabled, c.line) << c.name;
        EXPECT_EQ(v.boxEnabled, c.box) << c.name;
        EXPECT_EQ(v.integrateEnabled, c.integrate) << c.name;
        EXPECT_EQ(v.relativeOffsetEnabled, c.offset) << c.name;
        EXPECT_EQ(v.adjustEnabled, c.adjust) << c.name;
        EXPECT_EQ(v.toolLabel, c.toolLabel) << c.name;
        // The caption names the action the button would take: "&Full" while zoomed, otherwise
        // "&Zoom".
        EXPECT_EQ(v.zoomCaption, c.zoomed ? "&Full" : "&Zoom") << c.name;
    }
    // The measurement label: "Linear" for a new set, "Line measure" once chosen.
    GraphMode m;
    // A default-built mode stands for a new set.
    EXPECT_EQ(ViewOf(m).measureLabel, "Linear");
    m.lineMeasureCaption = true;
    EXPECT_EQ(ViewOf(m).measureLabel, "Line measure");
    m.measure = M::Integrate;
    m.adjust = IntegrationAdjust::Baseline;
    // lineMeasureCaption is still true, yet the Integrate measure sets the label.
    EXPECT_EQ(ViewOf(m).measureLabel, "Integrate");
    EXPECT_EQ(ViewOf(m).adjustLabel, "Baseline");
    // forceUnits switches the relative tip caption to nN.
    m.forceUnits = true;
    EXPECT_EQ(ViewOf(m).relTipCaption, "Rel. Tip Deflection (nN)");
}

}  // namespace
}  // namespace kaldex
