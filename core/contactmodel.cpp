/*
 * Evaluates the registry's contact models: force and lever deflection both scale the model's shape
 * by the reduced modulus times the model's constant. It also maps an index to a model, falling
 * back to the first, and joins the model names and descriptions for the options and help.
 */
#include "core/contactmodel.h"

namespace kaldex {

fitsteps::Shape ContactModelDef::FitShape(const ContactGeometry& geometry) const {
    fitsteps::Shape shape;
    shape.kind = fitsteps::Shape::Model;
    shape.model = this;
    shape.geometry = geometry;
    return shape;
}

double ContactModelDef::ForceNn(const ContactGeometry& g, double modulusPa,
                                double indentationNm) const {
    // A NaN indentation also fails this test, so it gives 0.
    if (!(indentationNm > 0)) return 0;
    return ReducedModulusNnPerNm2(g, modulusPa) * Constant(g) * Shape(g, indentationNm);
}

double ContactModelDef::DeflectionNm(const ContactGeometry& g, double modulusPa,
                                     double springConstant, double travelNm) const {
    if (!(travelNm > 0) || !(springConstant > 0)) return 0;
    const double factor = ReducedModulusNnPerNm2(g, modulusPa) * Constant(g);
    // fitsteps solves for the indentation at this travel. The deflection is what remains of the
    // travel, as k d = F(travel - d).
    return travelNm - fitsteps::ShapeIndentation(FitShape(g), factor, springConstant, travelNm, 0);
}

const ContactModelDef& ModelOf(ContactModel model) {
    const auto all = ContactModels();
    const auto i = static_cast<std::size_t>(model);
    // An index outside the registry falls back to entry 0.
    return *all[i < all.size() ? i : 0];
}

std::string ModelsDescription() {
    const auto all = ContactModels();
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // With three models this gives "a, b or c".
        if (i > 0) text += i + 1 == all.size() ? " or " : ", ";
        text += all[i]->Description();
    }
    return text;
}

std::string ModelNamesText() {
    std::string text;
    for (const ContactModelDef* m : ContactModels()) {
        if (!text.empty()) text += '|';
        text += m->Name();
    }
    return text;
}

double ReducedModulusNnPerNm2(const ContactGeometry& g, double modulusPa) {
    // 1 Pa is 1e-9 nN/nm^2. For example, 1e6 Pa with poisson 0.5 gives 1e6 / 0.75 * 1e-9, about
    // 1.33e-3.
    return modulusPa / (1 - g.poisson * g.poisson) * 1e-9;
}

}  // namespace kaldex
