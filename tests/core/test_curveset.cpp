/*
 * Checks that loading a folder's files builds a curve set in file order, that a finished load can
 * be replayed through its callbacks, and that the set reports its non-curve files and its curves
 * without a spring constant. Folder gives each test an empty temporary directory, and Write and
 * WriteText return bare names so the request lists files relative to it. LoadCurveSet reads the
 * names in order. It calls onForceCurve for each force curve and onRead after each file, and stops
 * when onRead returns false or a read fails. StoreCurveSet then lays the set out in a CurveGrid.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/curveset.h"
#include "core/forcefile_writer.h"

namespace fs = std::filesystem;

namespace kaldex {
namespace {

// One directory per test name; remove_all before create_directories clears whatever an earlier run
// of the same test left behind, and the destructor removes it again.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               (std::string("kaldex_cs_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // Returns only the name, not the full path, so the request's names stay relative to the
    // folder; a failed write is recorded by EXPECT_TRUE but the name is still returned.
    std::string Write(const std::string& name, const ForceFileLayout& layout) const {
        EXPECT_TRUE(WriteForceFile((path / name).string(), layout));
        return name;
    }
    std::string WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return name;
    }
};

// A 128-point curve whose retraction samples are k and extension samples -k (k = row index).
ForceFileLayout Ramp(int points, std::int16_t lift) {
    // Both traces are shifted by lift, so the retraction runs lift, lift+1, ... and the extension
    // the negatives of those; points sets the length of each trace.
    ForceFileLayout layout;
    for (int k = 0; k < points; ++k) {
        layout.retract.push_back(static_cast<std::int16_t>(k + lift));
        layout.extend.push_back(static_cast<std::int16_t>(-k - lift));
    }
    return layout;
}

TEST(LoadCurveSet, ReadsEachFileInOrderAndMarksFilesThatAreNotCurves) {
    Folder f;
    LoadRequest request;
    request.folder = f.path.string();
    request.names = {f.Write("a.001", Ramp(128, 0)), f.WriteText("notes.txt", "hello\n"),
                     f.Write("b.002", Ramp(256, 5))};
    request.options = BrowseReadOptions();
    std::vector<int> announced;
    // Only force curves are announced, so the text file at index 1 is kept in the set but skipped
    // here, giving {0, 2}.
    request.onForceCurve = [&](int k) { announced.push_back(k); };
    const LoadOutcome out = LoadCurveSet(request);
    ASSERT_TRUE(out.Complete());
    ASSERT_EQ(out.set.Count(), 3);
    EXPECT_EQ(out.set.Names(), (std::vector<std::string>{"a.001", "notes.txt", "b.002"}));
    EXPECT_EQ(announced, (std::vector<int>{0, 2}));
    EXPECT_EQ(out.set.ForceCurveCount(), 2);
    EXPECT_FALSE(out.set.curves[1].isForceCurve);
    EXPECT_EQ(out.set.curves[0].curve.pointCount, 128);
    EXPECT_EQ(out.set.curves[2].curve.pointCount, 256);
    EXPECT_EQ(out.set.curves[2].path, (f.path / "b.002").string());
    EXPECT_FALSE(out.set.curves[0].curve.header.empty());

    // Under BrowseReadOptions each curve is stored as two traces, so 128 points fill rows 1..256
    // and row 257 stays empty.
    CurveGrid table;
    StoreCurveSet(out.set, table);
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_TRUE(table.IsNotForceCurve(1));
    // Two traces: the retraction in rows 1..N, the extension after it.
    EXPECT_EQ(InferTwoTraceCount(table, 0), 128);
    EXPECT_EQ(InferTwoTraceCount(table, 2), 256);
    EXPECT_TRUE(table.IsEmpty(2 * 128 + 1, 0));
}

TEST(LoadCurveSet, StopsAtTheFirstErrorKeepingTheFilesBefore) {
    Folder f;
    ForceFileLayout cut = Ramp(128, 0);
    // Cutting 100 bytes off the file makes its read fail; the load stops there, keeps a.001 and
    // never reaches c.003.
    cut.truncateBy = 100;
    LoadRequest request;
    request.folder = f.path.string();
    request.names = {f.Write("a.001", Ramp(128, 0)), f.Write("cut.002", cut),
                     f.Write("c.003", Ramp(128, 0))};
    request.options = OverlayReadOptions(true, false);
    const LoadOutcome out = LoadCurveSet(request);
    ASSERT_TRUE(out.error);
    EXPECT_NE(out.error->file.find("cut.002"), std::string::npos);
    ASSERT_EQ(out.set.Count(), 1);
    EXPECT_EQ(out.set.curves[0].name, "a.001");
}

TEST(LoadCurveSet, OnReadCanStopAndAbsolutePathsShowRelativeToTheFolder) {
    Folder f;
    f.Write("a.001", Ramp(128, 0));
    f.Write("b.001", Ramp(128, 0));
    LoadRequest request;
    request.folder = f.path.string();
    // Names given as absolute paths inside the folder still come back as the bare file name.
    request.names = {(f.path / "a.001").string(), (f.path / "b.001").string()};
    request.options = OverlayReadOptions(false, false);
    // Returns false for the first file (k = 0): that file is kept, the load ends as stopped rather
    // than failed, and b.001 is never read.
    request.onRead = [](int k, const LoadedCurve&) { return k < 0; };
    const LoadOutcome out = LoadCurveSet(request);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.error);
    ASSERT_EQ(out.set.Count(), 1);
    EXPECT_EQ(out.set.curves[0].name, "a.001");

    // One trace: rows 1..N only.
    CurveGrid table;
    // OverlayReadOptions(false, false) leads to one-trace storage, so 128 points fill exactly rows
    // 1..128.
    StoreCurveSet(out.set, table);
    EXPECT_EQ(InferOneTraceCount(table, 0), 128);
    EXPECT_FALSE(table.IsEmpty(128, 0));
    EXPECT_TRUE(table.IsEmpty(129, 0));
}

// Files a, img (not a force curve) and c, then an error reading d.
LoadOutcome ReadWithoutCallbacks() {
    // Builds an outcome as a load that read three files and then failed on d.001 would leave it,
    // without running any callback, so ReplayLoad's own calls can be counted; only the name
    // starting with 'i' is marked as no force curve.
    LoadOutcome out;
    for (const char* name : {"a.001", "img.002", "c.001"}) {
        LoadedCurve c;
        c.name = name;
        c.isForceCurve = name[0] != 'i';
        c.curve.pointCount = 3;
        out.set.curves.push_back(c);
    }
    out.error = ReadError{};
    out.error->file = "d.001";
    return out;
}

// ReplayLoad calls onForceCurve for each force curve and onRead for each file, in file order; when
// onRead returns false that file is kept, later files are dropped and the stored error is cleared.
// Stopping at file 1 gives f0, r0, r1 and keeps two files.
TEST(ReplayLoad, CallsBackInOrderAndStopsWhereOnReadSaysSo) {
    struct Case {
        const char* what;
        int stopAt;  // onRead returns false for this file; -1: never
        std::vector<std::string> calls;
        int kept;
        bool error, stopped;
    };
    const Case cases[] = {
        {"all handed over, the error kept", -1, {"f0", "r0", "r1", "f2", "r2"}, 3, true, false},
        {"stop at the image file", 1, {"f0", "r0", "r1"}, 2, false, true},
        {"stop at the last file drops the later error",
         2,
         {"f0", "r0", "r1", "f2", "r2"},
         3,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> calls;
        LoadRequest request;
        request.onForceCurve = [&](int k) { calls.push_back("f" + std::to_string(k)); };
        request.onRead = [&](int k, const LoadedCurve&) {
            calls.push_back("r" + std::to_string(k));
            return k != c.stopAt;
        };
        const LoadOutcome out = ReplayLoad(request, ReadWithoutCallbacks());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(out.set.Count(), c.kept);
        EXPECT_EQ(out.error.has_value(), c.error);
        EXPECT_EQ(out.stopped, c.stopped);
    }
}

// Names come in set order, and an empty set gives an empty list.
TEST(CurveSet, NamesTheFilesThatAreNotForceCurves) {
    CurveSet set = ReadWithoutCallbacks().set;
    EXPECT_EQ(set.NotForceCurveNames(), std::vector<std::string>{"img.002"});
    set.curves[2].isForceCurve = false;
    EXPECT_EQ(set.NotForceCurveNames(), (std::vector<std::string>{"img.002", "c.001"}));
    set.curves.clear();
    EXPECT_TRUE(set.NotForceCurveNames().empty());
}

// Only force curves are candidates, so img.002 is never named; setting a file-recorded spring
// constant takes a curve off the list.
TEST(CurveSet, NamesTheForceCurvesWhoseFilesRecordNoSpringConstant) {
    CurveSet set = ReadWithoutCallbacks().set;  // a.001, img.002 (no force curve), c.001
    EXPECT_EQ(set.NamesWithoutSpringConstant(), (std::vector<std::string>{"a.001", "c.001"}));
    set.curves[0].curve.calibration.springConstant = Calibrated::FromFile(0.06);
    EXPECT_EQ(set.NamesWithoutSpringConstant(), std::vector<std::string>{"c.001"});
    set.curves[2].curve.calibration.springConstant = Calibrated::FromFile(0.2);
    EXPECT_TRUE(set.NamesWithoutSpringConstant().empty()) << "the image file is no curve";
}

}  // namespace
}  // namespace kaldex
