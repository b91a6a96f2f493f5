// The contact fit's steps on curves built here, of known truth: the deflection each travel gives
// is solved in the test from the textbook forces, the noise drawn from the test's own seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/contact.h"
#include "core/contact_csv.h"
#include "core/fitsteps.h"

using namespace kaldex;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The model's force (nN) at an indentation (nm): E in Pa.
double Force(ContactModel m, double size, double e, double nu, double delta) {
    if (!(delta > 0)) return 0;
    const double reduced = e / (1 - nu * nu) * 1e-9;
    if (m == ContactModel::Cone)
        return 2 / kPi * reduced * std::tan(size * kPi / 180) * delta * delta;
    return 4.0 / 3 * reduced * std::sqrt(size) * std::pow(delta, 1.5);  // paraboloid, radius size
}

// A cantilever of spring constant k pressed u nm past contact: delta + F(delta) / k = u.
double Deflection(ContactModel m, double size, double e, double nu, double k, double u) {
    if (!(u > 0)) return 0;
    if (m == ContactModel::Cone) {
        // c delta^2 + k delta - k u = 0
        const double c = Force(m, size, e, nu, 1);
        return u - (-k + std::sqrt(k * k + 4 * c * k * u)) / (2 * c);
    }
    double lo = 0, hi = u;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mid + Force(m, size, e, nu, mid) / k < u ? lo : hi) = mid;
    }
    return u - 0.5 * (lo + hi);
}

struct Truth {
    ContactModel model = ContactModel::Cone;
    double size = 35;      // half-angle (degrees) or radius (nm)
    double modulus = 7e6;  // Pa
    double k = 0.01;       // N/m
    int points = 512;
    double travel = 300;    // nm
    double contact = 100;   // piezo position of the contact point (nm)
    double baseline = -20;  // free deflection (nm)
    double noise = 0.5;     // nm
    double stuck = 0;       // nm past contact the retraction stays on the surface
};

// A curve as the readers give it: row 1 at the surface end (position step), deflections in nm.
ForceCurve Build(const Truth& t, unsigned seed) {
    ForceCurve c;
    c.pointCount = t.points;
    c.travel = t.travel;
    c.step = t.travel / t.points;
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, t.noise);
    for (int i = 0; i < t.points; ++i) {
        const double position = c.step * (i + 1), past = t.contact - position;
        const double d = Deflection(t.model, t.size, t.modulus, 0.5, t.k, past);
        c.positions.push_back(static_cast<float>(position));
        c.extend.push_back(static_cast<float>(t.baseline + d + noise(rng)));
        const double away = past > 0 ? d : (-past < t.stuck ? past : 0);
        c.retract.push_back(static_cast<float>(t.baseline + away + noise(rng)));
    }
    return c;
}

FitSettings Settings(const Truth& t) {
    FitSettings s;
    s.geometry.model = t.model;
    (s.geometry.UsesRadius() ? s.geometry.radiusNm : s.geometry.halfAngleDeg) = t.size;
    s.springConstant = t.k;
    return s;
}

double Mean(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}
double Deviation(const std::vector<double>& v) {
    const double m = Mean(v);
    double s = 0;
    for (double x : v) s += (x - m) * (x - m);
    return std::sqrt(s / static_cast<double>(v.size() - 1));
}

Truth SoftCone() {
    Truth t;
    t.modulus = 20e3;
    t.k = 0.05;
    t.travel = 1500;
    t.contact = 700;
    return t;
}

// A colloid on a soft gel.
Truth SoftParaboloid() {
    Truth t = SoftCone();
    t.model = ContactModel::Paraboloid;
    t.size = 2000;
    t.modulus = 5e3;
    return t;
}

}  // namespace

// A stiff sample on a soft lever: 100 nm of travel past contact indent it 15 nm, under 0.5 nm
// of deflection noise. Force against the noisy indentation came out 7% low; deflection against
// the travel is unbiased.
TEST(FitSteps, StiffConeOnASoftLeverIsUnbiased) {
    const Truth t;
    std::vector<double> errors, rms;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const FitResult f = FitCurve(Build(t, seed), Settings(t));
        ASSERT_EQ(f.status, FitStatus::Ok) << seed;
        errors.push_back(*f.youngsModulusPa / t.modulus - 1);
        EXPECT_NEAR(*f.contactPointNm, t.contact, 3) << seed;
        EXPECT_EQ(FlagsText(f.flags), "") << seed;
        // Residuals in nm of deflection, at the noise; in nN k times that.
        rms.push_back(*f.rmsResidualNm);
        EXPECT_DOUBLE_EQ(*f.rmsResidualNn, t.k * *f.rmsResidualNm);
    }
    std::printf("[ stiff    ] mean error %.2f%%, deviation %.2f%%\n", 100 * Mean(errors),
                100 * Deviation(errors));
    EXPECT_LT(std::fabs(Mean(errors)), 0.03);
    EXPECT_NEAR(Mean(rms), t.noise, 0.05 * t.noise);
}

// The standard errors against two independent reckonings: the spread of the estimates over
// many noise seeds, and s^2 (J^T J)^-1 with J by finite differences of the test's own model at
// the fitted values.
TEST(FitSteps, StandardErrorsMatchTheSpreadAndANumericJacobian) {
    Truth soft = SoftParaboloid();
    soft.noise = 1;
    for (const Truth& t : {Truth{}, soft}) {
        SCOPED_TRACE(ModelName(t.model));
        std::vector<double> moduli, contacts, moduliSe, contactSe;
        for (unsigned seed = 100; seed < 160; ++seed) {
            const ForceCurve curve = Build(t, seed);
            const FitResult f = FitCurve(curve, Settings(t));
            ASSERT_EQ(f.status, FitStatus::Ok) << seed;
            moduli.push_back(*f.youngsModulusPa);
            contacts.push_back(*f.contactPointNm);
            moduliSe.push_back(*f.youngsModulusSePa);
            contactSe.push_back(*f.contactPointSeNm);
            if (seed != 100) continue;

            // The numeric covariance at the fitted values, over every point of the trace, of
            // the modulus, the contact point and the baseline's offset and tilt.
            const int n = curve.pointCount;
            using Params = std::array<double, 4>;
            const auto residuals = [&](const Params& q) {
                std::vector<double> r(n);
                for (int i = 0; i < n; ++i) {
                    const double p = curve.positions[i];
                    r[i] = curve.extend[i] - q[2] - q[3] * p -
                           Deflection(t.model, t.size, q[0], 0.5, t.k, q[1] - p);
                }
                return r;
            };
            const Params fitted{*f.youngsModulusPa, *f.contactPointNm, f.baseline->offsetNm,
                                f.baseline->tilt};
            const std::vector<double> r = residuals(fitted);
            double sse = 0;
            for (double x : r) sse += x * x;
            const double s2 = sse / (n - 4);
            const Params h{1e-4 * fitted[0], 1e-3, 1e-3, 1e-6};
            std::array<std::vector<double>, 4> jac;
            for (int a = 0; a < 4; ++a) {
                Params up = fitted, down = fitted;
                up[a] += h[a];
                down[a] -= h[a];
                const auto ru = residuals(up), rd = residuals(down);
                for (int i = 0; i < n; ++i) jac[a].push_back((rd[i] - ru[i]) / (2 * h[a]));
            }
            // (J^T J)^-1 by Gauss-Jordan.
            double m[4][8] = {};
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b)
                    for (int i = 0; i < n; ++i) m[a][b] += jac[a][i] * jac[b][i];
                m[a][4 + a] = 1;
            }
            for (int col = 0; col < 4; ++col) {
                const double pivot = m[col][col];
                for (double& x : m[col]) x /= pivot;
                for (int row = 0; row < 4; ++row) {
                    if (row == col) continue;
                    const double factor = m[row][col];
                    for (int b = 0; b < 8; ++b) m[row][b] -= factor * m[col][b];
                }
            }
            const double seE = std::sqrt(s2 * m[0][4]), seZ = std::sqrt(s2 * m[1][5]);
            EXPECT_NEAR(*f.youngsModulusSePa, seE, 0.03 * seE);
            EXPECT_NEAR(*f.contactPointSeNm, seZ, 0.03 * seZ);
        }
        const double spreadE = Deviation(moduli), spreadZ = Deviation(contacts);
        std::printf("[ se       ] %s: modulus spread %.4g, mean SE %.4g; contact %.4g, %.4g\n",
                    ModelName(t.model), spreadE, Mean(moduliSe), spreadZ, Mean(contactSe));
        EXPECT_GT(Mean(moduliSe), spreadE / 1.3);
        EXPECT_LT(Mean(moduliSe), spreadE * 1.3);
        EXPECT_GT(Mean(contactSe), spreadZ / 1.3);
        EXPECT_LT(Mean(contactSe), spreadZ * 1.3);
    }
}

namespace {

// The squared deflection residuals of the paraboloid at a contact point, the modulus the best
// for it (golden section on its logarithm) and the baseline given.
double ParaboloidSse(const ForceCurve& c, double radius, double k, const Baseline& b,
                     double contact, double guess) {
    const auto sse = [&](double logE) {
        double s = 0;
        for (int i = 0; i < c.pointCount; ++i) {
            const double p = c.positions[i];
            const double e =
                c.extend[i] - b.offsetNm - b.tilt * p -
                Deflection(ContactModel::Paraboloid, radius, std::exp(logE), 0.5, k, contact - p);
            s += e * e;
        }
        return s;
    };
    double lo = std::log(guess / 2), hi = std::log(guess * 2);
    double a = hi - 0.618034 * (hi - lo), b2 = lo + 0.618034 * (hi - lo);
    double fa = sse(a), fb = sse(b2);
    for (int i = 0; i < 40; ++i) {
        if (fa < fb) {
            hi = b2;
            b2 = a;
            fb = fa;
            a = hi - 0.618034 * (hi - lo);
            fa = sse(a);
        } else {
            lo = a;
            a = b2;
            fa = fb;
            b2 = lo + 0.618034 * (hi - lo);
            fb = sse(b2);
        }
    }
    return sse(0.5 * (lo + hi));
}

}  // namespace

// A cone's curve fitted with a paraboloid, as a tip rounder or sharper than assumed gives: the
// best contact point lies past where the deflection leaves the noise. It is searched there too,
// not stopped on that sample.
TEST(FitSteps, ContactPointSearchedOverItsWholeRange) {
    Truth t;
    t.modulus = 1e6;
    t.k = 0.4;
    t.travel = 1000;
    t.contact = 400;
    t.points = 1024;
    t.noise = 0.3;
    // Where the noise-free deflection passes five deviations of the noise.
    double departure = t.contact;
    while (Deflection(t.model, t.size, t.modulus, 0.5, t.k, t.contact - departure) <= 5 * t.noise)
        departure -= 0.01;
    FitSettings s = Settings(t);
    s.geometry.model = ContactModel::Paraboloid;
    s.geometry.radiusNm = 100;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const ForceCurve c = Build(t, seed);
        const FitResult f = FitCurve(c, s);
        ASSERT_EQ(f.status, FitStatus::Ok);
        EXPECT_FALSE(f.Has(FitFlag::ContactAtLimit));
        EXPECT_LT(*f.contactPointNm, departure - 3);
        const double e = *f.youngsModulusPa;
        EXPECT_LT(ParaboloidSse(c, 100, t.k, *f.baseline, *f.contactPointNm, e),
                  ParaboloidSse(c, 100, t.k, *f.baseline, departure, e));
    }
}

// Each doubtful case, built here, and the flags it raises; the modulus holds where the fit can
// still find it.
TEST(FitSteps, QualityFlags) {
    struct Case {
        const char* name;
        Truth truth;
        void (*change)(ForceCurve&, const Truth&);
        FitStatus status;
        const char* flags;
        bool modulusHolds;
    };
    Truth sharp = SoftParaboloid();  // 20 nm paraboloid indented far past its radius
    sharp.size = 20;
    sharp.modulus = 1e6;
    sharp.k = 0.1;
    sharp.travel = 600;
    sharp.contact = 250;
    Truth faint = SoftParaboloid();  // 9 nm of deflection under 1 nm of noise
    faint.points = 2048;
    faint.contact = 120;
    faint.noise = 1;
    Truth stuck = SoftCone();
    stuck.stuck = 2 * stuck.travel;
    Truth grazing = SoftCone();
    grazing.contact = 5 * grazing.travel / grazing.points;
    grazing.modulus = 1e9;
    Truth atStart = SoftCone();
    atStart.contact = atStart.travel + 1;
    const Case cases[] = {
        {"clean", SoftCone(), nullptr, FitStatus::Ok, "", true},
        {"clipped", SoftCone(),
         [](ForceCurve& c, const Truth&) {
             const float top = 0.7f * *std::max_element(c.extend.begin(), c.extend.end());
             for (float& d : c.extend) d = std::min(d, top);
         },
         FitStatus::Ok, "saturated", true},
        {"reversed", SoftCone(),
         [](ForceCurve& c, const Truth&) {
             std::reverse(c.extend.begin(), c.extend.end());
             std::reverse(c.retract.begin(), c.retract.end());
         },
         FitStatus::Ok, "reversed", true},
        {"past the radius", sharp, nullptr, FitStatus::Ok, "beyond-model", true},
        {"a break in the contact", SoftCone(),
         [](ForceCurve& c, const Truth& t) {
             for (int i = 0; i < c.pointCount; ++i)
                 if (c.positions[i] < t.contact / 2) c.extend[i] -= 0.5f * (c.extend[i] + 20);
         },
         FitStatus::Ok, "poor-fit", false},
        {"faint", faint, nullptr, FitStatus::Ok, "low-signal", false},
        {"never lets go", stuck, nullptr, FitStatus::Ok, "no-detachment", true},
        {"grazing", grazing, nullptr, FitStatus::TooFewPoints, "contact-at-limit", false},
        // No baseline: the contact point goes to the far end, the search's edge.
        {"in contact from the start", atStart, nullptr, FitStatus::Ok,
         "contact-at-start;contact-at-limit", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ForceCurve c = Build(k.truth, 11);
        if (k.change) k.change(c, k.truth);
        const FitResult f = FitCurve(c, Settings(k.truth));
        EXPECT_EQ(f.status, k.status) << StatusText(f.status);
        EXPECT_EQ(FlagsText(f.flags), k.flags);
        if (k.modulusHolds) {
            ASSERT_TRUE(f.youngsModulusPa.has_value());
            EXPECT_NEAR(*f.youngsModulusPa, k.truth.modulus, 0.03 * k.truth.modulus);
            EXPECT_NEAR(*f.contactPointNm, k.truth.contact, 5);
        }
    }
}

TEST(FitSteps, FlagsTextListsTheWordsInOrder) {
    EXPECT_EQ(FlagsText(0), "");
    EXPECT_EQ(FlagsText(static_cast<unsigned>(FitFlag::NoDetachment)), "no-detachment");
    unsigned all = 0;
    for (int i = 0; i < 8; ++i) all |= 1u << i;
    EXPECT_EQ(FlagsText(all),
              "saturated;contact-at-start;reversed;beyond-model;poor-fit;low-signal;"
              "no-detachment;contact-at-limit");
}

// The work of adhesion is the whole area below the baseline: every dip that passes the noise,
// the pull-off's own always; the noise's small dips left out.
TEST(FitSteps, AdhesionIsTheWholeAreaBelowTheBaseline) {
    // By hand: far end first, 1 nm apart; a dip of 4 nm over 8 nm (area 16), a noise dip of
    // 0.2 (left out at a threshold of 1), and a dip of 2 over 4 nm (area 4).
    std::vector<double> z, r;
    const double shape[] = {0, 0,  -0.2, 0,  0,  -1, -2, -1, 0, 0,
                            0, -1, -2,   -3, -4, -3, -2, -1, 0, 0};
    for (int j = 0; j < 20; ++j) {
        z.push_back(j);
        r.push_back(shape[j]);
    }
    fitsteps::AdhesionFit a = fitsteps::MeasureAdhesion(z, r, 1.0);
    EXPECT_DOUBLE_EQ(a.depthNm, 4);
    EXPECT_DOUBLE_EQ(a.areaNm2, 16 + 4);
    EXPECT_TRUE(a.detached);
    // A shallow dip is counted when it holds the pull-off.
    a = fitsteps::MeasureAdhesion(z, r, 10.0);
    EXPECT_DOUBLE_EQ(a.areaNm2, 16);

    // A retraction that sticks 60 nm past contact, then holds on to a tether 200 to 300 nm
    // past it, 20 nm deep at 250: 0.5 x 60 x 60 + 0.5 x 100 x 20 nm^2, times k.
    Truth t = SoftCone();
    t.noise = 0;
    t.stuck = 60;
    ForceCurve c = Build(t, 1);
    for (int i = 0; i < c.pointCount; ++i) {
        const double away = c.positions[i] - t.contact - 200;
        if (away > 0 && away < 100)
            c.retract[i] -= static_cast<float>(20 - 0.4 * std::fabs(away - 50));
    }
    const FitResult f = FitCurve(c, Settings(t));
    ASSERT_EQ(f.status, FitStatus::Ok);
    const double work = t.k * (0.5 * 60 * 60 + 0.5 * 100 * 20);
    EXPECT_NEAR(*f.adhesionWorkAj, work, 0.01 * work);
    EXPECT_NEAR(*f.pullOffForceNn, t.k * 60, t.k * c.step);
    EXPECT_FALSE(f.Has(FitFlag::NoDetachment));
}

// Stuck to the surface the whole way back, the tip never returns to the approach's baseline:
// the pull-off and the work are measured from that baseline, as far as the trace goes.
TEST(FitSteps, NoDetachmentMeasuresFromTheFitsBaseline) {
    Truth t = SoftCone();
    t.noise = 0.3;
    t.stuck = 2 * t.travel;
    const ForceCurve c = Build(t, 5);
    const FitResult f = FitCurve(c, Settings(t));
    ASSERT_EQ(f.status, FitStatus::Ok);
    EXPECT_TRUE(f.Has(FitFlag::NoDetachment));
    // Pulled down one to one from the contact point to the far end.
    const double depth = t.travel - t.contact;
    EXPECT_NEAR(*f.pullOffForceNn, t.k * depth, t.k * 2);
    EXPECT_NEAR(*f.adhesionWorkAj, t.k * 0.5 * depth * depth, 0.01 * t.k * 0.5 * depth * depth);
}

TEST(FitSteps, CsvHasTheStandardErrorsAndFlagsBeforeTheMapPlace) {
    const std::string header = FitCsvHeader();
    const std::string tail =
        ",youngs_modulus_se_pa,contact_point_se_nm,rms_residual_nm,flags,"
        "map_row,map_column,x_nm,y_nm\n";
    EXPECT_EQ(header.substr(header.size() - tail.size()), tail);
    FileFit fit;
    fit.read = ReadStatus::Read;
    fit.fit.status = FitStatus::Ok;
    fit.fit.youngsModulusPa = 20000;
    fit.fit.youngsModulusSePa = 123.25;
    fit.fit.contactPointSeNm = 0.5;
    fit.fit.rmsResidualNm = 0.25;
    fit.fit.Set(FitFlag::Reversed);
    fit.fit.Set(FitFlag::NoDetachment);
    const std::string row = FitCsvRow("a.000", FitSettings{}, fit);
    const std::string end = ",123.25,0.5,0.25,reversed;no-detachment,,,,\n";
    EXPECT_EQ(row.substr(row.size() - end.size()), end);
    EXPECT_EQ(std::count(row.begin(), row.end(), ','),
              std::count(header.begin(), header.end(), ','));
}

// A sample the lever cannot indent past its noise fits best as rigid: the modulus is then the
// search's, with no standard error, never a runaway number.
TEST(FitSteps, TooStiffToMeasureHasNoStandardError) {
    Truth glass;
    glass.model = ContactModel::Paraboloid;
    glass.size = 20;
    glass.modulus = 1e12;
    glass.k = 0.05;
    glass.noise = 0.3;
    const FitResult f = FitCurve(Build(glass, 3), Settings(glass));
    ASSERT_EQ(f.status, FitStatus::Ok);
    ASSERT_TRUE(f.youngsModulusPa.has_value());
    EXPECT_GT(*f.youngsModulusPa, 1e6);
    EXPECT_LT(*f.youngsModulusPa, 1e14);
    EXPECT_FALSE(f.youngsModulusSePa.has_value());
    EXPECT_FALSE(f.contactPointSeNm.has_value());
    EXPECT_NEAR(*f.contactPointNm, glass.contact, 10);
}
