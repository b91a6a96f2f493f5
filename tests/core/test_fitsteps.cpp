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
    for (int i = 0; i < 200; ++i) {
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
    double travel = 1000;   // nm
    double contact = 500;   // piezo position of the contact point (nm)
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

}  // namespace

// A stiff sample on a soft lever: the indentation is a few tens of nm under 0.5 nm of
// deflection noise. Force against a noisy indentation came out 12% low; deflection against the
// travel is unbiased.
TEST(FitSteps, StiffConeOnASoftLeverIsUnbiased) {
    const Truth t;
    std::vector<double> errors;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const FitResult f = FitCurve(Build(t, seed), Settings(t), 0);
        ASSERT_EQ(f.status, FitStatus::Ok) << seed;
        errors.push_back(*f.youngsModulusPa / t.modulus - 1);
        EXPECT_NEAR(*f.contactPointNm, t.contact, 3) << seed;
        EXPECT_EQ(FlagsText(f.flags), "") << seed;
        // Residuals in nm of deflection, at the noise; in nN k times that.
        EXPECT_NEAR(*f.rmsResidualNm, t.noise, 0.1 * t.noise) << seed;
        EXPECT_DOUBLE_EQ(*f.rmsResidualNn, t.k * *f.rmsResidualNm);
    }
    std::printf("[ stiff    ] mean error %.2f%%, deviation %.2f%%\n", 100 * Mean(errors),
                100 * Deviation(errors));
    EXPECT_LT(std::fabs(Mean(errors)), 0.03);
}

// The standard errors against two independent reckonings: the spread of the estimates over
// many noise seeds, and s^2 (J^T J)^-1 with J by finite differences of the test's own model at
// the fitted values.
TEST(FitSteps, StandardErrorsMatchTheSpreadAndANumericJacobian) {
    Truth soft;
    soft.model = ContactModel::Paraboloid;
    soft.size = 2000;
    soft.modulus = 5e3;
    soft.k = 0.05;
    soft.travel = 1500;
    soft.contact = 700;
    soft.noise = 1;
    for (const Truth& t : {Truth{}, soft}) {
        SCOPED_TRACE(ModelName(t.model));
        std::vector<double> moduli, contacts, moduliSe, contactSe;
        for (unsigned seed = 100; seed < 160; ++seed) {
            const ForceCurve curve = Build(t, seed);
            const FitResult f = FitCurve(curve, Settings(t), 0);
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
