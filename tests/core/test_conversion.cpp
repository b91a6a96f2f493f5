/*
 * Checks the force-curve converter two ways: through the library call ConvertFiles and its
 * helpers, and through the kaldex-convert program run as a shell command. ConversionTest gives
 * each test a fresh temporary folder and helpers that write synthetic force files and image files
 * into it. Tests then compare the converted text line by line and field by field. ConvertToolTest
 * builds on that folder and runs the binary with stderr captured in a file. It checks exit status,
 * error messages, the files left in the folder, and that the tool's output matches what the core
 * produces for the same request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/atomicfile.h"
#include "core/conversion.h"
#include "core/forcefile_writer.h"
#include "tests/core/otheruser.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

// Fixture owning one scratch folder per test; Curve, Image and Request all resolve names against
// dir_, so files are passed to the converter as bare names plus sourceFolder.
class ConversionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the test's name, so tests run in parallel processes do not share
        // a folder.
        dir_ = fs::temp_directory_path() /
               (std::string("kaldex_conv_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes leftovers of an earlier run that died before TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A force curve of n points whose retraction has its lowest sample at row low + 1.
    std::string Curve(const char* name, int n, int low = 10) {
        // Retraction falls by 10 per row from 3000 and extension by 5 from 2000, so every row
        // differs and a column shift would show; low must be below n or the write is out of range.
        ForceFileLayout s;
        s.retract.resize(n);
        s.extend.resize(n);
        for (int k = 0; k < n; ++k) {
            s.retract[k] = static_cast<std::int16_t>(3000 - 10 * k);
            s.extend[k] = static_cast<std::int16_t>(2000 - 5 * k);
        }
        // The single very low sample is what the minima shift aligns on; e.g. low 20 puts the
        // minimum at index 20, printed as row 21.
        s.retract[low] = -4000;
        EXPECT_TRUE(WriteForceFile((dir_ / name).string(), s));
        // Returns the bare name, not the path, because requests take names relative to
        // sourceFolder.
        return name;
    }
    std::string Image(const char* name) {
        // The first line differs from a force file's "\*Force file list" header, which is what
        // makes the converter treat this as an image and leave it out.
        EXPECT_TRUE(WriteFileAtomically((dir_ / name).string(), "\\*File list\r\nimage\r\n"));
        return name;
    }
    // The date is fixed so the preamble's first line is always "26/12/03" and the text can be
    // compared exactly.
    ConvertRequest Request(std::vector<std::string> files, bool tab = false, bool minima = false) {
        ConvertRequest r;
        r.sourceFolder = dir_.string();
        r.files = std::move(files);
        r.tab = tab;
        r.registerMinima = minima;
        r.date = Date{2026, 12, 3};
        return r;
    }
    fs::path dir_;
};

// Splits a data row whose every field, the last included, is followed by the delimiter; a trailing
// fragment fails the test rather than being dropped silently.
std::vector<std::string> Fields(const std::string& line, char d) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == d) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A row like "1,2," yields {"1","2"}; "1,2" would leave "2" in cur and fail here.
    EXPECT_TRUE(cur.empty()) << "every field ends with its delimiter: " << line;
    return out;
}

}  // namespace

TEST_F(ConversionTest, TwoFilesCommaDelimited) {
    const ConvertOutcome o = ConvertFiles(Request({Curve("a.001", 512), Curve("b.001", 512)}));
    ASSERT_TRUE(o.HasOutput());
    const auto lines = SplitLines(o.text);
    // Date, "Converted Files", folder, two names, the heading, then one line per sample: 3 + 2 + 1
    // + 512 = 518.
    ASSERT_EQ(lines.size(), 3u + 2 + 1 + 512);
    // The date is checked on the raw text so the CR LF ending is checked too, which SplitLines
    // strips.
    EXPECT_EQ(o.text.substr(0, 10), "26/12/03\r\n");
    EXPECT_EQ(lines[1], "Converted Files");
    EXPECT_EQ(lines[2], dir_.string());
    EXPECT_EQ(lines[3], "a.001");
    EXPECT_EQ(lines[4], "b.001");
    // Each file gets three numbered columns, and even the heading ends with a delimiter.
    EXPECT_EQ(lines[5], "Piezo1,Retract1,Extend1,Piezo2,Retract2,Extend2,");
    for (std::size_t i = 6; i < lines.size(); ++i) ASSERT_EQ(Fields(lines[i], ',').size(), 6u);
    // Row 1: x = one step of a 550 nm travel, deflections scaled by 20 * 2 * 1 / (65536 * 10).
    EXPECT_EQ(lines[6].substr(0, 26), "1.074219,0.1831055,0.12207");
}

TEST_F(ConversionTest, TabDelimitedOneFile) {
    const ConvertOutcome o = ConvertFiles(Request({Curve("a.001", 128)}, true));
    const auto lines = SplitLines(o.text);
    EXPECT_EQ(lines[4], "Piezo1\tRetract1\tExtend1\t");
    EXPECT_EQ(lines.size(), 5u + 128);
    EXPECT_EQ(Fields(lines[5], '\t').size(), 3u);
}

TEST_F(ConversionTest, MinimaShiftOnePiezoColumnForBothTraces) {
    const ConvertOutcome o = ConvertFiles(Request({Curve("a.001", 128, 20)}, false, true));
    const auto lines = SplitLines(o.text);
    const auto row21 = Fields(lines[5 + 20], ',');
    // Registering the minima shifts the piezo axis so the retraction's lowest sample sits at
    // position 0.
    EXPECT_EQ(row21[0], "0");
    // Traced: -4000 times 40 / 655360 = -0.2441406.
    EXPECT_EQ(row21[1], "-0.2441406");  // the lowest retraction sample, -4000
    const auto row1 = Fields(lines[5], ',');
    // Rows before the minimum then get negative positions.
    EXPECT_EQ(row1[0].front(), '-');
}

TEST_F(ConversionTest, ImageFilesAreLeftOutAndNamedAsTheyAreMet) {
    std::vector<std::string> told;
    ConvertRequest r = Request({Image("i.002"), Curve("a.001", 128), Image("j.002")});
    // The callback is called with each image's name in list order, before the result is returned.
    r.onNotForceCurve = [&](const std::string& n) { told.push_back(n); };
    const ConvertOutcome o = ConvertFiles(r);
    ASSERT_TRUE(o.HasOutput()) << "the last file being an image does not stop the output";
    EXPECT_EQ(told, (std::vector<std::string>{"i.002", "j.002"}));
    // Indexes are positions in the request's file list, images included: 0 and 2 here.
    EXPECT_EQ(o.notForceCurveIndexes, (std::vector<std::size_t>{0, 2}));
    const auto lines = SplitLines(o.text);
    EXPECT_EQ(lines[3], "a.001");
    EXPECT_EQ(lines[4], "Piezo1,Retract1,Extend1,");

    // A list holding only images, or no files at all, yields no output rather than a bare
    // preamble.
    EXPECT_FALSE(ConvertFiles(Request({Image("k.002")})).HasOutput());
    EXPECT_FALSE(ConvertFiles(Request({})).HasOutput());
}

TEST_F(ConversionTest, ShorterFilesKeepTheColumnsAligned) {
    const ConvertOutcome o = ConvertFiles(Request({Curve("a.001", 128), Curve("b.001", 256)}));
    const auto lines = SplitLines(o.text);
    // Rows run to the longest file: 256, plus 3 preamble, 2 names and the heading.
    ASSERT_EQ(lines.size(), 6u + 256);
    const auto past = Fields(lines[6 + 200], ',');
    ASSERT_EQ(past.size(), 6u);
    // Row 200 is past the 128-sample file, so its three fields are empty but still delimited,
    // keeping the second file's columns in place.
    EXPECT_TRUE(past[0].empty() && past[1].empty() && past[2].empty());
    EXPECT_FALSE(past[3].empty());
}

TEST_F(ConversionTest, AnErrorConvertsNothing) {
    ForceFileLayout bad;
    bad.retract.assign(128, 0);
    bad.extend.assign(128, 0);
    // Cutting two bytes off the data makes the reader report FileTooShort.
    bad.truncateBy = 2;
    ASSERT_TRUE(WriteForceFile((dir_ / "bad.001").string(), bad));
    // The good file comes first, so this shows that an error in a later file discards output
    // already converted.
    const ConvertOutcome o = ConvertFiles(Request({Curve("a.001", 128), "bad.001"}));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, ReadErrorCode::FileTooShort);
    EXPECT_FALSE(o.HasOutput());
}

TEST_F(ConversionTest, InputAtFindsTheInputAnOutputWouldReplace) {
    // InputAt compares by file identity: a symlink resolves to its target, a hard link matches the
    // file it shares, and "./" is normalised away.
    const ConvertRequest r = Request({Curve("a.001", 16), Curve("b.001", 16)});
    fs::create_symlink(dir_ / "b.001", dir_ / "link.001");
    fs::create_hard_link(dir_ / "a.001", dir_ / "hard.001");
    // other.001 exists but is not in the request, so it maps to no input.
    Curve("other.001", 16);
    struct Case {
        const char* output;
        std::optional<std::string> input;
    };
    for (const Case& c : std::vector<Case>{{"a.001", "a.001"},
                                           {"link.001", "b.001"},
                                           {"hard.001", "a.001"},
                                           {"./b.001", "b.001"},
                                           {"other.001", std::nullopt},
                                           {"new.csv", std::nullopt}})
        EXPECT_EQ(InputAt(r, (dir_ / c.output).string()), c.input) << c.output;
}

TEST_F(ConversionTest, LargeFilesAreToldByTheirFirstLineAndReadWhole) {
    // Past 64 KiB a file is first read in part: enough for its first line.
    const std::string a = Curve("a.001", 128);
    // The big file is the small curve's exact bytes followed by 100000 spaces, so it must convert
    // to the same columns.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile((dir_ / a).string(), bytes));
    ASSERT_TRUE(WriteFileAtomically((dir_ / "big.001").string(), bytes + std::string(100000, ' ')));
    // An image past 64 KiB whose first line still marks it as not a force curve.
    ASSERT_TRUE(WriteFileAtomically((dir_ / "big.002").string(),
                                    "\\*File list\r\n" + std::string(100000, 'x')));
    const ConvertOutcome o = ConvertFiles(Request({a, "big.002", "big.001"}));
    ASSERT_TRUE(o.HasOutput());
    // The image between the two curves leaves no gap in converted.
    EXPECT_EQ(o.converted, (std::vector<std::string>{"a.001", "big.001"}));
    EXPECT_EQ(o.notForceCurve, std::vector<std::string>{"big.002"});
    const auto lines = SplitLines(o.text);
    ASSERT_EQ(lines.size(), 6u + 128);
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const auto f = Fields(lines[i], ',');
        // The first three fields of each row (a.001) must equal the last three (big.001).
        ASSERT_EQ(std::vector<std::string>(f.begin(), f.begin() + 3),
                  std::vector<std::string>(f.begin() + 3, f.end()));
    }
}

TEST_F(ConversionTest, ManyFilesComeOutInListOrder) {
    // Enough files that they are read on several threads.
    std::vector<std::string> names;
    // f3 is the only image; the other files alternate 256 and 128 samples and put their minima at
    // rows 5 + i, all inside even the shorter files.
    for (int i = 0; i < 80; ++i) {
        const std::string name = std::string("f").append(std::to_string(i)).append(".001");
        if (i == 3) {
            names.push_back(Image(name.c_str()));
        } else {
            names.push_back(Curve(name.c_str(), i % 2 ? 128 : 256, 5 + i));
        }
    }
    std::vector<std::string> told;
    ConvertRequest r = Request(names);
    r.onNotForceCurve = [&](const std::string& n) { told.push_back(n); };
    const ConvertOutcome o = ConvertFiles(r);
    ASSERT_TRUE(o.HasOutput());
    EXPECT_EQ(told, std::vector<std::string>{"f3.001"});
    ASSERT_EQ(o.converted.size(), 79u);
    const auto lines = SplitLines(o.text);
    // 3 preamble lines, 79 converted names, the heading, and 256 rows for the longest files.
    ASSERT_EQ(lines.size(), 3u + 79 + 1 + 256);
    const auto row1 = Fields(lines[3 + 79 + 1], ',');
    for (int k : {0, 2, 3, 50, 78}) {
        SCOPED_TRACE(k);
        // k indexes converted, not names, so from k = 3 on it names f(k+1); the listing must still
        // follow request order.
        EXPECT_EQ(lines[3 + k], o.converted[k]);
        const auto alone = SplitLines(ConvertFiles(Request({o.converted[k]})).text);
        const auto want = Fields(alone[5], ',');
        // Row 1's slice for file k must equal that file's first row when converted on its own.
        EXPECT_EQ(std::vector<std::string>(row1.begin() + 3 * k, row1.begin() + 3 * k + 3), want);
    }

    // An error anywhere converts nothing, after the messages of the files before it.
    names[70] = "missing.001";
    // The callback list is cleared so this run's messages can be checked alone.
    told.clear();
    r = Request(names);
    r.onNotForceCurve = [&](const std::string& n) { told.push_back(n); };
    const ConvertOutcome failed = ConvertFiles(r);
    ASSERT_TRUE(failed.error);
    EXPECT_NE(failed.error->file.find("missing.001"), std::string::npos);
    // f3's message still comes, as it precedes the missing file; no output follows.
    EXPECT_EQ(told, std::vector<std::string>{"f3.001"});
    EXPECT_FALSE(failed.HasOutput());
}

TEST_F(ConversionTest, EachColumnIsItsFileConvertedAlone) {
    // Files sharing a ramp: without the minima shift their positions coincide row by row; with
    // it they coincide only between files whose minima lie on the same row.
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        const std::string name = std::string("s").append(std::to_string(i)).append(".001");
        // Every fifth file has 64 samples, the others 96; minima fall on rows 3 to 13 by (i*7) %
        // 11.
        names.push_back(Curve(name.c_str(), i % 5 ? 96 : 64, 3 + (i * 7) % 11));
    }
    for (const bool minima : {false, true}) {
        SCOPED_TRACE(minima ? "minima" : "no minima");
        const auto all = SplitLines(ConvertFiles(Request(names, false, minima)).text);
        // The first data row follows 3 preamble lines, 24 names and the heading.
        const std::size_t first = 3 + names.size() + 1;
        ASSERT_EQ(all.size(), first + 96);
        for (std::size_t k = 0; k < names.size(); ++k) {
            const auto alone = SplitLines(ConvertFiles(Request({names[k]}, false, minima)).text);
            for (std::size_t row = 0; row < 96; ++row) {
                const auto fields = Fields(all[first + row], ',');
                ASSERT_EQ(fields.size(), 3 * names.size());
                const std::vector<std::string> got(fields.begin() + 3 * k,
                                                   fields.begin() + 3 * k + 3);
                // Past the end of a file converted alone, its three columns must be three empty
                // fields.
                const std::vector<std::string> want = 5 + row < alone.size()
                                                          ? Fields(alone[5 + row], ',')
                                                          : std::vector<std::string>(3);
                ASSERT_EQ(got, want) << names[k] << ", row " << row;
            }
        }
    }
}

// A table line split at every delimiter: the last field has none after it.
std::vector<std::string> TableFields(const std::string& line, char d) {
    // Starts with one empty field, so an empty line gives {""} and "a,b" gives {"a","b"}; unlike
    // Fields, no trailing delimiter is needed.
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == d)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST_F(ConversionTest, TableHasOneHeadingLineAndEachTracesOwnPiezoColumn) {
    // a has 256 samples and b 128, with b's minimum at index 20.
    const std::string a = Curve("a.001", 256), b = Curve("b.001", 128, 20);
    for (const bool tab : {false, true}) {
        for (const bool minima : {false, true}) {
            SCOPED_TRACE(std::string(tab ? "tab" : "comma") + (minima ? ", minima" : ""));
            const char d = tab ? '\t' : ',';
            ConvertRequest r = Request({a, b}, tab, minima);
            // The usual three-column layout of the same request is the reference the table is
            // built from.
            const std::vector<std::string> usual = SplitLines(ConvertFiles(r).text);
            r.table = true;
            const ConvertOutcome o = ConvertFiles(r);
            ASSERT_TRUE(o.HasOutput());
            // Table output starts straight with the heading: no date, folder or name lines.
            EXPECT_EQ(o.text.substr(0, 24), "a.001 retract piezo (nm)") << "no preamble";
            // One heading line plus 256 rows, each ending with CR LF, as the next line checks.
            EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\n'), 1 + 256);
            EXPECT_EQ(std::count(o.text.begin(), o.text.end(), '\r'), 1 + 256) << "CR LF ends";
            const std::vector<std::string> lines = SplitLines(o.text);
            ASSERT_EQ(lines.size(), 1u + 256);
            std::string heading;
            for (const char* file : {"a.001", "b.001"})
                for (const char* column :
                     {"retract piezo", "retract deflection", "extend piezo", "extend deflection"})
                    heading += std::string(heading.empty() ? "" : std::string(1, d)) + file + " " +
                               column + " (nm)";
            EXPECT_EQ(lines[0], heading);
            // Row by row, the usual layout's piezo, retraction and extension of each file,
            // with the piezo position repeated before the extension.
            for (std::size_t row = 0; row < 256; ++row) {
                const std::vector<std::string> p = Fields(usual[6 + row], d);
                ASSERT_EQ(p.size(), 6u);
                // Usual columns per file are piezo, retract, extend; the table repeats the piezo
                // before the extension.
                const std::vector<std::string> want = {p[0], p[1], p[0], p[2],
                                                       p[3], p[4], p[3], p[5]};
                ASSERT_EQ(TableFields(lines[1 + row], d), want) << "row " << row;
                if (row < 128) {
                    // While both files have samples the line does not end with the delimiter.
                    ASSERT_NE(lines[1 + row].back(), d) << "no delimiter after the last field";
                }
            }
        }
    }
    // A shorter last file: its empty fields end the line, still eight of them.
    ConvertRequest r = Request({a, b});
    r.table = true;
    const std::vector<std::string> lines = SplitLines(ConvertFiles(r).text);
    // At row 200 b has run out, so its four fields are empty and the line ends in four delimiters.
    EXPECT_EQ(TableFields(lines[1 + 200], ',').size(), 8u);
    EXPECT_TRUE(lines[1 + 200].ends_with(",,,,"));
}

TEST_F(ConversionTest, TableHeadingQuotesANameHoldingTheDelimiterOrAQuote) {
    struct Case {
        const char* name;
        bool tab;
        const char* first;
    };
    // A name is quoted, with inner quotes doubled, only when it holds the active delimiter or a
    // quote; a comma under tab or a tab under comma is left bare.
    const Case cases[] = {
        {"x,y.001", false, "\"x,y.001 retract piezo (nm)\""},
        {"x,y.001", true, "x,y.001 retract piezo (nm)"},
        {"say \"hi\".001", false, "\"say \"\"hi\"\".001 retract piezo (nm)\""},
        {"t\tab.001", true, "\"t\tab.001 retract piezo (nm)\""},
        {"t\tab.001", false, "t\tab.001 retract piezo (nm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertRequest r = Request({Curve(c.name, 16)}, c.tab);
        r.table = true;
        const std::string text = ConvertFiles(r).text;
        const std::string first = c.first;
        // Checks the first heading field and the delimiter that follows it.
        EXPECT_EQ(text.substr(0, first.size() + 1), first + (c.tab ? '\t' : ','));
    }
}

// The samples converted as the first implementation wrote them, byte for byte.
TEST(ConversionGolden, SamplesMatchTheRecordedOutput) {
    // The samples folder and the golden files' folder come in as build-time definitions.
    const fs::path samples = KALDEX_SAMPLES_DIR;
    std::vector<std::string> names;
    // The output was recorded from the old-layout samples; the newer-layout ones came later.
    for (const auto& e : fs::directory_iterator(samples))
        if (!e.path().filename().string().starts_with("bead07"))
            names.push_back(e.path().filename());
    // Sorted because directory_iterator gives no order and the recorded text lists files in this
    // order.
    std::sort(names.begin(), names.end());
    struct Case {
        const char* golden;
        bool tab, minima;
    };
    for (const Case& c : {Case{"samples_minima.csv", false, true},
                          Case{"samples_tab_no_minima.txt", true, false}}) {
        SCOPED_TRACE(c.golden);
        ConvertRequest r;
        r.sourceFolder = samples.string();
        r.files = names;
        r.tab = c.tab;
        r.registerMinima = c.minima;
        r.date = Date{2026, 12, 3};
        std::string want;
        ASSERT_TRUE(ReadWholeFile(std::string(KALDEX_GOLDEN_DIR) + "/" + c.golden, want));
        // The golden text has the placeholder, 9 characters long, where the samples folder path
        // goes, as the folder differs between machines.
        want.replace(want.find("@SAMPLES@"), 9, samples.string());
        const ConvertOutcome o = ConvertFiles(r);
        EXPECT_EQ(o.notForceCurve, std::vector<std::string>{"image01.002"});
        // Compared with == so a mismatch does not dump two large texts.
        EXPECT_TRUE(o.text == want) << "the converted text differs from " << c.golden;
    }
}

// kaldex-convert, the batch converter, run as a user's script would.
class ConvertToolTest : public ConversionTest {
  protected:
    // Runs the tool through the shell with stderr in a file; before is a prefix such as timeout,
    // setpriv or a cd; returns the exit status, or -1 when the tool ended by a signal.
    int Run(const std::string& args, std::string* err = nullptr, const std::string& before = "") {
        const std::string errFile = (dir_ / "stderr.txt").string();
        const std::string cmd =
            before + std::string(KALDEX_CONVERT_BIN) + " " + args + " 2>" + errFile;
        const int status = std::system(cmd.c_str());
        // err is overwritten on each call that passes it, so a check reads only that run's
        // messages.
        if (err) ReadWholeFile(errFile, *err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string P(const std::string& name) { return (dir_ / name).string(); }
    // Sorted names of the folder's entries; with no argument, the test's own folder.
    std::vector<std::string> Names(const fs::path& folder = {}) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.empty() ? dir_ : folder))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Text(const std::string& name) {
        std::string s;
        EXPECT_TRUE(ReadWholeFile(P(name), s)) << name;
        return s;
    }
};

TEST_F(ConvertToolTest, WritesWhatTheCoreConverts) {
    const std::string a = Curve("a.001", 128), b = Curve("b.001", 256);
    // With -o and no --no-minima, the tool's output must match a core request with minima
    // registered.
    EXPECT_EQ(Run("--tab -o " + P("out.txt") + " " + P(a) + " " + P(b)), 0);
    ConvertRequest r = Request({a, b}, true, true);
    // The tool dates its text with the current day, so the reference uses Today() too.
    r.date = Today();
    std::string written;
    ASSERT_TRUE(ReadWholeFile(P("out.txt"), written));
    EXPECT_EQ(written, ConvertFiles(r).text);

    // Without -o the converted text goes to stdout.
    EXPECT_EQ(Run("--no-minima " + P(a) + " > " + P("stdout.txt")), 0);
    ASSERT_TRUE(ReadWholeFile(P("stdout.txt"), written));
    r = Request({a}, false, false);
    r.date = Today();
    EXPECT_EQ(written, ConvertFiles(r).text);
}

TEST_F(ConvertToolTest, ExitStatusAndUntouchedOutput) {
    const std::string a = Curve("a.001", 128), i = Image("i.002");
    std::string err;
    // Status 1: an input was not a force curve but the rest were converted and written.
    EXPECT_EQ(Run("-o " + P("out.txt") + " " + P(i) + " " + P(a), &err), 1);
    EXPECT_NE(err.find(P(i) + ": not a force curve"), std::string::npos) << err;
    EXPECT_TRUE(FileExists(P("out.txt")));

    ASSERT_TRUE(WriteFileAtomically(P("keep.txt"), "precious"));
    // Only an image: status 1 and nothing to write, so keep.txt stays.
    EXPECT_EQ(Run("-o " + P("keep.txt") + " " + P(i), &err), 1);
    // Status 2: an unreadable input; nothing is written over the existing output.
    EXPECT_EQ(Run("-o " + P("keep.txt") + " " + P(a) + " " + P("missing.001"), &err), 2);
    EXPECT_NE(err.find("missing.001"), std::string::npos) << err;
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(P("keep.txt"), kept));
    EXPECT_EQ(kept, "precious");
    // The atomic write must remove its temporary file when nothing is written.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"a.001", "i.002", "keep.txt", "out.txt", "stderr.txt"}))
        << "a temporary file was left behind";

    EXPECT_EQ(Run("--help > /dev/null"), 0);
    EXPECT_EQ(Run("--version > /dev/null"), 0);
    // An unknown option and a run with no files are usage errors with status 2.
    EXPECT_EQ(Run("--bogus " + P(a), &err), 2);
    EXPECT_EQ(Run("", &err), 2);
}

TEST_F(ConvertToolTest, RefusesInputsItCannotWriteOrMustNotRead) {
    // The second name holds a line break, which the converter refuses.
    const std::string a = Curve("a.001", 128), nl = Curve("a\nb.001", 128);
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    fs::create_directory(P("folder"));
    fs::create_symlink("a.001", P("alias"));
    ASSERT_TRUE(WriteFileAtomically(P("keep.csv"), "kept"));
    struct Case {
        const char* what;
        std::string args;
        std::string message;  // in the error, beside the file's name
    };
    // Each case must fail with status 2, leave keep.csv as it was, and name the file with the
    // reason.
    const Case cases[] = {
        {"a FIFO", P(a) + " " + P("fifo"), P("fifo") + ": the file cannot be read (a FIFO"},
        {"a folder", P("folder"), P("folder") + ": the file cannot be read (a folder"},
        {"a line break", P(a) + " \"$(printf '" + dir_.string() + "/a\\nb.001')\"",
         "a\\nb.001: the file cannot be read (a line break in the name"},
        {"the output as input", P("keep.csv") + " " + P(a) + " " + P("keep.csv"),
         P("keep.csv") + ": the file cannot be read (it is the output file as well"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        // A FIFO would block an open for reading until a writer comes: timeout ends that.
        EXPECT_EQ(Run("-o " + P("keep.csv") + " " + c.args, &err, "timeout 10 "), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(Text("keep.csv"), "kept");
    }
    // The output through a link to an input, and an input converted onto itself.
    std::string err;
    // The output is a symlink to the input a.001, and then the input itself; both are refused.
    EXPECT_EQ(Run("-o " + P("alias") + " " + P(a), &err), 2);
    EXPECT_EQ(Run("-o " + P(a) + " " + P(a), &err), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{nl, "a.001", "alias", "fifo", "folder", "keep.csv",
                                                 "stderr.txt"}));
    // a.001 still has its force file header, so neither run wrote over it.
    EXPECT_EQ(Text(a).substr(0, 17), "\\*Force file list");
    // The core library refuses the line-break name too, as CannotOpen.
    EXPECT_EQ(ConvertFiles(Request({nl})).error->code, ReadErrorCode::CannotOpen);
}

// An output name with a line break is refused as an input name with one is: nothing written.
TEST_F(ConvertToolTest, RefusesOutputNamesWithALineBreak) {
    const std::string a = Curve("a.001", 128);
    const std::string folder = "d\nx";
    fs::create_directory(P(folder));
    // -o names with LF or with CR, and an --each folder with LF, are each refused before anything
    // is written.
    const struct {
        const char* what;
        std::string args, shown;
    } cases[] = {
        {"-o", "-o \"$(printf '" + dir_.string() + "/o\\nx.csv')\" " + P(a), "o\\nx.csv"},
        {"-o with CR", "-o \"$(printf '" + dir_.string() + "/o\\rx.csv')\" " + P(a), "o\\rx.csv"},
        {"-d", "--each -d \"$(printf '" + dir_.string() + "/d\\nx')\" " + P(a), "d\\nx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(Run(c.args, &err), 2);
        // The message shows the break escaped, as \n or \r.
        EXPECT_NE(err.find(c.shown + ": cannot be written (a line break in the name)"),
                  std::string::npos)
            << err;
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.001", folder, "stderr.txt"}));
        // The -d folder with the break in its name exists but must stay empty.
        EXPECT_TRUE(Names(P(folder)).empty());
    }
}

// An existing output the user may not write is refused with the system's reason, though its
// folder is writable: with -o and with --each.
TEST_F(ConvertToolTest, RefusesAnOutputTheUserMayNotWrite) {
    const std::string a = Curve("a.001", 128);
    // The folder is opened to all, so the only barrier left is the file's own read-only mode.
    fs::permissions(dir_, fs::perms::all);
    // As root every file is writable: run as an unprivileged user, owning the outputs.
    const bool root = ::geteuid() == 0;
    // setpriv changes to an unprivileged uid and gid and clears supplementary groups; without it
    // root's access would bypass the mode bits.
    const std::string as = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (root && std::system("command -v setpriv > /dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to test a read-only file as root";
    // One output for -o and one at the name --each derives beside a.001.
    for (const char* out : {"keep.csv", "a.001.csv"}) {
        ASSERT_TRUE(WriteFileAtomically(P(out), "kept"));
        if (root) {
            // The file is given to the uid the tool will run as, so it is refused by mode, not by
            // ownership.
            ASSERT_EQ(::chown(P(out).c_str(), 65534, 65534), 0);
        }
        fs::permissions(P(out),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The message must carry the system's text for EACCES.
    const std::string denied = std::strerror(EACCES);
    std::string err;
    EXPECT_EQ(Run("-o " + P("keep.csv") + " " + P(a), &err, as), 2);
    EXPECT_NE(err.find(P("keep.csv") + ": cannot be written (" + denied + ")"), std::string::npos)
        << err;
    EXPECT_EQ(Run("--each " + P(a), &err, as), 2);
    EXPECT_NE(err.find(P("a.001.csv") + ": cannot be written (" + denied + ")"), std::string::npos)
        << err;
    EXPECT_EQ(Text("keep.csv"), "kept");
    EXPECT_EQ(Text("a.001.csv"), "kept");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.001", "a.001.csv", "keep.csv", "stderr.txt"}));
}

// A force file past the read limit: the message gives the file's size and the limit.
TEST_F(ConvertToolTest, AFileLargerThanTheReadLimitIsNamedWithBothSizes) {
    {
        std::ofstream big(P("huge.001"), std::ios::binary);
        // 18 header bytes plus 17 MiB gives 17825810 bytes, past the 16 MiB read limit, with no
        // header end inside it.
        big << "\\*Force file list\r" << std::string(17u << 20, 'x');
    }
    std::string err;
    EXPECT_EQ(Run("-o " + P("out.csv") + " " + P("huge.001"), &err), 2);
    EXPECT_NE(err.find(P("huge.001") + ": the header does not end within the first 16777216 "
                                       "bytes, the most read of a file; the file has 17825810 "
                                       "bytes"),
              std::string::npos)
        << err;
    // A failed read leaves no output file behind.
    EXPECT_FALSE(FileExists(P("out.csv")));
}

TEST_F(ConvertToolTest, FolderLineHasNoDotParts) {
    const std::string a = Curve("a.001", 128);
    fs::create_directory(P("sub"));
    for (const char* given : {"./a.001", "sub/../a.001", "./sub/.././a.001"}) {
        SCOPED_TRACE(given);
        // The tool runs from inside the folder, so the given paths are relative and hold "." and
        // ".." parts.
        ASSERT_EQ(Run(std::string("-o out.csv ") + given, nullptr, "cd " + dir_.string() + " && "),
                  0);
        // The folder line is the third in the preamble.
        EXPECT_EQ(SplitLines(Text("out.csv"))[2], dir_.string());
    }
    const std::string cwd = fs::current_path().string();
    const struct {
        std::string given, clean;
    } folders[] = {
        {"/a/./b/", "/a/b"},         {"/", "/"}, {"", cwd}, {".", cwd}, {"x/./y", cwd + "/x/y"},
        {P("sub/.."), dir_.string()}};
    for (const auto& f : folders) EXPECT_EQ(CleanFolder(f.given), f.clean) << f.given;
}

TEST_F(ConvertToolTest, OutputNamesUpToTheSystemLimit) {
    // A file name of 255 bytes.
    const std::string a = Curve("a.001", 128), name(255, 'o');
    EXPECT_EQ(Run("-o " + P(name) + " " + P(a)), 0);
    // Nothing but the output appears, so no temporary file was left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.001", name, "stderr.txt"}));
}

TEST_F(ConvertToolTest, EachWritesOneFileLaidOutAsItsOwnConversion) {
    const std::string a = Curve("a.001", 128), b = Curve("b.001", 256), i = Image("i.002");
    // The truncated file makes --each report a data size error while still converting the other
    // files.
    ForceFileLayout bad;
    bad.retract.assign(128, 0);
    bad.extend.assign(128, 0);
    bad.truncateBy = 2;
    ASSERT_TRUE(WriteForceFile(P("bad.001"), bad));
    fs::create_directory(P("out"));
    const std::string all = P(a) + " " + P("bad.001") + " " + P(i) + " " + P(b);

    std::string err;
    // Status 2 from the bad file, yet a and b are converted into out.
    EXPECT_EQ(Run("--each -d " + P("out") + " " + all, &err), 2);
    EXPECT_NE(err.find(P("bad.001") + ": the data size"), std::string::npos) << err;
    EXPECT_NE(err.find(P(i) + ": not a force curve; left out"), std::string::npos) << err;
    EXPECT_EQ(Names(dir_ / "out"), (std::vector<std::string>{"a.001.csv", "b.001.csv"}));
    for (const std::string& f : {a, b}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(Run("-o " + P("one.csv") + " " + P(f)), 0);
        // Each --each file must equal a -o run over that one input alone.
        EXPECT_EQ(Text("out/" + f + ".csv"), Text("one.csv"));
    }

    // Beside the inputs, tab-delimited; a second run replaces the first's files.
    EXPECT_EQ(Run("--each --tab --no-minima --quiet " + P(a) + " " + P(b) + " " + P(i), &err), 1);
    // A second run replaces the first run's .txt files beside the inputs.
    EXPECT_EQ(Run("--each --tab --no-minima " + P(a) + " " + P(b)), 0);
    ASSERT_EQ(Run("--tab --no-minima -o " + P("one.txt") + " " + P(b)), 0);
    EXPECT_EQ(Text("b.001.txt"), Text("one.txt"));
    EXPECT_TRUE(FileExists(P("a.001.txt")));
    // The image gets no output file.
    EXPECT_FALSE(FileExists(P("i.002.txt")));

    // Two inputs of one name into one folder: the second would replace the first's output.
    fs::create_directory(P("other"));
    // other/a.001 shares a.001's file name, so both would map to out/a.001.csv.
    fs::copy_file(P(b), P("other/a.001"));
    // The earlier output is removed so the check below shows what this run wrote.
    fs::remove(P("out/a.001.csv"));
    EXPECT_EQ(Run("--each -d " + P("out") + " " + P(a) + " " + P("other/a.001"), &err), 2);
    EXPECT_NE(err.find(P("other/a.001") + ": another FILE has the same name"), std::string::npos)
        << err;
    ASSERT_EQ(Run("-o " + P("one.csv") + " " + P(a)), 0);
    // The first a.001 was still converted; only the duplicate was refused.
    EXPECT_EQ(Text("out/a.001.csv"), Text("one.csv"));
}

TEST_F(ConvertToolTest, TableLayoutFromTheCommandLine) {
    const std::string a = Curve("a.001", 128), b = Curve("b.001", 64);
    // --table given on the command line, with minima registered by default.
    ASSERT_EQ(Run("--table -o " + P("out.csv") + " " + P(a) + " " + P(b)), 0);
    ConvertRequest r = Request({a, b}, false, true);
    r.table = true;
    EXPECT_EQ(Text("out.csv"), ConvertFiles(r).text);
    EXPECT_TRUE(Text("out.csv").starts_with("a.001 retract piezo (nm),")) << "no date line";

    fs::create_directory(P("out"));
    // In --each with --tab the output gets the .txt extension.
    ASSERT_EQ(Run("--each --table --tab --no-minima -d " + P("out") + " " + P(b)), 0);
    r = Request({b}, true, false);
    r.table = true;
    EXPECT_EQ(Text("out/b.001.txt"), ConvertFiles(r).text);

    ASSERT_EQ(Run("--help > " + P("help.txt")), 0);
    const std::string help = Text("help.txt");
    // The help shows the option and a sample table heading.
    EXPECT_NE(help.find("[--table]"), std::string::npos) << help;
    EXPECT_NE(help.find("a.001 retract piezo (nm),a.001 retract deflection (nm)"),
              std::string::npos)
        << help;
}

TEST_F(ConvertToolTest, EachRefusesAMissingOrReadOnlyFolderAndWritesNothing) {
    const std::string a = Curve("a.001", 128);
    std::string err;
    // A missing -d folder is named with the system's reason.
    EXPECT_EQ(Run("--each -d " + P("missing") + " " + P(a), &err), 2);
    EXPECT_NE(err.find(P("missing") + ": No such file or directory"), std::string::npos) << err;
    // A regular file given as -d is refused as not a folder.
    EXPECT_EQ(Run("--each -d " + P(a) + " " + P(a), &err), 2);
    EXPECT_NE(err.find("not a folder"), std::string::npos) << err;

    fs::create_directory(P("ro"));
    // Readable and searchable but not writable by its owner or others.
    fs::permissions(P("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // Others need read and search on the test folder to reach ro when run as another uid.
    fs::permissions(dir_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    // As root every folder is writable: run as an unprivileged user.
    const std::string as =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (!as.empty() && std::system("command -v setpriv > /dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to test a read-only folder as root";
    EXPECT_EQ(Run("--each -d " + P("ro") + " " + P(a), &err, as), 2);
    EXPECT_NE(err.find(P("ro") + ": cannot be written"), std::string::npos) << err;
    // Nothing was written into the read-only folder.
    EXPECT_TRUE(Names(dir_ / "ro").empty());
    // A read-only folder beside the inputs: those files fail, nothing is left half-written.
    EXPECT_EQ(Run("--each " + P(a), &err, as), 2);
    EXPECT_NE(err.find(P(a) + ".csv: cannot be written"), std::string::npos) << err;
    // No partial output is left where the refused file would go.
    EXPECT_FALSE(FileExists(P(a + ".csv")));
}

// Another user's link left in a shared (sticky, world-writable) folder, pointing at the
// user's file, is not followed by -o nor by --each: the file stays and the link is named.
TEST_F(ConvertToolTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    // Changing a link's owner to another user needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    fs::create_directory(P("shared"));
    // Mode 01777: world-writable with the sticky bit, as shared folders are.
    ASSERT_EQ(::chmod(P("shared").c_str(), 01777), 0);
    const std::string a = Curve("shared/a.001", 128);
    ASSERT_TRUE(WriteFileAtomically(P("victim"), "kept"));
    ::chmod(P("victim").c_str(), 0600);
    for (const char* name : {"shared/a.001.csv", "shared/results.csv"}) {
        fs::create_symlink(P("victim"), P(name));
        ASSERT_EQ(
            ::lchown(P(name).c_str(), kaldex::testing::kOtherUser, kaldex::testing::kOtherUser), 0);
    }
    struct Case {
        std::string args, link;
    };
    const Case cases[] = {{"--each " + P(a), P("shared/a.001.csv")},
                          {"-o " + P("shared/results.csv") + " " + P(a), P("shared/results.csv")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err;
        EXPECT_EQ(Run(c.args, &err), 2);
        // The message names the link it refused to follow.
        EXPECT_NE(err.find(c.link + ": cannot be written (the symbolic link " + c.link),
                  std::string::npos)
            << err;
        EXPECT_EQ(Text("victim"), "kept");
    }
    // The links and the input stay; no output was written in the shared folder.
    EXPECT_EQ(Names(P("shared")), (std::vector<std::string>{"a.001", "a.001.csv", "results.csv"}));
}

TEST_F(ConvertToolTest, SignalsLeaveNoTemporaryFile) {
    // A FIFO as the output holds the tool after its whole text is in the temporary file,
    // until a reader comes: a signal then finds the temporary file in place.
    const std::string a = Curve("a.001", 128);
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // The FIFO is made again on each pass, as mkfifo fails when the name already exists.
        ASSERT_EQ(::mkfifo(P("out").c_str(), 0600), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child the tool replaces the process; 127 is the exit if exec fails.
        if (child == 0) {
            ::execl(KALDEX_CONVERT_BIN, KALDEX_CONVERT_BIN, "-o", P("out").c_str(), P(a).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // True once any entry other than the input and the FIFO appears.
        const auto temporary = [&] {
            for (const auto& name : Names())
                if (name != "a.001" && name != "out") return true;
            return false;
        };
        // Polls every 10 ms, for at most 1000 times, about 10 s in all.
        for (int i = 0; i < 1000 && !temporary(); ++i) ::usleep(10000);
        EXPECT_TRUE(temporary()) << "the tool never made its temporary file";
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The tool must end by the same signal, not by an ordinary exit, after removing its
        // temporary file.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.001", "out"}));
        // The FIFO is removed so the next signal's pass can make it again.
        fs::remove(P("out"));
    }
}
