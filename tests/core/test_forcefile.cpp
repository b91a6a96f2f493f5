/*
 * Tests ParseForceFile and ReadForceFile on force files built by ForceFileBytes or WriteForceFile
 * from a ForceFileLayout. Every case is read through the browse, overlay or conversion preset,
 * since the presets differ in limits, trace choice, header capture and value-line cutting. Parse
 * names each buffer "fixture.001", so each error description is expected to carry that name. The
 * tests cover travel and deflection scaling, cut value lines, minima registration, header capture,
 * error codes and messages, reading from disk and refusing what is not a regular file. They also
 * cover the path helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/forcefile.h"
#include "core/forcefile_writer.h"
#include "tests/core/fifofeeder.h"

using namespace kaldex;

namespace {

// A 512-point file whose travel is 4096 / (65536 / (20 * 440)) = 550 nm and whose sample
// 16384 reads as 16384 * (20 * 2) * 1 / (65536 * 10) = 1 nm.
ForceFileLayout BaseSpec(int n = 512) {
    ForceFileLayout s;
    s.forceCalValue = "\\@Z scan start: 4096";
    s.piezoSizeValue = "\\Piezo value: 20";
    s.yArgValue = "\\Y value: 2";
    s.attenuation = " 1";
    s.feedbackValue = "\\Feedback value: 10";
    s.pointCountValue = "\\Samps: " + std::to_string(n);
    // Each trace gets n zero samples; tests that need other data or larger blocks overwrite them
    // afterwards.
    s.retract.assign(n, 0);
    s.extend.assign(n, 0);
    return s;
}

ReadOptions Browse() {
    return BrowseReadOptions();
}
// Maps the trace choice onto the retract flag of OverlayReadOptions.
ReadOptions Overlay(TraceChoice t, bool minima) {
    return OverlayReadOptions(t == TraceChoice::Retract, minima);
}
ReadOptions Conversion(bool minima) {
    return ConversionReadOptions(minima);
}

ReadResult Parse(const ForceFileLayout& s, const ReadOptions& o) {
    return ParseForceFile(ForceFileBytes(s), "fixture.001", o);
}

}  // namespace

TEST(ForceFileReader, TravelStepAndPositions) {
    const ReadResult r = Parse(BaseSpec(), Browse());
    ASSERT_EQ(r.status, ReadStatus::Read);
    EXPECT_EQ(r.curve.pointCount, 512);
    EXPECT_DOUBLE_EQ(r.curve.travel, 550.0);
    // step = travel / pointCount = 550 / 512 = 1.07421875 nm.
    EXPECT_DOUBLE_EQ(r.curve.step, 1.07421875);
    // Row k sits at k * step, so the first position is one step and the last, row 512, is the full
    // travel.
    EXPECT_FLOAT_EQ(r.curve.positions.front(), 1.07421875f);
    EXPECT_FLOAT_EQ(r.curve.positions.back(), 550.0f);
    EXPECT_EQ(r.curve.retract.size(), 512u);
    EXPECT_EQ(r.curve.extend.size(), 512u);
}

TEST(ForceFileReader, DeflectionScalingAndTraceChoice) {
    ForceFileLayout s = BaseSpec(128);
    s.retract[0] = 16384;
    s.retract[1] = -16384;
    s.extend[0] = 8192;
    const ReadResult both = Parse(s, Browse());
    ASSERT_EQ(both.status, ReadStatus::Read);
    // By the BaseSpec scale 16384 reads as 1 nm, so -16384 is -1 nm and the extension's 8192 is
    // 0.5 nm.
    EXPECT_FLOAT_EQ(both.curve.retract[0], 1.0f);
    EXPECT_FLOAT_EQ(both.curve.retract[1], -1.0f);
    EXPECT_FLOAT_EQ(both.curve.extend[0], 0.5f);

    // Retraction reads the first block; extension the second, and only that one.
    const ReadResult ret = Parse(s, Overlay(TraceChoice::Retract, false));
    // Loaded() gives the trace the options asked for; the other one stays empty.
    EXPECT_FLOAT_EQ(ret.curve.Loaded()[0], 1.0f);
    EXPECT_TRUE(ret.curve.extend.empty());
    const ReadResult ext = Parse(s, Overlay(TraceChoice::Extend, false));
    EXPECT_FLOAT_EQ(ext.curve.Loaded()[0], 0.5f);
    EXPECT_TRUE(ext.curve.retract.empty());
}

TEST(ForceFileReader, ValueLinesAreCutBeforeTheColonSplit) {
    struct Case {
        const char* what;
        void (*edit)(ForceFileLayout&);
        ReadOptions options;
        int points;
        float firstDeflection;  // of a sample 16384
    };
    // Worked values for a sample of 16384: Y 4 gives 16384 * (20 * 4) * 1 / (65536 * 10) = 2 nm.
    // Attenuation 16 gives 16384 * 40 * 16 / 655360 = 16 nm. Feedback 20 gives 16384 * 40 / (65536
    // * 20) = 0.5 nm.
    const Case cases[] = {
        // The line below "\Y arg:" counts whatever key it carries; blanks before the number
        // do not matter.
        {"y arg any key", [](ForceFileLayout& s) { s.yArgValue = "\\Other key:    4"; }, Browse(),
         128, 2.0f},
        // A point-count line of 17 characters loses its last digit: 1024 becomes 102.
        {"point count cut", [](ForceFileLayout& s) { s.pointCountValue = "\\Samps/line: 1024"; },
         Overlay(TraceChoice::Retract, false), 102, 1.0f},
        // " 16": the overlay keeps " 1" (A = 1), the other callers all of it (A = 16).
        {"attenuation overlay", [](ForceFileLayout& s) { s.attenuation = " 16"; },
         Overlay(TraceChoice::Retract, false), 128, 1.0f},
        {"attenuation browse", [](ForceFileLayout& s) { s.attenuation = " 16"; }, Browse(), 128,
         16.0f},
        {"attenuation conversion", [](ForceFileLayout& s) { s.attenuation = " 16"; },
         Conversion(false), 128, 16.0f},
        // A feedback value with text after its number still scales by the number.
        {"feedback leading number", [](ForceFileLayout& s) { s.feedbackValue = "\\Gain: 20 V"; },
         Browse(), 128, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceFileLayout s = BaseSpec(128);
        // Both blocks get 1024 samples so every case has data enough, whatever count its header
        // ends up stating.
        s.retract.assign(1024, 0);
        s.extend.assign(1024, 0);
        s.retract[0] = 16384;
        c.edit(s);
        const ReadResult r = Parse(s, c.options);
        // On failure the error's description is printed with the assertion.
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.pointCount, c.points);
        EXPECT_FLOAT_EQ(r.curve.Loaded()[0], c.firstDeflection);
    }
}

TEST(ForceFileReader, ForceCalValueLongerThanTheFieldLosesItsEnd) {
    ForceFileLayout s = BaseSpec(128);
    s.forceCalValue = "\\@Z scan start: 4096.123456789";  // 25 characters keep "4096.1234"
    const ReadResult r = Parse(s, Browse());
    ASSERT_EQ(r.status, ReadStatus::Read);
    // travel = value * piezo * 440 / 65536, with the value cut to the first 9 characters after the
    // colon split.
    EXPECT_DOUBLE_EQ(r.curve.travel, 4096.1234 / (65536.0 / (20 * 440.0)));
}

TEST(ForceFileReader, MinimaRegistration) {
    ForceFileLayout s = BaseSpec(128);
    // A falling ramp, so without the two dips the lowest sample would be the last row.
    for (int k = 0; k < 128; ++k) s.retract[k] = static_cast<std::int16_t>(1000 - k);
    s.retract[40] = -500;
    s.retract[90] = -500;  // a tie keeps the earlier row
    s.extend[5] = -9000;   // the extension's minimum is not the one searched in a conversion
    const double step = 550.0 / 128.0;  // travel 550 nm over 128 points
    const ReadResult conv = Parse(s, Conversion(true));
    ASSERT_EQ(conv.status, ReadStatus::Read);
    // The minimum is row 41 (index 40), and its position is moved to 0.
    EXPECT_FLOAT_EQ(conv.curve.positions[40], 0.0f);
    // Every position is shifted by the minimum's own position, 41 steps, so index 0, at one step,
    // ends up at step - 41 * step.
    EXPECT_FLOAT_EQ(conv.curve.positions[0],
                    static_cast<float>(step) - static_cast<float>(step * 41));

    // The extension overlay searches the extension, whose lowest sample -9000 sits at index 5.
    const ReadResult ext = Parse(s, Overlay(TraceChoice::Extend, true));
    EXPECT_FLOAT_EQ(ext.curve.positions[5], 0.0f);

    // Without registration positions start at one step.
    EXPECT_FLOAT_EQ(Parse(s, Browse()).curve.positions[0], static_cast<float>(step));

    // A curve whose lowest sample is the first is shifted by one step: row 1 lands at 0.
    ForceFileLayout first = BaseSpec(128);
    first.retract[0] = -100;
    // Index 0 is row 1, one step from the start, so subtracting one step brings it to 0.
    EXPECT_FLOAT_EQ(Parse(first, Overlay(TraceChoice::Retract, true)).curve.positions[0], 0.0f);
}

TEST(ForceFileReader, NotAForceCurve) {
    ForceFileLayout s = BaseSpec(128);
    s.firstLine = "\\*File list";  // the rest is a perfectly good force file
    bool told = false;
    ReadOptions o = Browse();
    // The callback fires once the first line shows a force curve; this checks that a listing of
    // another kind never fires it.
    o.onForceCurve = [&] { told = true; };
    EXPECT_EQ(ParseForceFile(ForceFileBytes(s), "a", o).status, ReadStatus::NotForceCurve);
    EXPECT_FALSE(told);
    // An empty buffer is not an error; it is simply no force curve.
    EXPECT_EQ(ParseForceFile("", "empty", o).status, ReadStatus::NotForceCurve);
    EXPECT_EQ(Parse(BaseSpec(128), o).status, ReadStatus::Read);
    EXPECT_TRUE(told);
}

TEST(ForceFileReader, HeaderKeepsScannedLinesButNotValueLines) {
    ForceFileLayout s = BaseSpec(128);
    s.extraLines = {"\\Scan size: 1 um"};
    const ReadResult r = Parse(s, Browse());
    ASSERT_EQ(r.status, ReadStatus::Read);
    const std::string& h = r.curve.header;
    // rfind with position 0 tests for a prefix: the captured header starts with the extra line,
    // after the skipped first line.
    EXPECT_EQ(h.rfind("\\Scan size: 1 um\r\n", 0), 0u) << "first line is not kept";
    // Key lines the reader scans are kept, while the value lines below them ("Piezo value",
    // "Samps/line") are left out.
    EXPECT_NE(h.find("\\Piezo size: 1\r\n"), std::string::npos);
    EXPECT_EQ(h.find("Piezo value"), std::string::npos);
    EXPECT_EQ(h.find("Samps/line"), std::string::npos);
    EXPECT_NE(h.find("\\Data type: FORCE\r\n"), std::string::npos);
    // The conversion preset captures no header at all.
    EXPECT_TRUE(Parse(s, Conversion(false)).curve.header.empty());
}

TEST(ForceFileReader, Errors) {
    struct Case {
        const char* what;
        void (*edit)(ForceFileLayout&);
        ReadOptions options;
        ReadErrorCode code;
        const char* inDetail;
    };
    // With BaseSpec(512) a whole file is 8192 + 2 * 512 * 2 = 10240 bytes, so cutting one byte
    // reports 10239. A feedback value with no leading number counts as 0, a division by zero
    // rather than a bad number. Browse allows at most 512 samples and the overlay at most 1024,
    // while 40000 fails earlier as a point count beyond 16 bits.
    const Case cases[] = {
        {"no force cal", [](ForceFileLayout& s) { s.withForceCal = false; }, Browse(),
         ReadErrorCode::MissingKey, "\\*Force cal. list"},
        {"no feedback", [](ForceFileLayout& s) { s.withFeedback = false; }, Browse(),
         ReadErrorCode::MissingKey, "\\Feedback type:"},
        {"no piezo size", [](ForceFileLayout& s) { s.withPiezoSize = false; }, Browse(),
         ReadErrorCode::MissingKey, "\\Piezo size:"},
        {"no y arg", [](ForceFileLayout& s) { s.withYArg = false; }, Browse(),
         ReadErrorCode::MissingKey, "\\Y arg:"},
        {"no attenuation", [](ForceFileLayout& s) { s.withAttenuation = false; }, Browse(),
         ReadErrorCode::MissingKey, "\\Input attenuation mode:"},
        {"no data type", [](ForceFileLayout& s) { s.withDataType = false; }, Browse(),
         ReadErrorCode::HeaderTruncated, "Data type"},
        {"travel not a number", [](ForceFileLayout& s) { s.forceCalValue = "\\Z: 40x96"; },
         Browse(), ReadErrorCode::BadNumber, "40x96"},
        {"piezo size not a number", [](ForceFileLayout& s) { s.piezoSizeValue = "\\P: big"; },
         Browse(), ReadErrorCode::BadNumber, "big"},
        {"count not a number", [](ForceFileLayout& s) { s.pointCountValue = "\\S: many"; },
         Browse(), ReadErrorCode::BadNumber, "many"},
        {"piezo size 0", [](ForceFileLayout& s) { s.piezoSizeValue = "\\P: 0"; }, Browse(),
         ReadErrorCode::DivisionByZero, "Piezo size"},
        {"count 0", [](ForceFileLayout& s) { s.pointCountValue = "\\S: 0"; }, Browse(),
         ReadErrorCode::DivisionByZero, "Data type"},
        {"feedback 0", [](ForceFileLayout& s) { s.feedbackValue = "\\F: none"; }, Browse(),
         ReadErrorCode::DivisionByZero, "Feedback"},
        {"negative count", [](ForceFileLayout& s) { s.pointCountValue = "\\S: -4"; }, Browse(),
         ReadErrorCode::BadPointCount, "-4"},
        {"count past 16 bits", [](ForceFileLayout& s) { s.pointCountValue = "\\S: 40000"; },
         Overlay(TraceChoice::Retract, false), ReadErrorCode::BadPointCount, "40000"},
        {"513 for browse", [](ForceFileLayout& s) { s.pointCountValue = "\\S: 513"; }, Browse(),
         ReadErrorCode::TooManySamples, "513 samples"},
        {"1025 for overlay", [](ForceFileLayout& s) { s.pointCountValue = "\\S: 1025"; },
         Overlay(TraceChoice::Retract, false), ReadErrorCode::TooManySamples, "at most 1024"},
        {"short file", [](ForceFileLayout& s) { s.truncateBy = 1; }, Browse(),
         ReadErrorCode::FileTooShort, "10239 bytes"},
        // A hex scale's leading number would be a silent 0.
        {"y arg in hex", [](ForceFileLayout& s) { s.yArgValue = "\\Y value: 0x10"; }, Browse(),
         ReadErrorCode::BadNumber, "\"\\Y arg:\" is not a number: \" 0x10\""},
        {"attenuation in hex", [](ForceFileLayout& s) { s.attenuation = "0x10"; },
         Overlay(TraceChoice::Retract, false), ReadErrorCode::BadNumber,
         "\"\\Input attenuation mode:\" is not a number"},
        {"feedback in hex", [](ForceFileLayout& s) { s.feedbackValue = "\\F: -0X2"; }, Browse(),
         ReadErrorCode::BadNumber, "\"\\Feedback type:\" is not a number: \" -0X2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 512 points keeps every case within browse's sample limit, so only the edit can cause the
        // error.
        ForceFileLayout s = BaseSpec(512);
        c.edit(s);
        const ReadResult r = Parse(s, c.options);
        ASSERT_EQ(r.status, ReadStatus::Error);
        EXPECT_EQ(r.error.code, c.code);
        const std::string d = r.error.Describe();
        // Every message names the file it came from.
        EXPECT_NE(d.find("fixture.001"), std::string::npos) << d;
        EXPECT_NE(d.find(c.inDetail), std::string::npos) << d;
    }
}

TEST(ForceFileReader, OverlayTakesUpTo1024Samples) {
    ForceFileLayout s = BaseSpec(1024);
    const ReadResult r = Parse(s, Overlay(TraceChoice::Extend, false));
    ASSERT_EQ(r.status, ReadStatus::Read);
    EXPECT_EQ(r.curve.pointCount, 1024);
}

TEST(ForceFileReader, ReadsFromDiskAndReportsUnreadableFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "kaldex_reader_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "disk.001").string();
    // The same layout, written to disk, must read back with its 256 points.
    ASSERT_TRUE(WriteForceFile(path, BaseSpec(256)));
    const ReadResult r = ReadForceFile(path, Browse());
    ASSERT_EQ(r.status, ReadStatus::Read);
    EXPECT_EQ(r.curve.pointCount, 256);

    // A large file of another kind is told apart by its first line; a force-curve header
    // that does not end within the first 16 MB is refused.
    {
        std::ofstream big(dir / "movie.avi", std::ios::binary);
        // 17u << 20 is 17 MiB of filler, more than the 16 MiB the reader scans for a header end.
        big << "RIFF\r" << std::string(17u << 20, 'x');
    }
    EXPECT_EQ(ReadForceFile((dir / "movie.avi").string(), Browse()).status,
              ReadStatus::NotForceCurve);
    {
        std::ofstream big(dir / "huge.001", std::ios::binary);
        // "\\*Force file list\r" is 18 bytes, so this file is 18 + 17 * 1048576 = 17825810 bytes.
        big << "\\*Force file list\r" << std::string(17u << 20, 'x');
    }
    const ReadResult huge = ReadForceFile((dir / "huge.001").string(), Browse());
    ASSERT_EQ(huge.status, ReadStatus::Error);
    EXPECT_EQ(huge.error.code, ReadErrorCode::HeaderTruncated);
    // Both the file's size (18 + 17 MiB) and the limit.
    EXPECT_NE(huge.error.Describe().find("within the first 16777216 bytes"), std::string::npos)
        << huge.error.Describe();
    // The message gives the file's real size, not the 16777216-byte limit as the size.
    EXPECT_NE(huge.error.Describe().find("the file has 17825810 bytes"), std::string::npos)
        << huge.error.Describe();

    // A path that does not exist is reported as CannotOpen and named in the message.
    const ReadResult missing = ReadForceFile((dir / "absent.001").string(), Browse());
    ASSERT_EQ(missing.status, ReadStatus::Error);
    EXPECT_EQ(missing.error.code, ReadErrorCode::CannotOpen);
    EXPECT_NE(missing.error.Describe().find("absent.001"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Only regular files are read, without waiting: a FIFO or a folder put where a file was
// listed is an error naming the file and what it is.
TEST(ForceFileReader, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const auto dir = std::filesystem::temp_directory_path() / "kaldex_reader_kinds";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.001");
    const std::string fifo = (dir / "fifo.001").string();
    // The FIFO is fed a valid force file, so a refusal can only come from the kind of entry, not
    // from its content.
    auto fed = std::make_unique<kaldex::testing::FifoInPlace>(fifo, ForceFileBytes(BaseSpec(256)));
    ASSERT_TRUE(fed->Made());
    struct Case {
        std::string path, why;
    };
    for (const Case& c : {Case{fifo, "a FIFO, not a regular file"},
                          Case{(dir / "folder.001").string(), "a folder, not a regular file"},
                          Case{"/dev/null", "a device, not a regular file"}}) {
        SCOPED_TRACE(c.path);
        const ReadResult r = ReadForceFile(c.path, Browse());
        ASSERT_EQ(r.status, ReadStatus::Error);
        EXPECT_EQ(r.error.code, ReadErrorCode::CannotOpen);
        // The whole message is fixed: the path, then the kind of entry in parentheses.
        EXPECT_EQ(r.error.Describe(), c.path + ": the file cannot be read (" + c.why + ")");
    }
    // The feeder is released before the folder holding its FIFO is removed.
    fed.reset();
    std::filesystem::remove_all(dir);
}

TEST(Paths, JoinAndStrip) {
    EXPECT_EQ(JoinPath("/data/afm", "a.001"), "/data/afm/a.001");
    // No separator is added after a folder that already ends in "/" or "\\".
    EXPECT_EQ(JoinPath("/", "a.001"), "/a.001");
    EXPECT_EQ(JoinPath("C:\\", "a.001"), "C:\\a.001");
    EXPECT_EQ(NameInFolder("/data/afm/a.001", "/data/afm"), "a.001");
    EXPECT_EQ(NameInFolder("/a.001", "/"), "a.001");
    // A folder that is only a string prefix of the path is no parent, so the path comes back
    // whole.
    EXPECT_EQ(NameInFolder("/data/afmx/a.001", "/data/afm"), "/data/afmx/a.001");
}

// Values a single-precision number cannot hold, and results that overflow it, used to be written
// as INF or NAN with success.
TEST(ForceFileReader, ValuesBeyondSinglePrecisionAreErrorsNamingTheKey) {
    struct Case {
        const char* what;
        void (*edit)(ForceFileLayout&);
        ReadErrorCode code;
        const char* inDetail;
    };
    // Single precision tops out near 3.4e38, so 1e40 does not fit. 1e300 and 1e-300 fit only in
    // double precision. Each is refused and named by the key it came from.
    const Case cases[] = {
        {"y arg 1e40", [](ForceFileLayout& s) { s.yArgValue = "\\Y value: 1e40"; },
         ReadErrorCode::OutOfRange, "\\Y arg:"},
        {"attenuation 1e40", [](ForceFileLayout& s) { s.attenuation = " 1e40"; },
         ReadErrorCode::OutOfRange, "\\Input attenuation mode:"},
        {"travel 1e300", [](ForceFileLayout& s) { s.forceCalValue = "\\@Z scan start: 1e300"; },
         ReadErrorCode::OutOfRange, "\\*Force cal. list"},
        {"piezo size 1e300", [](ForceFileLayout& s) { s.piezoSizeValue = "\\Piezo value: 1e300"; },
         ReadErrorCode::OutOfRange, "\\Piezo size:"},
        {"feedback 1e-300",
         [](ForceFileLayout& s) { s.feedbackValue = "\\Feedback value: 1e-300"; },
         ReadErrorCode::OutOfRange, "\\Feedback type:"},
        // Each value fits, the result does not.
        {"travel overflows",
         [](ForceFileLayout& s) {
             // Each value fits, but the travel 3e38 * 3e38 * 440 / 65536 far exceeds a float.
             s.forceCalValue = "\\@Z scan start: 3e38";
             s.piezoSizeValue = "\\Piezo value: 3e38";
         },
         ReadErrorCode::ScaleOutOfRange, "piezo travel"},
        {"deflection scale overflows",
         [](ForceFileLayout& s) {
             // Scale 20 * 1e30 / (65536 * 1e-30) is about 3e56, beyond a float.
             s.yArgValue = "\\Y value: 1e30";
             s.feedbackValue = "\\Feedback value: 1e-30";
         },
         ReadErrorCode::ScaleOutOfRange, "deflection scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceFileLayout s = BaseSpec(128);
        c.edit(s);
        // Browse and conversion must both refuse, since they read the values in different ways.
        for (const ReadOptions& o : {Browse(), Conversion(false)}) {
            const ReadResult r = Parse(s, o);
            ASSERT_EQ(r.status, ReadStatus::Error);
            EXPECT_EQ(r.error.code, c.code);
            const std::string d = r.error.Describe();
            EXPECT_NE(d.find("fixture.001"), std::string::npos) << d;
            EXPECT_NE(d.find(c.inDetail), std::string::npos) << d;
        }
    }
    // The largest values that still fit read as numbers.
    ForceFileLayout s = BaseSpec(128);
    // Y 1e30 gives a scale of 20 * 1e30 / (65536 * 10), about 3e25, which still fits.
    s.yArgValue = "\\Y value: 1e30";
    s.retract[0] = 1;
    const ReadResult r = Parse(s, Browse());
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_TRUE(std::isfinite(r.curve.retract[0]));
}

// A header longer than 8192 bytes had its own text read as samples.
TEST(ForceFileReader, HeaderRunningIntoTheSamplesIsAnError) {
    ForceFileLayout s = BaseSpec(128);
    // 400 lines of 26 characters plus CRLF add 11,200 bytes, pushing the header well past byte
    // 8192.
    s.extraLines.assign(400, std::string(26, 'x'));  // the data type line near byte 11,400
    const ReadResult r = Parse(s, Browse());
    ASSERT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.error.code, ReadErrorCode::HeaderPastData);
    // expectedSize is where the data starts; foundSize is where the header actually ended.
    EXPECT_EQ(r.error.expectedSize, 8192);
    EXPECT_GT(r.error.foundSize, 8192);
    EXPECT_NE(r.error.Describe().find("past the start of the data at byte 8192"),
              std::string::npos);

    // A header that ends exactly at byte 8192 is fine.
    ForceFileLayout exact = BaseSpec(128);
    // 17 is the length of "\\*File list end\r\n", so unpadded is the header's end without any
    // extra line.
    const std::size_t unpadded = ForceFileBytes(exact).find("\\*File list end\r\n") + 17;
    // The extra line plus its CRLF adds exactly 8192 - unpadded bytes, so the end line finishes at
    // byte 8192.
    exact.extraLines = {std::string(8192 - unpadded - 2, 'y')};
    const ReadResult ok = Parse(exact, Browse());
    ASSERT_EQ(ok.status, ReadStatus::Read) << ok.error.Describe();
    EXPECT_EQ(ok.curve.headerEnd, 8192u);
}
