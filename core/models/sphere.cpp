// Sneddon's exact sphere: F = E*/2 [(a^2 + R^2) ln((R + a)/(R - a)) - 2 a R] with
// delta = a/2 ln((R + a)/(R - a)), a the contact radius; like the paraboloid it is taken to hold
// while delta stays below R.
#include <algorithm>
#include <cmath>

#include "core/contactmodel.h"

namespace kaldex::models {

namespace {

class SphereModel final : public ContactModelDef {
  public:
    const char* Name() const override { return "sphere"; }
    const char* Caption() const override { return "Sphere (Sneddon)"; }
    const char* Description() const override { return "sphere (Sneddon, exact)"; }
    TipSize Size() const override { return TipSize::Radius; }
    // F = E* sqrt(R) g: g = R^(3/2) f(delta / R), f the force over E* R^2.
    double Constant(const ContactGeometry& g) const override { return std::sqrt(g.radiusNm); }
    double Shape(const ContactGeometry& g, double delta) const override {
        const double r = g.radiusNm;
        return r * std::sqrt(r) * fitsteps::SphereForceAt(delta / r);
    }
    // dF / d delta = 2 E* a.
    double ShapeSlope(const ContactGeometry& g, double delta) const override {
        return 2 * std::sqrt(g.radiusNm) * fitsteps::SphereContactRatio(delta / g.radiusNm);
    }
    fitsteps::Shape FitShape(const ContactGeometry& g) const override {
        fitsteps::Shape s;
        s.kind = fitsteps::Shape::Sphere;
        s.radius = g.radiusNm;
        return s;
    }
    // Exact rather than the fit's table, for the curves drawn and the test curves.
    double ForceNn(const ContactGeometry& g, double modulusPa, double delta) const override {
        if (!(delta > 0)) return 0;
        const double r = g.radiusNm;
        return ReducedModulusNnPerNm2(g, modulusPa) * r * r * fitsteps::SphereForceAt(delta / r);
    }
    // The travel delta + F / k grows with the contact radius ratio t in [0, 1): bisection on t.
    double DeflectionNm(const ContactGeometry& g, double modulusPa, double k,
                        double travelNm) const override {
        if (!(travelNm > 0) || !(k > 0)) return 0;
        const double e = ReducedModulusNnPerNm2(g, modulusPa), r = g.radiusNm;
        // As deep as the force is a flat punch's (and past where t = a / R can still be told
        // from 1), k d = E* R (2 (u - d) - R) is linear in d.
        using fitsteps::kDeepSphere;
        if (travelNm >= r * kDeepSphere + e * r * r * fitsteps::SphereForceAt(kDeepSphere) / k)
            return e * r * (2 * travelNm - r) / (k + 2 * e * r);
        double lo = 0, hi = 1, force = 0;
        const auto travelAt = [&](double t) {
            force = e * r * r * fitsteps::SphereForce(t);
            return r * fitsteps::SphereIndentation(t) + force / k;
        };
        for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
            const double mid = 0.5 * (lo + hi);
            (travelAt(mid) < travelNm ? lo : hi) = mid;
        }
        travelAt(0.5 * (lo + hi));
        return force / k;
    }
    double ValidIndentationNm(const ContactGeometry& g) const override { return g.radiusNm; }
};

}  // namespace

const ContactModelDef& Sphere() {
    static const SphereModel model;
    return model;
}

}  // namespace kaldex::models
