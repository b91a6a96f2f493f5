// The fit settings' table against what users see of it: kaldex-fit's options and --help, the
// man page's option list and the CSV columns. The expected ranges, spellings and texts are
// spelled out here, not taken from the table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomicfile.h"
#include "core/contact_csv.h"
#include "core/fitsettings.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

// Each setting as a user meets it: its option, the range its messages name, a value in the
// range with the text its CSV column then shows, and the lowest and highest values taken.
struct Expected {
    FitSettingId id;
    const char* option;
    const char* column;  // empty: none
    const char* range;   // empty: not a number
    double low, high;
    const char* value;   // a value given (empty for a flag)
    const char* shown;   // the column's text for it
    const char* before;  // options that make the setting matter
};
const Expected kExpected[] = {
    {FitSettingId::Model, "--model", "model", "", 0, 0, "cone", "cone", ""},
    {FitSettingId::Radius, "--radius", "radius_nm", "0.1 to 100000 nm", 0.1, 100000, "150", "150",
     "--model sphere"},
    {FitSettingId::HalfAngle, "--half-angle", "half_angle_deg", "0.1 to 89.9 degrees", 0.1, 89.9,
     "35", "35", "--model pyramid"},
    {FitSettingId::Poisson, "--poisson", "poisson", "0 to 0.5", 0, 0.5, "0.3", "0.3", ""},
    {FitSettingId::DefaultSpringConstant, "--default-spring-constant", "spring_constant_n_per_m",
     "0.001 to 1000 N/m", 0.001, 1000, "0.07", "0.07", ""},
    {FitSettingId::SpringConstant, "--spring-constant", "spring_constant_n_per_m",
     "0.001 to 1000 N/m", 0.001, 1000, "0.08", "0.08", ""},
    {FitSettingId::Sensitivity, "--sensitivity", "sensitivity_nm_per_v", "0.01 to 10000 nm/V", 0.01,
     10000, "60", "60", ""},
    {FitSettingId::SensitivityReference, "--sensitivity-reference", "", "", 0, 0, "", "", ""},
    {FitSettingId::Trace, "--trace", "trace", "", 0, 0, "retraction", "retraction", ""},
    {FitSettingId::Contact, "--contact", "contact_method", "", 0, 0, "threshold", "threshold", ""},
    {FitSettingId::Threshold, "--threshold", "threshold_nm", "0.01 to 10000 nm", 0.01, 10000, "4",
     "4", "--contact threshold"},
    {FitSettingId::Tilt, "--no-tilt", "tilt", "", 0, 0, "", "false", ""},
    {FitSettingId::MaxIndentation, "--max-indentation", "max_indentation_limit_nm",
     "0.1 to 100000 nm", 0.1, 100000, "50", "50", ""},
    {FitSettingId::MaxForce, "--max-force", "max_force_limit_nn", "0.001 to 1000000 nN", 0.001,
     1000000, "2", "2", ""},
};

// The shortest text that reads back as v.
std::string Text(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    return fields;
}

TEST(FitSettingsTable, EverySettingOnceWithItsRangeAndDefault) {
    const auto defs = FitSettingDefs();
    ASSERT_EQ(defs.size(), std::size(kExpected));
    const FitSettings defaults;
    std::set<std::string_view> options, keys, controls;
    for (const Expected& e : kExpected) {
        const FitSettingDef& def = Setting(e.id);
        SCOPED_TRACE(e.option);
        EXPECT_EQ(def.option, e.option);
        EXPECT_EQ(SettingWithOption(e.option), &def);
        EXPECT_EQ(def.column, e.column);
        EXPECT_TRUE(options.insert(def.option).second);
        EXPECT_TRUE(def.key.empty() || keys.insert(def.key).second);
        EXPECT_TRUE(controls.insert(def.control).second);
        EXPECT_FALSE(def.help.empty());
        EXPECT_FALSE(def.caption.empty());
        if (def.kind == SettingKind::Number) {
            EXPECT_EQ(SettingRangeText(def), e.range);
            EXPECT_EQ(def.range.low, e.low);
            EXPECT_EQ(def.range.high, e.high);
        }
        // The table's default is what a fit gets when nothing is set.
        if (def.get) {
            EXPECT_EQ(def.get(defaults), def.defaultValue);
            EXPECT_TRUE(def.Takes(def.defaultValue));
        }
        // Every column is one the CSV writer writes.
        if (!def.column.empty()) {
            const std::string header =
                "," + FitCsvHeader().substr(0, FitCsvHeader().size() - 1) + ",";
            EXPECT_NE(header.find("," + std::string(def.column) + ","), std::string::npos);
        }
    }
    EXPECT_EQ(SettingWithOption("--frobnicate"), nullptr);
    EXPECT_EQ(SettingWithOption("-o"), nullptr);
}

// Values as an option or the saved settings spell them: the range's ends are taken, a value
// past either end is refused naming the range; 0 only where the setting can be off, and only
// when that is allowed (the saved settings and the dialog; an option is simply not given).
TEST(FitSettingsTable, ParsesTheRangeAndRefusesWhatLiesOutside) {
    for (const Expected& e : kExpected) {
        const FitSettingDef& def = Setting(e.id);
        SCOPED_TRACE(e.option);
        if (def.kind != SettingKind::Number) continue;
        for (const double v : {e.low, e.high, (e.low + e.high) / 3}) {
            const SettingValue got = ParseSetting(def, Text(v), false);
            ASSERT_TRUE(got.value) << v << " " << got.problem;
            EXPECT_EQ(*got.value, v);
        }
        const double below = e.low > 0 ? e.low / 2 : -0.01;
        for (const double v : {below, e.high * 1.01, -e.high, 1e308}) {
            const SettingValue got = ParseSetting(def, Text(v), true);
            EXPECT_FALSE(got.value) << v;
            EXPECT_TRUE(got.outOfRange) << v;
            EXPECT_EQ(got.problem, std::string("lies outside ") + e.range);
        }
        for (const char* junk : {"", "abc", "1,5", "0x10", "nan", "inf", "5 nm"}) {
            const SettingValue got = ParseSetting(def, junk, true);
            EXPECT_FALSE(got.value) << junk;
            EXPECT_FALSE(got.outOfRange) << junk;
            EXPECT_EQ(got.problem, "not a number");
        }
        const bool off = e.low > 0 && !def.offText.empty();
        EXPECT_EQ(ParseSetting(def, "0", true).value.has_value(), off || e.low == 0);
        EXPECT_EQ(ParseSetting(def, "0", false).value.has_value(), e.low == 0);
    }
    const FitSettingDef& model = Setting(FitSettingId::Model);
    const char* names[] = {"paraboloid", "sphere", "cone", "pyramid"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ParseSetting(model, names[i], false).value, i);
    EXPECT_EQ(ParseSetting(model, "ball", false).problem,
              "not paraboloid, sphere, cone or pyramid");
    EXPECT_EQ(ParseSetting(model, "Cone", false).value, std::nullopt);
    const FitSettingDef& tilt = Setting(FitSettingId::Tilt);
    EXPECT_EQ(ParseSetting(tilt, "false", true).value, 0);
    EXPECT_EQ(ParseSetting(tilt, "true", true).value, 1);
    EXPECT_EQ(ParseSetting(tilt, "yes", true).value, std::nullopt);
}

// What the saved settings keep reads back as the very value, and the models, traces and
// methods by the names the program has always saved.
TEST(FitSettingsTable, TextReadsBackExactly) {
    for (const FitSettingDef& def : FitSettingDefs()) {
        SCOPED_TRACE(def.option);
        if (!def.get) continue;
        const double last = def.kind == SettingKind::Number ? def.range.high
                            : def.kind == SettingKind::Flag ? 1
                                                            : double(def.choices.size() - 1);
        for (const double v : {def.range.low, last, (def.range.low + last) / 3.7}) {
            if (def.kind != SettingKind::Number && v != std::floor(v)) continue;
            FitSettings s;
            def.set(s, v);
            const std::string text = SettingText(def, s);
            const SettingValue back = ParseSetting(def, text, true);
            ASSERT_TRUE(back.value) << text;
            EXPECT_EQ(*back.value, v) << text;
        }
    }
    FitSettings s;
    s.geometry.model = ContactModel::Pyramid;
    s.trace = FitTrace::Retraction;
    s.contact = ContactPointMethod::Threshold;
    s.tilt = false;
    EXPECT_EQ(SettingText(Setting(FitSettingId::Model), s), "pyramid");
    EXPECT_EQ(SettingText(Setting(FitSettingId::Trace), s), "retraction");
    EXPECT_EQ(SettingText(Setting(FitSettingId::Contact), s), "threshold");
    EXPECT_EQ(SettingText(Setting(FitSettingId::Tilt), s), "false");
}

// A radius means nothing to a cone, nor a threshold to a fitted contact point: their columns
// stay empty; so do the limits left off.
TEST(FitSettingsTable, ColumnsOfSettingsThatDoNotApplyAreEmpty) {
    FileFit fit;
    fit.read = ReadStatus::Read;
    fit.fit.status = FitStatus::Ok;
    const auto row = [&](const FitSettings& s) {
        const std::vector<std::string> header = Split(
                                           FitCsvHeader().substr(0, FitCsvHeader().size() - 1)),
                                       fields = Split(FitCsvRow("f", s, fit));
        std::map<std::string, std::string> out;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            out[header[i]] = fields[i].substr(0, fields[i].find('\n'));
        return out;
    };
    FitSettings s;
    s.geometry.model = ContactModel::Cone;
    s.geometry.radiusNm = 77;
    s.geometry.halfAngleDeg = 35;
    s.thresholdNm = 3;
    auto got = row(s);
    EXPECT_EQ(got["radius_nm"], "");
    EXPECT_EQ(got["half_angle_deg"], "35");
    EXPECT_EQ(got["threshold_nm"], "");
    EXPECT_EQ(got["max_indentation_limit_nm"], "");
    EXPECT_EQ(got["tilt"], "true");
    s.geometry.model = ContactModel::Sphere;
    s.contact = ContactPointMethod::Threshold;
    s.maxIndentationNm = 1.0 / 3;
    got = row(s);
    EXPECT_EQ(got["radius_nm"], "77");
    EXPECT_EQ(got["half_angle_deg"], "");
    EXPECT_EQ(got["threshold_nm"], "3");
    EXPECT_EQ(got["contact_method"], "threshold");
    EXPECT_EQ(got["max_indentation_limit_nm"], "0.3333333");
}

class FitSettingsToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kaldex-fitsettings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int Run(const std::string& tool, const std::string& args, std::string* out = nullptr,
            std::string* err = nullptr) {
        const std::string outFile = P("stdout.txt"), errFile = P("stderr.txt");
        const int status =
            std::system((tool + " " + args + " >" + outFile + " 2>" + errFile).c_str());
        if (out) ReadWholeFile(outFile, *out);
        if (err) ReadWholeFile(errFile, *err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Every setting through kaldex-fit: its option is read and the value shows in its column; a
// value past either end of its range is refused with a message naming the range, and nothing
// is written.
TEST_F(FitSettingsToolTest, EveryOptionParsesRefusesAndShowsInItsColumn) {
    // A newer file records its spring constant (0.05 N/m) and sensitivity (50 nm/V); the old
    // layout's records no constant, so the default one shows there.
    ASSERT_EQ(Run(KALDEX_MKCURVE_BIN,
                  "--model cone --half-angle 35 --newer --noise-nm 0.3 " + P("newer.000")),
              0);
    ASSERT_EQ(
        Run(KALDEX_MKCURVE_BIN, "--model cone --half-angle 35 --noise-nm 0.3 " + P("old.001")), 0);
    ASSERT_EQ(Run(KALDEX_MKCURVE_BIN,
                  "--model paraboloid --modulus 1e12 --newer --noise-nm 0.2 " + P("glass.000")),
              0);
    ASSERT_TRUE(WriteFileAtomically(P("out.csv"), "before\n"));
    std::string out, err, text;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.option);
        const std::string file =
            P(e.id == FitSettingId::DefaultSpringConstant ? "old.001" : "newer.000");
        std::string value = e.value;
        if (e.id == FitSettingId::SensitivityReference) value = P("glass.000");
        const std::string given = std::string(e.before) + " " + e.option + " " + value;
        const int status =
            Run(KALDEX_FIT_BIN, given + " -o " + P("set.csv") + " " + file, &out, &err);
        EXPECT_TRUE(status == 0 || status == 1) << err;
        ASSERT_TRUE(ReadWholeFile(P("set.csv"), text));
        std::istringstream lines(text);
        std::string headerLine, rowLine;
        std::getline(lines, headerLine);
        std::getline(lines, rowLine);
        const auto header = Split(headerLine), row = Split(rowLine);
        ASSERT_EQ(header.size(), row.size());
        const auto column = [&](const std::string& name) {
            const auto at = std::find(header.begin(), header.end(), name);
            return at == header.end() ? std::string("(no column)") : row[at - header.begin()];
        };
        if (*e.column) {
            EXPECT_EQ(column(e.column), e.shown);
        } else {
            // The reference's sensitivity, the glass recorded at 50 nm/V, is given to the fit.
            EXPECT_EQ(column("sensitivity_source"), "given");
            EXPECT_NEAR(std::stod(column("sensitivity_nm_per_v")), 50, 1);
        }
        if (!*e.range) continue;
        const double below = e.low > 0 ? e.low / 2 : -0.01;
        for (const double v : {below, e.high * 2}) {
            const std::string bad = e.option + std::string(" ") + Text(v);
            EXPECT_EQ(Run(KALDEX_FIT_BIN,
                          std::string(e.before) + " " + bad + " -o " + P("out.csv") + " " + file,
                          &out, &err),
                      2);
            EXPECT_EQ(err.substr(0, err.find('\n')),
                      "kaldex-fit: " + bad + ": lies outside " + e.range);
            ASSERT_TRUE(ReadWholeFile(P("out.csv"), text));
            EXPECT_EQ(text, "before\n");
        }
    }
}

// --help lists every setting's option with its range; the man page's option list names each
// option with the same range.
TEST_F(FitSettingsToolTest, HelpAndManPageListEveryOptionWithItsRange) {
    std::string help, man;
    ASSERT_EQ(Run(KALDEX_FIT_BIN, "--help", &help), 0);
    ASSERT_TRUE(ReadWholeFile(
        (fs::path(KALDEX_SAMPLES_DIR) / ".." / "packaging" / "kaldex-fit.1").string(), man));
    const std::size_t options = man.find("\n.SH OPTIONS\n");
    ASSERT_NE(options, std::string::npos);
    const std::string list = man.substr(options, man.find("\n.SH ", options + 1) - options);
    const auto escaped = [](std::string_view text) {
        std::string out;
        for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    // Help lines wrap: compare with every run of blanks made one.
    const auto joined = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            if (!(std::isspace(static_cast<unsigned char>(c)) && !out.empty() && out.back() == ' '))
                out += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        return out;
    };
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.option);
        const FitSettingDef& def = Setting(e.id);
        const std::string head = "\n  " + std::string(e.option) +
                                 (def.valueName.empty() ? "" : " " + std::string(def.valueName));
        const std::size_t at = help.find(head);
        ASSERT_NE(at, std::string::npos) << help;
        const std::string entry = joined(help.substr(at, help.find("\n  -", at + 1) - at));
        if (*e.range) {
            EXPECT_NE(entry.find(e.range), std::string::npos) << entry;
        }

        const std::string manHead = def.valueName.empty() ? ".B " + escaped(e.option) + "\n"
                                                          : ".BI " + escaped(e.option) + " \" " +
                                                                std::string(def.valueName) + "\"\n";
        const std::size_t manAt = list.find(".TP\n" + manHead);
        ASSERT_NE(manAt, std::string::npos) << manHead;
        const std::string paragraph =
            joined(list.substr(manAt, list.find(".TP\n", manAt + 4) - manAt));
        if (*e.range) {
            EXPECT_NE(paragraph.find(e.range), std::string::npos) << paragraph;
        }
    }
}

}  // namespace
