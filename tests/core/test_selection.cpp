// The browse window's selected set and the names the curve lists show.
#include <gtest/gtest.h>

#include "core/programdata.h"
#include "core/selection.h"

using namespace kaldex;

namespace {

// A file's curve whose retraction samples are lift, lift + 1, ... (n points).
LoadedCurve File(const std::string& path, float lift, double spring = 0, int n = 4) {
    LoadedCurve file;
    file.path = path;
    // Path and name are the same, so a test can compare either.
    file.name = path;
    file.isForceCurve = true;
    file.curve.pointCount = n;
    // Positions 0 to n - 1; with lift 5 and n 256 the retraction runs 5 to 260 and the extension
    // -5 to -260.
    for (int j = 0; j < n; ++j) {
        file.curve.positions.push_back(static_cast<float>(j));
        file.curve.retract.push_back(lift + static_cast<float>(j));
        file.curve.extend.push_back(-lift - static_cast<float>(j));
    }
    // A header built from the path shows, after sorting, that each entry kept its own file's
    // header.
    file.curve.header = "h" + path;
    // A spring of 0 leaves the calibration untouched, so that file counts as recording no
    // constant.
    if (spring > 0) file.curve.calibration.springConstant = Calibrated::FromFile(spring);
    return file;
}

std::vector<std::string> Headers(const SelectedSet& set) {
    std::vector<std::string> headers;
    for (const LoadedCurve& c : set.curves) headers.push_back(c.curve.header);
    return headers;
}

std::vector<double> Springs(const SelectedSet& set) {
    std::vector<double> springs;
    for (const LoadedCurve& c : set.curves)
        springs.push_back(c.curve.calibration.springConstant.value);
    return springs;
}

}  // namespace

TEST(SelectedSet, FilesGoInAlphabeticallyWithTheirCurveAndHeader) {
    SelectedSet set;
    ClearSelection(set);
    struct Step {
        const char* path;
        float lift;
        double spring;
        SelectOutcome outcome;
    };
    const std::vector<Step> steps = {
        {"/d/m.001", 0, 0.1, SelectOutcome::Added},
        {"/d/B.001", 1, 0.2, SelectOutcome::Added},
        {"/d/b.001", 2, 0, SelectOutcome::Added},  // case settles by byte order: "B" first
        {"/d/m.001", 3, 0.4, SelectOutcome::AlreadyIn},
    };
    for (const Step& s : steps)
        EXPECT_EQ(AddToSelection(set, File(s.path, s.lift, s.spring)), s.outcome) << s.path;
    ASSERT_EQ(set.Paths(), (std::vector<std::string>{"/d/B.001", "/d/b.001", "/d/m.001"}));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(Headers(set), (std::vector<std::string>{"h/d/B.001", "h/d/b.001", "h/d/m.001"}));
    // The constants follow the sorted order (B, b, m); the 0.4 of the second m.001 is nowhere.
    EXPECT_EQ(Springs(set), (std::vector<double>{0.2, 0, 0.1}));
    // Each entry holds the curve of the file it came from; m.001 kept its first curve.
    EXPECT_EQ(set.curves[0].curve.retract.front(), 1);
    EXPECT_EQ(set.curves[1].curve.retract.back(), 2 + 3);
    EXPECT_EQ(set.curves[2].curve.retract.front(), 0);

    // Removal reports true only when that exact path was in the set.
    EXPECT_TRUE(RemoveFromSelection(set, "/d/b.001"));
    EXPECT_FALSE(RemoveFromSelection(set, "/d/b.001")) << "already out";
    EXPECT_FALSE(RemoveFromSelection(set, "/d/M.001")) << "the comparison is exact";
    EXPECT_EQ(set.Paths(), (std::vector<std::string>{"/d/B.001", "/d/m.001"}));
    EXPECT_EQ(Headers(set), (std::vector<std::string>{"h/d/B.001", "h/d/m.001"}));
    EXPECT_EQ(Springs(set), (std::vector<double>{0.2, 0.1}));
    // With b.001 gone, m.001 and its curve move to index 1.
    EXPECT_EQ(set.curves[1].curve.retract.front(), 0) << "later entries move back";
}

TEST(SelectedSet, AFullSetTakesNothingMore) {
    SelectedSet set;
    ClearSelection(set);
    // Distinct paths /f0, /f1, ... fill the set to kMaxSelected.
    for (int i = 0; i < kMaxSelected; ++i)
        ASSERT_EQ(AddToSelection(set, File("/f" + std::to_string(i), 0)), SelectOutcome::Added);
    // /f0 is already in, yet the answer is Full, not AlreadyIn.
    EXPECT_EQ(AddToSelection(set, File("/f0", 0)), SelectOutcome::Full)
        << "full is told before already-in";
    EXPECT_EQ(AddToSelection(set, File("/g", 0)), SelectOutcome::Full);
    EXPECT_EQ(set.Count(), kMaxSelected);
    ClearSelection(set);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(set.Paths().empty());
}

TEST(SelectedSet, HandsOverAsACurveSetNamedInTheFolder) {
    SelectedSet set;
    // The set is used without ClearSelection, so a default set already takes files.
    AddToSelection(set, File("/d/b.001", 0, 0, 128));
    AddToSelection(set, File("/d/A.001", 5, 0.3, 256));
    AddToSelection(set, File("/e/c.001", 9, 0, 512));
    // Names, counts and constants must come out the same for either trace choice.
    for (const TraceChoice traces : {TraceChoice::Retract, TraceChoice::Both}) {
        const CurveSet handed = SelectedCurveSet(set, "/d", traces);
        // The order is the set's (A before b by byte order); names inside "/d" lose the folder.
        EXPECT_EQ(handed.Names(), (std::vector<std::string>{"A.001", "b.001", "/e/c.001"}))
            << "a file outside the folder keeps its path";
        // 512 is the count of the last curve in the set's order.
        EXPECT_EQ(handed.LastPointCount(), 512);
        EXPECT_EQ(handed.curves[0].curve.calibration.springConstant.value, 0.3);
        EXPECT_EQ(handed.NamesWithoutSpringConstant(),
                  (std::vector<std::string>{"b.001", "/e/c.001"}));

        CurveGrid table;
        StoreCurveSet(handed, table);
        ASSERT_EQ(table.ColumnCount(), 3);
        const bool both = traces == TraceChoice::Both;
        // Point counts in the set's order: A 256, b 128, c 512.
        const std::vector<int> counts = {256, 128, 512};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(table.Marker(k), set.curves[k].path) << "row 0 holds the path";
            // Rows 1 to rows hold points; with both traces the extension follows the retraction,
            // doubling the rows.
            const int rows = both ? 2 * counts[k] : counts[k];
            EXPECT_FALSE(table.IsEmpty(rows, k)) << k;
            EXPECT_TRUE(table.IsEmpty(rows + 1, k)) << k;
        }
        // A's retraction starts at its lift, its extension (both traces) at minus that.
        EXPECT_EQ(table.Cell(1, 0), "0,5");
        if (both) {
            // Row 257 is the first row after A's 256 retraction rows, where the extension begins.
            EXPECT_EQ(table.Cell(256 + 1, 0), "0,-5");
        }
    }
}

TEST(CurrentSet, EachCurveIsMeasuredWithItsOwnFilesSpringConstant) {
    // a.001 and c.001 record their constants, b.001 and d.001 none, img.002 is no curve.
    ProgramData data;
    data.set.names = {"a.001", "b.001", "img.002", "c.001", "d.001"};
    // SizeHeaders(0) leaves one entry below, so this holds indices 0 to 4, one per name.
    data.set.SizeHeaders(4);
    data.set.springConstants[0] = 0.2441;
    data.set.springConstants[3] = 0.2379;
    data.store.CurveTable.Size(5);
    // A point in row 1 marks a force curve's column; column 2 gets the not-a-force-curve marker in
    // row 0.
    for (int k : {0, 1, 3, 4}) data.store.CurveTable.SetPoint(1, k, 1, 1);
    data.store.CurveTable.SetCell(0, 2, kNotForceCurveMarker);
    // The entered constant that every file without its own falls back to.
    data.store.ForceConstant = 0.05f;

    const struct {
        int file;
        bool records;
        float constant;
    } cases[] = {
        {0, true, 0.2441f}, {1, false, 0.05f}, {2, false, 0.05f},
        {3, true, 0.2379f}, {4, false, 0.05f}, {5, false, 0.05f},  // past the set
        {-1, false, 0.05f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.set.RecordsSpringConstant(c.file), c.records) << c.file;
        EXPECT_FLOAT_EQ(ForceConstantOf(data, c.file), c.constant) << c.file;
    }
    EXPECT_EQ(NamesWithoutSpringConstant(data), (std::vector<std::string>{"b.001", "d.001"}))
        << "the force curves an entered constant serves; not the image";

    // Once b.001 and d.001 hold their own constants, no name is left to list.
    data.set.springConstants[1] = data.set.springConstants[4] = 0.1;
    EXPECT_TRUE(NamesWithoutSpringConstant(data).empty()) << "every curve records its own";
    data.set.SizeHeaders(0);
    EXPECT_EQ(data.set.springConstants, std::vector<double>{0}) << "sized again, emptied";
}

TEST(CurrentSet, StoringASetFillsTheCompositeSet) {
    CurveSet set;
    set.folder = "/d";
    set.traces = TraceChoice::Extend;
    LoadedCurve a;
    a.name = "a.001";
    a.isForceCurve = true;
    a.curve.pointCount = 2;
    a.curve.positions = {1, 2};
    a.curve.extend = {3, 4};
    a.curve.header = "ha";
    a.curve.calibration.springConstant = Calibrated::FromFile(0.2);
    LoadedCurve image;
    image.name = "img.002";
    set.curves = {a, image};

    ProgramData data;
    // Stale values show that storing replaces them: 512 points become 2 and three old names become
    // two.
    data.store.PointCount = 512;
    data.set.names = {"old.001", "old.002", "old.003"};
    StoreCompositeSet(set, data);
    EXPECT_EQ(data.store.CurveCount, 2);
    EXPECT_EQ(data.store.PointCount, 2) << "the last force curve's count";
    EXPECT_EQ(data.store.CurveTable.ColumnCount(), 2);
    // Row 2, column 0 is a's second extension point: position 2, deflection 4.
    EXPECT_EQ(data.store.CurveTable.Cell(2, 0), "2,4");
    EXPECT_TRUE(data.store.CurveTable.IsNotForceCurve(1));
    EXPECT_EQ(data.set.folder, "/d");
    EXPECT_EQ(data.set.names, (std::vector<std::string>{"a.001", "img.002"}));
    // Extend traces leave the retraction flag false.
    EXPECT_FALSE(data.set.retraction);
    // The image has no header or constant, so it gets "" and 0.
    EXPECT_EQ(data.set.headers, (std::vector<std::string>{"ha", ""}));
    EXPECT_EQ(data.set.springConstants, (std::vector<double>{0.2, 0}));
    // The listing swaps the image's name for the marker text.
    EXPECT_EQ(ListedNames(data), (std::vector<std::string>{"a.001", "Not a force curve file"}));
}

TEST(CurrentSet, ListedNamesMarkColumnsWithoutACurve) {
    ProgramData data;
    data.set.names = {"a.001", "img.002", "c.003"};
    // Column 1 holds only the marker, columns 0 and 2 a point each.
    data.store.CurveTable.Size(2);
    data.store.CurveTable.SetPoint(1, 0, 1, 1);
    data.store.CurveTable.SetCell(0, 1, kNotForceCurveMarker);
    data.store.CurveTable.SetPoint(1, 2, 1, 1);
    EXPECT_EQ(ListedNames(data),
              (std::vector<std::string>{"a.001", "Not a force curve file", "c.003"}));
    // The graph list keeps the image's name and adds a note instead of replacing it.
    EXPECT_EQ(GraphListNames(data),
              (std::vector<std::string>{"a.001", "img.002 (not a force curve)", "c.003"}));
}
