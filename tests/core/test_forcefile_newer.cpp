// The reader on files of the newer layout, written by the project's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/forcefile.h"
#include "core/forcefile_detail.h"
#include "core/forcefile_writer.h"
#include "newer_files.h"
#include "tests/core/peakmemory.h"

using namespace kaldex;

namespace {

// One deflection channel, 8 slots, all valid. Deflection: sample x 0.0003051758 V/LSB x 50 nm/V;
// ramp: 10 V x 100 nm/V = 1000 nm, so the step is 1000 / 8 = 125 nm.
NewerChannel Channel(std::string name, int slots, std::int32_t fill = 0) {
    NewerChannel c;
    c.name = std::move(name);
    c.extend.assign(slots, fill);
    c.retract.assign(slots, fill);
    return c;
}

NewerForceFileLayout Layout(int slots = 8, int valid = 8) {
    NewerForceFileLayout l;
    l.slotCount = slots;
    l.validCount = valid;
    l.channels = {Channel("Deflection", slots)};
    return l;
}

ReadResult Parse(const NewerForceFileLayout& l, const ReadOptions& o = BrowseReadOptions()) {
    return ParseForceFile(NewerForceFileBytes(l), "today.000", o);
}

constexpr double kNmPerCount = 0.0003051758 * 50.0;

}  // namespace

TEST(NewerLayout, NanometresThroughHardAndSoftScaleForBothByteWidths) {
    struct Case {
        int bytes;
        const char* zScale;
        std::int32_t sample;
        double nm;
    };
    const Case cases[] = {
        {2, "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V", 1000, 1000 * kNmPerCount},
        {2, "V [Sens. DeflSens] (0.0003051758 V/LSB) 2.500000 V", -32768, -32768 * kNmPerCount},
        {4, "V [Sens. DeflSens] (1e-05 V/LSB) 2.5 V", 100000, 100000 * 1e-05 * 50},
        {4, "V [Sens. DeflSens] (1e-05 V/LSB) 2.5 V", -3000000, -3000000 * 1e-05 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, sample " + std::to_string(c.sample));
        NewerForceFileLayout l = Layout();
        l.bytesPerPixel = c.bytes;
        l.channels[0].zScale = c.zScale;
        l.channels[0].extend[0] = c.sample;       // first block: extension
        l.channels[0].retract[1] = c.sample / 2;  // second block: retraction
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.layout, FileLayout::Newer);
        EXPECT_EQ(r.curve.pointCount, 8);
        EXPECT_FLOAT_EQ(r.curve.extend[0], static_cast<float>(c.nm));
        EXPECT_FLOAT_EQ(r.curve.retract[1], static_cast<float>(c.sample / 2 * (c.nm / c.sample)));
        EXPECT_FLOAT_EQ(r.curve.retract[0], 0.0f);
        EXPECT_DOUBLE_EQ(r.curve.travel, 1000.0);
        EXPECT_DOUBLE_EQ(r.curve.step, 125.0);
        EXPECT_FLOAT_EQ(r.curve.positions.front(), 125.0f);
        EXPECT_FLOAT_EQ(r.curve.positions.back(), 1000.0f);
        EXPECT_DOUBLE_EQ(r.curve.calibration.springConstant.value, 0.05);
        EXPECT_EQ(r.curve.dataOffset, 40960u);
        EXPECT_LE(r.curve.headerEnd, r.curve.dataOffset);
    }
}

TEST(NewerLayout, OnlyValidSamplesBecomePointsOnTheSlotStep) {
    // 8 slots, 5 valid: the extension's filler (alternating -1) and the retraction's tail are
    // no curve points; the step stays ramp / slots.
    NewerForceFileLayout l = Layout(8, 5);
    auto& c = l.channels[0];
    c.extend = {400, 300, 200, 100, 0, 900, -1, 900};
    c.retract = {410, 310, 210, 110, 10, 7, 7, 7};
    const ReadResult r = Parse(l);
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_EQ(r.curve.pointCount, 5);
    ASSERT_EQ(r.curve.extend.size(), 5u);
    ASSERT_EQ(r.curve.retract.size(), 5u);
    EXPECT_FLOAT_EQ(r.curve.extend[4], 0.0f);
    EXPECT_FLOAT_EQ(r.curve.retract[0], static_cast<float>(410 * kNmPerCount));
    EXPECT_FLOAT_EQ(r.curve.retract[4], static_cast<float>(10 * kNmPerCount));
    EXPECT_FLOAT_EQ(r.curve.positions.back(), 625.0f);
}

TEST(NewerLayout, TakesTheDeflectionChannelWhereverItIs) {
    struct Case {
        std::vector<std::string> names;
        std::size_t taken;  // index of the channel whose samples are read
    };
    const Case cases[] = {
        {{"Z sensor", "Height Sensor", "Deflection Error"}, 2},
        {{"Z sensor", "Deflection"}, 1},
        {{"Deflection Error", "Deflection"}, 1},  // plain deflection before its error signal
        {{"Deflection", "Z sensor", "Deflection"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.names.front() + " first, " + std::to_string(k.names.size()) + " channels");
        NewerForceFileLayout l = Layout();
        l.channels.clear();
        for (std::size_t i = 0; i < k.names.size(); ++i) {
            l.channels.push_back(Channel(k.names[i], 8, static_cast<std::int32_t>(100 * (i + 1))));
            l.channels.back().springConstant = std::to_string(i + 1);
        }
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_FLOAT_EQ(r.curve.retract[3], static_cast<float>(100 * (k.taken + 1) * kNmPerCount));
        EXPECT_DOUBLE_EQ(r.curve.calibration.springConstant.value,
                         static_cast<double>(k.taken + 1));
        EXPECT_EQ(r.curve.dataOffset, 40960u + 32u * k.taken);
    }
}

TEST(NewerLayout, RampSpringConstantAndHeaderVariants) {
    // The ramp may be written in each channel section ("\@4:Ramp size:") instead of the force
    // list; its soft scale is the tag it names.
    NewerForceFileLayout l = Layout();
    l.rampInChannels = true;
    l.ramp = "V [Sens. Zsens] (0.001675189 V/LSB) 5.000000 V";
    l.zSens = "54.65000 nm/V";             // no type letter
    l.channels[0].springConstant.clear();  // no spring constant: 0
    l.extraLines = {"\\Operator: J\xFCrgen, tip 5 \xB5m"};
    ReadResult r = Parse(l);
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_DOUBLE_EQ(r.curve.travel, 5.0 * 54.65);
    EXPECT_DOUBLE_EQ(r.curve.calibration.springConstant.value, 0.0);
    // The whole header after the first line, bytes as written (Latin-1), to its end line.
    const std::string& h = r.curve.header;
    EXPECT_EQ(h.rfind("\\Version: 0x09010300\r\n", 0), 0u);
    EXPECT_NE(h.find("\\Operator: J\xFCrgen, tip 5 \xB5m\r\n"), std::string::npos);
    EXPECT_NE(h.find("\\@4:Image Data: S [Deflection] \"Deflection\"\r\n"), std::string::npos);
    EXPECT_TRUE(h.ends_with("\\*File list end\r\n"));
    EXPECT_TRUE(Parse(l, ConversionReadOptions(false)).curve.header.empty());
}

TEST(NewerLayout, DataRightAfterTheHeaderReads) {
    NewerForceFileLayout l = Layout();
    l.headerLength = 0;  // compact: the first channel's data starts where the header ends
    l.channels[0].retract[0] = 2;
    const ReadResult r = Parse(l);
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_EQ(r.curve.headerEnd, r.curve.dataOffset);
    EXPECT_LT(r.curve.dataOffset, 1000u);
    EXPECT_FLOAT_EQ(r.curve.retract[0], static_cast<float>(2 * kNmPerCount));
}

TEST(NewerLayout, TraceChoiceAndMinimaRegistration) {
    NewerForceFileLayout l = Layout();
    l.channels[0].extend = {50, 40, 30, -20, 10, 10, 10, 10};
    l.channels[0].retract = {50, 40, -90, 0, 0, 0, 0, 0};
    const ReadResult ret = Parse(l, OverlayReadOptions(true, true));
    ASSERT_EQ(ret.status, ReadStatus::Read);
    EXPECT_TRUE(ret.curve.extend.empty());
    EXPECT_FLOAT_EQ(ret.curve.Loaded()[2], static_cast<float>(-90 * kNmPerCount));
    EXPECT_FLOAT_EQ(ret.curve.positions[2], 0.0f);
    const ReadResult ext = Parse(l, OverlayReadOptions(false, true));
    EXPECT_TRUE(ext.curve.retract.empty());
    EXPECT_FLOAT_EQ(ext.curve.positions[3], 0.0f);
    // The conversion searches the retraction.
    EXPECT_FLOAT_EQ(Parse(l, ConversionReadOptions(true)).curve.positions[2], 0.0f);
}

TEST(NewerLayout, LongTracesPassEveryCallersPreset) {
    // 4096 samples: beyond the 512 (or 1024) an old file may have, read at full resolution.
    NewerForceFileLayout l = Layout(4096, 4000);
    l.channels = {Channel("Deflection", 4096, 7)};
    const ReadOptions presets[] = {BrowseReadOptions(), FullCurveReadOptions(),
                                   OverlayReadOptions(true, false), ConversionReadOptions(true)};
    for (const ReadOptions& o : presets) {
        const ReadResult r = Parse(l, o);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.pointCount, 4000);
        EXPECT_TRUE(r.curve.CountedByRows());
    }
    ReadOptions small = BrowseReadOptions();
    small.maxLongSamples = 3999;
    const ReadResult r = Parse(l, small);
    ASSERT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.error.code, ReadErrorCode::TooManySamples);
}

TEST(NewerLayout, RecognisedBySectionOrVersionOnly) {
    // A newer file that lacks its force list is still told by its version.
    NewerForceFileLayout l = Layout();
    l.withForceList = false;
    l.rampInChannels = true;
    EXPECT_EQ(Parse(l).error.code, ReadErrorCode::MissingSection);
    // Version 4.x without the section: the old layout, whose keys it lacks.
    l.version = "0x04300000";
    EXPECT_EQ(Parse(l).error.code, ReadErrorCode::HeaderTruncated);
    // An old file that carries a version line is read as before.
    ForceFileLayout old;
    old.extraLines = {"\\Version: 0x03120000"};
    old.retract.assign(128, 16384);
    old.extend.assign(128, 0);
    const ReadResult r = ParseForceFile(ForceFileBytes(old), "old.001", BrowseReadOptions());
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_EQ(r.curve.layout, FileLayout::Old);
    EXPECT_FLOAT_EQ(r.curve.retract[0], 1.0f);
    // An image of the newer layout is no force curve.
    std::string image = NewerForceFileBytes(Layout());
    image.replace(0, 17, "\\*File list      ");
    EXPECT_EQ(ParseForceFile(image, "img.000", BrowseReadOptions()).status,
              ReadStatus::NotForceCurve);
}

TEST(NewerLayout, Errors) {
    struct Case {
        const char* what;
        void (*edit)(NewerForceFileLayout&);
        ReadErrorCode code;
        const char* inDetail;
    };
    const Case cases[] = {
        {"no force list", [](NewerForceFileLayout& l) { l.withForceList = false; },
         ReadErrorCode::MissingSection, "\\*Ciao force list"},
        {"no channel", [](NewerForceFileLayout& l) { l.channels.clear(); },
         ReadErrorCode::MissingSection, "\\*Ciao force image list"},
        {"no end line", [](NewerForceFileLayout& l) { l.withHeaderEnd = false; },
         ReadErrorCode::HeaderTruncated, "\\*File list end"},
        {"no data offset", [](NewerForceFileLayout& l) { l.channels[0].offsetText = "-"; },
         ReadErrorCode::MissingKey, "\\Data offset:"},
        {"offset not a number", [](NewerForceFileLayout& l) { l.channels[0].offsetText = "4k"; },
         ReadErrorCode::BadNumber, "4k"},
        {"no data length", [](NewerForceFileLayout& l) { l.channels[0].lengthText = "-"; },
         ReadErrorCode::MissingKey, "\\Data length:"},
        {"no bytes per pixel", [](NewerForceFileLayout& l) { l.channels[0].bytesText = "-"; },
         ReadErrorCode::MissingKey, "\\Bytes/pixel:"},
        {"offset beyond the file",
         [](NewerForceFileLayout& l) { l.channels[0].offsetText = "1000000"; },
         ReadErrorCode::FileTooShort, "1000032 bytes"},
        {"length beyond the file", [](NewerForceFileLayout& l) { l.truncateBy = 1; },
         ReadErrorCode::FileTooShort, "40991 bytes"},
        {"data inside the header", [](NewerForceFileLayout& l) { l.channels[0].offsetText = "64"; },
         ReadErrorCode::HeaderPastData, "data at byte 64"},
        {"three bytes per pixel", [](NewerForceFileLayout& l) { l.channels[0].bytesText = "3"; },
         ReadErrorCode::BadBytesPerPixel, "\"3\""},
        {"counts larger than the data",
         [](NewerForceFileLayout& l) { l.channels[0].sampsText = "16 16"; },
         ReadErrorCode::SampleCountMismatch, "need 64 bytes, the channel has 32"},
        {"counts smaller than the data",
         [](NewerForceFileLayout& l) { l.channels[0].sampsText = "4"; },
         ReadErrorCode::SampleCountMismatch, "need 16 bytes"},
        {"more valid than slots", [](NewerForceFileLayout& l) { l.channels[0].sampsText = "8 9"; },
         ReadErrorCode::SampleCountMismatch, "\"8 9\""},
        {"no valid sample", [](NewerForceFileLayout& l) { l.channels[0].sampsText = "8 0"; },
         ReadErrorCode::SampleCountMismatch, "\"8 0\""},
        {"counts not numbers", [](NewerForceFileLayout& l) { l.channels[0].sampsText = "many"; },
         ReadErrorCode::BadNumber, "many"},
        {"no deflection channel",
         [](NewerForceFileLayout& l) {
             l.channels[0].name = "Z sensor";
             l.channels.push_back(Channel("Height Sensor", 8));
         },
         ReadErrorCode::NoDeflectionChannel, "\"Z sensor\", \"Height Sensor\""},
        {"no deflection among many channels",
         [](NewerForceFileLayout& l) {
             l.channels[0].name = "C0";
             for (int k = 1; k < 25; ++k) l.channels.push_back(Channel("C" + std::to_string(k), 8));
         },
         ReadErrorCode::NoDeflectionChannel, "\"C18\", \"C19\" and 5 more"},
        {"no z scale", [](NewerForceFileLayout& l) { l.channels[0].zScale.clear(); },
         ReadErrorCode::MissingKey, "Z scale"},
        {"z scale without hard scale",
         [](NewerForceFileLayout& l) { l.channels[0].zScale = "V [Sens. DeflSens] 2.5 V"; },
         ReadErrorCode::BadParameter, "hard scale (V/LSB)"},
        {"no deflection sensitivity", [](NewerForceFileLayout& l) { l.deflSens.clear(); },
         ReadErrorCode::MissingKey, "\\@Sens. DeflSens"},
        {"sensitivity without a number", [](NewerForceFileLayout& l) { l.deflSens = "V unknown"; },
         ReadErrorCode::BadParameter, "Sens. DeflSens"},
        {"no ramp", [](NewerForceFileLayout& l) { l.ramp.clear(); }, ReadErrorCode::MissingKey,
         "Ramp size"},
        {"ramp without a value",
         [](NewerForceFileLayout& l) { l.ramp = "V [Sens. Zsens] (0.0004511699 V/LSB)"; },
         ReadErrorCode::BadParameter, "hard value"},
        {"no z sensitivity", [](NewerForceFileLayout& l) { l.zSens.clear(); },
         ReadErrorCode::MissingKey, "\\@Sens. Zsens"},
        // Numbers that are not decimal would read as the digits before the letter.
        {"sensitivity in hex", [](NewerForceFileLayout& l) { l.deflSens = "V 0x10 nm/V"; },
         ReadErrorCode::BadNumber, "\"\\@Sens. DeflSens\" is not a number: \"0x10\""},
        {"hard scale in hex",
         [](NewerForceFileLayout& l) {
             l.channels[0].zScale = "V [Sens. DeflSens] (0x10 V/LSB) 2.5 V";
         },
         ReadErrorCode::BadNumber, "\"\\@4:Z scale:\" is not a number: \"0x10\""},
        {"ramp in hex",
         [](NewerForceFileLayout& l) { l.ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) 0x10 V"; },
         ReadErrorCode::BadNumber, "\"\\@4:Ramp size Zsweep:\" is not a number: \"0x10\""},
        {"z sensitivity with two points", [](NewerForceFileLayout& l) { l.zSens = "V 1.5.2 nm/V"; },
         ReadErrorCode::BadNumber, "\"\\@Sens. Zsens\" is not a number: \"1.5.2\""},
        {"hard scale beyond single precision",
         [](NewerForceFileLayout& l) {
             l.channels[0].zScale = "V [Sens. DeflSens] (1e40 V/LSB) 1 V";
         },
         ReadErrorCode::OutOfRange, "Z scale"},
        {"sensitivity of 1e-300", [](NewerForceFileLayout& l) { l.deflSens = "V 1e-300 nm/V"; },
         ReadErrorCode::OutOfRange, "1e-300"},
        {"scale that overflows",
         [](NewerForceFileLayout& l) {
             l.channels[0].zScale = "V [Sens. DeflSens] (1e30 V/LSB) 1 V";
             l.deflSens = "V 1e30 nm/V";
         },
         ReadErrorCode::ScaleOutOfRange, "deflection scale"},
        {"ramp that overflows",
         [](NewerForceFileLayout& l) {
             l.ramp = "V [Sens. Zsens] (1 V/LSB) 1e30 V";
             l.zSens = "V 1e30 nm/V";
         },
         ReadErrorCode::ScaleOutOfRange, "piezo travel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewerForceFileLayout l = Layout();
        c.edit(l);
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Error);
        EXPECT_EQ(r.error.code, c.code) << r.error.Describe();
        const std::string d = r.error.Describe();
        EXPECT_NE(d.find("today.000"), std::string::npos) << d;
        EXPECT_NE(d.find(c.inDetail), std::string::npos) << d;
    }
}

// Versions 9.2 and later write 4-byte samples under "\Bytes/pixel: 2"; the data length and
// the slot counts tell the width when they agree on one.
TEST(NewerLayout, SampleWidthFromTheDataLengthWhenTheCountsAgree) {
    struct Case {
        const char* what;
        int written;  // bytes per sample in the data
        const char* stated;
        const char* channelCounts;  // "-": only the force list gives them
        int valid;
        std::int32_t top, dip;  // extension's first and retraction's second sample
    };
    const Case cases[] = {
        {"4 bytes, header says 2", 4, "2", "", 8, 100000, -3000000},
        {"4 bytes, header says 2, counts in the force list only", 4, "2", "-", 8, 70000, -40000},
        {"4 bytes, header says 2, 5 of 8 slots valid", 4, "2", "", 5, 123456, -654321},
        {"2 bytes, header says 4", 2, "4", "", 8, 1000, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewerForceFileLayout l = Layout(8, c.valid);
        l.bytesPerPixel = c.written;
        l.channels[0].zScale = "V [Sens. DeflSens] (1e-05 V/LSB) 2.5 V";
        l.channels[0].bytesText = c.stated;
        l.channels[0].sampsText = c.channelCounts;
        l.channels[0].extend[0] = c.top;
        l.channels[0].retract[1] = c.dip;
        l.channels[0].retract[2] = -1;  // all ones in every byte: -1 only at the right width
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.pointCount, c.valid);
        // sample x 1e-05 V/LSB x 50 nm/V
        EXPECT_FLOAT_EQ(r.curve.extend[0], static_cast<float>(c.top * 5e-4));
        EXPECT_FLOAT_EQ(r.curve.retract[1], static_cast<float>(c.dip * 5e-4));
        EXPECT_FLOAT_EQ(r.curve.retract[2], -5e-4f);
        for (int k = 1; k < c.valid; ++k) EXPECT_FLOAT_EQ(r.curve.extend[k], 0.0f) << k;
        EXPECT_FLOAT_EQ(r.curve.retract.back(), 0.0f);
        EXPECT_DOUBLE_EQ(r.curve.step, 125.0);
    }
}

// A width that the header's counts do not give alike, or no width of 2 or 4 bytes at all, is
// refused as the header states it.
TEST(NewerLayout, SampleWidthTheCountsContradictIsRefused) {
    struct Case {
        const char* what;
        int written, slots;
        const char *stated, *channelCounts, *length;
        ReadErrorCode code;
        const char* inDetail;
    };
    const Case cases[] = {
        // 64 bytes: 8 slots of 4 bytes by the channel, 16 of 2 by the force list.
        {"channel and force list disagree", 2, 16, "2", "8 8", "",
         ReadErrorCode::SampleCountMismatch,
         "\"8 8\" do not fit the data length: two traces need 32 bytes, the channel has 64"},
        {"3 bytes a sample", 2, 8, "2", "", "48", ReadErrorCode::SampleCountMismatch,
         "need 32 bytes, the channel has 48"},
        {"one byte more than 4 a sample", 4, 8, "2", "", "65", ReadErrorCode::SampleCountMismatch,
         "need 32 bytes, the channel has 65"},
        {"four curves of 2 bytes", 2, 8, "2", "", "128", ReadErrorCode::SampleCountMismatch,
         "need 32 bytes, the channel has 128"},
        {"header says 3", 4, 8, "3", "", "", ReadErrorCode::BadBytesPerPixel, "\"3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewerForceFileLayout l = Layout(c.slots, c.slots);
        l.bytesPerPixel = c.written;
        l.channels[0].bytesText = c.stated;
        l.channels[0].sampsText = c.channelCounts;
        l.channels[0].lengthText = c.length;
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Error);
        EXPECT_EQ(r.error.code, c.code) << r.error.Describe();
        EXPECT_NE(r.error.Describe().find(c.inDetail), std::string::npos) << r.error.Describe();
    }
}

// Versions 9.2 and later spell the ramp "Ramp Size", in the force list and in the channels.
TEST(NewerLayout, RampSizeWithACapitalS) {
    for (const bool inChannels : {false, true}) {
        SCOPED_TRACE(inChannels ? "in the channels" : "in the force list");
        NewerForceFileLayout l = Layout();
        l.rampName = "Ramp Size";
        l.rampInChannels = inChannels;
        l.ramp = "V [Sens. Zsens] (0.006713765 V/LSB) 227.2211 V";
        const ReadResult r = Parse(l);
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_DOUBLE_EQ(r.curve.travel, 227.2211 * 100.0);
    }
}

TEST(NewerLayout, ReadFromDiskLikeTheSynthetics) {
    const auto dir = std::filesystem::temp_directory_path() / "kaldex_newer_test";
    std::filesystem::create_directories(dir);
    SyntheticCurve curve;
    curve.points = 948;
    curve.slope = 30;
    for (int bytes : {2, 4}) {
        SCOPED_TRACE(bytes);
        const std::string path = (dir / ("synthetic" + std::to_string(bytes) + ".000")).string();
        ASSERT_TRUE(WriteNewerForceFile(path, SyntheticNewerLayout(curve, 1024, bytes, true)));
        const ReadResult r = ReadForceFile(path, BrowseReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.pointCount, 948);
        EXPECT_DOUBLE_EQ(r.curve.step, 1000.0 / 1024);
        // Row 1 is the contact end, the top of the curve, in both widths alike.
        EXPECT_FLOAT_EQ(r.curve.retract[0],
                        *std::max_element(r.curve.retract.begin(), r.curve.retract.end()));
        EXPECT_NEAR(r.curve.retract[0], 0.35 * 948 * 30 * kNmPerCount - 0.1 * 32768 * kNmPerCount,
                    10.0);
    }
    std::filesystem::remove_all(dir);
}

// Two files written by microscopes, when the folder that holds them is there.
TEST(NewerLayout, RealFilesReadWithSensibleValues) {
    const std::filesystem::path dir = NewerFilesDir();
    if (dir.empty()) GTEST_SKIP() << "no real files of the newer layout here";
    struct Case {
        const char* file;
        int points;
        double ramp, spring;
        double deflectionMin, deflectionMax;  // nm
    };
    const Case cases[] = {
        // 6.13: 54.89478 V x 54.65 nm/V; 1024 slots, 948 valid.
        {"kontrkulka00000.000", 948, 54.89478 * 54.65, 0.0337988, -215, -180},
        // 9.1: 9.661836 V x 103.5 nm/V; deflection error channel, 4096 samples.
        {"cr00028.000", 4096, 9.661836 * 103.5, 0.37583, -35, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult r = ReadForceFile((dir / c.file).string(), BrowseReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        EXPECT_EQ(r.curve.pointCount, c.points);
        EXPECT_NEAR(r.curve.travel, c.ramp, 1e-6);
        EXPECT_DOUBLE_EQ(r.curve.calibration.springConstant.value, c.spring);
        for (const auto* trace : {&r.curve.retract, &r.curve.extend}) {
            const auto [lo, hi] = std::minmax_element(trace->begin(), trace->end());
            EXPECT_GT(*lo, c.deflectionMin);
            EXPECT_LT(*hi, c.deflectionMax);
            // Both traces start in contact: the first sample is near the top of the trace.
            EXPECT_GT(trace->front(), *hi - 0.2 * (*hi - *lo));
        }
        EXPECT_NE(r.curve.header.find("\\*File list end"), std::string::npos);
    }
}

// The single curve of version 9.20: 4-byte samples under "\Bytes/pixel: 2". It was taken with
// a relative trigger of 1.2 V at 27.39 nm/V, so the approach's deepest deflection lies about
// 32.9 nm above its free baseline (its far quarter; the baseline drifts a little).
TEST(NewerLayout, RealVersion920CurveReachesItsTriggerThreshold) {
    const std::filesystem::path dir = NewerFilesDir();
    const std::filesystem::path file = dir / "20200904_Egel4-Z1.0_00025.spm";
    if (dir.empty() || !std::filesystem::exists(file)) GTEST_SKIP() << "no version 9.20 file here";
    const ReadResult r = ReadForceFile(file.string(), BrowseReadOptions());
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    ASSERT_EQ(r.curve.pointCount, 1024);
    EXPECT_NEAR(r.curve.travel, 227.2211 * 13.203, 1e-6);
    EXPECT_DOUBLE_EQ(r.curve.calibration.springConstant.value, 0.1332);

    std::vector<float> e = r.curve.extend;
    const float top = *std::max_element(e.begin(), e.end());
    EXPECT_EQ(e.front(), top) << "the approach starts at the surface";
    std::vector<float> far(e.end() - 256, e.end());
    std::nth_element(far.begin(), far.begin() + 128, far.end());
    const double baseline = far[128];
    EXPECT_NEAR(top - baseline, 1.2 * 27.39, 0.05 * 1.2 * 27.39);
}

// The force volume of version 9.20 holds a grid of curves in one block: not one curve, but a
// map whose curves are read one by one.
TEST(NewerLayout, RealVersion920ForceVolumeIsRefused) {
    const std::filesystem::path dir = NewerFilesDir();
    const std::filesystem::path file = dir / "20200903_Egel2.0_00023.spm";
    if (dir.empty() || !std::filesystem::exists(file)) GTEST_SKIP() << "no version 9.20 file here";
    const ReadResult r = ReadForceFile(file.string(), BrowseReadOptions());
    ASSERT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.error.code, ReadErrorCode::ForceVolume) << r.error.Describe();
    EXPECT_NE(r.error.Describe().find("a force volume of 16 x 16 curves"), std::string::npos);
}

// A soft scale is found by its name among many others; the first line of a name counts.
TEST(NewerLayout, SoftScalesFoundByNameAmongManyDistinctOnes) {
    NewerForceFileLayout l = Layout();
    l.headerLength = 0;
    for (int k = 0; k < 20000; ++k)
        l.extraLines.push_back("\\@Sens. S" + std::to_string(k) + ": V " + std::to_string(k + 1) +
                               " nm/V");
    l.extraLines.push_back("\\@Sens. S19998: V 1 nm/V");
    // Before the writer's own "\@Sens. Zsens" line, so this one counts.
    l.extraLines.push_back("\\@Sens. Zsens: V 7 nm/V");
    l.channels[0].zScale = "V [Sens. S19998] (0.5 V/LSB) 2.5 V";
    l.channels[0].extend.assign(8, 4);
    const ReadResult r = Parse(l, FullCurveReadOptions());
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_FLOAT_EQ(r.curve.extend[0], static_cast<float>(4 * 0.5 * 19999));
    EXPECT_DOUBLE_EQ(r.curve.travel, 10.0 * 7);

    // A tag naming none of them is missing, and said so by its name.
    l.channels[0].zScale = "V [Sens. S20000] (0.5 V/LSB) 2.5 V";
    const ReadResult missing = Parse(l, FullCurveReadOptions());
    ASSERT_EQ(missing.status, ReadStatus::Error);
    EXPECT_EQ(missing.error.code, ReadErrorCode::MissingKey);
    EXPECT_NE(missing.error.Describe().find("\\@Sens. S20000"), std::string::npos);
}

// Empty channel sections cost the reading no memory of their own.
TEST(NewerLayout, ManyEmptyChannelSectionsReadInLittleMemory) {
    NewerForceFileLayout l = Layout();
    l.headerLength = 0;
    l.extraLines.assign(200000, "\\*Ciao force image list");
    l.channels[0].extend.assign(8, 2);
    std::string bytes = NewerForceFileBytes(l);
    l.extraLines = {};
    ReadResult r;
    const auto growth = kaldex::testing::PeakGrowth(
        [&] { r = ParseForceFile(bytes, "sections.000", FullCurveReadOptions()); });
    ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    EXPECT_FLOAT_EQ(r.curve.extend[0], static_cast<float>(2 * kNmPerCount));
    if (!growth) GTEST_SKIP() << "the peak resident size cannot be measured here";
    // 200,000 sections in 5 MB of header; the reading itself needs a few kilobytes.
    EXPECT_LT(*growth, 4 << 20) << *growth << " bytes";
}

// Data past the bytes a read takes: the message gives the file's size and the limit, not the
// limit as the size.
TEST(NewerLayout, DataPastTheReadLimitIsReportedWithBothSizes) {
    const auto dir = std::filesystem::temp_directory_path() / "kaldex_newer_limit_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "long.000").string();
    NewerForceFileLayout l = Layout(4096, 4096);
    l.headerLength = 0;
    const std::string bytes = NewerForceFileBytes(l);
    ASSERT_TRUE(WriteNewerForceFile(path, l));
    const std::string size = std::to_string(bytes.size());

    const ReadResult r = detail::ReadForceFileChunked(path, BrowseReadOptions(), 1024, 8192);
    ASSERT_EQ(r.status, ReadStatus::Error);
    EXPECT_EQ(r.error.code, ReadErrorCode::FileTooShort);
    EXPECT_EQ(r.error.Describe(), path + ": the file has " + size +
                                      " bytes, more than the 8192 bytes read of a file, and its "
                                      "data ends at byte " +
                                      size);
    // A file too short for its data says so with its own size, however much was read.
    l.truncateBy = 1;
    ASSERT_TRUE(WriteNewerForceFile(path, l));
    const ReadResult cut = detail::ReadForceFileChunked(path, BrowseReadOptions(), 1024, 8192);
    ASSERT_EQ(cut.status, ReadStatus::Error);
    EXPECT_EQ(cut.error.Describe(), path + ": the data size calculated from the header is " + size +
                                        " bytes, but the file has " +
                                        std::to_string(bytes.size() - 1) + " bytes");
    // Within the limit, the whole file reads.
    l.truncateBy = 0;
    ASSERT_TRUE(WriteNewerForceFile(path, l));
    EXPECT_EQ(detail::ReadForceFileChunked(path, BrowseReadOptions(), 1024, 1 << 20).status,
              ReadStatus::Read);
    std::filesystem::remove_all(dir);
}
