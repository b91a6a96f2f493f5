// The contact models' registry walked model by model: names, force laws, the deflection under a
// lever and the lists users see (options, help, CSV) against it. Forces are checked by
// evaluating each model's own formula here, and the deflection by putting it back into k d = F.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/contact_csv.h"
#include "core/contactmodel.h"
#include "core/fitsettings.h"
#include "core/fitsteps.h"

using namespace kaldex;

namespace {

constexpr double kPi = 3.14159265358979323846;

ContactGeometry GeometryOf(ContactModel m, double poisson = 0.5) {
    ContactGeometry g;
    g.model = m;
    g.radiusNm = 50;
    g.halfAngleDeg = 35;
    g.poisson = poisson;
    return g;
}

std::vector<ContactModel> Indices() {
    std::vector<ContactModel> all;
    for (std::size_t i = 0; i < ContactModels().size(); ++i)
        all.push_back(static_cast<ContactModel>(i));
    return all;
}

// Sneddon's sphere from its contact radius a, the indentation solved by bisection here.
double SneddonForce(double eReduced, double r, double delta) {
    double lo = 0, hi = r * (1 - 1e-15);
    const auto depth = [r](double a) { return a / 2 * std::log((r + a) / (r - a)); };
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (depth(mid) < delta ? lo : hi) = mid;
    }
    const double a = 0.5 * (lo + hi);
    return eReduced / 2 * ((a * a + r * r) * std::log((r + a) / (r - a)) - 2 * a * r);
}

// The textbook force (nN) of the four built-in models, by name.
double TextbookForce(const std::string& name, const ContactGeometry& g, double e, double delta) {
    const double es = e / (1 - g.poisson * g.poisson) * 1e-9;
    const double tanA = std::tan(g.halfAngleDeg * kPi / 180);
    if (name == "paraboloid") return 4.0 / 3.0 * es * std::sqrt(g.radiusNm) * std::pow(delta, 1.5);
    if (name == "sphere") return SneddonForce(es, g.radiusNm, delta);
    if (name == "cone") return 2 / kPi * es * tanA * delta * delta;
    if (name == "pyramid") return 0.7453 * es * tanA * delta * delta;
    return NAN;
}

}  // namespace

// Every model's name reads back as the model, and the built-in four keep their names, places
// (the saved settings and older CSV files hold them) and formulas.
TEST(ModelRegistry, EveryNameReadsBackAndTheBuiltInOnesKeepTheirFormulas) {
    const auto all = ContactModels();
    ASSERT_GE(all.size(), 4u);
    const char* builtIn[] = {"paraboloid", "sphere", "cone", "pyramid"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_STREQ(all[i]->Name(), builtIn[i]);
    EXPECT_EQ(ModelOf(ContactModel::Cone).Name(), std::string("cone"));
    for (const ContactModel m : Indices()) {
        const ContactModelDef& def = ModelOf(m);
        SCOPED_TRACE(def.Name());
        EXPECT_EQ(ModelNamed(def.Name()), m);
        EXPECT_STREQ(ModelName(m), def.Name());
        EXPECT_FALSE(std::string(def.Caption()).empty());
        EXPECT_FALSE(std::string(def.Description()).empty());
        const ContactGeometry g = GeometryOf(m, 0.3);
        EXPECT_EQ(g.UsesRadius(), def.Size() == TipSize::Radius);
        for (const double delta : {0.01, 1.0, 25.0, 49.0, 300.0}) {
            const double expected = TextbookForce(def.Name(), g, 2e5, delta);
            if (std::isnan(expected)) continue;  // a model added later has no formula here
            EXPECT_NEAR(ModelForceNn(g, 2e5, delta), expected, 1e-9 * expected) << delta;
        }
    }
    EXPECT_FALSE(ModelNamed("Paraboloid").has_value());
    EXPECT_FALSE(ModelNamed("").has_value());
    // An index past the registry is no model of its own.
    EXPECT_STREQ(ModelOf(static_cast<ContactModel>(all.size())).Name(), "paraboloid");
}

// Each model's force is E* c g(delta), its slope that of g, and the fit's shape the same g:
// checked on the model's force and by differences, not by the model's own inverse.
TEST(ModelRegistry, ForceShapeAndSlopeAgree) {
    for (const ContactModel m : Indices()) {
        const ContactModelDef& def = ModelOf(m);
        SCOPED_TRACE(def.Name());
        const ContactGeometry g = GeometryOf(m);
        const double es = 1e6 / (1 - 0.25) * 1e-9;
        const fitsteps::Shape fast = def.FitShape(g);
        const fitsteps::Shape generic = def.ContactModelDef::FitShape(g);
        for (const double delta : {0.05, 2.0, 30.0, 80.0, 400.0}) {
            const double force = ModelForceNn(g, 1e6, delta);
            EXPECT_NEAR(es * def.Constant(g) * def.Shape(g, delta), force, 1e-7 * force);
            const double h = 1e-5 * delta;
            const double slope = (def.Shape(g, delta + h) - def.Shape(g, delta - h)) / (2 * h);
            EXPECT_NEAR(def.ShapeSlope(g, delta), slope, 1e-5 * slope) << delta;
            EXPECT_NEAR(fast(delta), def.Shape(g, delta), 1e-5 * def.Shape(g, delta)) << delta;
            EXPECT_NEAR(fast.Slope(delta), slope, 1e-4 * slope) << delta;
            EXPECT_DOUBLE_EQ(generic(delta), def.Shape(g, delta));
        }
        EXPECT_EQ(ModelForceNn(g, 1e6, 0), 0);
        EXPECT_EQ(ModelForceNn(g, 1e6, -2), 0);
    }
}

// The deflection d at a travel u solves k d = F(u - d): put back into the model's force, for
// stiff and soft samples under stiff and soft levers, shallow and deep.
TEST(ModelRegistry, DeflectionSolvesTheLeverBalance) {
    for (const ContactModel m : Indices()) {
        const ContactModelDef& def = ModelOf(m);
        SCOPED_TRACE(def.Name());
        const ContactGeometry g = GeometryOf(m);
        for (const double k : {0.01, 0.5, 40.0})
            for (const double e : {2e3, 1e6, 1e10})
                for (const double u : {0.02, 3.0, 60.0, 900.0}) {
                    const double d = ModelDeflectionNm(g, e, k, u);
                    ASSERT_GE(d, 0);
                    ASSERT_LE(d, u);
                    const double force = ModelForceNn(g, e, u - d);
                    EXPECT_NEAR(k * d, force, 1e-9 * k * u)
                        << "k " << k << " E " << e << " u " << u;
                    // The fit's generic route, for a model with no fast shape of its own.
                    const double factor = ReducedModulusNnPerNm2(g, e) * def.Constant(g);
                    const double delta = fitsteps::ShapeIndentation(
                        def.ContactModelDef::FitShape(g), factor, k, u, 0);
                    EXPECT_NEAR(k * (u - delta), factor * def.Shape(g, delta), 1e-9 * k * u);
                }
        EXPECT_EQ(ModelDeflectionNm(g, 1e6, 0.1, 0), 0);
        EXPECT_EQ(ModelDeflectionNm(g, 1e6, 0.1, -4), 0);
        EXPECT_EQ(ModelDeflectionNm(g, 1e6, 0, 10), 0);
    }
}

// A model fits through the generic shape as well as through its fast one: a model added
// without a fast shape needs nothing of the fit's code. Clean curves of a known modulus and
// contact point, the fit started off both.
TEST(ModelRegistry, EachModelFitsThroughTheGenericShape) {
    for (const ContactModel m : Indices()) {
        const ContactModelDef& def = ModelOf(m);
        SCOPED_TRACE(def.Name());
        const ContactGeometry g = GeometryOf(m);
        const double e = 5e5, k = 0.05, z0 = 400, level = -3;
        const double factor = ReducedModulusNnPerNm2(g, e) * def.Constant(g);
        std::vector<double> z, d;
        for (int j = 0; j < 400; ++j) {
            z.push_back(j * 2.0);
            d.push_back(level + ModelDeflectionNm(g, e, k, z.back() - z0));
        }
        const std::vector<char> used(z.size(), 1);
        fitsteps::Line baseline;
        baseline.a = level;
        for (const fitsteps::Shape& shape : {def.FitShape(g), def.ContactModelDef::FitShape(g)}) {
            SCOPED_TRACE(shape.kind == fitsteps::Shape::Model ? "generic" : "fast");
            const fitsteps::DeflectionFit fit = fitsteps::FitDeflection(
                z, d, used, k, shape, baseline, false, 0.7 * factor, z0 + 4, false, 0, 780);
            ASSERT_TRUE(fit.ok);
            EXPECT_NEAR(fit.factor, factor, 2e-4 * factor);
            EXPECT_NEAR(fit.z0, z0, 0.01);
        }
    }
}

// The exact sphere tends to the paraboloid for shallow indentation; against it the paraboloid
// is 2.6% off at R/4 and 11% off at R, where both stop holding.
TEST(ModelRegistry, SphereTendsToTheParaboloid) {
    const ContactGeometry sphere = GeometryOf(ContactModel::Sphere);
    const ContactGeometry paraboloid = GeometryOf(ContactModel::Paraboloid);
    const auto ratio = [&](double delta) {
        return ModelForceNn(paraboloid, 1e5, delta) / ModelForceNn(sphere, 1e5, delta);
    };
    EXPECT_NEAR(ratio(50e-6), 1, 1e-5);
    EXPECT_NEAR(ratio(50e-3), 1, 1e-3);
    EXPECT_NEAR(ratio(12.5), 1.026, 0.002);
    EXPECT_NEAR(ratio(50), 1.11, 0.01);
    EXPECT_EQ(ModelOf(ContactModel::Sphere).ValidIndentationNm(sphere), 50);
    EXPECT_EQ(ModelOf(ContactModel::Paraboloid).ValidIndentationNm(paraboloid), 50);
    EXPECT_TRUE(
        std::isinf(ModelOf(ContactModel::Cone).ValidIndentationNm(GeometryOf(ContactModel::Cone))));
}

// The model setting's choices, the option's help and its values, the CSV's model column and
// kaldex-fit --help all list the registry's models, in its order.
TEST(ModelRegistry, OptionHelpAndCsvListTheRegistry) {
    const FitSettingDef& def = Setting(FitSettingId::Model);
    const auto all = ContactModels();
    ASSERT_EQ(def.choices.size(), all.size());
    const std::string help = SettingHelp(def);
    std::string names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->Name());
        EXPECT_EQ(def.choices[i].name, all[i]->Name());
        EXPECT_EQ(def.choices[i].caption, all[i]->Caption());
        EXPECT_NE(help.find(all[i]->Description()), std::string::npos) << help;
        const SettingValue parsed = ParseSetting(def, all[i]->Name(), false);
        ASSERT_TRUE(parsed.value.has_value());
        FitSettings s;
        def.set(s, *parsed.value);
        EXPECT_EQ(s.geometry.model, static_cast<ContactModel>(i));
        EXPECT_EQ(SettingText(def, s), all[i]->Name());
        // The CSV row's model column.
        const std::string header = FitCsvHeader();
        FileFit read;
        read.read = ReadStatus::Read;
        const std::string row = FitCsvRow("a.000", s, read);
        std::vector<std::string> columns, cells;
        for (auto [text, out] : {std::pair{header, &columns}, std::pair{row, &cells}}) {
            std::stringstream in(text.substr(0, text.find('\n')));
            for (std::string cell; std::getline(in, cell, ',');) out->push_back(cell);
        }
        const auto at = std::find(columns.begin(), columns.end(), "model") - columns.begin();
        ASSERT_LT(static_cast<std::size_t>(at), cells.size());
        EXPECT_EQ(cells[at], all[i]->Name());
        names += (i ? "|" : "") + std::string(all[i]->Name());
    }
    // The tip sizes' help names the models that take each.
    for (const ContactModelDef* m : all) {
        const bool radius = m->Size() == TipSize::Radius;
        const std::string words = " " + std::string(m->Name());
        for (const auto& [id, takes] :
             {std::pair{FitSettingId::Radius, radius}, std::pair{FitSettingId::HalfAngle, !radius}})
            EXPECT_EQ(Setting(id).help.find(words) != std::string::npos, takes)
                << Setting(id).help << " /" << words;
    }
    EXPECT_EQ(Setting(FitSettingId::Radius).help, "tip radius for paraboloid and sphere");
    EXPECT_TRUE(def.Takes(double(all.size() - 1)));
    EXPECT_FALSE(def.Takes(double(all.size())));
    EXPECT_FALSE(ParseSetting(def, "hyperboloid", false).value.has_value());

    std::string usage;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(KALDEX_FIT_BIN " --help", "r"), pclose);
    ASSERT_TRUE(pipe);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        usage.append(buffer, got);
    EXPECT_NE(usage.find("[--model " + names + "]"), std::string::npos) << usage;
}
