// What the windows show of fits: capture lines, residuals, histograms and metric readouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/contact_csv.h"
#include "core/fitreport.h"

using namespace kaldex;

namespace {

// A result of known values, as a fit would give it.
FitResult KnownFit() {
    FitResult r;
    r.status = FitStatus::Ok;
    r.youngsModulusPa = 20000;
    r.contactPointNm = 350;
    r.springConstant = 0.05;
    r.baseline = Baseline{-20, 0};
    r.fitEndNm = 100;
    return r;
}

}  // namespace

TEST(FitCaptureLine, NamesModelModulusContactAndStatus) {
    FitSettings s;
    s.geometry.model = ContactModel::Cone;
    FitResult r = KnownFit();
    r.youngsModulusPa = 12345.678;
    r.contactPointNm = -2.5;
    EXPECT_EQ(FitCaptureLine(s, r), "Fit,cone,12345.68,-2.5,ok");
    // What a failed fit could not measure stays empty, never "nan".
    FitResult failed;
    failed.status = FitStatus::NoContactFound;
    s.geometry.model = ContactModel::Paraboloid;
    EXPECT_EQ(FitCaptureLine(s, failed), "Fit,paraboloid,,,no contact found");
}

TEST(FitResiduals, DataLessTheFittedCurveTimesTheSpringConstant) {
    // A cone (F = 2/pi E* tan(alpha) delta^2) pressed by a cantilever: deflections made from
    // the fitted curve plus a known offset of 1 nm at every other point.
    FitSettings s;
    s.geometry.model = ContactModel::Cone;
    s.geometry.halfAngleDeg = 35;
    const FitResult r = KnownFit();
    ForceCurve curve;
    const int n = 100;
    for (int j = 0; j < n; ++j) {
        const double x = 10.0 * (j + 1);  // row 1 at the surface end
        curve.positions.push_back(static_cast<float>(x));
        const double model = ModelDeflectionNm(s.geometry, 20000, 0.05, 350 - x);
        curve.extend.push_back(static_cast<float>(-20 + model + (j % 2 ? 1.0 : 0.0)));
    }
    curve.retract = curve.extend;
    const std::vector<ResidualPoint> res = FitResiduals(curve, s, r);
    // Positions 100 .. 1000: the fit range from its surface end to the far end.
    ASSERT_EQ(res.size(), 91u);
    EXPECT_DOUBLE_EQ(res.front().positionNm, 100);
    EXPECT_DOUBLE_EQ(res.back().positionNm, 1000);
    for (const ResidualPoint& p : res) {
        const int j = static_cast<int>(std::lround(p.positionNm / 10)) - 1;
        EXPECT_NEAR(p.residualNn, j % 2 ? 0.05 : 0.0, 1e-4) << p.positionNm;
    }
    FitResult none = r;
    none.youngsModulusPa.reset();
    EXPECT_TRUE(FitResiduals(curve, s, none).empty());
}

TEST(HistogramOf, BinsSpanTheValues) {
    const struct {
        std::vector<double> values;
        double low, width;
        std::vector<int> counts;
    } cases[] = {
        // Four values: two bins over 0..4; the largest closes the last bin.
        {{0, 1, 3, 4}, 0, 2, {2, 2}},
        // Nine values: three bins of width 3.
        {{0, 1, 2, 3, 4, 5, 6, 7, 9}, 0, 3, {3, 3, 3}},
        // Equal values: one bin of width 1 around them; NaN left out.
        {{5, 5, NAN}, 4.5, 1, {2}},
        {{}, 0, 1, {}},
    };
    for (const auto& c : cases) {
        const Histogram h = HistogramOf(c.values);
        EXPECT_DOUBLE_EQ(h.low, c.low);
        EXPECT_DOUBLE_EQ(h.width, c.width);
        EXPECT_EQ(h.counts, c.counts);
    }
}

// A second set of values counted in the bins of the first, as a stacked histogram needs.
TEST(HistogramOf, CountsOtherValuesInItsBins) {
    const Histogram h = HistogramOf({0, 1, 3, 4});  // bins [0, 2) and [2, 4]
    const struct {
        std::vector<double> values;
        std::vector<int> counts;
    } cases[] = {
        {{0.5, 1.99, 2, 4}, {2, 2}},
        // Outside the bins: into the nearest end bin; NaN and infinities left out.
        {{-3, 9, NAN, INFINITY}, {1, 1}},
        {{}, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(h.CountsOf(c.values), c.counts);
    EXPECT_TRUE(Histogram{}.CountsOf({1, 2}).empty());
}

TEST(MetricText, FourDigitsWithThePrefixOfTheValue) {
    const struct {
        std::optional<double> v;
        const char* unit;
        std::string text;
    } cases[] = {
        {20030, "Pa", "20.03 kPa"}, {1.5e9, "Pa", "1.5 GPa"}, {999, "Pa", "999 Pa"},
        {2.5e-18, "J", "2.5 aJ"},   {0, "Pa", "0 Pa"},        {std::nullopt, "Pa", ""},
        {-3.2e6, "Pa", "-3.2 MPa"},
    };
    for (const auto& c : cases) EXPECT_EQ(MetricText(c.v, c.unit), c.text);
}

TEST(SignificantText, ThreeDigitsWithoutAnExponent) {
    const struct {
        std::optional<double> v;
        std::string text;
    } cases[] = {
        {0.0123456, "0.0123"}, {0.01, "0.0100"},        {0.004, "0.00400"}, {1.2345, "1.23"},
        {123.4, "123"},        {12345.6, "12346"},      {0.09996, "0.100"}, {0, "0"},
        {std::nullopt, ""},    {2.5e-7, "0.000000250"},
    };
    for (const auto& c : cases) EXPECT_EQ(SignificantText(c.v), c.text) << c.text;
}

TEST(RoundStep, OneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double span;
        int most;
        double step;
    } cases[] = {{10, 5, 2},   {1, 5, 0.2},     {9.938, 5, 2}, {7, 5, 2},
                 {100, 5, 20}, {0.03, 5, 0.01}, {4, 4, 1},     {0, 5, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundStep(c.span, c.most), c.step) << c.span;
}

// The line that counts the rows that are not ok, with what to do about them.
TEST(StatusTally, OneLineByStatus) {
    const auto file = [](ReadStatus read, FitStatus status) {
        FileFit f;
        f.read = read;
        f.fit.status = status;
        return f;
    };
    const FileFit ok = file(ReadStatus::Read, FitStatus::Ok);
    const FileFit noSpring = file(ReadStatus::Read, FitStatus::NoSpringConstant);
    const FileFit noContact = file(ReadStatus::Read, FitStatus::NoContactFound);
    const FileFit image = file(ReadStatus::NotForceCurve, FitStatus::Ok);
    const auto hint = [](std::string_view status) {
        return status == "no spring constant" ? std::string("give one") : std::string();
    };
    const struct {
        std::vector<const FileFit*> rows;
        std::string line;
    } cases[] = {
        {{&ok, &ok}, ""},
        {{&noSpring, &ok, &noSpring}, "2 of 3 files: no spring constant; give one"},
        {{&image, &ok}, "1 of 2 files: not a force curve"},
        {{&noContact, &noSpring, &image, &noSpring, &ok, &noContact, &noSpring},
         "6 of 7 files are not ok: 3 no spring constant (give one), 2 no contact found, "
         "1 not a force curve"},
    };
    for (const auto& c : cases) {
        StatusTally tally;
        for (const FileFit* f : c.rows) tally.Add(*f);
        EXPECT_EQ(tally.Files(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(tally.Summary(hint), c.line);
    }
}
