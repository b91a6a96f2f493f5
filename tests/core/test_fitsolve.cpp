// The fit's numerical routines against solutions worked out here: the model's deflection under a
// lever, the deflection fit's least-squares minimum, and the search's sums with points left out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/contact.h"
#include "core/fitsteps.h"

using namespace kaldex;
using namespace kaldex::fitsteps;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The textbook force (nN) at an indentation (nm) for a reduced modulus e (nN/nm^2).
double Force(const ContactGeometry& g, double e, double delta) {
    if (!(delta > 0)) return 0;
    const double tan = std::tan(g.halfAngleDeg * kPi / 180);
    switch (g.model) {
        case ContactModel::Paraboloid:
            return 4.0 / 3 * e * std::sqrt(g.radiusNm) * std::pow(delta, 1.5);
        case ContactModel::Cone:
            return 2 / kPi * e * tan * delta * delta;
        case ContactModel::Pyramid:
            return 0.7453 * e * tan * delta * delta;
        case ContactModel::Sphere:
            break;
    }
    return 0;
}

// The deflection (nm) of a lever k pressed u nm past contact, by bisection: on the indentation,
// or for Sneddon's sphere on the contact radius a, delta = a/2 ln((R+a)/(R-a)).
double Deflection(const ContactGeometry& g, double e, double k, double u) {
    if (!(u > 0)) return 0;
    const double r = g.radiusNm;
    const auto sphere = [&](double a, double& force) {
        const double l = std::log((r + a) / (r - a));
        force = e / 2 * ((a * a + r * r) * l - 2 * a * r);
        return a / 2 * l;
    };
    const bool isSphere = g.model == ContactModel::Sphere;
    double lo = 0, hi = isSphere ? r : u, force = 0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double delta = isSphere ? sphere(mid, force) : mid;
        if (!isSphere) force = Force(g, e, mid);
        (delta + force / k < u ? lo : hi) = mid;
    }
    if (isSphere)
        sphere(0.5 * (lo + hi), force);
    else
        force = Force(g, e, 0.5 * (lo + hi));
    return force / k;
}

double Reduced(double modulusPa, double nu) {
    return modulusPa / (1 - nu * nu) * 1e-9;
}

ContactGeometry Geometry(ContactModel m) {
    ContactGeometry g;
    g.model = m;
    g.radiusNm = m == ContactModel::Sphere ? 100 : 5000;
    g.halfAngleDeg = 35;
    return g;
}

}  // namespace

// Each shape's solver, from every kind of start, lands on the balance k D = F(u - D) that a
// plain bisection on the textbook forces finds; the sphere's shape is tabulated, so closely.
TEST(FitSolve, DeflectionUnderTheLeverForEveryShapeAndStart) {
    struct Case {
        ContactModel model;
        double modulusPa, k, tolerance;  // relative to the deflection
    };
    const Case cases[] = {
        {ContactModel::Paraboloid, 10e3, 0.05, 1e-9},
        {ContactModel::Sphere, 50e3, 0.01, 2e-5},
        {ContactModel::Cone, 10e3, 0.05, 1e-9},
        {ContactModel::Pyramid, 7e6, 0.01, 1e-9},
    };
    for (const Case& c : cases) {
        const ContactGeometry g = Geometry(c.model);
        const double e = Reduced(c.modulusPa, g.poisson);
        const double factor = e * GeometryConstant(g);
        for (double u : {0.05, 3.0, 150.0, 900.0, 1500.0}) {
            const double truth = Deflection(g, e, c.k, u);
            ASSERT_GT(truth, 0);
            for (double guess : {0.0, 1e-9 * u, 0.5 * u, (1 - 1e-9) * u, u - truth}) {
                const double delta = ShapeIndentation(ShapeOf(g), factor, c.k, u, guess);
                EXPECT_NEAR(u - delta, truth, c.tolerance * truth + 1e-12 * u)
                    << ModelName(c.model) << " u " << u << " guess " << guess;
            }
        }
    }
}

// Started off the mark, the deflection fit ends where the squared residuals, summed here from
// the textbook deflections, are least: a tenth of a standard error either way in the factor or
// the contact point costs more.
TEST(FitSolve, DeflectionFitEndsAtTheLeastSquares) {
    struct Case {
        ContactModel model;
        double modulusPa, k;
    };
    const Case cases[] = {
        {ContactModel::Paraboloid, 10e3, 0.05},
        {ContactModel::Sphere, 50e3, 0.01},
        {ContactModel::Cone, 10e3, 0.05},
    };
    const int n = 512;
    const double z0 = 650, a = -20, b = 0.005, noise = 0.5;
    for (const Case& c : cases) {
        const ContactGeometry g = Geometry(c.model);
        const double e = Reduced(c.modulusPa, g.poisson);
        const double factor = e * GeometryConstant(g);
        std::mt19937 random(7);
        std::normal_distribution<double> normal(0, noise);
        std::vector<double> z(n), d(n);
        const std::vector<char> used(n, 1);
        for (int j = 0; j < n; ++j) {
            z[j] = 1500.0 * j / (n - 1);
            d[j] = a + b * z[j] + Deflection(g, e, c.k, z[j] - z0) + normal(random);
        }
        // The sum of squares at a factor and contact point, the baseline held at the fit's.
        const auto sse = [&](double f, double at, const Line& line) {
            const double eAt = f / GeometryConstant(g);
            double s = 0;
            for (int j = 0; j < n; ++j) {
                const double r = d[j] - line.At(z[j]) - Deflection(g, eAt, c.k, z[j] - at);
                s += r * r;
            }
            return s;
        };
        Line start;
        start.a = a + 3;
        start.sigma = noise;
        const DeflectionFit fit = FitDeflection(z, d, used, c.k, ShapeOf(g), start, true,
                                                2 * factor, z0 + 20, false, z.front(), z[n - 9]);
        ASSERT_TRUE(fit.ok) << ModelName(c.model);
        ASSERT_GT(fit.factorSe, 0);
        ASSERT_GT(fit.z0Se, 0);
        const double least = sse(fit.factor, fit.z0, fit.line);
        EXPECT_NEAR(fit.sse, least, 1e-4 * least) << ModelName(c.model);
        const double df = fit.factorSe / 10, dz = fit.z0Se / 10;
        for (const auto& [f, at] : {std::pair{fit.factor + df, fit.z0},
                                    {fit.factor - df, fit.z0},
                                    {fit.factor, fit.z0 + dz},
                                    {fit.factor, fit.z0 - dz}})
            EXPECT_GT(sse(f, at, fit.line), least)
                << ModelName(c.model) << " factor " << f << " z0 " << at;
        // And the truth lies within a few standard errors.
        EXPECT_NEAR(fit.factor, factor, 4 * fit.factorSe) << ModelName(c.model);
        EXPECT_NEAR(fit.z0, z0, 4 * fit.z0Se) << ModelName(c.model);
    }
}

// The search's factor and mean square at a contact point count only the points in use: summed
// here directly over the points kept. Before contact the deflection dips below zero, so a
// point there would count as indented if the travel's sign were not checked.
TEST(FitSolve, SearchSumsLeaveOutUnusedPoints) {
    Points p;
    const int n = 200;
    for (int j = 0; j < n; ++j) {
        p.z.push_back(j);
        p.indentBy.push_back(j > 100 ? 0.2 * (j - 100) : 0.1 * std::sin(j));
        p.f.push_back(j > 100 ? 0.05 * p.indentBy.back() + 0.01 * std::cos(j) : 0.001 * (j % 3));
        p.used.push_back(j % 7 == 3 || j == 150 ? 0 : 1);
    }
    p.Sum();
    const Shape shape = ShapeOf(Geometry(ContactModel::Paraboloid));
    for (double z0 : {-5.0, 40.5, 99.0, 120.25, 190.0}) {
        double sff = 0, sfg = 0, sgg = 0;
        int count = 0;
        for (int j = 0; j < n; ++j) {
            if (!p.used[j]) continue;
            const double delta = p.z[j] - z0 - p.indentBy[j];
            // Before contact (z at or before z0) the model's force is 0, whatever the deflection.
            const double g = p.z[j] > z0 && delta > 0 ? std::pow(delta, 1.5) : 0;
            sff += p.f[j] * p.f[j];
            sfg += p.f[j] * g;
            sgg += g * g;
            ++count;
        }
        const double factor = sgg > 0 && sfg > 0 ? sfg / sgg : 0;
        const AtContact at = Evaluate(p, z0, shape);
        EXPECT_NEAR(at.factor, factor, 1e-12 * factor) << z0;
        EXPECT_NEAR(at.meanSquare, (sff - factor * sfg) / count, 1e-12 * sff / count) << z0;
    }
}
