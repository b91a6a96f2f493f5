/*
 * Checks the data-list file: head lines, a "*Data" line, heading and rows, then "*End of data
 * list", each ended by CR LF. Appending reads the file only up to its end line and plans the new
 * lines with PlanDataListAppend, new names after the head and new rows before the end line. It
 * then rewrites the whole file through the atomic writer. A refusal returns a result and a reason
 * and leaves the file as it was, with no temporary file beside it. TempDir gives each test an
 * empty folder, and Count shows what a write left in it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/atomicfile.h"
#include "core/datalist.h"
#include "tests/core/otheruser.h"
#include "tests/core/peakmemory.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

// The folder name joins the run's random seed and the test name; it is cleared before use and
// removed on destruction.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("kaldex_dl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
    // Number of entries in the folder; tests compare it against the files they made to see that no
    // temporary file is left behind.
    std::size_t Count() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {}));
    }
};

// A failed read is recorded as a test failure and whatever s holds is returned.
std::string Read(const std::string& p) {
    std::string s;
    EXPECT_TRUE(ReadWholeFile(p, s));
    return s;
}

}  // namespace

TEST(DataList, WritesTheFrame) {
    TempDir t;
    const std::string f = t.File("log.txt");
    // The three parts are head lines, heading lines and rows; the writer puts "*Data" between head
    // and heading and the end line after the rows.
    DataList list{{"Measurement data : 26/12/13", "Files selected : /data"},
                  {"Tip Deflection (nm)"},
                  {"  -1.25", "   3.50"}};
    ASSERT_TRUE(WriteDataList(f, list));
    EXPECT_EQ(Read(f),
              "Measurement data : 26/12/13\r\nFiles selected : /data\r\n*Data\r\n"
              "Tip Deflection (nm)\r\n  -1.25\r\n   3.50\r\n*End of data list\r\n");
}

TEST(DataList, AppendKeepsHeadAndHeadingAndAddsBeforeTheEnd) {
    TempDir t;
    const std::string f = t.File("log.txt");
    ASSERT_TRUE(WriteDataList(f, {{"Measurement data : 26/12/1", "a.001"}, {"H"}, {"r1"}}));
    // New names go after the existing head lines even when one repeats (a.001 appears twice); new
    // rows go after r1, before the end line.
    ASSERT_EQ(AppendDataList(f, {"a.001", "b.001"}, {"r2", "r3"}).result, AppendResult::Appended);
    EXPECT_EQ(Read(f),
              "Measurement data : 26/12/1\r\na.001\r\na.001\r\nb.001\r\n*Data\r\nH\r\nr1\r\n"
              "r2\r\nr3\r\n*End of data list\r\n");
}

TEST(DataList, AppendRefusesSayingWhyAndLeavesTheFileAlone) {
    struct Case {
        const char* what;
        const char* text;
        AppendResult result;
    };
    const std::string noData =
        "It is not a data-list file: none of its first 100 lines holds \"*Data\".";
    const std::string noEnd =
        "None of the 100 lines after its \"*Data\" line holds \"*End of data list\".";
    std::string longBody = "h\r\n*Data\r\n";
    for (int i = 0; i < 100; ++i) longBody += "row\r\n";
    longBody += "*End of data list\r\n";
    std::string longHead;
    for (int i = 0; i < 100; ++i) longHead += "head\r\n";
    longHead += "*Data\r\n*End of data list\r\n";
    const Case cases[] = {
        {"no end line", "h\r\n*Data\r\nrow\r\n", AppendResult::NoEndLine},
        {"no data line", "h\r\nrow\r\n*End of data list\r\n", AppendResult::NoDataLine},
        {"end past 100 body lines", longBody.c_str(), AppendResult::NoEndLine},
        {"data past 100 head lines", longHead.c_str(), AppendResult::NoDataLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const std::string f = t.File("x.txt");
        ASSERT_TRUE(WriteFileAtomically(f, c.text));
        const AppendOutcome o = AppendDataList(f, {"n"}, {"new"});
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.reason, c.result == AppendResult::NoDataLine ? noData : noEnd);
        // A refusal leaves the file byte for byte as it was.
        EXPECT_EQ(Read(f), c.text);
    }
    TempDir t;
    // A file that does not exist is refused with the system's text for ENOENT and is not created
    // by the attempt.
    const AppendOutcome absent = AppendDataList(t.File("absent.txt"), {}, {"x"});
    EXPECT_EQ(absent.result, AppendResult::CannotRead);
    EXPECT_EQ(absent.reason, std::strerror(ENOENT));
    EXPECT_FALSE(FileExists(t.File("absent.txt")));
}

// Append reads only up to the end line, line by line: what it writes is what the whole file's
// lines would give, however the lines end and wherever the reading's pieces fall.
TEST(DataList, AppendReadsTheFrameAsTheWholeFileWouldGiveIt) {
    const std::string longLine(kMostDataListLineBytes - 1, 'a');  // its CR ends a 64 KiB piece
    // The texts mix CR LF, CR and LF endings, blank lines, a missing final line end, text on the
    // end line and lines after it.
    const std::string texts[] = {
        "h\r\n*Data\r\nH\r\nr1\r\n*End of data list\r\nafter\r\n",
        "h\r*Data\rH\rr1\r*End of data list\r",
        "h\n*Data\nH\n\nr1\n*End of data list",
        "h\r\n\r\n*Data\n\rH\r\r\n*End of data list x\nmore\r\n",
        longLine + "\r\n*Data\r\n" + longLine + "\r\n*End of data list\r\n",
        longLine + "\r*Data\r\n*End of data list",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        TempDir t;
        const std::string f = t.File("x.txt");
        ASSERT_TRUE(WriteFileAtomically(f, text));
        const AppendOutcome o = AppendDataList(f, {"n.001"}, {"new"});
        ASSERT_EQ(o.result, AppendResult::Appended) << o.reason;
        // The expected file is the plan made from the whole file's lines, each ended by CR LF, so
        // anything after the end line is dropped.
        std::string want;
        for (const std::string& l : PlanDataListAppend(SplitLines(text), {"n.001"}, {"new"}).lines)
            want += l + "\r\n";
        EXPECT_TRUE(Read(f) == want);
    }
}

// A line longer than a data-list line may be, or a frame larger than Append reads, is refused
// with a reason; the file stays as it was.
TEST(DataList, AppendRefusesTooLongALineOrTooLargeAFrame) {
    // Sixty lines of 20000 bytes, about 1.2 million bytes, pass the 1048576-byte frame bound while
    // each line stays under the line bound.
    std::string longBody = "h\r\n*Data\r\n";
    for (int i = 0; i < 60; ++i) longBody += std::string(20000, '1') + "\r\n";
    longBody += "*End of data list\r\n";
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"a long first line",
         std::string(kMostDataListLineBytes + 1, 'x') + "\r\n*Data\r\n*End of data list\r\n",
         "line 1 is longer than the 65536 bytes a data-list line may have"},
        {"a long body line without an end",
         "h\r\n*Data\r\nH\r\n" + std::string(3 * kMostDataListLineBytes, '2'),
         "line 4 is longer than the 65536 bytes a data-list line may have"},
        {"a large frame", longBody, "more than the 1048576 bytes Append reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const std::string f = t.File("x.txt");
        ASSERT_TRUE(WriteFileAtomically(f, c.text));
        const AppendOutcome o = AppendDataList(f, {"n"}, {"new"});
        EXPECT_EQ(o.result, AppendResult::TooLarge);
        EXPECT_NE(o.reason.find(c.reason), std::string::npos) << o.reason;
        EXPECT_TRUE(Read(f) == c.text);
        // One entry means the refused write left no temporary file behind.
        EXPECT_EQ(t.Count(), 1u);
    }
}

// Whatever follows the end line is neither read nor kept: a file of 256 MiB, one line of NUL
// bytes after its frame, appends in a few kilobytes.
TEST(DataList, AppendDoesNotReadPastTheEndLine) {
    TempDir t;
    const std::string f = t.File("big.txt");
    const std::string frame = "h\r\n*Data\r\nH\r\nr1\r\n*End of data list\r\n";
    ASSERT_TRUE(WriteFileAtomically(f, frame));
    // Extends the file to 256 MiB with zero bytes after the frame.
    ASSERT_EQ(::truncate(f.c_str(), 256 << 20), 0);  // a hole: no disk space taken
    AppendOutcome o;
    // PeakGrowth reports how much the peak resident size grew during the call, or nothing where
    // that cannot be measured; staying under 4 MiB shows the tail was not read.
    const auto growth = kaldex::testing::PeakGrowth([&] { o = AppendDataList(f, {"n"}, {"r2"}); });
    ASSERT_EQ(o.result, AppendResult::Appended) << o.reason;
    EXPECT_EQ(Read(f), "h\r\nn\r\n*Data\r\nH\r\nr1\r\nr2\r\n*End of data list\r\n");
    if (!growth) GTEST_SKIP() << "the peak resident size cannot be measured here";
    EXPECT_LT(*growth, 4 << 20) << *growth << " bytes";
}

// Append and a data-list save refuse a file the user may not write, though its folder is
// writable, with the system's reason; the file stays.
TEST(DataList, AppendAndSaveRefuseAFileTheUserMayNotWrite) {
    TempDir t;
    const std::string f = t.File("log.txt");
    const std::string text = "h\r\n*Data\r\nH\r\nr1\r\n*End of data list\r\n";
    ASSERT_TRUE(WriteFileAtomically(f, text));
    // The folder is opened to everyone so that only the file's own read-only mode can cause the
    // refusal.
    fs::permissions(t.path, fs::perms::all);
    // Running as root, the file is handed to another user first, and AsOrdinaryUser runs the
    // checks as an ordinary user, so the write is denied by the file's mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(f.c_str(), kaldex::testing::kOtherUser, kaldex::testing::kOtherUser), 0);
    }
    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string denied = std::strerror(EACCES);
    const int wrong = kaldex::testing::AsOrdinaryUser([&] {
        const AppendOutcome a = AppendDataList(f, {"n"}, {"r2"});
        const WriteStatus s = WriteDataList(f, {{"new"}, {"H"}, {"r"}});
        // Bit 1 marks an Append that went ahead or failed for another reason, bit 2 the same for
        // the save.
        return (a.result != AppendResult::WriteFailed || a.reason != denied ? 1 : 0) |
               (s.ok || s.reason != denied ? 2 : 0);
    });
    EXPECT_EQ(wrong, 0) << "1: Append, 2: save went ahead or failed for another reason";
    EXPECT_EQ(Read(f), text);
    EXPECT_EQ(t.Count(), 1u);
}

TEST(DataList, AppendPlanSplitsHeadAndBody) {
    using V = std::vector<std::string>;
    const V saved{"Measurement data : 26/3/7",
                  "Files selected : /d",
                  "a.001",
                  "*Data",
                  "Tip Deflection (nm)",
                  "    5.00",
                  "*End of data list",
                  "trailing text"};
    // The planned lines end at the end line, so "trailing text" is dropped.
    const AppendPlan plan = PlanDataListAppend(saved, {"a.001", "c.001"}, {"    1.00", "    2.00"});
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(plan.lines, (V{"Measurement data : 26/3/7", "Files selected : /d", "a.001", "a.001",
                             "c.001", "*Data", "Tip Deflection (nm)", "    5.00", "    1.00",
                             "    2.00", "*End of data list"}));

    // Refusals: the file stays as it is.
    const V noEnd{"x", "*Data", "h", "1"};
    EXPECT_EQ(PlanDataListAppend(noEnd, {}, {"2"}).outcome, AppendPlan::Outcome::NoEndLine);
    EXPECT_EQ(PlanDataListAppend(V{"x", "y"}, {}, {"2"}).outcome, AppendPlan::Outcome::NoDataLine);
    V lateData(100, "header");
    lateData.insert(lateData.end(), {"*Data", "*End of data list"});
    EXPECT_EQ(PlanDataListAppend(lateData, {}, {"2"}).outcome, AppendPlan::Outcome::NoDataLine)
        << "\"*Data\" on line 101";
    V lateEnd{"*Data"};
    lateEnd.insert(lateEnd.end(), 100, "row");
    lateEnd.push_back("*End of data list");
    EXPECT_EQ(PlanDataListAppend(lateEnd, {}, {"2"}).outcome, AppendPlan::Outcome::NoEndLine)
        << "end line after 100 body lines";
    // Dropping one row makes the end line the 100th body line, the last one searched, so it is
    // accepted.
    lateEnd.erase(lateEnd.begin() + 1);
    EXPECT_FALSE(PlanDataListAppend(lateEnd, {}, {"2"}).Refused())
        << "end line as the 100th body line";
    // "contains", not "equals".
    EXPECT_FALSE(PlanDataListAppend(V{"-- *Data --", "x *End of data list x"}, {}, {}).Refused());
}

// Saving and appending through a symbolic link change the linked file, keep the link in place and
// leave the file's owner-only mode; two entries are the link and the file.
TEST(DataList, SavesThroughALinkKeepingThePrivateMode) {
    TempDir t;
    const std::string f = t.File("log.txt");
    ASSERT_TRUE(WriteDataList(f, {{"Measurement data : 26/12/1"}, {"H"}, {"r1"}}));
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("log.txt", t.path / "link.txt");
    ASSERT_TRUE(WriteDataList(t.File("link.txt"), {{"Measurement data : 26/12/2"}, {"H"}, {"r2"}}));
    ASSERT_EQ(AppendDataList(t.File("link.txt"), {"b.001"}, {"r3"}).result, AppendResult::Appended);
    EXPECT_TRUE(fs::is_symlink(t.path / "link.txt"));
    EXPECT_EQ(Read(f),
              "Measurement data : 26/12/2\r\nb.001\r\n*Data\r\nH\r\nr2\r\nr3\r\n"
              "*End of data list\r\n");
    EXPECT_EQ(fs::status(f).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(t.Count(), 2u);
}

TEST(AtomicFile, FailureLeavesTargetAndNoTemporaryFile) {
    TempDir t;
    const std::string f = t.File("keep.txt");
    ASSERT_TRUE(WriteFileAtomically(f, "old"));
    // Replacing existing content leaves only the one file in the folder.
    ASSERT_TRUE(WriteFileAtomically(f, "new contents"));
    EXPECT_EQ(Read(f), "new contents");
    EXPECT_EQ(t.Count(), 1u);

    // A folder in the way cannot be replaced: the write fails, names a reason, and leaves
    // nothing behind.
    fs::create_directory(t.path / "dir");
    // A directory at the target path cannot be replaced, so the write fails with a reason and the
    // directory stays.
    const WriteStatus s = WriteFileAtomically(t.File("dir"), "x");
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.reason.empty());
    EXPECT_TRUE(fs::is_directory(t.path / "dir"));
    EXPECT_EQ(t.Count(), 2u);

    // A missing parent folder and an empty path both fail.
    EXPECT_FALSE(WriteFileAtomically((t.path / "missing" / "x.txt").string(), "x").ok);
    EXPECT_FALSE(WriteFileAtomically("", "x").ok);
}

TEST(AtomicFile, SplitLinesTakesEveryLineEnd) {
    const std::vector<std::string> want{"a", "b", "c", "", "d"};
    // Each of CR LF, CR and LF ends one line, so "\n\r\n" gives an empty line; a final line end
    // adds no empty line, and empty input gives no lines.
    EXPECT_EQ(SplitLines("a\r\nb\rc\n\r\nd"), want);
    EXPECT_EQ(SplitLines("a\r\n"), std::vector<std::string>{"a"});
    EXPECT_TRUE(SplitLines("").empty());
}
