// Force volumes: a grid of curves and a height image in one file, read a curve at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomicfile.h"
#include "core/contact.h"
#include "core/forcemap.h"
#include "core/forcemap_writer.h"
#include "newer_files.h"
#include "tests/core/peakmemory.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

class ForceMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kaldex-map-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const ForceMapLayout& l) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(WriteForceMap(path, l));
        return path;
    }
    fs::path dir_;
};

// A small map whose samples say where they are: curve i's extension slot k holds 100 i + k,
// its retraction slot k holds -(100 i + k); the height pixel i holds 7 i - 20.
ForceMapLayout Numbered(std::int64_t rows, std::int64_t columns, int width, int slots = 6) {
    ForceMapLayout l;
    l.rows = rows;
    l.columns = columns;
    l.bytesPerPixel = width;
    l.slotCount = l.validCount = slots;
    const std::int32_t fine = width == 4 ? 256 : 1;
    for (std::int64_t i = 0; i < rows * columns; ++i) {
        for (int k = 0; k < slots; ++k)
            l.samples.push_back(fine * static_cast<std::int32_t>(100 * i + k));
        for (int k = 0; k < slots; ++k)
            l.samples.push_back(-fine * static_cast<std::int32_t>(100 * i + k));
        l.height.push_back(fine * static_cast<std::int32_t>(7 * i - 20));
    }
    return l;
}

}  // namespace

// Grid order, pixel places, scales of both widths, and the height image in nm, against what the
// numbered samples must give by hand: 0.0003051758 V/LSB x 50 nm/V a count of deflection,
// 0.006713765 V/LSB x 100 nm/V a count of height, 10 V x 100 nm/V of ramp over 6 slots.
TEST_F(ForceMapTest, GridOrderPlacesAndHeightsOfBothWidths) {
    struct Case {
        std::int64_t rows, columns;
        int width;
        const char* scan;
        const char* aspect;
        double widthNm, heightNm;
    };
    const Case cases[] = {
        {3, 2, 2, "2000 nm", "1:1", 2000, 2000},
        {2, 5, 4, "3 ~m", "1:1", 3000, 3000},
        {1, 4, 4, "800 nm", "2:1", 800, 400},
    };
    const double perCount = 0.0003051758 * 50;
    const double heightPerCount = 0.006713765 * 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) + " width " +
                     std::to_string(c.width));
        ForceMapLayout l = Numbered(c.rows, c.columns, c.width);
        l.scanSize = c.scan;
        l.aspect = c.aspect;
        l.xOffset = "10 nm";
        l.yOffset = "-0.5 ~m";
        const std::string path = Write("m.spm", l);
        const MapOpenResult open = OpenForceMap(path);
        ASSERT_EQ(open.status, MapStatus::Map) << open.error.Describe();
        const ForceMap& m = open.map;
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.completeCurves, c.rows * c.columns);
        EXPECT_DOUBLE_EQ(m.shared.calibration.springConstant.value, 0.05);
        ASSERT_EQ(m.heightNm.size(), static_cast<std::size_t>(c.rows * c.columns));
        for (std::int64_t row = 1; row <= c.rows; ++row) {
            for (std::int64_t col = 1; col <= c.columns; ++col) {
                const std::int64_t i = (row - 1) * c.columns + (col - 1);
                const ReadResult r =
                    ReadMapCurvePath(MapCurveName(path, row, col), BrowseReadOptions())
                        .value_or(ReadResult{});
                ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
                EXPECT_EQ(r.curve.place.row, row);
                EXPECT_EQ(r.curve.place.column, col);
                EXPECT_NEAR(r.curve.place.xNm, 10 + (col - 0.5) * c.widthNm / c.columns, 1e-9);
                EXPECT_NEAR(r.curve.place.yNm, -500 + (row - 0.5) * c.heightNm / c.rows, 1e-9);
                ASSERT_EQ(r.curve.pointCount, 6);
                EXPECT_DOUBLE_EQ(r.curve.step, 1000.0 / 6);
                for (int k = 0; k < 6; ++k) {
                    EXPECT_NEAR(r.curve.extend[k], (100.0 * i + k) * perCount, 1e-4);
                    EXPECT_NEAR(r.curve.retract[k], -(100.0 * i + k) * perCount, 1e-4);
                }
                EXPECT_NEAR(m.heightNm[i], (7.0 * i - 20) * heightPerCount, 1e-3);
                EXPECT_NE(r.curve.header.find("\\force/line:"), std::string::npos);
            }
        }
        // The same curves by index, and the names listed for them in grid order.
        const std::vector<std::string> names = ExpandForceMaps({"a.000", path, "b.000"});
        ASSERT_EQ(names.size(), static_cast<std::size_t>(c.rows * c.columns + 2));
        EXPECT_EQ(names.front(), "a.000");
        EXPECT_EQ(names[1], path + "[1,1]");
        if (c.rows > 1) {
            EXPECT_EQ(names[static_cast<std::size_t>(c.columns) + 1], path + "[2,1]");
        }
        EXPECT_EQ(names[names.size() - 2], MapCurveName(path, c.rows, c.columns));
        const ReadResult last = ReadMapCurve(m, c.rows * c.columns - 1, FullCurveReadOptions());
        ASSERT_EQ(last.status, ReadStatus::Read);
        EXPECT_NEAR(last.curve.extend[5], (100.0 * (c.rows * c.columns - 1) + 5) * perCount, 1e-4);
    }
}

// A single curve, another file or a name that is no map's curve is left to the plain reader.
TEST_F(ForceMapTest, OnlyForceVolumesAreMaps) {
    NewerForceFileLayout single;
    single.slotCount = single.validCount = 8;
    NewerChannel c;
    c.extend.assign(8, 1);
    c.retract.assign(8, 2);
    single.channels = {c};
    const std::string one = (dir_ / "one.000").string();
    ASSERT_TRUE(WriteNewerForceFile(one, single));
    EXPECT_EQ(OpenForceMap(one).status, MapStatus::NotMap);
    EXPECT_FALSE(ReadMapCurvePath(one + "[1,1]", BrowseReadOptions()).has_value());
    const std::string path = Write("m.spm", Numbered(2, 2, 2));
    for (const char* bad : {"[0,1]", "[1]", "[1,x]", "[,1]", "[01,1]", "[1,1] "})
        EXPECT_FALSE(ReadMapCurvePath(path + bad, BrowseReadOptions()).has_value()) << bad;
    // The map file itself, read as one curve, says what it is.
    const ReadResult whole = ReadForceFile(path, BrowseReadOptions());
    ASSERT_EQ(whole.status, ReadStatus::Error);
    EXPECT_EQ(whole.error.code, ReadErrorCode::ForceVolume);
    EXPECT_NE(whole.error.Describe().find("a force volume of 2 x 2 curves"), std::string::npos);
    // Read through the plain reader, a map's curve is that curve.
    const ReadResult viaPlain = ReadForceFile(path + "[2,1]", FullCurveReadOptions());
    ASSERT_EQ(viaPlain.status, ReadStatus::Read) << viaPlain.error.Describe();
    EXPECT_EQ(viaPlain.curve.place.row, 2);
    EXPECT_NEAR(viaPlain.curve.extend[1], 201 * 0.0003051758 * 50, 1e-4);
}

// Bad input: each refused with its reason, without allocating what the header claims; a file
// cut short keeps its whole curves and names the first one lost.
TEST_F(ForceMapTest, BadInputRefusedWithItsReason) {
    struct Case {
        const char* what;
        void (*change)(ForceMapLayout&);
        const char* message;
    };
    const Case cases[] = {
        {"length that fits no grid", [](ForceMapLayout& l) { l.lengthText = "1000"; },
         "does not fit the data length"},
        {"more lines than the data", [](ForceMapLayout& l) { l.linesText = "7"; },
         "the grid of 7 x 3 curves"},
        {"a grid of 4e18 curves",
         [](ForceMapLayout& l) {
             l.linesText = "2000000000";
             l.forceLineText = "2000000000";
         },
         "they need more bytes than a file holds"},
        {"slots that no length holds",
         [](ForceMapLayout& l) { l.sampsText = "4000000000000000000 6"; },
         "do not fit the data length"},
        {"offset past the end", [](ForceMapLayout& l) { l.offsetText = "99999999"; },
         "the data size calculated from the header is 99999999 bytes"},
        {"lines not a number", [](ForceMapLayout& l) { l.linesText = "16x"; },
         "the value of \"\\Lines:\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceMapLayout l = Numbered(2, 3, 2);
        c.change(l);
        const std::string path = Write("bad.spm", l);
        const ReadResult plain = ReadForceFile(path, BrowseReadOptions());
        ASSERT_EQ(plain.status, ReadStatus::Error);
        EXPECT_NE(plain.error.Describe().find(c.message), std::string::npos)
            << plain.error.Describe();
        const MapOpenResult open = OpenForceMap(path);
        EXPECT_NE(open.status, MapStatus::Map);
        EXPECT_TRUE(ExpandForceMaps({path}) == std::vector<std::string>{path});
    }
}

TEST_F(ForceMapTest, TruncatedFileReadsItsWholeCurvesAndNamesTheRest) {
    // 2 x 3 curves of 2 x 6 two-byte samples: 24 bytes each; the height image goes, and half of
    // the fifth curve.
    ForceMapLayout l = Numbered(2, 3, 2);
    l.truncateBy = 12 + 24 + 12;
    const std::string path = Write("cut.spm", l);
    const MapOpenResult open = OpenForceMap(path);
    ASSERT_EQ(open.status, MapStatus::Map) << open.error.Describe();
    EXPECT_EQ(open.map.completeCurves, 4);
    EXPECT_TRUE(open.map.heightNm.empty());
    EXPECT_EQ(open.map.heightNote, "the height image lies past the end of the file");
    const std::vector<std::string> names = ExpandForceMaps({path});
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.back(), path + "[2,2]");
    for (int i = 0; i < 4; ++i) {
        const ReadResult r = ReadForceFile(names[i], FullCurveReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << names[i];
        EXPECT_NEAR(r.curve.extend[0], 100.0 * i * 0.0003051758 * 50, 1e-4);
    }
    const ReadResult lost = ReadForceFile(names[4], FullCurveReadOptions());
    ASSERT_EQ(lost.status, ReadStatus::Error);
    EXPECT_EQ(lost.error.Describe(),
              path +
                  "[2,2]: curve [2,2] lies past the end of the file, which holds the first 4 "
                  "of its 6 curves");
    const ReadResult outside = ReadForceFile(path + "[3,1]", FullCurveReadOptions());
    ASSERT_EQ(outside.status, ReadStatus::Error);
    EXPECT_NE(outside.error.Describe().find("[3,1] of a 2 x 3 grid"), std::string::npos);
}

// Each curve of a model map, its modulus rising along the grid, fits back to its own modulus:
// the curves come in grid order and are calibrated as single curves are.
TEST_F(ForceMapTest, ModelMapModuliRecoveredCurveByCurve) {
    ModelCurve base;
    base.geometry.model = ContactModel::Paraboloid;
    base.geometry.radiusNm = 2000;
    base.springConstant = 0.1;
    base.points = 512;
    for (const int width : {2, 4}) {
        SCOPED_TRACE(width);
        std::vector<double> moduli, heights;
        for (int i = 0; i < 6; ++i) {
            moduli.push_back(10e3 * (1 + i));
            heights.push_back(-50 + 12.5 * i);
        }
        const std::string path =
            Write("model.spm", ModelForceMapLayout(base, 3, 2, width, moduli, heights));
        const MapOpenResult open = OpenForceMap(path);
        ASSERT_EQ(open.status, MapStatus::Map) << open.error.Describe();
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(open.map.heightNm[i], heights[i], 0.6 / (width == 4 ? 256 : 1) + 1e-3);
        const std::vector<std::string> curves = ExpandForceMaps({path});
        ASSERT_EQ(curves.size(), 6u);
        FitSettings s;
        s.geometry = base.geometry;
        for (int i = 0; i < 6; ++i) {
            const FileFit f = FitForceFile(curves[i], s);
            ASSERT_EQ(f.read, ReadStatus::Read) << f.error.Describe();
            ASSERT_TRUE(f.fit.youngsModulusPa.has_value()) << curves[i];
            EXPECT_NEAR(*f.fit.youngsModulusPa, moduli[i], 0.03 * moduli[i]) << curves[i];
            EXPECT_EQ(f.place.row, i / 2 + 1);
            EXPECT_EQ(f.place.column, i % 2 + 1);
        }
    }
}

// The real force volume: 16 x 16 curves of 1024 + 1024 four-byte samples under
// "\Bytes/pixel: 2". Taken with a relative trigger of 1.2 V at 27.39 nm/V, every curve's
// approach reaches its deepest deflection about 32.9 nm above its free baseline.
TEST(ForceMapReal, EveryCurveReachesTheTriggerThreshold) {
    const fs::path dir = NewerFilesDir();
    const fs::path file = dir / "20200903_Egel2.0_00023.spm";
    if (dir.empty() || !fs::exists(file)) GTEST_SKIP() << "no force volume here";
    const MapOpenResult open = OpenForceMap(file.string());
    ASSERT_EQ(open.status, MapStatus::Map) << open.error.Describe();
    const ForceMap& m = open.map;
    ASSERT_EQ(m.rows, 16);
    ASSERT_EQ(m.columns, 16);
    EXPECT_EQ(m.completeCurves, 256);
    EXPECT_DOUBLE_EQ(m.scanWidthNm, 2000);
    EXPECT_DOUBLE_EQ(m.shared.calibration.springConstant.value, 0.1332);
    EXPECT_NEAR(m.shared.travel, 151.4807 * 13.203, 1e-6);
    const double threshold = 1.2 * 27.39;
    for (std::int64_t i = 0; i < m.Curves(); ++i) {
        const ReadResult r = ReadMapCurve(m, i, FullCurveReadOptions());
        ASSERT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
        ASSERT_EQ(r.curve.pointCount, 1024);
        std::vector<float> e = r.curve.extend;
        const float top = *std::max_element(e.begin(), e.end());
        std::vector<float> far(e.end() - 256, e.end());
        std::nth_element(far.begin(), far.begin() + 128, far.end());
        EXPECT_NEAR(top - far[128], threshold, 0.06 * threshold) << "curve " << i;
    }
    // The height image, from its own bytes: 4-byte counts of 1/256 of 0.006713765 V at
    // 13.203 nm/V, in the grid's order.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file.string(), bytes));
    ASSERT_EQ(m.heightNm.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        std::int32_t raw = 0;
        std::memcpy(&raw, bytes.data() + 2178112 + 4 * i, 4);
        EXPECT_NEAR(m.heightNm[i], raw / 256.0 * 0.006713765 * 13.203, 1e-3);
    }
    const auto [lo, hi] = std::minmax_element(m.heightNm.begin(), m.heightNm.end());
    EXPECT_GT(*hi - *lo, 50);
    EXPECT_LT(*hi - *lo, 500);
    EXPECT_EQ(m.Place(17).row, 2);
    EXPECT_DOUBLE_EQ(m.Place(17).xNm, 1.5 * 125);
}

// A 128 x 128 map, 16 MB of curves: read curve by curve, in no more memory than a few curves.
TEST_F(ForceMapTest, LargeMapReadCurveByCurveInLittleMemory) {
    ForceMapLayout l;
    l.rows = l.columns = 128;
    l.slotCount = l.validCount = 256;
    l.withHeight = false;
    // Curve i's samples: i mod 1000 in every extension slot, -k in the retraction's slot k.
    l.curveAt = [](std::int64_t i, std::vector<std::int32_t>& s) {
        for (std::size_t k = 0; k < 256; ++k) {
            s[k] = static_cast<std::int32_t>(i % 1000);
            s[256 + k] = -static_cast<std::int32_t>(k);
        }
    };
    const std::string path = Write("large.spm", l);
    ASSERT_GT(fs::file_size(path), std::uintmax_t{16} << 20);
    MapOpenResult open;
    std::int64_t read = 0, right = 0;
    const auto growth = kaldex::testing::PeakGrowth([&] {
        open = OpenForceMap(path);
        if (open.status != MapStatus::Map) return;
        for (std::int64_t i = 0; i < open.map.Curves(); ++i) {
            if (i % 256 == 0) kaldex::testing::ReleaseFreedMemory();
            const ReadResult r = ReadMapCurve(open.map, i, FullCurveReadOptions());
            if (r.status != ReadStatus::Read) continue;
            ++read;
            const double perCount = 0.0003051758 * 50;
            right += std::fabs(r.curve.extend[7] - (i % 1000) * perCount) < 1e-3 &&
                     std::fabs(r.curve.retract[255] + 255 * perCount) < 1e-3;
        }
    });
    ASSERT_EQ(open.status, MapStatus::Map) << open.error.Describe();
    EXPECT_EQ(open.map.heightNote, "the file has no height image");
    EXPECT_EQ(read, 128 * 128);
    EXPECT_EQ(right, 128 * 128);
    if (!growth) GTEST_SKIP() << "the peak resident size cannot be measured here";
    EXPECT_LT(*growth, 4 << 20) << *growth << " bytes";
}
