// Pointer tools: the host routes a picture's mouse events; a table picks the tool per event.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <string>
#include <vector>

#include "widgets/picturebox.h"
#include "widgets/pointertool.h"
#include "widgets/toolhost.h"
#include "widgets/tooltable.h"

namespace kaldex::ui {
namespace {

// Every call of every tool, in order, as text: "line press 1 10,20".
struct Journal {
    // All tools in a test append to this one list, so the order of calls across different tools
    // can be checked in a single comparison.
    std::vector<std::string> entries;
};

// Implements every PointerTool call by appending one line to the shared journal, prefixed with the
// tool's name, so a test can see which tool got which call and in what order.
class RecordingTool : public PointerTool {
  public:
    // The journal is held by reference, so it must outlive the tool; the fixtures declare the
    // Journal before any tool for this reason.
    RecordingTool(std::string name, Qt::CursorShape shape, Journal& journal)
        : name_(std::move(name)), shape_(shape), journal_(journal) {}
    void Press(Qt::MouseButtons b, double x, double y) override { Note("press", b, x, y); }
    void Move(Qt::MouseButtons b, double x, double y) override { Note("move", b, x, y); }
    void Release(Qt::MouseButtons b, double x, double y) override { Note("release", b, x, y); }
    void Activate() override { journal_.entries.push_back(name_ + " activate"); }
    void Deactivate() override { journal_.entries.push_back(name_ + " deactivate"); }
    // The host reads this shape to set the picture's pointer when the tool becomes active.
    Qt::CursorShape Shape() const override { return shape_; }

  private:
    // Writes the button flags as an integer (left is 1, right is 2) and truncates the coordinates
    // to int. For example, a left press at user (10, 20) becomes "line press 1 10,20".
    void Note(const char* what, Qt::MouseButtons b, double x, double y) {
        journal_.entries.push_back(name_ + " " + what + " " + std::to_string(int(b)) + " " +
                                   std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    std::string name_;
    Qt::CursorShape shape_;
    Journal& journal_;
};

// A shown 101 x 51 picture whose user scale is its pixel grid.
struct HostedPicture : ::testing::Test {
    // Members are built in declaration order, so the picture and journal exist before the tools
    // and the host that refer to them. They are destroyed in the reverse order.
    PictureBox pic;
    Journal journal;
    RecordingTool cursor{"cursor", Qt::ArrowCursor, journal};
    RecordingTool line{"line", Qt::CrossCursor, journal};
    ToolHost host{&pic};

    // With 101 pixels spanning user 0..100 and 51 spanning 0..50, one user unit is one pixel. The
    // recorded coordinates therefore equal the pixel points given to QTest.
    HostedPicture() {
        pic.resize(101, 51);
        EXPECT_TRUE(pic.SetScale(0, 0, 100, 50));
        pic.show();
        // Waits until the picture is on screen, so synthetic mouse events reach a visible widget.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pic));
    }
    // Sends a press, one move and a release. The move is built by hand with Left in the
    // held-buttons field and NoButton as its own button, so the tool sees a drag.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(&pic, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), pic.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&pic, &move);
        QTest::mouseRelease(&pic, Qt::LeftButton, {}, to);
    }
};

TEST_F(HostedPicture, ActivationDeactivatesThePreviousToolAndSetsThePointerShape) {
    EXPECT_EQ(host.Active(), nullptr);
    host.Activate(&line);
    EXPECT_EQ(pic.cursor().shape(), Qt::CrossCursor);
    host.Activate(&cursor);
    EXPECT_EQ(pic.cursor().shape(), Qt::ArrowCursor);
    host.Activate(&cursor);  // already active: no second activation
    host.Activate(&line);
    // A null tool deactivates the line and leaves no tool active; the pointer is then expected to
    // be the arrow.
    host.Activate(nullptr);
    EXPECT_EQ(pic.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(host.Active(), nullptr);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"line activate", "line deactivate", "cursor activate",
                                        "cursor deactivate", "line activate", "line deactivate"}));
}

TEST_F(HostedPicture, MouseEventsReachOnlyTheActiveTool) {
    Drag({5, 6}, {40, 30});  // no tool yet: dropped
    EXPECT_TRUE(journal.entries.empty());

    host.Activate(&line);
    // Drops the "line activate" entry, so only the events that follow are compared.
    journal.entries.clear();
    Drag({10, 20}, {60, 5});
    host.Activate(&cursor);
    // A right press is recorded with buttons 2, after the cursor's activation entry.
    QTest::mousePress(&pic, Qt::RightButton, {}, QPoint(7, 8));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"line press 1 10,20", "line move 1 60,5",
                                                         "line release 1 60,5", "line deactivate",
                                                         "cursor activate", "cursor press 2 7,8"}));
}

// The flags of a window with three modes, and what each row asks for.
enum Flag : unsigned { kI = 1, kB = 2, kC = 4, kF = 8 };
// The actions the table rows name; Pick returns them in row order.
enum class Act { LineDown, EndDown, BaseDown, OffsetDown, Readout, Popup, LineDrag, LineUp };

// Each row gives an event, a button match, a flag condition {bits that must be set, bits that must
// be clear}, and a result. An empty {} accepts any flags. Then::Continue lets the search go on to
// the next matching row.
ToolTable<Act> GraphLikeTable() {
    using E = MouseEvent;
    using Bt = ButtonMatch;
    return {
        {E::Press, Bt::Left, {0, kI | kB | kC}, Act::LineDown},
        {E::Press, Bt::Left, {kI, kB | kC}, Act::EndDown},
        {E::Press, Bt::Left, {kI | kB, kC | kF}, Act::BaseDown},
        {E::Press, Bt::Left, {kB | kF, kI | kC}, Act::OffsetDown},
        {E::Press, Bt::Any, {}, Act::Readout, Then::Continue},
        {E::Press, Bt::Right, {}, Act::Popup},
        {E::Move, Bt::Left, {kC, kI | kB}, Act::Readout},
        {E::Move, Bt::Left, {0, kI | kB | kC | kF}, Act::LineDrag},
        {E::Move, Bt::Any, {}, Act::Readout},
        {E::Release, Bt::Left, {0, kI | kC | kF}, Act::LineUp},
    };
}

// Example: a right press with flags 0 fails rows 1 to 4, which need Left. The Any row yields
// Readout and continues, and the Right row adds Popup.
TEST(ToolTable, FirstMatchingRowWinsAndContinueRowsAddTheNextMatch) {
    struct Case {
        const char* name;
        MouseEvent event;
        Qt::MouseButtons buttons;
        unsigned flags;
        std::vector<Act> expected;
    };
    using E = MouseEvent;
    const Qt::MouseButtons left = Qt::LeftButton, right = Qt::RightButton, none = Qt::NoButton;
    const std::vector<Case> cases = {
        {"left press, no mode", E::Press, left, 0, {Act::LineDown}},
        {"flags not named by a row do not matter", E::Press, left, kF, {Act::LineDown}},
        {"integrate skips the first row", E::Press, left, kI, {Act::EndDown}},
        {"integrate wins over baseline row below", E::Press, left, kI | kB, {Act::BaseDown}},
        {"set bit missing", E::Press, left, kB, {Act::Readout}},
        {"cleared bit on", E::Press, left, kC, {Act::Readout}},
        {"right press: readout then popup", E::Press, right, 0, {Act::Readout, Act::Popup}},
        {"right press in a mode", E::Press, right, kI | kB, {Act::Readout, Act::Popup}},
        {"left move, cursor", E::Move, left, kC, {Act::Readout}},
        {"left move, line", E::Move, left, 0, {Act::LineDrag}},
        {"move with both held counts as left held", E::Move, left | right, 0, {Act::LineDrag}},
        {"move without a button", E::Move, none, 0, {Act::Readout}},
        {"left release", E::Release, left, kB, {Act::LineUp}},
        {"no row matches", E::Release, right, 0, {}},
        {"release in full-curve display", E::Release, left, kF, {}},
    };
    // The table is built once and Pick is const, so a single table serves every case.
    const ToolTable<Act> table = GraphLikeTable();
    for (const Case& c : cases)
        EXPECT_EQ(table.Pick(c.event, c.buttons, c.flags), c.expected) << c.name;
}

// None matches only when no button is held. With the right button held, the None row is skipped
// and the Any row gives 2.
TEST(ToolTable, ButtonMatchNoneNeedsNoButtonHeld) {
    const ToolTable<int> table{{MouseEvent::Move, ButtonMatch::None, {}, 1},
                               {MouseEvent::Move, ButtonMatch::Any, {}, 2}};
    EXPECT_EQ(table.Pick(MouseEvent::Move, Qt::NoButton, 0), std::vector<int>{1});
    EXPECT_EQ(table.Pick(MouseEvent::Move, Qt::RightButton, 0), std::vector<int>{2});
}

TEST_F(HostedPicture, ATableRouterPicksTheToolPerEventFromTheWindowsFlags) {
    RecordingTool popup{"popup", Qt::ArrowCursor, journal};
    // The router reads the flags through this lambda, so changing the variable changes the routing
    // of the next event.
    unsigned flags = 0;
    using E = MouseEvent;
    using Bt = ButtonMatch;
    host.Activate(&line);  // the pointer shape stays the active tool's
    journal.entries.clear();
    // With flags = kC the first drag row fails because C must be clear. The press then goes to the
    // cursor and on to the popup row, which only a right press matches. The move goes to the
    // cursor. The release matches only the last row, whose null tool records nothing.
    host.RouteBy({{E::Press, Bt::Left, {0, kC}, &line},
                  {E::Press, Bt::Any, {}, &cursor, Then::Continue},
                  {E::Press, Bt::Right, {}, &popup},
                  {E::Move, Bt::Left, {0, kC}, &line},
                  {E::Move, Bt::Any, {}, &cursor},
                  {E::Release, Bt::Left, {0, kC}, &line},
                  {E::Release, Bt::Any, {}, nullptr}},
                 [&flags] { return flags; });

    Drag({1, 2}, {3, 4});
    flags = kC;  // read again at each event
    Drag({5, 6}, {7, 8});
    QTest::mousePress(&pic, Qt::RightButton, {}, QPoint(9, 10));
    // Routing events to other tools does not change the pointer; it stays the active line tool's
    // cross.
    EXPECT_EQ(pic.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"line press 1 1,2", "line move 1 3,4", "line release 1 3,4",
                                        "cursor press 1 5,6", "cursor move 1 7,8",
                                        "cursor press 2 9,10", "popup press 2 9,10"}));

    host.ClearRouter();  // back to the active tool
    journal.entries.clear();
    // The flags still have kC set, yet the press reaches the line, because without a router the
    // flags are no longer read.
    QTest::mousePress(&pic, Qt::LeftButton, {}, QPoint(11, 12));
    EXPECT_EQ(journal.entries, std::vector<std::string>{"line press 1 11,12"});
}

}  // namespace
}  // namespace kaldex::ui
