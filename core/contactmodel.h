// Contact models as entries of one registry. Each model is a small class in a file of its own
// under core/models/ (its names, the tip size it takes, its force law, the deflection it gives
// under a lever and the indentation it holds to) and one line of the table in
// core/models/registry.cpp. The option list, the dialog's choices, the help and the CSV's
// model names all read the registry. Lengths in nm, forces in nN, moduli in Pa.
#pragma once

#include <limits>
#include <span>
#include <string>

#include "core/contact.h"
#include "core/fitsteps.h"

namespace kaldex {

/// The tip size a model takes from ContactGeometry.
enum class TipSize { Radius, HalfAngle };

/// One contact model. The force is F = E* c g(delta): E* the reduced modulus, c Constant() of
/// the geometry and g Shape() of the indentation, so the fit finds E* c linearly for a fixed
/// contact point.
///
/// The interface grows with the models: one that fits the retraction, or takes a second free
/// parameter (a work of adhesion, a layer's thickness), adds a virtual function with a default
/// that keeps the models here as they are.
class ContactModelDef {
  public:
    virtual ~ContactModelDef() = default;

    /// As the option, the saved settings and the CSV spell it: "paraboloid".
    virtual const char* Name() const = 0;
    /// As the dialog lists it: "Paraboloid (Hertz)".
    virtual const char* Caption() const = 0;
    /// As the help and the option's text name it: "paraboloid (Hertz)".
    virtual const char* Description() const = 0;
    virtual TipSize Size() const = 0;

    /// c of F = E* c g(delta), in nm^(2 - the power of g).
    virtual double Constant(const ContactGeometry& geometry) const = 0;
    /// g(delta) and its slope; delta > 0.
    virtual double Shape(const ContactGeometry& geometry, double delta) const = 0;
    virtual double ShapeSlope(const ContactGeometry& geometry, double delta) const = 0;
    /// g as the fit evaluates it: one of fitsteps' fast shapes where the model has one, else
    /// Shape() and ShapeSlope() through the model.
    virtual fitsteps::Shape FitShape(const ContactGeometry& geometry) const;

    /// The force (nN) at an indentation (nm); 0 at or below zero indentation.
    virtual double ForceNn(const ContactGeometry& geometry, double modulusPa,
                           double indentationNm) const;
    /// The deflection d (nm) of a lever of spring constant k (N/m) travelNm past the contact
    /// point: k d = F(travel - d); 0 at or before the contact point.
    virtual double DeflectionNm(const ContactGeometry& geometry, double modulusPa,
                                double springConstant, double travelNm) const;
    /// The deepest indentation (nm) the model holds for the geometry; infinity: no limit.
    virtual double ValidIndentationNm(const ContactGeometry&) const {
        return std::numeric_limits<double>::infinity();
    }
};

/// Every model, in the registry's order: ContactModel is the index into it.
std::span<const ContactModelDef* const> ContactModels();
/// The model at an index (the first for an index outside the registry).
const ContactModelDef& ModelOf(ContactModel model);
/// "paraboloid (Hertz), sphere (Sneddon, exact), cone (Sneddon) or pyramid (four-sided)".
std::string ModelsDescription();
/// "paraboloid|sphere|cone|pyramid".
std::string ModelNamesText();

/// E* (nN/nm^2) for a Young's modulus (Pa) and the geometry's Poisson's ratio.
double ReducedModulusNnPerNm2(const ContactGeometry& geometry, double modulusPa);

}  // namespace kaldex
