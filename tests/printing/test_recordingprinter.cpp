// The printer's current position, text columns, fonts, lines and pages, through the recorder.
#include <gtest/gtest.h>

#include "printing/recordingprinter.h"

namespace kaldex {
namespace {

// Expected holds one recorded text's wanted position in twips, its font size in points and its
// boldness, matched by index against the recorder's Texts().
struct Expected {
    double x, y;
    const char* text;
    double size;
    bool bold;
};

// The count is asserted first so the loop never indexes past Texts(); each entry must also be in
// Arial and on page 1, so these cases never change the font or the page.
void ExpectTexts(const RecordingPrinter& p, const std::vector<Expected>& want) {
    ASSERT_EQ(p.Texts().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const PrintedText& t = p.Texts()[i];
        EXPECT_EQ(t.text, want[i].text) << i;
        EXPECT_DOUBLE_EQ(t.x, want[i].x) << t.text;
        EXPECT_DOUBLE_EQ(t.y, want[i].y) << t.text;
        EXPECT_DOUBLE_EQ(t.size, want[i].size) << t.text;
        EXPECT_EQ(t.bold, want[i].bold) << t.text;
        EXPECT_EQ(t.font, "Arial") << t.text;
        EXPECT_EQ(t.page, 1) << t.text;
    }
}

// Column n starts n - 1 average widths from the edge: at 12 points a column is 144 twips, so
// column 10 is 1296; at 8 points it is 96, giving 864, 1344 and 2400 for columns 10, 15 and 26.
// Lines advance by the current font's height, so "second" sits 288 below "Title". Print after a
// Stay continues where the last text ended: "left edge" is 9 × 96 = 864 wide.
TEST(RecordingPrinter, LinesAdvanceByTheFontsHeightAndColumnsCountAverageWidths) {
    RecordingPrinter p;
    p.NewLine();  // 8 points: 192 twips
    p.SetFontSize(12);
    p.SetFontBold(true);
    p.PrintAtColumn(10, "Title");  // column 10 at 12 points: 9 x 144
    p.SetFontSize(8);
    p.SetFontBold(false);
    p.PrintAtColumn(10, "second");
    p.PrintAtColumn(15, "Comments : ", LineEnd::Stay);
    p.PrintAtColumn(26, "tip \xC2\xB5m");
    p.Print("left edge", LineEnd::Stay);
    p.Print("after");
    ExpectTexts(p, {{1296, 192, "Title", 12, true},
                    {864, 480, "second", 8, false},
                    {1344, 672, "Comments : ", 8, false},
                    {2400, 672, "tip \xC2\xB5m", 8, false},
                    {0, 864, "left edge", 8, false},
                    {864, 864, "after", 8, false}});
    EXPECT_DOUBLE_EQ(p.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(p.CurrentY(), 1056);
    // "tip µm" is 7 bytes but 6 code points, and only the code-point count matches 6 × 96.
    EXPECT_DOUBLE_EQ(p.TextWidth("tip \xC2\xB5m"), 6 * 96);  // code points, not bytes
    EXPECT_FALSE(p.Ended());
}

// "far" ends at 1824 + 3 × 96 = 2112, so column 5 (384) lies left of the position and "near" drops
// to the next line. Column 0 prints at the edge like column 1.
TEST(RecordingPrinter, AColumnLeftOfThePositionGoesToTheNextLine) {
    RecordingPrinter p;
    p.PrintAtColumn(20, "far", LineEnd::Stay);
    p.PrintAtColumn(5, "near");
    p.PrintAtColumn(0, "column 0 is the edge");
    ExpectTexts(p, {{1824, 0, "far", 8, false},
                    {384, 192, "near", 8, false},
                    {0, 384, "column 0 is the edge", 8, false}});
}

// Box leaves the position at its second corner. LineTo starts from where the previous Line ended,
// (50, 10), so the second line runs from there to (50, 70).
TEST(RecordingPrinter, LinesAndBoxesKeepWidthStyleAndMoveThePosition) {
    RecordingPrinter p;
    p.MoveTo(100, 200);
    p.Box(100, 200, 2875, 2495);
    EXPECT_DOUBLE_EQ(p.CurrentX(), 2875);
    EXPECT_DOUBLE_EQ(p.CurrentY(), 2495);
    p.SetDrawWidth(5);
    p.SetDrawStyle(PenStyle::Dash);
    p.Line(0, 10, 50, 10);
    p.SetDrawWidth(0);  // refused below 1
    p.SetDrawStyle(PenStyle::Solid);
    p.LineTo(50, 70);
    ASSERT_EQ(p.Boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(p.Boxes()[0].x2, 2875);
    EXPECT_EQ(p.Boxes()[0].width, 1);
    ASSERT_EQ(p.Lines().size(), 2u);
    EXPECT_EQ(p.Lines()[0].width, 5);
    EXPECT_EQ(p.Lines()[0].style, PenStyle::Dash);
    EXPECT_EQ(p.Lines()[1].width, 1);
    EXPECT_EQ(p.Lines()[1].style, PenStyle::Solid);
    EXPECT_DOUBLE_EQ(p.Lines()[1].x1, 50);
    EXPECT_DOUBLE_EQ(p.Lines()[1].y1, 10);
    EXPECT_DOUBLE_EQ(p.Lines()[1].y2, 70);
}

// NewPage returns the position to the top, so "two" lands on page 2. After Fail, texts and lines
// are dropped and NewPage and EndDoc report false, yet the document still counts as ended.
TEST(RecordingPrinter, PagesEndAndFailuresStopTheOutput) {
    RecordingPrinter p;
    p.Print("one");
    ASSERT_TRUE(p.NewPage());
    EXPECT_DOUBLE_EQ(p.CurrentY(), 0);
    p.Print("two");
    p.Fail();
    p.Print("lost");
    p.Line(0, 0, 1, 1);
    EXPECT_FALSE(p.NewPage());
    EXPECT_FALSE(p.EndDoc());
    EXPECT_TRUE(p.Ended());  // the document is closed all the same
    ASSERT_EQ(p.Texts().size(), 2u);
    EXPECT_EQ(p.Texts()[1].page, 2);
    EXPECT_TRUE(p.Lines().empty());

    // A second EndDoc on an already ended document reports false.
    RecordingPrinter once;
    EXPECT_TRUE(once.EndDoc());
    EXPECT_FALSE(once.EndDoc());
}

}  // namespace
}  // namespace kaldex
