// The contact fit on curves of known modulus, written in both file layouts and read back; the
// expected forces come from the formulas here, not from the fitting code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomicfile.h"
#include "core/contact.h"
#include "core/contact_csv.h"
#include "core/forcefile.h"
#include "core/forcefile_writer.h"
#include "newer_files.h"

using namespace kaldex;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The models' forces (nN) from their textbook formulas; E in Pa, lengths in nm.
double Reduced(double e, double nu) {
    return e / (1 - nu * nu) * 1e-9;  // nN / nm^2
}
double HertzForce(double e, double nu, double r, double delta) {
    return 4.0 / 3.0 * Reduced(e, nu) * std::sqrt(r) * std::pow(delta, 1.5);
}
double ConeForce(double e, double nu, double alphaDeg, double delta) {
    return 2.0 / kPi * Reduced(e, nu) * std::tan(alphaDeg * kPi / 180) * delta * delta;
}
double PyramidForce(double e, double nu, double alphaDeg, double delta) {
    return 0.7453 * Reduced(e, nu) * std::tan(alphaDeg * kPi / 180) * delta * delta;
}
// Sneddon's sphere in the contact radius a: the indentation and the force.
double SneddonDelta(double r, double a) {
    return a / 2 * std::log((r + a) / (r - a));
}
double SneddonForce(double e, double nu, double r, double a) {
    return Reduced(e, nu) / 2 * ((a * a + r * r) * std::log((r + a) / (r - a)) - 2 * a * r);
}
double SneddonForceAt(double e, double nu, double r, double delta) {
    double lo = 0, hi = r * (1 - 1e-15);
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SneddonDelta(r, mid) < delta ? lo : hi) = mid;
    }
    return SneddonForce(e, nu, r, 0.5 * (lo + hi));
}
double FormulaForce(const ContactGeometry& g, double e, double delta) {
    switch (g.model) {
        case ContactModel::Paraboloid:
            return HertzForce(e, g.poisson, g.radiusNm, delta);
        case ContactModel::Sphere:
            return SneddonForceAt(e, g.poisson, g.radiusNm, delta);
        case ContactModel::Cone:
            return ConeForce(e, g.poisson, g.halfAngleDeg, delta);
        case ContactModel::Pyramid:
            return PyramidForce(e, g.poisson, g.halfAngleDeg, delta);
    }
    return 0;
}

ContactGeometry Geometry(ContactModel m, double size) {
    ContactGeometry g;
    g.model = m;
    (g.UsesRadius() ? g.radiusNm : g.halfAngleDeg) = size;
    return g;
}

// Curves of each model, sized so the contact part spans about half the trace.
struct ModelCase {
    ContactModel model;
    double size;  // radius (nm) or half-angle (degrees)
    double modulus, spring, travel, contact;
};
const ModelCase kModels[] = {
    {ContactModel::Paraboloid, 5000, 5e3, 0.05, 1500, 650},  // colloid on a soft gel
    {ContactModel::Paraboloid, 20, 1e6, 0.1, 600, 250},      // sharp tip on a polymer
    {ContactModel::Sphere, 100, 50e3, 0.01, 1000, 400},      // indentation up to twice R
    {ContactModel::Cone, 35, 20e3, 0.05, 1500, 700},
    {ContactModel::Pyramid, 35, 20e3, 0.05, 1500, 700},
};

ModelCurve Curve(const ModelCase& c, unsigned seed, double noise, double tilt, int points = 512) {
    ModelCurve m;
    m.geometry = Geometry(c.model, c.size);
    m.modulusPa = c.modulus;
    m.springConstant = c.spring;
    m.travelNm = c.travel;
    m.contactNm = c.contact;
    m.points = points;
    m.noiseNm = noise;
    m.tilt = tilt;
    m.baselineNm = -20;
    m.pullOffNn = 60 * c.spring;
    m.seed = seed;
    return m;
}

enum class Layout { Old16, Newer32 };

std::string Bytes(const ModelCurve& m, Layout layout) {
    return layout == Layout::Old16 ? ForceFileBytes(ModelForceFileLayout(m))
                                   : NewerForceFileBytes(ModelNewerLayout(m, 4));
}

struct Read {
    ForceCurve curve;
    double sensitivity = 0;
};
Read ReadBack(const std::string& bytes) {
    ReadOptions o;
    o.maxSamples = 32767;
    ReadResult r = ParseForceFile(bytes, "model.000", o);
    EXPECT_EQ(r.status, ReadStatus::Read) << r.error.Describe();
    return {r.curve, r.curve.calibration.deflectionSensitivityNmPerV.value};
}

// The curve as a file recording the sensitivity nmPerV (none for 0) would give it.
ForceCurve RecordedAt(ForceCurve curve, double nmPerV) {
    curve.calibration.deflectionSensitivityNmPerV =
        nmPerV > 0 ? Calibrated::FromFile(nmPerV) : Calibrated{};
    return curve;
}

FitSettings Settings(const ModelCase& c) {
    FitSettings s;
    s.geometry = Geometry(c.model, c.size);
    s.springConstant = c.spring;
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

TEST(ContactModels, ForcesFollowTheFormulas) {
    const double e = 10e3, nu = 0.5;
    struct Case {
        ContactGeometry g;
        double delta, expected;
    };
    const Case cases[] = {
        {Geometry(ContactModel::Paraboloid, 20), 10,
         4.0 / 3 * e / 0.75 * 1e-9 * std::sqrt(20) * std::pow(10, 1.5)},
        {Geometry(ContactModel::Cone, 35), 100,
         2 / kPi * e / 0.75 * 1e-9 * std::tan(35 * kPi / 180) * 1e4},
        {Geometry(ContactModel::Pyramid, 35), 100,
         0.7453 * e / 0.75 * 1e-9 * std::tan(35 * kPi / 180) * 1e4},
        // a = R/2: delta = R/4 ln 3, F = E*/2 (5/4 R^2 ln 3 - R^2).
        {Geometry(ContactModel::Sphere, 100), 25 * std::log(3.0),
         e / 0.75 * 1e-9 / 2 * (1.25e4 * std::log(3.0) - 1e4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModelName(c.g.model));
        EXPECT_NEAR(ModelForceNn(c.g, e, c.delta), c.expected, 1e-9 * c.expected);
        EXPECT_EQ(ModelForceNn(c.g, e, 0), 0);
        EXPECT_EQ(ModelForceNn(c.g, e, -3), 0);
        (void)nu;
    }
    // The exact sphere tends to the paraboloid for a << R, and departs from it as a nears R.
    const ContactGeometry sphere = Geometry(ContactModel::Sphere, 1000);
    const ContactGeometry hertz = Geometry(ContactModel::Paraboloid, 1000);
    for (double delta : {1e-6, 1e-3, 0.1, 1.0}) {
        SCOPED_TRACE(delta);
        EXPECT_NEAR(ModelForceNn(sphere, e, delta) / ModelForceNn(hertz, e, delta), 1.0, 1e-3);
    }
    EXPECT_LT(ModelForceNn(sphere, e, 500) / ModelForceNn(hertz, e, 500), 0.95);
    // Indentations from shallow to far past the radius, against the contact-radius form.
    for (double a : {1e-3, 0.3, 0.9, 0.999, 0.9999999}) {
        SCOPED_TRACE(a);
        const double delta = SneddonDelta(1000, a * 1000);
        EXPECT_NEAR(ModelForceNn(sphere, e, delta), SneddonForce(e, 0.5, 1000, a * 1000),
                    1e-6 * SneddonForce(e, 0.5, 1000, a * 1000));
    }
}

TEST(ContactModels, CantileverDeflectionBalancesTheSampleForce) {
    const double e = 20e3, k = 0.05;
    // Cone: delta + A delta^2 / k = travel, a quadratic.
    const ContactGeometry cone = Geometry(ContactModel::Cone, 35);
    const double a = 2 / kPi * Reduced(e, 0.5) * std::tan(35 * kPi / 180) / k;
    for (double travel : {1.0, 100.0, 800.0}) {
        const double delta = (-1 + std::sqrt(1 + 4 * a * travel)) / (2 * a);
        EXPECT_NEAR(ModelDeflectionNm(cone, e, k, travel), travel - delta, 1e-9 * travel);
    }
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(ModelName(c.model));
        const ContactGeometry g = Geometry(c.model, c.size);
        const double d = ModelDeflectionNm(g, c.modulus, c.spring, 300);
        EXPECT_GT(d, 0);
        EXPECT_NEAR(c.spring * d, FormulaForce(g, c.modulus, 300 - d), 1e-7 * c.spring * d);
        EXPECT_EQ(ModelDeflectionNm(g, c.modulus, c.spring, 0), 0);
        EXPECT_EQ(ModelDeflectionNm(g, c.modulus, c.spring, -5), 0);
    }
}

// The written curves themselves obey the formulas: without noise, each contact point's force
// k d matches the model at its indentation (contact - position) - d, to the samples'
// resolution.
TEST(ContactModels, WrittenCurvesObeyTheFormulas) {
    for (const ModelCase& c : kModels) {
        for (Layout layout : {Layout::Old16, Layout::Newer32}) {
            SCOPED_TRACE(std::string(ModelName(c.model)) +
                         (layout == Layout::Old16 ? " old" : " newer"));
            const Read r = ReadBack(Bytes(Curve(c, 1, 0, 0), layout));
            const ContactGeometry g = Geometry(c.model, c.size);
            const double resolution = layout == Layout::Old16 ? 0.01 : 1e-5;  // nm
            int checked = 0;
            for (int i = 0; i < r.curve.pointCount; ++i) {
                const double p = r.curve.positions[i], d = r.curve.extend[i] + 20;
                if (p >= c.contact) continue;
                const double force = FormulaForce(g, c.modulus, c.contact - p - d);
                EXPECT_NEAR(c.spring * d, force, c.spring * resolution * 3 + 1e-6 * force) << i;
                ++checked;
            }
            EXPECT_GT(checked, 150);
        }
    }
}

// Known moduli at 0.5 nm of noise, on 16-bit 512-point old-layout files and 4-byte newer ones,
// with a flat and a tilted baseline: the median error at most 1%, every curve within 3%.
TEST(ContactFit, RecoversTheModulusOfEachModel) {
    constexpr int kSeeds = 10;
    for (const double tilt : {0.0, 0.01}) {
        for (Layout layout : {Layout::Old16, Layout::Newer32}) {
            for (const ModelCase& c : kModels) {
                char name[96];
                std::snprintf(name, sizeof name, "%s %g, %s, tilt %g", ModelName(c.model), c.size,
                              layout == Layout::Old16 ? "old 16-bit" : "newer 4-byte", tilt);
                SCOPED_TRACE(name);
                std::vector<double> errors;
                // Other noise for each layout and tilt.
                const unsigned first =
                    1 + kSeeds * ((layout == Layout::Old16 ? 0 : 1) + (tilt > 0 ? 2 : 0));
                for (unsigned seed = first; seed < first + kSeeds; ++seed) {
                    const Read r = ReadBack(Bytes(Curve(c, seed, 0.5, tilt), layout));
                    const FitResult f = FitCurve(r.curve, Settings(c));
                    ASSERT_EQ(f.status, FitStatus::Ok) << seed;
                    errors.push_back(std::fabs(*f.youngsModulusPa / c.modulus - 1));
                    EXPECT_NEAR(*f.contactPointNm, c.contact, 10) << seed;
                    EXPECT_NEAR(f.baseline->tilt, tilt, 1e-3) << seed;
                    EXPECT_NEAR(f.baseline->offsetNm + tilt * c.contact, -20, 1.0) << seed;
                }
                const double median = Median(errors);
                const double most = *std::max_element(errors.begin(), errors.end());
                std::printf("[ modulus  ] %-36s median error %.3f%%, largest %.3f%%\n", name,
                            100 * median, 100 * most);
                EXPECT_LE(median, 0.01);
                EXPECT_LE(most, 0.03);
            }
        }
    }
}

TEST(ContactFit, ReportsTheFitRangeAndAdhesion) {
    const ModelCase& c = kModels[3];  // cone
    const Read r = ReadBack(Bytes(Curve(c, 7, 0.5, 0), Layout::Newer32));
    FitSettings s = Settings(c);
    const FitResult f = FitCurve(r.curve, s);
    ASSERT_EQ(f.status, FitStatus::Ok);
    // The deepest point: the surface end, travel (contact - step) less its deflection.
    const double step = r.curve.step;
    const double deepest = c.contact - step;
    const double d = ModelDeflectionNm(s.geometry, c.modulus, c.spring, deepest);
    EXPECT_NEAR(*f.maxIndentationNm, deepest - d, 8);
    EXPECT_NEAR(*f.maxForceNn, c.spring * d, c.spring * 2);
    EXPECT_NEAR(*f.fitEndNm, step, 1e-3);
    // Positions step x k below the contact point are in contact.
    EXPECT_NEAR(*f.points, std::floor(*f.contactPointNm / step), 3);
    EXPECT_LT(*f.rmsResidualNn, c.spring * 0.5 * 1.3);
    EXPECT_GT(*f.rmsResidualNn, c.spring * 0.5 * 0.7);
    EXPECT_EQ(f.springSource, CalibrationSource::Given);
    EXPECT_EQ(*f.sensitivityNmPerV, r.sensitivity);
    EXPECT_EQ(f.sensitivitySource, CalibrationSource::File);
    // The retraction sticks 60 nm past the contact point, bent down one to one: pull-off
    // k x 60 nm, work half of that times 60 nm, both to a sample step and the noise.
    const double pull = c.spring * 60, work = 0.5 * pull * 60;
    EXPECT_NEAR(*f.pullOffForceNn, pull, c.spring * (step + 2));
    EXPECT_NEAR(*f.adhesionWorkAj, work, work * 2 * step / 60);

    // The fitted curve, drawn over the data, follows the curve without noise.
    const Read clean = ReadBack(Bytes(Curve(c, 7, 0, 0), Layout::Newer32));
    for (int i = 0; i < clean.curve.pointCount; i += 16) {
        const double p = clean.curve.positions[i];
        EXPECT_NEAR(*FittedDeflectionNm(f, s.geometry, p), clean.curve.extend[i], 1.0) << p;
    }
    EXPECT_FALSE(FittedDeflectionNm(FitResult{}, s.geometry, 100).has_value());

    // Limits: only up to 300 nm of indentation, or up to 2 nN, and the modulus still holds.
    s.maxIndentationNm = 300;
    FitResult limited = FitCurve(r.curve, s);
    ASSERT_EQ(limited.status, FitStatus::Ok);
    EXPECT_LE(*limited.maxIndentationNm, 300);
    EXPECT_GT(*limited.maxIndentationNm, 290);
    EXPECT_LT(*limited.points, *f.points);
    EXPECT_NEAR(*limited.youngsModulusPa, c.modulus, 0.03 * c.modulus);
    s.maxIndentationNm = 0;
    s.maxForceNn = 2;
    limited = FitCurve(r.curve, s);
    ASSERT_EQ(limited.status, FitStatus::Ok);
    EXPECT_LE(*limited.maxForceNn, 2);
    EXPECT_GT(*limited.maxForceNn, 1.9);
    EXPECT_NEAR(*limited.youngsModulusPa, c.modulus, 0.03 * c.modulus);
}

TEST(ContactFit, RetractionThresholdAndNoTilt) {
    const ModelCase& c = kModels[0];
    const Read r = ReadBack(Bytes(Curve(c, 3, 0.5, 0.01), Layout::Old16));
    FitSettings s = Settings(c);

    // The retraction follows the same contact curve.
    s.trace = FitTrace::Retraction;
    FitResult f = FitCurve(r.curve, s);
    ASSERT_EQ(f.status, FitStatus::Ok);
    EXPECT_EQ(f.trace, FitTrace::Retraction);
    EXPECT_NEAR(*f.youngsModulusPa, c.modulus, 0.03 * c.modulus);
    EXPECT_NEAR(*f.pullOffForceNn, c.spring * 60, c.spring * 6);

    // The threshold puts the contact where the deflection leaves the baseline; a paraboloid
    // leaves it slowly, so the point and the modulus are rougher than the fit's.
    s.trace = FitTrace::Extension;
    s.contact = ContactPointMethod::Threshold;
    f = FitCurve(r.curve, s);
    ASSERT_EQ(f.status, FitStatus::Ok);
    EXPECT_EQ(f.contactMethod, ContactPointMethod::Threshold);
    EXPECT_NEAR(*f.contactPointNm, c.contact, 40);
    EXPECT_NEAR(*f.youngsModulusPa, c.modulus, 0.25 * c.modulus);

    // A cone's curve with a tilted baseline (7 nm over its contact part): without the tilt
    // correction the drift stays in the data, the model fits it worse and the modulus is off.
    const ModelCase& cone = kModels[3];
    const Read tiltedCone = ReadBack(Bytes(Curve(cone, 3, 0.5, 0.01), Layout::Old16));
    s = Settings(cone);
    const FitResult tilted = FitCurve(tiltedCone.curve, s);
    s.tilt = false;
    f = FitCurve(tiltedCone.curve, s);
    EXPECT_NEAR(tilted.baseline->tilt, 0.01, 1e-3);
    EXPECT_NEAR(*tilted.youngsModulusPa, cone.modulus, 0.03 * cone.modulus);
    EXPECT_EQ(f.baseline->tilt, 0);
    EXPECT_GT(*f.rmsResidualNn, 1.5 * *tilted.rmsResidualNn);
    EXPECT_GT(std::fabs(*f.youngsModulusPa / cone.modulus - 1), 0.05);
}

TEST(ContactFit, EachFailureIsAStatus) {
    const ModelCase& c = kModels[3];
    struct Case {
        const char* name;
        ForceCurve curve;
        FitSettings settings;
        double sensitivity;
        FitStatus status;
    };
    const auto read = [&](ModelCurve m) { return ReadBack(Bytes(m, Layout::Old16)).curve; };
    ModelCurve noContact = Curve(c, 1, 0.5, 0);
    noContact.contactNm = 0;  // the sample is never reached
    noContact.pullOffNn = 0;
    ModelCurve flat = noContact;
    flat.noiseNm = 0;
    ModelCurve short_ = Curve(c, 1, 0.5, 0, 12);
    ModelCurve grazing = Curve(c, 1, 0.1, 0);
    grazing.modulusPa = 1e9;                 // hard: the deflection rises clear of the noise
    grazing.contactNm = 5 * c.travel / 512;  // four points in contact
    ForceCurve nan = read(Curve(c, 1, 0.5, 0));
    nan.extend[100] = std::nanf("");
    ForceCurve infinite = read(Curve(c, 1, 0.5, 0));
    infinite.positions[3] = INFINITY;

    FitSettings noSpring = Settings(c);
    noSpring.springConstant = 0;  // and the old layout records none
    FitSettings resensed = Settings(c);
    resensed.sensitivityNmPerV = 60;

    const Case cases[] = {
        {"no contact", read(noContact), Settings(c), 0, FitStatus::NoContactFound},
        {"flat", read(flat), Settings(c), 0, FitStatus::FlatCurve},
        {"short trace", read(short_), Settings(c), 0, FitStatus::TooFewPoints},
        {"grazing contact", read(grazing), Settings(c), 0, FitStatus::TooFewPoints},
        {"nan deflection", nan, Settings(c), 0, FitStatus::NonFiniteData},
        {"infinite position", infinite, Settings(c), 0, FitStatus::NonFiniteData},
        {"no spring constant", read(Curve(c, 1, 0.5, 0)), noSpring, 0, FitStatus::NoSpringConstant},
        {"sensitivity of unknown file", RecordedAt(read(Curve(c, 1, 0.5, 0)), 0), resensed, 0,
         FitStatus::NoSensitivity},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const FitResult f = FitCurve(k.curve, k.settings);
        EXPECT_EQ(f.status, k.status) << StatusText(f.status);
        EXPECT_FALSE(f.youngsModulusPa.has_value());
        EXPECT_FALSE(f.rmsResidualNn.has_value());
        for (const auto* v : {&f.contactPointNm, &f.maxIndentationNm, &f.pullOffForceNn})
            EXPECT_TRUE(!v->has_value() || std::isfinite(**v));
    }
    // The adhesion does not need the model: a contact too short to fit still sticks.
    const FitResult grazed = FitCurve(read(grazing), Settings(c));
    ASSERT_TRUE(grazed.pullOffForceNn.has_value());
    EXPECT_NEAR(*grazed.pullOffForceNn, c.spring * 60, c.spring * 4);
    // Without a spring constant the contact point and indentation are still measured.
    const FitResult f = FitCurve(read(Curve(c, 1, 0.5, 0)), noSpring);
    EXPECT_EQ(f.springSource, CalibrationSource::None);
    ASSERT_TRUE(f.contactPointNm.has_value());
    EXPECT_NEAR(*f.contactPointNm, c.contact, 10);
    EXPECT_TRUE(f.maxIndentationNm.has_value());
    EXPECT_FALSE(f.maxForceNn.has_value());
    EXPECT_FALSE(f.adhesionWorkAj.has_value());

    const char* texts[] = {"ok",
                           "no contact found",
                           "too few points",
                           "flat curve",
                           "non-finite data",
                           "no spring constant",
                           "no deflection sensitivity",
                           "spring constant out of range",
                           "deflection sensitivity out of range"};
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(StatusText(static_cast<FitStatus>(i)), texts[i]);
}

TEST(ContactCalibration, SpringConstantAndSensitivityFromTheFile) {
    const ModelCase& c = kModels[3];
    ModelCurve m = Curve(c, 2, 0.5, 0);
    m.springConstant = 0.0421;
    // The newer layout records its spring constant and sensitivity (50 nm/V unless the
    // deflections need more); the old one Y arg x attenuation / feedback value.
    const std::string newer = Bytes(m, Layout::Newer32);
    Read r = ReadBack(newer);
    EXPECT_DOUBLE_EQ(r.sensitivity, 50);
    FitSettings s = Settings(c);
    s.springConstant = 0;
    FitResult f = FitCurve(r.curve, s);
    ASSERT_EQ(f.status, FitStatus::Ok);
    EXPECT_DOUBLE_EQ(*f.springConstant, 0.0421);
    EXPECT_EQ(f.springSource, CalibrationSource::File);
    EXPECT_NEAR(*f.youngsModulusPa, c.modulus, 0.03 * c.modulus);
    // A spring constant given overrides the file's.
    s.springConstant = 2 * 0.0421;
    f = FitCurve(r.curve, s);
    EXPECT_EQ(f.springSource, CalibrationSource::Given);
    EXPECT_NEAR(*f.youngsModulusPa, 2 * c.modulus, 0.06 * c.modulus);

    ForceFileLayout old;
    old.yArgValue = "\\Y value: 3";
    old.attenuation = " 4";
    old.feedbackValue = "\\Feedback value: 8";
    old.retract.assign(64, 0);
    old.extend.assign(64, 0);
    const std::string oldBytes = ForceFileBytes(old);
    EXPECT_DOUBLE_EQ(ReadBack(oldBytes).sensitivity, 3.0 * 4 / 8);
}

// A spring constant given for the files that record none: the old layout's files take it, a
// newer file keeps its own; one given for every file goes over both.
TEST(ContactCalibration, DefaultSpringConstantOnlyForFilesWithoutOne) {
    const ModelCase& c = kModels[3];
    ModelCurve m = Curve(c, 3, 0.5, 0);
    const Read old = ReadBack(Bytes(m, Layout::Old16));
    ASSERT_EQ(old.curve.calibration.springConstant.value, 0);
    m.springConstant = 2 * c.spring;
    const Read newer = ReadBack(Bytes(m, Layout::Newer32));
    ASSERT_DOUBLE_EQ(newer.curve.calibration.springConstant.value, 2 * c.spring);

    const struct {
        const char* name;
        const Read& file;
        double forAll, forNone;
        CalibrationSource source;
        double k;
    } cases[] = {
        {"old, default", old, 0, c.spring, CalibrationSource::Default, c.spring},
        {"newer, default", newer, 0, c.spring, CalibrationSource::File, 2 * c.spring},
        {"old, for every file", old, 3 * c.spring, 0, CalibrationSource::Given, 3 * c.spring},
        {"newer, for every file", newer, 3 * c.spring, 0, CalibrationSource::Given, 3 * c.spring},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FitSettings s = Settings(c);
        s.springConstant = k.forAll;
        s.defaultSpringConstant = k.forNone;
        const FitResult f = FitCurve(k.file.curve, s);
        ASSERT_EQ(f.status, FitStatus::Ok) << StatusText(f.status);
        EXPECT_EQ(f.springSource, k.source);
        EXPECT_DOUBLE_EQ(*f.springConstant, k.k);
        // Forces scale with the constant: the modulus the curve was made with, times the
        // constant used over the one it was made with.
        const double made = &k.file == &old ? c.spring : 2 * c.spring;
        EXPECT_NEAR(*f.youngsModulusPa / (c.modulus * k.k / made), 1, 0.04);
    }
}

// Values no cantilever or detector has: a row that says so and no modulus from them.
TEST(ContactCalibration, ValuesOutsidePhysicalRangesAreNotUsed) {
    const ModelCase& c = kModels[3];
    const Read newer = ReadBack(Bytes(Curve(c, 5, 0.5, 0), Layout::Newer32));
    const Read old = ReadBack(Bytes(Curve(c, 5, 0.5, 0), Layout::Old16));
    ModelCurve stiff = Curve(c, 5, 0.5, 0);
    stiff.springConstant = 5000;  // recorded by the file
    const Read stiffFile = ReadBack(Bytes(stiff, Layout::Newer32));
    ASSERT_DOUBLE_EQ(stiffFile.curve.calibration.springConstant.value, 5000);

    const struct {
        const char* name;
        const Read& file;
        double forAll, forNone, sensitivity, fileSensitivity;
        FitStatus status;
    } cases[] = {
        {"given 1e308 N/m", newer, 1e308, 0, 0, 50, FitStatus::SpringConstantOutOfRange},
        {"given 0.0009 N/m", newer, 0.0009, 0, 0, 50, FitStatus::SpringConstantOutOfRange},
        {"default 1001 N/m", old, 0, 1001, 0, 0, FitStatus::SpringConstantOutOfRange},
        {"the file's 5000 N/m", stiffFile, 0, 0, 0, 50, FitStatus::SpringConstantOutOfRange},
        {"given 1e-42 nm/V", newer, 0, 0, 1e-42, 50, FitStatus::SensitivityOutOfRange},
        {"given 20000 nm/V", newer, 0, 0, 20000, 50, FitStatus::SensitivityOutOfRange},
        {"the file's 1e-44 nm/V", newer, 0, 0, 0, 1e-44, FitStatus::SensitivityOutOfRange},
        {"the file's 1e-44 nm/V, rescaled", newer, 0, 0, 50, 1e-44,
         FitStatus::SensitivityOutOfRange},
        // The ends of the ranges are values a cantilever has.
        {"given 0.001 N/m", newer, 0.001, 0, 0, 50, FitStatus::Ok},
        {"given 0.01 nm/V over 0.01", newer, 0, 0, 0.01, 0.01, FitStatus::Ok},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FitSettings s = Settings(c);
        s.springConstant = k.forAll;
        s.defaultSpringConstant = k.forNone;
        s.sensitivityNmPerV = k.sensitivity;
        const FitResult f = FitCurve(RecordedAt(k.file.curve, k.fileSensitivity), s);
        EXPECT_EQ(f.status, k.status) << StatusText(f.status);
        if (k.status == FitStatus::Ok) continue;
        EXPECT_FALSE(f.youngsModulusPa.has_value());
        EXPECT_FALSE(f.maxForceNn.has_value());
        EXPECT_FALSE(f.pullOffForceNn.has_value());
        // The value that is out of range is in the row, where it came from beside it.
        if (k.status == FitStatus::SpringConstantOutOfRange) {
            ASSERT_TRUE(f.springConstant.has_value());
            EXPECT_FALSE(kSpringConstantRange.Holds(*f.springConstant));
        } else {
            ASSERT_TRUE(f.sensitivityNmPerV.has_value());
            EXPECT_FALSE(kSensitivityRange.Holds(*f.sensitivityNmPerV));
            EXPECT_EQ(f.sensitivitySource, k.sensitivity > 0 && k.fileSensitivity >= 0.01
                                               ? CalibrationSource::Given
                                               : CalibrationSource::File);
        }
    }
    EXPECT_EQ(RangeText(kSpringConstantRange, "N/m"), "0.001 to 1000 N/m");
    EXPECT_EQ(RangeText(kSensitivityRange, "nm/V"), "0.01 to 10000 nm/V");
}

TEST(ContactCalibration, SensitivityFromAHardSurface) {
    // On a hard surface the deflection follows the piezo one to one; recorded at 50 nm/V
    // where the detector really gives 62.5 nm/V, every deflection reads 0.8 of its size.
    ModelCase hard{ContactModel::Paraboloid, 20, 1e12, 0.05, 1000, 400};
    ModelCurve m = Curve(hard, 4, 0.3, 0.005);
    Read r = ReadBack(Bytes(m, Layout::Newer32));
    for (auto* t : {&r.curve.extend, &r.curve.retract})
        for (float& d : *t) d *= 0.8f;
    ASSERT_DOUBLE_EQ(r.sensitivity, 50);
    const SensitivityReference ref = SensitivityFromHardSurface(r.curve);
    ASSERT_EQ(ref.status, FitStatus::Ok);
    EXPECT_NEAR(*ref.slope, 0.8, 0.004);
    EXPECT_NEAR(*ref.sensitivityNmPerV, 62.5, 0.3);
    EXPECT_NEAR(*ref.contactPointNm, 400, 3);
    EXPECT_EQ(SensitivityFromHardSurface(RecordedAt(r.curve, 0)).status, FitStatus::NoSensitivity);
    // A file recorded at a sensitivity no detector has, or a ramp of 1e-44 of its size, gives
    // a sensitivity that is no calibration.
    const SensitivityReference unknowable = SensitivityFromHardSurface(RecordedAt(r.curve, 1e-44));
    EXPECT_EQ(unknowable.status, FitStatus::SensitivityOutOfRange);
    EXPECT_FALSE(unknowable.sensitivityNmPerV.has_value());
    Read tiny = r;
    for (auto* t : {&tiny.curve.extend, &tiny.curve.retract})
        for (float& d : *t) d *= 1e-30f;
    const SensitivityReference absurd = SensitivityFromHardSurface(tiny.curve);
    EXPECT_EQ(absurd.status, FitStatus::SensitivityOutOfRange);
    ASSERT_TRUE(absurd.sensitivityNmPerV.has_value());
    EXPECT_GT(*absurd.sensitivityNmPerV, 1e20);

    // A soft curve of the same cantilever, recorded at the same wrong sensitivity, fits to
    // its modulus once the reference's sensitivity is applied.
    const ModelCase& c = kModels[4];
    Read soft = ReadBack(Bytes(Curve(c, 4, 0.3, 0), Layout::Newer32));
    for (float& d : soft.curve.extend) d *= 0.8f;
    FitSettings s = Settings(c);
    FitResult f = FitCurve(soft.curve, s);
    EXPECT_GT(std::fabs(*f.youngsModulusPa / c.modulus - 1), 0.1);
    s.sensitivityNmPerV = *ref.sensitivityNmPerV;
    f = FitCurve(soft.curve, s);
    ASSERT_EQ(f.status, FitStatus::Ok);
    EXPECT_EQ(f.sensitivitySource, CalibrationSource::Given);
    EXPECT_DOUBLE_EQ(*f.sensitivityNmPerV, *ref.sensitivityNmPerV);
    EXPECT_NEAR(*f.youngsModulusPa, c.modulus, 0.03 * c.modulus);
}

TEST(ContactCsv, HeaderRowsAndQuoting) {
    const std::string required =
        "file,model,youngs_modulus_pa,contact_point_nm,max_indentation_nm,max_force_nn,"
        "rms_residual_nn,points,pull_off_force_nn,adhesion_work_aj,spring_constant_n_per_m,"
        "sensitivity_nm_per_v,status,";
    EXPECT_EQ(FitCsvHeader().substr(0, required.size()), required);
    const auto fields = [](const std::string& row) {
        return std::count(row.begin(), row.end(), ',') + 1;
    };
    const std::string header = FitCsvHeader();
    EXPECT_EQ(header.back(), '\n');

    FitSettings s;
    FileFit notCurve;
    notCurve.read = ReadStatus::NotForceCurve;
    const std::string row = FitCsvRow("a,b.000", s, notCurve);
    EXPECT_EQ(row.substr(0, 10), "\"a,b.000\",");
    EXPECT_EQ(fields(row) - 1, fields(header));  // one comma more, inside the quotes
    EXPECT_NE(row.find(",,,,,,,,,,,,not a force curve,"), std::string::npos);

    FileFit fit;
    fit.read = ReadStatus::Read;
    fit.fit.status = FitStatus::Ok;
    fit.fit.youngsModulusPa = 12345.678;
    fit.fit.points = 217;
    fit.fit.springConstant = 0.05;
    fit.fit.springSource = CalibrationSource::Given;
    s.geometry = Geometry(ContactModel::Cone, 35);
    const std::string ok = FitCsvRow("c.000", s, fit);
    EXPECT_EQ(fields(ok), fields(header));
    EXPECT_EQ(ok.substr(0, 28), "c.000,cone,12345.68,,,,,217,");
    EXPECT_NE(ok.find(",0.05,,ok,extension,fit,,35,0.5,"), std::string::npos);
    // What the fit used ends with the calibration's sources, an empty threshold_nm and tilt;
    // the standard errors, the RMS residual in nm and the flags follow, empty here.
    EXPECT_NE(ok.find(",given,,,true,,,,,,,,\n"), std::string::npos) << ok;
    // Then the force-volume columns, empty for a single curve.
    fit.place = {3, 12, 62.5, -187.25};
    const std::string inMap = FitCsvRow("m.spm[3,12]", s, fit);
    EXPECT_EQ(fields(inMap) - 1, fields(header));
    EXPECT_EQ(inMap.substr(inMap.size() - 36), ",given,,,true,,,,,3,12,62.5,-187.25\n");
    notCurve.read = ReadStatus::Error;
    notCurve.place = {2, 1, std::nan(""), std::nan("")};
    const std::string unread = FitCsvRow("m.spm[2,1]", s, notCurve);
    EXPECT_EQ(fields(unread) - 1, fields(header));
    EXPECT_NE(unread.find(",read error,"), std::string::npos);
    EXPECT_EQ(unread.substr(unread.size() - 8), ",,2,1,,\n");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("plain"), "plain");
}

// A header longer than the most bytes read of a file: the fit's reader names the limit and the
// file's size, as the converter's does; a FIFO is named for what it is.
TEST(ContactFit, FilesThatCannotBeReadAreNamedWithTheReason) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kaldex_fit_read_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string big = (dir / "big.000").string();
    {
        std::string header = "\\*Force file list\r\n";
        const std::string line = "\\Comment: " + std::string(100, 'x') + "\r\n";
        while (header.size() <= kMostReadBytes + 1000) header += line;
        ASSERT_TRUE(WriteFileAtomically(big, header));
    }
    const FileFit fit = FitForceFile(big, FitSettings{});
    ASSERT_EQ(fit.read, ReadStatus::Error);
    const std::string said = fit.error.Describe();
    EXPECT_NE(said.find(std::to_string(kMostReadBytes)), std::string::npos) << said;
    EXPECT_NE(said.find(std::to_string(std::filesystem::file_size(big))), std::string::npos)
        << said;
    EXPECT_EQ(said, ReadForceFile(big, ConversionReadOptions(true)).error.Describe());

    const std::string fifo = (dir / "fifo.000").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FileFit piped = FitForceFile(fifo, FitSettings{});
    ASSERT_EQ(piped.read, ReadStatus::Error);
    EXPECT_EQ(piped.error.Describe(),
              fifo + ": the file cannot be read (a FIFO, not a regular file)");
    std::filesystem::remove_all(dir);
}

// Files written by microscopes, when their folder is there: both fit without error.
TEST(ContactFit, RealNewerFiles) {
    const std::filesystem::path dir = NewerFilesDir();
    if (dir.empty()) GTEST_SKIP() << "no real files of the newer layout here";
    for (const char* name : {"cr00028.000", "kontrkulka00000.000"}) {
        for (ContactModel m : {ContactModel::Paraboloid, ContactModel::Sphere}) {
            SCOPED_TRACE(std::string(name) + " " + ModelName(m));
            FitSettings s;
            s.geometry = Geometry(m, 100);
            const FileFit f = FitForceFile((dir / name).string(), s);
            ASSERT_EQ(f.read, ReadStatus::Read) << f.error.Describe();
            ASSERT_EQ(f.fit.status, FitStatus::Ok) << StatusText(f.fit.status);
            EXPECT_EQ(f.fit.springSource, CalibrationSource::File);
            EXPECT_GT(*f.fit.youngsModulusPa, 1e3);
            EXPECT_LT(*f.fit.youngsModulusPa, 1e7);
            EXPECT_GT(*f.fit.points, 20);
            EXPECT_GE(*f.fit.pullOffForceNn, 0);
            EXPECT_GE(*f.fit.adhesionWorkAj, 0);
            EXPECT_GT(f.calibration.deflectionSensitivityNmPerV.value, 10);
            // The contact point inside the range searched, with its standard error.
            EXPECT_FALSE(f.fit.Has(FitFlag::ContactAtLimit)) << FlagsText(f.fit.flags);
            EXPECT_GT(*f.fit.contactPointSeNm, 0);
            EXPECT_GT(*f.fit.youngsModulusSePa, 0);
        }
    }
}
