// Force volumes through the tools: kaldex-mkcurve writes them, kaldex-fit gives a row per curve
// and kaldex-convert a column set per curve, each named FILE[row,column].
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomicfile.h"

namespace fs = std::filesystem;

namespace {

class MapToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kaldex-map-tool-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int Run(const std::string& tool, const std::string& args) {
        const int status = std::system((tool + " " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    std::string Text(const std::string& name) const {
        std::string text;
        EXPECT_TRUE(kaldex::ReadWholeFile(P(name), text));
        return text;
    }

    // Lines of delimited text, fields split at the delimiter outside double quotes.
    static std::vector<std::vector<std::string>> Fields(const std::string& text, char d = ',') {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> fields(1);
            bool quoted = false;
            for (const char c : line) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == d && !quoted)
                    fields.emplace_back();
                else
                    fields.back() += c;
            }
            rows.push_back(fields);
        }
        return rows;
    }
    static std::size_t Column(const std::vector<std::string>& header, const std::string& name) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }

    fs::path dir_;
};

}  // namespace

// Rows in grid order, each with its row, column and pixel centre at the END of the row, and
// the modulus the curve was written with (it rises by 4000 Pa a curve); a single curve given
// beside the map keeps those columns empty.
TEST_F(MapToolTest, FitGivesOneRowPerCurveInGridOrder) {
    for (const char* bytes : {"2", "4"}) {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(Run(KALDEX_MKCURVE_BIN,
                      std::string("--model paraboloid --radius 3000 --spring 0.08 --modulus 8000 "
                                  "--modulus-step 4000 --map 3x4 --scan-size 1200 --noise-nm 0.3 "
                                  "--bytes ") +
                          bytes + " " + P("m.spm")),
                  0);
        ASSERT_EQ(Run(KALDEX_MKCURVE_BIN,
                      "--model paraboloid --radius 3000 --spring 0.08 --newer " + P("one.000")),
                  0);
        ASSERT_EQ(Run(KALDEX_FIT_BIN, "--model paraboloid --radius 3000 -o " + P("out.csv") + " " +
                                          P("one.000") + " " + P("m.spm")),
                  0);
        const auto rows = Fields(Text("out.csv"));
        ASSERT_EQ(rows.size(), 1u + 1 + 12);
        const auto& h = rows[0];
        ASSERT_GE(h.size(), 4u);
        const std::vector<std::string> last(h.end() - 4, h.end());
        EXPECT_EQ(last, (std::vector<std::string>{"map_row", "map_column", "x_nm", "y_nm"}));
        for (const char* c : {"map_row", "map_column", "x_nm", "y_nm"})
            EXPECT_EQ(rows[1][Column(h, c)], "") << c;
        for (int i = 0; i < 12; ++i) {
            const auto& r = rows[2 + i];
            const int row = i / 4 + 1, column = i % 4 + 1;
            EXPECT_EQ(r[0],
                      P("m.spm") + "[" + std::to_string(row) + "," + std::to_string(column) + "]");
            EXPECT_EQ(r[Column(h, "status")], "ok");
            EXPECT_EQ(r[Column(h, "map_row")], std::to_string(row));
            EXPECT_EQ(r[Column(h, "map_column")], std::to_string(column));
            // Pixels of 1200 / 4 = 300 nm across and 1200 / 3 = 400 nm down, at their centres.
            EXPECT_NEAR(std::stod(r[Column(h, "x_nm")]), 300 * (column - 0.5), 1e-3);
            EXPECT_NEAR(std::stod(r[Column(h, "y_nm")]), 400 * (row - 0.5), 1e-3);
            const double modulus = 8000 + 4000 * i;
            EXPECT_NEAR(std::stod(r[Column(h, "youngs_modulus_pa")]), modulus, 0.03 * modulus);
            EXPECT_EQ(r[Column(h, "spring_constant_n_per_m")], "0.08");
        }
    }
}

// The table names each curve's columns by the file and the curve's place.
TEST_F(MapToolTest, ConvertTableNamesEachCurve) {
    ASSERT_EQ(
        Run(KALDEX_MKCURVE_BIN, "--model cone --half-angle 30 --points 64 --map 2x2 " + P("v.spm")),
        0);
    ASSERT_EQ(Run(KALDEX_CONVERT_BIN, "--table --tab -o " + P("t.txt") + " " + P("v.spm")), 0);
    const auto rows = Fields(Text("t.txt"), '\t');
    ASSERT_EQ(rows.size(), 1u + 64);
    ASSERT_EQ(rows[0].size(), 16u);
    const char* places[] = {"[1,1]", "[1,2]", "[2,1]", "[2,2]"};
    for (int k = 0; k < 4; ++k) {
        const std::string name = std::string("v.spm") + places[k];
        EXPECT_EQ(rows[0][4 * k], name + " retract piezo (nm)");
        EXPECT_EQ(rows[0][4 * k + 3], name + " extend deflection (nm)");
    }
    // The map itself is no output: it is one of the inputs.
    EXPECT_EQ(Run(KALDEX_CONVERT_BIN, "-o " + P("v.spm") + " " + P("v.spm")), 2);
    EXPECT_EQ(Run(KALDEX_FIT_BIN, "-o " + P("v.spm") + " " + P("v.spm")), 2);
    EXPECT_FALSE(Fields(Text("v.spm")).empty());
    EXPECT_EQ(Text("v.spm").rfind("\\*Force file list", 0), 0u);
}
