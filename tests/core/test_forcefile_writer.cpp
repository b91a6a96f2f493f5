// The fixture writer: the layout the reader expects, and the synthetic curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/forcefile.h"
#include "core/forcefile_writer.h"

namespace {

using kaldex::ForceFileBytes;
using kaldex::ForceFileLayout;
using kaldex::kSampleOffset;

// Reads one little-endian signed 16-bit sample. Each byte goes through uint8_t first, so a char
// above 0x7F is not sign-extended before the shift. For example, the bytes 0xFE and 0xFF give
// 0xFFFF, which casts to -2.
std::int16_t SampleAt(const std::string& bytes, std::size_t offset) {
    const auto lo = static_cast<std::uint8_t>(bytes[offset]);
    const auto hi = static_cast<std::uint8_t>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Header lines up to the padding, split at CR LF.
std::vector<std::string> HeaderLines(const std::string& bytes) {
    // Collects each CR LF-terminated line that ends before the sample offset, or before the end of
    // a shorter file. The blank padding holds no CR LF, so the last line collected is "\*File list
    // end".
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos &&
                          end < std::min(bytes.size(), kSampleOffset);
         start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The values include both int16 extremes and 0x1234. The two bytes of 0x1234 differ, so a swapped
// byte order would show.
ForceFileLayout ThreeSamples() {
    ForceFileLayout layout;
    layout.retract = {0x1234, -2, 32767};
    layout.extend = {-32768, 1, 0};
    return layout;
}

TEST(ForceFileWriter, HeaderLinesInReaderOrder) {
    ForceFileLayout layout = ThreeSamples();
    // The extra line appears right after "\*Force file list", ahead of every fixed key.
    layout.extraLines = {"\\Version: 1"};
    const std::vector<std::string> expected = {
        "\\*Force file list",   "\\Version: 1",          "\\*Force cal. list",
        "\\@Sens. Zscan: V 1",  "\\@Z scan start: 4096", "\\Feedback type: Deflection",
        "\\Feedback value: 10", "\\Piezo size: 1",       "\\Piezo value: 20",
        "\\Y arg: Deflection",  "\\Y value: 2",          "\\Input attenuation mode: 1",
        "\\Data type: FORCE",   "\\Samps/line: 3",       "\\*File list end"};
    // "\Samps/line: 3" is the count of samples in one direction, not the six samples written in
    // all.
    EXPECT_EQ(HeaderLines(ForceFileBytes(layout)), expected);
}

// The reader finds keys by substring: each key must sit in its own line and nowhere else.
TEST(ForceFileWriter, EachKeyInExactlyOneLine) {
    // No extra lines are added here. Index 0 is the file-list line and index 13 is "\*File list
    // end".
    const std::vector<std::string> lines = HeaderLines(ForceFileBytes(ThreeSamples()));
    for (const char* key : {"\\*Force cal. list", "\\Feedback type:", "\\Piezo size:", "\\Y arg:",
                            "\\Input attenuation mode:", "\\Data type: FORCE"}) {
        const auto n = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(key) != std::string::npos;
        });
        EXPECT_EQ(n, 1) << key;
    }
    // Value lines are cut at 25 characters (16 for the point count) before use.
    for (std::size_t i : {3, 5, 7, 9}) EXPECT_LE(lines[i].size(), 25u) << lines[i];
    // Index 12 is the "\Samps/line:" line.
    EXPECT_LE(lines[12].size(), 16u) << lines[12];
}

TEST(ForceFileWriter, SamplesFromByte8192LittleEndianRetractThenExtend) {
    const std::string bytes = ForceFileBytes(ThreeSamples());
    // The header is padded up to kSampleOffset. After it come 3 retraction and 3 extension samples
    // at 2 bytes each, which is 12 bytes.
    ASSERT_EQ(bytes.size(), kSampleOffset + 4 * 3);
    // For 0x1234, the low byte 0x34 comes first.
    EXPECT_EQ(bytes[kSampleOffset], '\x34');
    EXPECT_EQ(bytes[kSampleOffset + 1], '\x12');
    const std::vector<std::int16_t> expected = {0x1234, -2, 32767, -32768, 1, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(SampleAt(bytes, kSampleOffset + 2 * i), expected[i]) << i;
    // Padding is blanks after the last header line.
    const std::size_t end = bytes.find("\\*File list end\r\n") + 17;
    // The first non-blank byte after the header is the sample start. So the padding is blanks only
    // and ends exactly at kSampleOffset.
    EXPECT_EQ(bytes.find_first_not_of(' ', end), kSampleOffset);
}

TEST(ForceFileWriter, UnpaddedOrLongHeaderPutsSamplesRightAfterIt) {
    ForceFileLayout layout = ThreeSamples();
    layout.padHeader = false;
    std::string bytes = ForceFileBytes(layout);
    // Without padding, the samples begin right after the CR LF of the last header line.
    std::size_t header = bytes.find("\\*File list end\r\n") + 17;
    EXPECT_EQ(bytes.size(), header + 12);
    EXPECT_EQ(SampleAt(bytes, header), 0x1234);

    layout = ThreeSamples();
    // 400 lines of 30 characters plus CR LF make 12,800 bytes, which is past kSampleOffset. The
    // samples then follow the header and are not placed at the fixed offset.
    layout.extraLines.assign(400, std::string(30, 'x'));  // about 12,800 bytes of header
    bytes = ForceFileBytes(layout);
    header = bytes.find("\\*File list end\r\n") + 17;
    ASSERT_GT(header, kSampleOffset);
    EXPECT_EQ(bytes.size(), header + 12);
    // The three retraction samples take 6 bytes, so header + 6 is the first extension sample,
    // -32768.
    EXPECT_EQ(SampleAt(bytes, header + 6), -32768);
}

TEST(ForceFileWriter, TruncateByDropsTheEnd) {
    const std::string whole = ForceFileBytes(ThreeSamples());
    ForceFileLayout layout = ThreeSamples();
    // truncateBy cuts that many bytes off the end of the finished file.
    layout.truncateBy = 5;
    EXPECT_EQ(ForceFileBytes(layout), whole.substr(0, whole.size() - 5));
    // Cutting more bytes than the file holds gives an empty string, not a wrap-around.
    layout.truncateBy = whole.size() + 100;
    EXPECT_EQ(ForceFileBytes(layout), "");
}

TEST(ForceFileWriter, FlagsLeaveOutKeysAndValuesAreWrittenAsGiven) {
    ForceFileLayout layout = ThreeSamples();
    // With these flags off, every line from "\*Force cal. list" through "\Input attenuation mode"
    // disappears. That includes the "\@" lines and each value line paired with a dropped key.
    layout.withForceCal = layout.withFeedback = layout.withPiezoSize = false;
    layout.withYArg = layout.withAttenuation = false;
    // pointCountValue replaces the whole point-count line. It is written as given, even though it
    // is longer than 16 characters.
    layout.pointCountValue = "\\Samps/line: 51200";
    const std::vector<std::string> lines = HeaderLines(ForceFileBytes(layout));
    EXPECT_EQ(lines, (std::vector<std::string>{"\\*Force file list", "\\Data type: FORCE",
                                               "\\Samps/line: 51200", "\\*File list end"}));

    layout.withDataType = false;
    // The attenuation text is written as given, leading blanks included. With the data type also
    // off, the expected header ends at the attenuation line.
    layout.attenuation = "  16";
    layout.withAttenuation = true;
    EXPECT_EQ(HeaderLines(ForceFileBytes(layout)),
              (std::vector<std::string>{"\\*Force file list", "\\Input attenuation mode:  16"}));
}

TEST(ForceFileWriter, DefaultPointCountLineFitsSixteenCharacters) {
    const std::pair<std::size_t, const char*> cases[] = {
        {3, "\\Samps/line: 3"}, {512, "\\Samps/line: 512"}, {1024, "\\Samps/line:1024"}};
    for (const auto& [n, line] : cases) {
        ForceFileLayout layout;
        layout.retract.assign(n, 0);
        layout.extend.assign(n, 0);
        EXPECT_EQ(HeaderLines(ForceFileBytes(layout))[12], line);
    }
}

TEST(ForceFileWriter, WriteForceFileWritesTheBytesOrReportsFailure) {
    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "writer_roundtrip.001";
    const ForceFileLayout layout = ThreeSamples();
    // WriteForceFile must write exactly the bytes that ForceFileBytes returns for the same layout.
    ASSERT_TRUE(kaldex::WriteForceFile(path.string(), layout));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), ForceFileBytes(layout));
    std::filesystem::remove(path);

    // The parent directory does not exist, so opening the file fails and the call returns false.
    EXPECT_FALSE(
        kaldex::WriteForceFile((path.parent_path() / "no-such-dir" / "x.001").string(), layout));
}

TEST(SyntheticCurve, DeterministicPerSeed) {
    kaldex::SyntheticCurve c;
    std::vector<std::int16_t> r1, e1, r2, e2;
    kaldex::MakeSyntheticSamples(c, r1, e1);
    // The same settings must give identical samples, so the generator carries no hidden state
    // between calls.
    kaldex::MakeSyntheticSamples(c, r2, e2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(e1, e2);
    c.seed = 2;
    kaldex::MakeSyntheticSamples(c, r2, e2);
    // Changing only the seed changes both directions.
    EXPECT_NE(r1, r2);
    EXPECT_NE(e1, e2);
}

// Integer mean over [from, to). The division truncates toward zero, and to must be greater than
// from.
int Mean(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
    long sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += v[i];
    return static_cast<int>(sum / static_cast<long>(to - from));
}

// Row 1 is the contact end, the last rows the free baseline; the retraction dips below the
// baseline (adhesion) deeper than the extension's snap-in.
TEST(SyntheticCurve, ShapeForEachPointCount) {
    for (int points : {128, 256, 512}) {
        SCOPED_TRACE(points);
        kaldex::SyntheticCurve c;
        c.points = points;
        // Scaling the slope by 60000 / points keeps the total contact rise similar for every point
        // count. For example, 128 points gives 468.75 counts per point.
        c.slope = 60000.0 / points;
        std::vector<std::int16_t> r, e;
        kaldex::MakeSyntheticSamples(c, r, e);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(points));
        ASSERT_EQ(e.size(), static_cast<std::size_t>(points));
        const std::size_t n = points;
        // The baseline is the mean of the last eighth of rows. For 512 points that is rows 448 to
        // 511.
        const int base = Mean(r, n - n / 8, n);
        EXPECT_NEAR(Mean(e, n - n / 8, n), base, 400);
        // -3277 is about -0.1 of 32768.
        EXPECT_NEAR(base, -3277, 400);  // baseline -0.1 of full scale
        EXPECT_GT(r[0], base + 15000);
        EXPECT_GT(e[0], base + 15000);
        EXPECT_GT(r[0], e[0]);  // the retraction's first point tops the curve
        EXPECT_EQ(std::max_element(r.begin(), r.end()) - r.begin(), 0);
        const int rMin = *std::min_element(r.begin(), r.end());
        const int eMin = *std::min_element(e.begin(), e.end());
        // 0.2 × 32768 is about 6554 counts below the baseline.
        EXPECT_LT(rMin, base - 0.2 * 32768);  // adhesion 0.25 of full scale, less noise
        EXPECT_LT(eMin, base - 500);
        // The extension's minimum must stay at least 3000 counts above the retraction's, so the
        // snap-in is shallower than the adhesion.
        EXPECT_GT(eMin, rMin + 3000);
    }
}

TEST(SyntheticCurve, ExtremeSettingsStayInRange) {
    kaldex::SyntheticCurve c;
    // These settings push the computed values far past the int16 range, so both ends must
    // saturate.
    c.slope = 1e7;
    c.adhesion = 5;
    c.noise = 3;
    c.baseline = 0.99;
    std::vector<std::int16_t> r, e;
    kaldex::MakeSyntheticSamples(c, r, e);
    EXPECT_EQ(r.front(), 32767);  // clipped, not wrapped
    EXPECT_EQ(e.front(), 32767);
    EXPECT_EQ(*std::min_element(r.begin(), r.end()), -32768);

    // The same vectors are passed in again and must come back empty. Earlier contents are cleared,
    // not kept.
    c.points = 0;
    kaldex::MakeSyntheticSamples(c, r, e);
    EXPECT_TRUE(r.empty());
    EXPECT_TRUE(e.empty());
}

}  // namespace

namespace {

// The sample folder reads as the program sees it: every curve with its file's own count,
// the image file as no force curve.
TEST(SampleFolder, CurvesReadAndTheImageIsNoForceCurve) {
    kaldex::ReadOptions browse;
    // keepHeader is set on the options this loop uses to read every file in the sample folder.
    browse.keepHeader = true;
    int curves = 0, newerCurves = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KALDEX_SAMPLES_DIR)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const kaldex::ReadResult r = kaldex::ReadForceFile(entry.path().string(), browse);
        // Only this file is expected to be refused as not a force curve. Every other file must
        // read.
        if (name == "image01.002") {
            EXPECT_EQ(r.status, kaldex::ReadStatus::NotForceCurve);
            continue;
        }
        ASSERT_EQ(r.status, kaldex::ReadStatus::Read) << r.error.Describe();
        const int n = r.curve.pointCount;
        if (r.curve.layout == kaldex::FileLayout::Newer) {
            // Today's layout: long traces, the file's spring constant.
            ++newerCurves;
            EXPECT_GE(n, 948);
            EXPECT_GT(r.curve.calibration.springConstant.value, 0);
        } else {
            ++curves;
            EXPECT_TRUE(n == 128 || n == 256 || n == 512) << n;
            // Older files hold two 2-byte samples per point after the fixed header offset. For 512
            // points that is kSampleOffset + 2048 bytes.
            EXPECT_EQ(entry.file_size(), kSampleOffset + 4u * n);
        }
        // Row 1 is the top of the curve, and the retraction dips below its last point.
        const std::vector<float>& ret = r.curve.retract;
        // The maximum sits at index 0, so the contact end comes first in both layouts.
        EXPECT_EQ(std::max_element(ret.begin(), ret.end()) - ret.begin(), 0);
        EXPECT_LT(*std::min_element(ret.begin(), ret.end()), ret.back());
        EXPECT_GT(r.curve.travel, 0);
    }
    EXPECT_EQ(curves, 12);
    EXPECT_EQ(newerCurves, 3);
}

}  // namespace

namespace {

// Builds the value from byte offset+3 down to offset, which reads it as little-endian. For
// example, -70000 is stored as 0x90 0xEE 0xFE 0xFF.
std::int32_t Sample32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int b = 3; b >= 0; --b) u = u << 8 | static_cast<std::uint8_t>(bytes[offset + b]);
    return static_cast<std::int32_t>(u);
}

// The newer layout: the header padded to its length, then per channel the extension slots and
// the retraction slots, little-endian at the channel's width.
TEST(ForceFileWriter, NewerLayoutBlocksAndSynthetics) {
    kaldex::NewerForceFileLayout l;
    l.slotCount = 3;
    l.validCount = 2;
    l.bytesPerPixel = 4;
    kaldex::NewerChannel z, d;
    z.name = "Z sensor";
    z.extend = {1, 2, 3};
    z.retract = {4, 5, 6};
    d.extend = {-70000, 7, -1};
    d.retract = {100000, 8, 9};
    l.channels = {z, d};
    const std::string bytes = kaldex::NewerForceFileBytes(l);
    // The 40960-byte header is followed by 2 channels of 3 extension and 3 retraction slots at 4
    // bytes each, which is 24 bytes per channel.
    ASSERT_EQ(bytes.size(), 40960u + 2 * 24);
    const std::size_t end = bytes.find("\\*File list end\r\n") + 17;
    EXPECT_EQ(bytes.find_first_not_of(' ', end), 40960u) << "blanks pad the header";
    // The second channel's data starts at 40960 + 24 = 40984.
    EXPECT_NE(bytes.find("\\Data offset: 40984\r\n"), std::string::npos);
    // The point-count line carries the slot count and then the valid count.
    EXPECT_NE(bytes.find("\\Samps/line: 3 2\r\n"), std::string::npos);
    EXPECT_EQ(Sample32At(bytes, 40960), 1);
    // The retraction slots begin after the 3 extension slots, which take 12 bytes.
    EXPECT_EQ(Sample32At(bytes, 40960 + 12), 4);
    EXPECT_EQ(Sample32At(bytes, 40984), -70000);
    EXPECT_EQ(Sample32At(bytes, 40984 + 12), 100000);

    // The synthetic file: filler in the extension's slots past the valid ones, both widths
    // reading the same.
    kaldex::SyntheticCurve c;
    c.points = 6;
    const auto two = kaldex::SyntheticNewerLayout(c, 8, 2, true);
    ASSERT_EQ(two.channels.size(), 2u);
    EXPECT_EQ(two.channels[1].name, "Deflection");
    // With 6 points in 8 slots, extension slots 6 and 7 are filler. The last slot holds -1.
    EXPECT_EQ(two.channels[1].extend[7], -1);
    EXPECT_EQ(two.version, "0x06130001");
    const auto four = kaldex::SyntheticNewerLayout(c, 6, 4, false);
    // The 4-byte samples are the 2-byte ones multiplied by 65536, so after scaling both widths
    // give the same reading.
    EXPECT_EQ(four.channels[0].retract[2], two.channels[1].retract[2] * 65536);
}

}  // namespace
