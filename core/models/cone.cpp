// Sneddon's cone: F = 2/pi E* tan(alpha) delta^2, alpha the half opening angle.
#include "core/models/squarelaw.h"

namespace kaldex::models {

namespace {

class ConeModel final : public SquareLawModel {
  public:
    const char* Name() const override { return "cone"; }
    const char* Caption() const override { return "Cone (Sneddon)"; }
    const char* Description() const override { return "cone (Sneddon)"; }
    double Coefficient() const override { return 2.0 / 3.14159265358979323846; }
};

}  // namespace

const ContactModelDef& Cone() {
    static const ConeModel model;
    return model;
}

}  // namespace kaldex::models
