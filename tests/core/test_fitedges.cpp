// The fit at its edges, as a user meets them: a sample too stiff to indent, a file stored far
// end first, a baseline fitted without tilt. Curves are built here from the cone's formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/contact_csv.h"

using namespace kaldex;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ConeCurve {
    double modulus = 20e3;                                             // Pa
    double k = 0.05;                                                   // N/m
    double halfAngle = 35;                                             // degrees
    double travel = 1500, contact = 700, baseline = -20, noise = 0.5;  // nm
    int points = 512;
};

// Row 1 at the surface end, as both layouts store a trace. Under a cone k d = c delta^2 with
// delta = u - d: delta is the positive root of c x^2 + k x - k u.
ForceCurve Build(const ConeCurve& t, unsigned seed = 7) {
    const double c = 2 / kPi * t.modulus / 0.75 * 1e-9 * std::tan(t.halfAngle * kPi / 180);
    ForceCurve curve;
    curve.pointCount = t.points;
    curve.travel = t.travel;
    curve.step = t.travel / t.points;
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, t.noise);
    for (int i = 0; i < t.points; ++i) {
        const double position = curve.step * (i + 1), u = t.contact - position;
        const double delta = u > 0 ? (-t.k + std::sqrt(t.k * t.k + 4 * c * t.k * u)) / (2 * c) : 0;
        const double d = u > 0 ? u - delta : 0;
        curve.positions.push_back(static_cast<float>(position));
        curve.extend.push_back(static_cast<float>(t.baseline + d + noise(rng)));
        curve.retract.push_back(static_cast<float>(t.baseline + d + noise(rng)));
    }
    return curve;
}

FitSettings ConeSettings(const ConeCurve& t) {
    FitSettings s;
    s.geometry.model = ContactModel::Cone;
    s.geometry.halfAngleDeg = t.halfAngle;
    s.springConstant = t.k;
    return s;
}

// A CSV row's cell under a column of the header.
std::string Cell(const std::string& row, const std::string& column) {
    const auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream in(line.substr(0, line.find('\n')));
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        if (!line.empty() && line[line.find('\n') - 1] == ',') cells.emplace_back();
        return cells;
    };
    const std::vector<std::string> names = split(FitCsvHeader()), cells = split(row);
    const auto at =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), column) - names.begin());
    return at < cells.size() ? cells[at] : "(no such column)";
}

}  // namespace

// On glass (1e12 Pa) the tip indents a quarter of a nanometre: under 0.3 nm of noise the
// modulus that comes out is no measurement, so the row is flagged low-signal; soft samples are
// not, nor is the glass where the noise is small enough to measure it.
TEST(FitEdges, ASampleTooStiffToIndentIsLowSignal) {
    struct Case {
        const char* name;
        double modulus, noise;
        bool lowSignal;
    };
    const Case cases[] = {
        {"soft gel", 20e3, 0.5, false},
        {"polymer", 5e6, 0.3, false},
        {"glass", 1e12, 0.3, true},
        {"glass, noisier", 1e12, 1, true},
        {"glass, quiet enough to measure", 1e12, 0.05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConeCurve t;
        t.modulus = c.modulus;
        t.noise = c.noise;
        const FitResult f = FitCurve(Build(t), ConeSettings(t));
        ASSERT_EQ(f.status, FitStatus::Ok);
        EXPECT_EQ(f.Has(FitFlag::LowSignal), c.lowSignal) << FlagsText(f.flags);
        if (!c.lowSignal) {
            ASSERT_TRUE(f.youngsModulusSePa.has_value());
            EXPECT_NEAR(*f.youngsModulusPa, c.modulus, 3 * *f.youngsModulusSePa);
            EXPECT_LT(*f.youngsModulusSePa, 0.2 * c.modulus);
        }
    }
}

// A file stored far end first is fitted turned round; the fitted curve drawn at the plotted
// positions lies on the plotted data, as it does for the same curve stored the usual way.
TEST(FitEdges, FittedCurveOverlaysTheDataOfAReversedFile) {
    ConeCurve t;
    t.noise = 0.2;
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as stored");
        ForceCurve curve = Build(t);
        if (reversed) {
            std::reverse(curve.extend.begin(), curve.extend.end());
            std::reverse(curve.retract.begin(), curve.retract.end());
        }
        const FitSettings s = ConeSettings(t);
        const FitResult f = FitCurve(curve, s);
        ASSERT_EQ(f.status, FitStatus::Ok);
        ASSERT_EQ(f.Has(FitFlag::Reversed), reversed);
        double worst = 0;
        for (int i = 0; i < curve.pointCount; ++i) {
            const auto y = FittedDeflectionNm(f, s.geometry, curve.positions[i]);
            ASSERT_TRUE(y.has_value());
            worst = std::max(worst, std::fabs(*y - curve.extend[i]));
        }
        EXPECT_LT(worst, 6 * t.noise);
    }
}

// Fitted without tilt, the baseline's tilt is a plain 0 in the CSV; with tilt it is the tilt.
TEST(FitEdges, ALevelBaselineWritesItsTiltAsZero) {
    ConeCurve t;
    FitSettings s = ConeSettings(t);
    s.tilt = false;
    FileFit fit;
    fit.read = ReadStatus::Read;
    fit.fit = FitCurve(Build(t), s);
    ASSERT_EQ(fit.fit.status, FitStatus::Ok);
    EXPECT_EQ(Cell(FitCsvRow("a.000", s, fit), "baseline_tilt"), "0");
    EXPECT_EQ(Cell(FitCsvRow("a.000", s, fit), "tilt"), "false");

    // A tilted curve's tilt keeps its sign: deflection rising 0.01 nm per nm of position.
    ForceCurve tilted = Build(t);
    for (int i = 0; i < tilted.pointCount; ++i)
        tilted.extend[i] += static_cast<float>(0.01 * tilted.positions[i]);
    s.tilt = true;
    fit.fit = FitCurve(tilted, s);
    ASSERT_EQ(fit.fit.status, FitStatus::Ok);
    EXPECT_NEAR(std::stod(Cell(FitCsvRow("a.000", s, fit), "baseline_tilt")), 0.01, 5e-4);
}
