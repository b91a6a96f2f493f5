// Bilodeau's four-sided pyramid: F = 0.7453 E* tan(alpha) delta^2, alpha the half face-to-face
// angle.
#include "core/models/squarelaw.h"

namespace kaldex::models {

namespace {

class PyramidModel final : public SquareLawModel {
  public:
    const char* Name() const override { return "pyramid"; }
    const char* Caption() const override { return "Four-sided pyramid"; }
    const char* Description() const override { return "pyramid (four-sided)"; }
    double Coefficient() const override { return 0.7453; }
};

}  // namespace

const ContactModelDef& Pyramid() {
    static const PyramidModel model;
    return model;
}

}  // namespace kaldex::models
