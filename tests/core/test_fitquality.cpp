// What a fit's quality means to its reader: the modulus against depth on curves built here
// (a homogeneous sample and a soft layer on a rigid substrate), the flags in words, values
// with their standard errors, and the depth profile's CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/contact_csv.h"
#include "core/fitreport.h"

using namespace kaldex;

namespace {

constexpr double kRadius = 5000, kModulus = 5e3, kSpring = 0.05, kNu = 0.5;

double Hertz(double delta) {
    return 4.0 / 3.0 * kModulus / (1 - kNu * kNu) * 1e-9 * std::sqrt(kRadius) *
           std::pow(delta, 1.5);
}

// The bonded thin layer's factor on the Hertz force (Dimitriadis et al.); none for thickness 0.
double LayerFactor(double thickness, double delta) {
    if (!(thickness > 0)) return 1;
    const double chi = std::sqrt(kRadius * delta) / thickness;
    return 1 + 1.133 * chi + 1.283 * chi * chi + 0.769 * std::pow(chi, 3) +
           0.0975 * std::pow(chi, 4);
}

// A curve stored surface end first: the deflection balancing the sample's force past a contact
// point at 650 nm, by bisection; Gaussian noise of the given deviation.
ForceCurve LayeredCurve(double thickness, double noise) {
    constexpr int kPoints = 512;
    constexpr double kTravel = 1500, kContact = 650;
    ForceCurve c;
    c.pointCount = kPoints;
    c.travel = kTravel;
    c.step = kTravel / kPoints;
    std::mt19937 rng(7);
    std::normal_distribution<double> gauss(0, noise);
    for (int i = 0; i < kPoints; ++i) {
        const double position = c.step * (i + 1), u = kContact - position;
        double d = 0;
        if (u > 0) {
            double lo = 0, hi = u;
            for (int it = 0; it < 200; ++it) {
                const double mid = 0.5 * (lo + hi), delta = u - mid;
                (kSpring * mid < Hertz(delta) * LayerFactor(thickness, delta) ? lo : hi) = mid;
            }
            d = 0.5 * (lo + hi);
        }
        c.positions.push_back(static_cast<float>(position));
        c.extend.push_back(static_cast<float>(d + (noise > 0 ? gauss(rng) : 0)));
        c.retract.push_back(static_cast<float>(d + (noise > 0 ? gauss(rng) : 0)));
    }
    return c;
}

FitSettings Paraboloid() {
    FitSettings s;
    s.geometry.model = ContactModel::Paraboloid;
    s.geometry.radiusNm = kRadius;
    s.geometry.poisson = kNu;
    s.springConstant = kSpring;
    return s;
}

}  // namespace

TEST(ModulusAgainstDepth, HomogeneousSampleIsFlat) {
    for (const double noise : {0.0, 0.1}) {
        SCOPED_TRACE(noise);
        const ForceCurve curve = LayeredCurve(0, noise);
        const FitSettings s = Paraboloid();
        const FitResult r = FitCurve(curve, s);
        ASSERT_EQ(r.status, FitStatus::Ok);
        const std::vector<DepthPoint> profile = ModulusAgainstDepth(curve, s, r);
        ASSERT_EQ(profile.size(), static_cast<std::size_t>(kDepthWindows));
        for (int i = 0; i < kDepthWindows; ++i) {
            const DepthPoint& p = profile[static_cast<std::size_t>(i)];
            SCOPED_TRACE(i);
            // Equal steps up to the deepest indentation fitted.
            EXPECT_NEAR(p.depthNm, *r.maxIndentationNm * (i + 1) / kDepthWindows, 1e-9);
            ASSERT_TRUE(p.youngsModulusPa);
            EXPECT_NEAR(*p.youngsModulusPa / kModulus, 1, 0.03);
            ASSERT_TRUE(p.youngsModulusSePa);
            if (noise > 0) {
                EXPECT_GT(*p.youngsModulusSePa, 0);
            }
            if (i > 0) {
                EXPECT_GT(p.points, profile[static_cast<std::size_t>(i) - 1].points);
            }
        }
    }
}

// A soft layer 1 um thick on glass reads stiffer the deeper the tip goes: each window's
// modulus lies between the layer's own and what the deepest point of the window gives. The
// contact point is where the deflection leaves the baseline: the paraboloid cannot follow this
// curve, and where it chooses the contact point itself it puts it late, and the shallow
// windows then read stiff.
TEST(ModulusAgainstDepth, SoftLayerOnSubstrateRises) {
    constexpr double kThickness = 1000;
    const ForceCurve curve = LayeredCurve(kThickness, 0.1);
    FitSettings s = Paraboloid();
    s.contact = ContactPointMethod::Threshold;
    const FitResult r = FitCurve(curve, s);
    ASSERT_EQ(r.status, FitStatus::Ok);
    const std::vector<DepthPoint> profile = ModulusAgainstDepth(curve, s, r);
    ASSERT_EQ(profile.size(), static_cast<std::size_t>(kDepthWindows));
    double previous = 0;
    for (const DepthPoint& p : profile) {
        SCOPED_TRACE(p.depthNm);
        ASSERT_TRUE(p.youngsModulusPa);
        EXPECT_GT(*p.youngsModulusPa, previous);
        EXPECT_GT(*p.youngsModulusPa, kModulus);
        EXPECT_LT(*p.youngsModulusPa, 1.1 * kModulus * LayerFactor(kThickness, p.depthNm));
        previous = *p.youngsModulusPa;
    }
    EXPECT_GT(*profile.back().youngsModulusPa, 1.5 * *profile.front().youngsModulusPa);
}

TEST(ModulusAgainstDepth, NothingWithoutAModulusAndShallowWindowsWithoutOne) {
    const ForceCurve curve = LayeredCurve(0, 0.1);
    FitSettings s = Paraboloid();
    s.springConstant = 0;  // the curve records none: no modulus
    const FitResult none = FitCurve(curve, s);
    ASSERT_FALSE(none.youngsModulusPa);
    EXPECT_TRUE(ModulusAgainstDepth(curve, s, none).empty());

    // Forty windows: the shallowest hold fewer points than a fit needs.
    s = Paraboloid();
    const FitResult r = FitCurve(curve, s);
    const std::vector<DepthPoint> fine = ModulusAgainstDepth(curve, s, r, 40);
    ASSERT_EQ(fine.size(), 40u);
    EXPECT_LT(fine.front().points, 8);
    EXPECT_FALSE(fine.front().youngsModulusPa);
    EXPECT_TRUE(fine.back().youngsModulusPa);
}

TEST(FitQualityText, ValuesWithStandardErrors) {
    struct Case {
        std::optional<double> v, se;
        const char* metric;  // MetricErrorText in Pa
        const char* fixed;   // FixedErrorText in nm
    };
    const Case cases[] = {
        {20030, 410, "20.03 \u00b1 0.41 kPa", "20030.00 \u00b1 410.00 nm"},
        {1.5e6, 2.3e4, "1.500 \u00b1 0.023 MPa", "1500000.00 \u00b1 23000.00 nm"},
        {-650.123, 0.354, "-650.12 \u00b1 0.35 Pa", "-650.12 \u00b1 0.35 nm"},
        // The value to the last decimal of the error's two digits, trailing zeros kept.
        {5250, 13, "5.250 \u00b1 0.013 kPa", "5250.00 \u00b1 13.00 nm"},
        {4831, 9.4, "4.8310 \u00b1 0.0094 kPa", "4831.00 \u00b1 9.40 nm"},
        {20030, std::nullopt, "20.03 kPa", "20030.00 nm"},
        {std::nullopt, 3.0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MetricErrorText(c.v, c.se, "Pa"), c.metric);
        EXPECT_EQ(FixedErrorText(c.v, c.se, "nm"), c.fixed);
    }
}

TEST(FitQualityText, EachFlagInWords) {
    const unsigned all = 0xFF;
    const std::vector<std::string> sentences = FlagSentences(all);
    ASSERT_EQ(sentences.size(), 8u);
    // Each sentence starts with the flag's word as the CSV writes it, in the CSV's order.
    std::string words;
    for (const std::string& s : sentences) {
        const std::size_t colon = s.find(": ");
        ASSERT_NE(colon, std::string::npos) << s;
        EXPECT_GT(s.size(), colon + 20) << s;
        words += (words.empty() ? "" : ";") + s.substr(0, colon);
    }
    EXPECT_EQ(words,
              "saturated;contact-at-start;reversed;beyond-model;poor-fit;low-signal;"
              "no-detachment;contact-at-limit");
    EXPECT_EQ(FlagSentence(FitFlag::Reversed),
              "reversed: the traces were stored far end first; fitted turned round");
    const unsigned two =
        static_cast<unsigned>(FitFlag::NoDetachment) | static_cast<unsigned>(FitFlag::Saturated);
    const std::vector<std::string> some = FlagSentences(two);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].rfind("saturated: ", 0), 0u);
    EXPECT_EQ(some[1].rfind("no-detachment: ", 0), 0u);
    EXPECT_TRUE(FlagSentences(0).empty());
}

// Only the flags that bear on the retraction's area below its baseline make the work of
// adhesion doubtful; those of the contact fit alone do not.
TEST(FitQualityText, AdhesionDoubtfulOnlyForFlagsAboutTheRetraction) {
    const struct {
        unsigned flags;
        bool doubtful;
    } cases[] = {
        {0, false},
        {static_cast<unsigned>(FitFlag::Saturated), true},
        {static_cast<unsigned>(FitFlag::ContactAtStart), true},
        {static_cast<unsigned>(FitFlag::Reversed), false},
        {static_cast<unsigned>(FitFlag::BeyondModel), false},
        {static_cast<unsigned>(FitFlag::PoorFit), false},
        {static_cast<unsigned>(FitFlag::LowSignal), true},
        {static_cast<unsigned>(FitFlag::NoDetachment), true},
        {static_cast<unsigned>(FitFlag::ContactAtLimit), false},
        {static_cast<unsigned>(FitFlag::BeyondModel) | static_cast<unsigned>(FitFlag::PoorFit) |
             static_cast<unsigned>(FitFlag::Reversed) |
             static_cast<unsigned>(FitFlag::ContactAtLimit),
         false},
        {static_cast<unsigned>(FitFlag::BeyondModel) | static_cast<unsigned>(FitFlag::NoDetachment),
         true},
    };
    for (const auto& c : cases) {
        FitResult r;
        r.flags = c.flags;
        EXPECT_EQ(AdhesionDoubtful(r), c.doubtful) << FlagsText(c.flags);
    }
}

TEST(DepthProfileCsv, OneRowPerWindow) {
    std::vector<DepthPoint> profile(2);
    profile[0].depthNm = 25;
    profile[0].points = 5;
    profile[1].depthNm = 50;
    profile[1].points = 30;
    profile[1].youngsModulusPa = 5012.345678;
    profile[1].youngsModulusSePa = 12.5;
    EXPECT_EQ(DepthProfileCsvHeader(),
              "file,window,depth_nm,points,youngs_modulus_pa,youngs_modulus_se_pa\n");
    EXPECT_EQ(DepthProfileCsvRows("a,b.001", profile),
              "\"a,b.001\",1,25,5,,\n"
              "\"a,b.001\",2,50,30,5012.346,12.5\n");
    EXPECT_EQ(DepthProfileCsvRows("x", {}), "");
}
