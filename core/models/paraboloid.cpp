// Hertz's paraboloid: F = 4/3 E* sqrt(R) delta^(3/2), while delta stays below R.
#include <cmath>

#include "core/contactmodel.h"

namespace kaldex::models {

namespace {

class ParaboloidModel final : public ContactModelDef {
  public:
    const char* Name() const override { return "paraboloid"; }
    const char* Caption() const override { return "Paraboloid (Hertz)"; }
    const char* Description() const override { return "paraboloid (Hertz)"; }
    TipSize Size() const override { return TipSize::Radius; }
    double Constant(const ContactGeometry& g) const override {
        return 4.0 / 3.0 * std::sqrt(g.radiusNm);
    }
    double Shape(const ContactGeometry&, double delta) const override {
        return delta * std::sqrt(delta);
    }
    double ShapeSlope(const ContactGeometry&, double delta) const override {
        return 1.5 * std::sqrt(delta);
    }
    // The deflection is then a cubic in sqrt(delta), solved by the fit's own Newton steps.
    fitsteps::Shape FitShape(const ContactGeometry&) const override {
        fitsteps::Shape s;
        s.kind = fitsteps::Shape::ThreeHalves;
        return s;
    }
    double ValidIndentationNm(const ContactGeometry& g) const override { return g.radiusNm; }
};

}  // namespace

const ContactModelDef& Paraboloid() {
    static const ParaboloidModel model;
    return model;
}

}  // namespace kaldex::models
