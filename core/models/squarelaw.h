// The sharp tips' force law, F = E* K tan(alpha) delta^2 (alpha the tip's half angle): the cone
// and the pyramid differ only in their names and K.
#pragma once

#include <cmath>

#include "core/contactmodel.h"

namespace kaldex::models {

class SquareLawModel : public ContactModelDef {
  public:
    /// K of F = E* K tan(alpha) delta^2.
    virtual double Coefficient() const = 0;

    TipSize Size() const override { return TipSize::HalfAngle; }
    double Constant(const ContactGeometry& g) const override {
        constexpr double kPi = 3.14159265358979323846;
        return Coefficient() * std::tan(g.halfAngleDeg * kPi / 180.0);
    }
    double Shape(const ContactGeometry&, double delta) const override { return delta * delta; }
    double ShapeSlope(const ContactGeometry&, double delta) const override { return 2 * delta; }
    // The deflection is then a quadratic's root.
    fitsteps::Shape FitShape(const ContactGeometry&) const override {
        fitsteps::Shape s;
        s.kind = fitsteps::Shape::Square;
        return s;
    }
};

}  // namespace kaldex::models
