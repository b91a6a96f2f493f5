// kaldex-fit on files written by kaldex-mkcurve's model options.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomicfile.h"

namespace fs = std::filesystem;

namespace {

class FitToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kaldex-fit-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& tool, const std::string& args, std::string* err = nullptr) {
        const std::string errFile = (dir_ / "stderr.txt").string();
        const std::string cmd = tool + " " + args + " 2>" + errFile;
        const int status = std::system(cmd.c_str());
        if (err) kaldex::ReadWholeFile(errFile, *err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Fit(const std::string& args, std::string* err = nullptr) {
        return Run(KALDEX_FIT_BIN, args, err);
    }
    void Make(const std::string& args) { ASSERT_EQ(Run(KALDEX_MKCURVE_BIN, args), 0) << args; }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }

    // Rows of a CSV text without quoted fields, split at commas.
    static std::vector<std::vector<std::string>> Rows(const std::string& text) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos;
                 from = comma + 1)
                fields.push_back(line.substr(from, comma - from));
            fields.push_back(line.substr(from));
            rows.push_back(fields);
        }
        return rows;
    }
    static std::size_t Column(const std::vector<std::string>& header, const std::string& name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return static_cast<std::size_t>(at - header.begin());
    }

    fs::path dir_;
};

}  // namespace

// Each model through both tools: the modulus the curve was written with comes back.
TEST_F(FitToolTest, FitsTheModuliKaldexMkcurveWrote) {
    struct Case {
        const char* name;
        const char* curve;  // kaldex-mkcurve's options
        const char* fit;    // kaldex-fit's options
        double modulus;
    };
    const Case cases[] = {
        {"p.001", "--model paraboloid --radius 5000 --modulus 5000 --travel 1500",
         "--model paraboloid --radius 5000 --spring-constant 0.05", 5000},
        {"s.000", "--model sphere --radius 100 --modulus 50000 --spring 0.01 --newer --bytes 4",
         "--model sphere --radius 100", 50000},
        {"c.001", "--model cone --half-angle 35 --travel 1500 --contact-point 700 --tilt 0.01",
         "--model cone --half-angle 35 --spring-constant 0.05", 20000},
        {"y.000", "--model pyramid --half-angle 35 --travel 1500 --newer --bytes 2",
         "--model pyramid --half-angle 35", 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string(c.curve) + " --noise-nm 0.5 --pull-off 3 --seed 9 " + P(c.name));
        ASSERT_EQ(Fit(std::string(c.fit) + " -o " + P("out.csv") + " " + P(c.name)), 0);
        std::string text;
        ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
        const auto rows = Rows(text);
        ASSERT_EQ(rows.size(), 2u);
        const auto& h = rows[0];
        EXPECT_EQ(rows[1][Column(h, "file")], P(c.name));
        EXPECT_EQ(rows[1][Column(h, "status")], "ok");
        const double e = std::stod(rows[1][Column(h, "youngs_modulus_pa")]);
        EXPECT_NEAR(e, c.modulus, 0.03 * c.modulus);
        EXPECT_GT(std::stod(rows[1][Column(h, "pull_off_force_nn")]), 2.5);
    }
}

// More files than the tool keeps in flight, given out of name order: one row each, in the
// order given, on every core; a file that is not a force curve has its row and exit status 1.
TEST_F(FitToolTest, RowsInInputOrder) {
    std::string names, args;
    for (int i = 0; i < 300; ++i) names += " " + P("m" + std::to_string(i) + ".001");
    Make("--model cone --half-angle 35 --spring 0.05 --noise-nm 0.5 --points 128" + names);
    Make("--image " + P("image.001"));
    std::vector<std::string> order;
    for (int i = 0; i < 300; ++i) order.push_back(P("m" + std::to_string((i * 7) % 300) + ".001"));
    order.insert(order.begin() + 150, P("image.001"));
    for (const auto& o : order) args += " " + o;

    std::string err;
    EXPECT_EQ(
        Fit("--model cone --half-angle 35 --spring-constant 0.05" + args + " > " + P("out.csv"),
            &err),
        1);
    EXPECT_EQ(err, "kaldex-fit: 1 of 301 files: not a force curve\n");
    std::string text;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), order.size() + 1);
    const auto& h = rows[0];
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(rows[i + 1].size(), h.size()) << i;
        EXPECT_EQ(rows[i + 1][0], order[i]) << i;
        const bool image = i == 150;
        EXPECT_EQ(rows[i + 1][Column(h, "status")], image ? "not a force curve" : "ok") << i;
        EXPECT_EQ(rows[i + 1][Column(h, "model")], image ? "" : "cone") << i;
    }
}

TEST_F(FitToolTest, OutputReplacedOnlyWhenComplete) {
    Make("--model cone --half-angle 35 " + P("a.001"));
    kaldex::WriteFileAtomically(P("out.csv"), "before\n");
    std::string err, text;
    // No spring constant: the old layout records none. The row says so, exit status 1.
    EXPECT_EQ(Fit("-o " + P("out.csv") + " " + P("a.001"), &err), 1);
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    EXPECT_NE(text.find(",no spring constant,"), std::string::npos);

    kaldex::WriteFileAtomically(P("out.csv"), "before\n");
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"--model ball " + P("a.001"), "bad value for --model: \"ball\""},
        {"--radius -3 " + P("a.001"), "--radius -3: lies outside 0.1 to 100000 nm"},
        {"--radius x " + P("a.001"), "bad value for --radius: \"x\" (not a number)"},
        {"--poisson 0.7 " + P("a.001"), "--poisson 0.7: lies outside 0 to 0.5"},
        {"--frobnicate " + P("a.001"), "unknown option --frobnicate"},
        {"", "no FILE given"},
        {"--sensitivity 50 --sensitivity-reference " + P("a.001") + " " + P("a.001"),
         "do not go together"},
        {P("out.csv") + " " + P("a.001"), "is one of the inputs"},
        {"--sensitivity-reference " + P("none.001") + " " + P("a.001"), "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Fit("-o " + P("out.csv") + " " + c.args, &err), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
        EXPECT_EQ(text, "before\n");
    }
    // A file that cannot be read: its row says so, the others are written, exit status 2.
    EXPECT_EQ(
        Fit("--spring-constant 0.05 -o " + P("out.csv") + " " + P("none.001") + " " + P("a.001"),
            &err),
        2);
    EXPECT_NE(err.find("none.001: the file cannot be read"), std::string::npos) << err;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][Column(rows[0], "status")], "read error");
    EXPECT_EQ(rows[2][Column(rows[0], "status")], "ok");
}

TEST_F(FitToolTest, SensitivityReference) {
    // A hard surface and a soft sample, both recorded at 50 nm/V on the same cantilever.
    Make("--model paraboloid --modulus 1e12 --newer --noise-nm 0.2 " + P("glass.000"));
    Make("--model cone --half-angle 35 --newer --noise-nm 0.5 " + P("cell.000"));
    ASSERT_EQ(Fit("--model cone --half-angle 35 --sensitivity-reference " + P("glass.000") +
                  " -o " + P("out.csv") + " " + P("cell.000")),
              0);
    std::string text;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 2u);
    const auto& h = rows[0];
    EXPECT_NEAR(std::stod(rows[1][Column(h, "sensitivity_nm_per_v")]), 50, 0.5);
    EXPECT_EQ(rows[1][Column(h, "sensitivity_source")], "given");
    EXPECT_NEAR(std::stod(rows[1][Column(h, "youngs_modulus_pa")]), 20000, 600);
}

// A spring constant for the files that record none: the old layout's take it, a newer file keeps
// its own; each row names where its constant came from. Rows that are not ok are counted in
// one line on standard error, with what to do about them.
TEST_F(FitToolTest, DefaultSpringConstantAndTheLineThatCountsFailures) {
    const std::string cone = "--model cone --half-angle 35 --travel 1500 --noise-nm 0.5 ";
    Make(cone + "--spring 0.05 " + P("old1.001") + " " + P("old2.001") + " " + P("old3.001"));
    Make(cone + "--spring 0.1 --newer " + P("own.000"));
    const std::string files =
        P("old1.001") + " " + P("old2.001") + " " + P("own.000") + " " + P("old3.001");
    std::string err, text;
    EXPECT_EQ(Fit("--model cone --half-angle 35 -o " + P("out.csv") + " " + files, &err), 1);
    EXPECT_EQ(err,
              "kaldex-fit: 3 of 4 files: no spring constant; give --default-spring-constant\n");

    EXPECT_EQ(Fit("--model cone --half-angle 35 --default-spring-constant 0.05 -o " + P("out.csv") +
                      " " + files,
                  &err),
              0);
    EXPECT_EQ(err, "");
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 5u);
    const auto& h = rows[0];
    const struct {
        const char* spring;
        const char* source;
    } expected[] = {{"0.05", "default"}, {"0.05", "default"}, {"0.1", "file"}, {"0.05", "default"}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i + 1][Column(h, "status")], "ok");
        EXPECT_EQ(rows[i + 1][Column(h, "spring_constant_n_per_m")], expected[i].spring);
        EXPECT_EQ(rows[i + 1][Column(h, "spring_constant_source")], expected[i].source);
        // Every curve was made at 20 kPa with the constant it records or was given.
        EXPECT_NEAR(std::stod(rows[i + 1][Column(h, "youngs_modulus_pa")]), 20000, 800);
    }
    // --spring-constant still means every file.
    EXPECT_EQ(Fit("--model cone --half-angle 35 --spring-constant 0.05 -o " + P("out.csv") + " " +
                      P("own.000"),
                  &err),
              0);
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    EXPECT_EQ(Rows(text)[1][Column(h, "spring_constant_source")], "given");
    EXPECT_NEAR(std::stod(Rows(text)[1][Column(h, "youngs_modulus_pa")]), 10000, 400);

    // A file that records a constant no cantilever has gets a row saying so.
    Make(cone + "--spring 5000 --newer " + P("stiff.000"));
    EXPECT_EQ(Fit("--model cone --half-angle 35 -o " + P("out.csv") + " " + P("own.000") + " " +
                      P("stiff.000"),
                  &err),
              1);
    EXPECT_EQ(err,
              "kaldex-fit: 1 of 2 files: spring constant out of range; give --spring-constant\n");
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    EXPECT_EQ(Rows(text)[2][Column(h, "status")], "spring constant out of range");
    EXPECT_EQ(Rows(text)[2][Column(h, "spring_constant_n_per_m")], "5000");
    EXPECT_EQ(Rows(text)[2][Column(h, "youngs_modulus_pa")], "");
}

// Values given that no cantilever or detector has, and an output name no file should get, are
// refused before anything is written; a header past the most bytes read is named as
// kaldex-convert names it.
TEST_F(FitToolTest, RefusedValuesNamesAndHeaders) {
    Make("--model cone --half-angle 35 " + P("a.001"));
    kaldex::WriteFileAtomically(P("out.csv"), "before\n");
    const struct {
        std::string args, message;
    } cases[] = {
        {"--spring-constant 1e308", "--spring-constant 1e308: lies outside 0.001 to 1000 N/m"},
        {"--spring-constant 0.0005", "lies outside 0.001 to 1000 N/m"},
        {"--default-spring-constant 2000", "lies outside 0.001 to 1000 N/m"},
        {"--sensitivity 1e-42", "--sensitivity 1e-42: lies outside 0.01 to 10000 nm/V"},
        {"--sensitivity 20000", "lies outside 0.01 to 10000 nm/V"},
        {"--spring-constant 0.05 --default-spring-constant 0.05", "do not go together"},
    };
    std::string err, text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Fit(c.args + " -o " + P("out.csv") + " " + P("a.001"), &err), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
        EXPECT_EQ(text, "before\n");
    }

    // A reference curve recorded at a sensitivity no detector has calibrates nothing, and a
    // file recorded so gets a row saying so.
    Make("--newer --deflsens 1e-44 " + P("tiny.000"));
    EXPECT_EQ(
        Fit("--sensitivity-reference " + P("tiny.000") + " -o " + P("out.csv") + " " + P("a.001"),
            &err),
        2);
    EXPECT_NE(err.find("tiny.000: its own deflection sensitivity, 1e-44 nm/V, lies outside 0.01 "
                       "to 10000 nm/V"),
              std::string::npos)
        << err;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    EXPECT_EQ(text, "before\n");
    EXPECT_EQ(Fit("-o " + P("tiny.csv") + " " + P("tiny.000"), &err), 1);
    ASSERT_TRUE(kaldex::ReadWholeFile(P("tiny.csv"), text));
    EXPECT_EQ(Rows(text)[1][Column(Rows(text)[0], "status")],
              "deflection sensitivity out of range");
    EXPECT_EQ(Rows(text)[1][Column(Rows(text)[0], "sensitivity_nm_per_v")], "1e-44");

    // A line break in the output's name: refused as kaldex-convert refuses it, nothing made.
    const std::string broken = "'" + P("out") + "\n.csv'";
    std::string convertErr;
    EXPECT_EQ(Fit("-o " + broken + " " + P("a.001"), &err), 2);
    EXPECT_EQ(Run(KALDEX_CONVERT_BIN, "-o " + broken + " " + P("a.001"), &convertErr), 2);
    EXPECT_EQ(
        err, "kaldex-fit: " + P("out") + "\\n.csv: cannot be written (a line break in the name)\n");
    EXPECT_EQ(err.substr(err.find(':')), convertErr.substr(convertErr.find(':')));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        files += entry.path().filename() != "stderr.txt";
    EXPECT_EQ(files, 4u);  // a.001, out.csv, tiny.000 and tiny.csv

    // A header that does not end within the bytes read of a file.
    {
        std::string header = "\\*Force file list\r\n";
        const std::string line = "\\Comment: " + std::string(100, 'x') + "\r\n";
        while (header.size() <= (std::size_t{16} << 20) + 1000) header += line;
        ASSERT_TRUE(kaldex::WriteFileAtomically(P("big.000"), header));
    }
    EXPECT_EQ(Fit("-o " + P("out.csv") + " " + P("big.000"), &err), 2);
    EXPECT_EQ(Run(KALDEX_CONVERT_BIN, "-o " + P("big.csv") + " " + P("big.000"), &convertErr), 2);
    const auto firstLine = [](const std::string& text) {
        const std::string line = text.substr(0, text.find('\n'));
        return line.substr(line.find(':'));
    };
    EXPECT_NE(err.find("16777216"), std::string::npos) << err;
    EXPECT_EQ(firstLine(err), firstLine(convertErr));
}

// --depth-profile: a second CSV of ten windows per fitted file, each near the modulus the curve
// was written with, the deepest at the row's deepest indentation; nothing for a file that is
// not a force curve; written only with the rows, never over an input or the rows' own file.
TEST_F(FitToolTest, DepthProfileWritesTenWindowsPerFile) {
    Make("--model paraboloid --radius 5000 --modulus 5000 --travel 1500 --noise-nm 0.2 --seed 3 " +
         P("gel.001"));
    Make("--image " + P("image.001"));
    const std::string fit = "--model paraboloid --radius 5000 --spring-constant 0.05 ";
    ASSERT_EQ(Fit(fit + "--depth-profile " + P("depth.csv") + " -o " + P("out.csv") + " " +
                  P("gel.001") + " " + P("image.001")),
              1);  // the image's row is not ok
    std::string text, profile;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("out.csv"), text));
    ASSERT_TRUE(kaldex::ReadWholeFile(P("depth.csv"), profile));
    const auto rows = Rows(text);
    ASSERT_EQ(rows.size(), 3u);
    const double deepest = std::stod(rows[1][Column(rows[0], "max_indentation_nm")]);
    const auto windows = Rows(profile);
    ASSERT_EQ(windows.size(), 11u) << profile;
    EXPECT_EQ(profile.substr(0, profile.find('\n')),
              "file,window,depth_nm,points,youngs_modulus_pa,youngs_modulus_se_pa");
    const auto& h = windows[0];
    for (std::size_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const auto& w = windows[i];
        ASSERT_EQ(w.size(), 6u);
        EXPECT_EQ(w[Column(h, "file")], P("gel.001"));
        EXPECT_EQ(w[Column(h, "window")], std::to_string(i));
        EXPECT_NEAR(std::stod(w[Column(h, "depth_nm")]), deepest * static_cast<double>(i) / 10,
                    1e-5 * deepest);
        EXPECT_GE(std::stoi(w[Column(h, "points")]), 8);
        EXPECT_NEAR(std::stod(w[Column(h, "youngs_modulus_pa")]), 5000, 250);
        EXPECT_GT(std::stod(w[Column(h, "youngs_modulus_se_pa")]), 0);
    }

    // Refused, the profile left as it was: the rows' own file, or an input.
    kaldex::WriteFileAtomically(P("depth.csv"), "before\n");
    std::string err;
    EXPECT_EQ(Fit(fit + "--depth-profile " + P("depth.csv") + " -o " + P("depth.csv") + " " +
                      P("gel.001"),
                  &err),
              2);
    EXPECT_NE(err.find("-o and --depth-profile name the same file"), std::string::npos) << err;
    EXPECT_EQ(Fit(fit + "--depth-profile " + P("gel.001") + " " + P("gel.001"), &err), 2);
    EXPECT_NE(err.find("is one of the inputs"), std::string::npos) << err;
    EXPECT_EQ(Fit(fit + "--depth-profile", &err), 2);
    EXPECT_NE(err.find("--depth-profile needs a value"), std::string::npos) << err;
    ASSERT_TRUE(kaldex::ReadWholeFile(P("depth.csv"), profile));
    EXPECT_EQ(profile, "before\n");
    // A folder that is not there: exit status 2, the rows still on standard output.
    EXPECT_EQ(Fit(fit + "--depth-profile " + P("no/depth.csv") + " " + P("gel.001") + " > " +
                      P("rows.csv"),
                  &err),
              2);
    EXPECT_NE(err.find("no/depth.csv: cannot be written"), std::string::npos) << err;
}
