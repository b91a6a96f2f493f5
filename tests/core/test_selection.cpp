// The browse window's selected set and the names the curve lists show.
#include <gtest/gtest.h>

#include "core/programdata.h"
#include "core/selection.h"

using namespace kaldex;

namespace {

// A page whose column c holds points (c, row) in rows 1..rows.
CurveGrid Page(int columns, int rows) {
    CurveGrid page;
    page.Size(columns - 1);
    for (int c = 0; c < columns; ++c)
        for (int r = 1; r <= rows; ++r) page.SetPoint(r, c, static_cast<float>(c), r);
    return page;
}

}  // namespace

TEST(SelectedSet, FilesGoInAlphabeticallyWithTheirCurveAndHeader) {
    const CurveGrid page = Page(3, 4);
    SelectedSet set;
    ClearSelection(set);
    struct Step {
        const char* path;
        int column;
        double spring;
        SelectOutcome outcome;
    };
    const std::vector<Step> steps = {
        {"/d/m.001", 0, 0.1, SelectOutcome::Added},
        {"/d/B.001", 1, 0.2, SelectOutcome::Added},
        {"/d/b.001", 2, 0, SelectOutcome::Added},  // case settles by byte order: "B" first
        {"/d/m.001", 0, 0.4, SelectOutcome::AlreadyIn},
    };
    for (const Step& s : steps)
        EXPECT_EQ(
            AddToSelection(set, s.path, page, s.column, 4, std::string("h") + s.path, s.spring),
            s.outcome)
            << s.path;
    ASSERT_EQ(set.paths, (std::vector<std::string>{"/d/B.001", "/d/b.001", "/d/m.001"}));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set.headers, (std::vector<std::string>{"h/d/B.001", "h/d/b.001", "h/d/m.001"}));
    EXPECT_EQ(set.springConstants, (std::vector<double>{0.2, 0, 0.1}));
    // Each entry's column holds the curve of the page column it came from.
    EXPECT_EQ(set.curves.Cell(1, 0), page.Cell(1, 1));
    EXPECT_EQ(set.curves.Cell(4, 1), page.Cell(4, 2));
    EXPECT_EQ(set.curves.Cell(4, 2), page.Cell(4, 0));
    EXPECT_TRUE(set.curves.IsEmpty(1, 3));
    EXPECT_EQ(set.curves.ColumnCount(), kMaxSelected);

    EXPECT_TRUE(RemoveFromSelection(set, "/d/b.001"));
    EXPECT_FALSE(RemoveFromSelection(set, "/d/b.001")) << "already out";
    EXPECT_EQ(set.paths, (std::vector<std::string>{"/d/B.001", "/d/m.001"}));
    EXPECT_EQ(set.headers, (std::vector<std::string>{"h/d/B.001", "h/d/m.001"}));
    EXPECT_EQ(set.springConstants, (std::vector<double>{0.2, 0.1}));
    EXPECT_EQ(set.curves.Cell(4, 1), page.Cell(4, 0)) << "later columns move back";
    EXPECT_TRUE(set.curves.IsEmpty(1, 2));
    EXPECT_EQ(set.curves.ColumnCount(), kMaxSelected);
}

TEST(SelectedSet, AFullSetTakesNothingMore) {
    const CurveGrid page = Page(1, 2);
    SelectedSet set;
    ClearSelection(set);
    for (int i = 0; i < kMaxSelected; ++i)
        ASSERT_EQ(AddToSelection(set, "/f" + std::to_string(i), page, 0, 2, ""),
                  SelectOutcome::Added);
    EXPECT_EQ(AddToSelection(set, "/f0", page, 0, 2, ""), SelectOutcome::Full)
        << "full is told before already-in";
    EXPECT_EQ(AddToSelection(set, "/g", page, 0, 2, ""), SelectOutcome::Full);
    EXPECT_EQ(set.Count(), kMaxSelected);
    ClearSelection(set);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(set.springConstants.empty());
    EXPECT_TRUE(set.curves.IsEmpty(1, 0));
}

TEST(CurrentSet, TheFirstSpringConstantRecordedIsOffered) {
    CurrentSet set;
    EXPECT_EQ(set.OfferedSpringConstant(), 0) << "an empty set offers none";
    set.SizeHeaders(2);
    EXPECT_EQ(set.OfferedSpringConstant(), 0) << "no file records one";
    set.springConstants[1] = 0.3;
    set.springConstants[2] = 0.12;
    EXPECT_EQ(set.OfferedSpringConstant(), 0.3);
    set.SizeHeaders(0);
    EXPECT_EQ(set.springConstants, std::vector<double>{0}) << "sized again, emptied";
}

TEST(CurrentSet, ListedNamesMarkColumnsWithoutACurve) {
    ProgramData data;
    data.set.names = {"a.001", "img.002", "c.003"};
    data.store.CurveTable.Size(2);
    data.store.CurveTable.SetPoint(1, 0, 1, 1);
    data.store.CurveTable.SetCell(0, 1, kNotForceCurveMarker);
    data.store.CurveTable.SetPoint(1, 2, 1, 1);
    EXPECT_EQ(ListedNames(data),
              (std::vector<std::string>{"a.001", "Not a force curve file", "c.003"}));
}
