// The registry: every contact model, once. A model's index is its place here, so a new one goes
// at the end (the saved settings keep a model by name, the enum ContactModel by index).
#include "core/contactmodel.h"

namespace kaldex {

namespace models {
// Each defined in core/models/<name>.cpp.
const ContactModelDef& Paraboloid();
const ContactModelDef& Sphere();
const ContactModelDef& Cone();
const ContactModelDef& Pyramid();
}  // namespace models

std::span<const ContactModelDef* const> ContactModels() {
    static const ContactModelDef* const kModels[] = {
        &models::Paraboloid(),
        &models::Sphere(),
        &models::Cone(),
        &models::Pyramid(),
    };
    return kModels;
}

}  // namespace kaldex
