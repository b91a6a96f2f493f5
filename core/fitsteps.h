// The steps of a contact fit, each a function of values: the trace's orientation, the
// baseline, the contact point's search, the model fit of deflection against piezo travel, the
// adhesion of the retraction and the quality flags. FitCurve runs them in that order.
// Lengths in nm; z is the piezo travel towards the surface (minus the file's position), and a
// trace here runs far end first.
#pragma once

#include <vector>

#include "core/contact.h"

namespace kaldex {
class ContactModelDef;
}

namespace kaldex::fitsteps {

inline constexpr int kMinContactPoints = 8;
inline constexpr int kMinBaselinePoints = 8;

// ---- The model's shape ----------------------------------------------------------------------

/// Sneddon's sphere: force / (E* R^2) at an indentation of u radii (exact, by bisection on the
/// contact radius; from kDeepSphere radii on that of a flat punch of radius R, 2 u - 1).
double SphereForceAt(double u);
inline constexpr double kDeepSphere = 7.8;
/// The same in the contact radius ratio t = a / R, with the indentation / R it gives.
double SphereForce(double t);
double SphereIndentation(double t);
/// The contact radius ratio t at an indentation of u radii.
double SphereContactRatio(double u);

/// g of F = c g(delta): the model's force over its factor c = E* x GeometryConstant. The
/// registry's models use the fast kinds; Model is any other model's own g, through the model.
struct Shape {
    enum Kind { ThreeHalves, Sphere, Square, Linear, Model } kind = ThreeHalves;
    double radius = 1;                       // sphere
    const ContactModelDef* model = nullptr;  // Model
    ContactGeometry geometry{};              // Model
    double operator()(double delta) const;
    /// dg / d delta.
    double Slope(double delta) const;
};
/// The geometry's model's shape (ContactModelDef::FitShape).
Shape ShapeOf(const ContactGeometry& geometry);
/// c / E* (ContactModelDef::Constant): 4/3 sqrt(R) for the paraboloid, sqrt(R) for the sphere
/// (its shape holds the rest), 2/pi tan(alpha) for the cone, 0.7453 tan(alpha) for the pyramid.
double GeometryConstant(const ContactGeometry& geometry);

// ---- Orientation ----------------------------------------------------------------------------

/// Whether a trace is stored far end first, against both layouts' rule: the deflection rises
/// steeply at the end stored last and lies level at the one stored first.
bool StoredFarEndFirst(const std::vector<float>& deflection, int n);

// ---- Baseline -------------------------------------------------------------------------------

/// d = a + b z, and the robust deviation of the points it was fitted to.
struct Line {
    double a = 0, b = 0;
    double sigma = 0;
    double At(double z) const { return a + b * z; }
};
/// A line (a level without tilt) through the points [from, to), fitted three times, leaving out
/// points past four deviations, so a snap-in or an adhesion dip does not pull it.
Line FitLine(const std::vector<double>& z, const std::vector<double>& d, int from, int to,
             bool tilt, std::vector<double>& scratch);

/// Where the deflection, less the baseline, leaves it for good towards the surface.
struct Departure {
    bool found = false;
    int above = 0;      // first index of the run above the threshold that reaches the surface
    int lastBelow = 0;  // the last index at or below the baseline before that run
    double z0 = 0;      // the baseline crossing, interpolated
};
Departure Depart(const std::vector<double>& z, const std::vector<double>& d, const Line& line,
                 double threshold);
/// The departure threshold: the one given, else five baseline deviations (at least a millionth
/// of the deflection range).
double Threshold(double givenNm, const Line& line, double range);
/// The first index whose z is past z0.
int IndexAbove(const std::vector<double>& z, double z0);

/// The baseline step: a line on the far part, the departure from it, then the line on all
/// before the departure (less a margin). baselineFound is false when too few points precede
/// the departure.
struct BaselineFit {
    Line line;
    Departure departure;
    bool baselineFound = true;
};
BaselineFit FitBaseline(const std::vector<double>& z, const std::vector<double>& d, bool tilt,
                        double thresholdNm, std::vector<double>& scratch);
/// The margin left between the baseline and the contact point.
int BaselineMargin(int n);

// ---- Contact search: force against indentation, the factor linear ---------------------------

/// A trace's points for the search, far end first.
struct Points {
    std::vector<double> z;
    std::vector<double> indentBy;  // what the indentation subtracts: the deflection (nm)
    std::vector<double> f;         // the force (nN), or the deflection for the hard surface
    std::vector<char> used;        // within the limits, not clipped
    std::vector<double> beforeFf;  // sum of f^2 over used points before each index
    std::vector<int> beforeUsed;
    std::vector<double> reach;  // z - indentBy (-inf where unused): the indentation is reach - z0
    int N() const { return static_cast<int>(z.size()); }
    /// Leaves out the points indented past the limit at the contact point z0.
    void Limit(double z0, double limit);
    /// The sums and reach from z, indentBy, f and used.
    void Sum();
};
/// Every few points of p (about 128 in all), for a coarse grid.
void Thin(const Points& p, Points& out);

struct AtContact {
    double z0 = 0;
    double meanSquare = 0;  // of the residuals over every used point
    double factor = 0;      // c of F = c g(delta)
};
/// The least-squares factor at a fixed contact point; residuals over the whole range used, the
/// part before contact (model force 0) included, so a late contact point cannot fit only the
/// few points left.
AtContact Evaluate(const Points& p, double z0, const Shape& shape);
/// The contact point of least mean square in [lo, hi]: a grid on the coarse points, then
/// Brent's search between the best grid point's neighbours on all points.
AtContact Search(const Points& coarse, const Points& p, double lo, double hi, int grid,
                 double tolerance, const Shape& shape);

// ---- Model fit: deflection against piezo travel --------------------------------------------

/// The model's deflection at a travel u past contact: k D = c g(u - D), solved for the
/// indentation u - D by Newton's method kept inside its bracket; guess: a start for it.
double ShapeIndentation(const Shape& shape, double factor, double k, double u, double guess);

/// A least-squares fit of the deflection d against the travel z - z0 over the used points, the
/// part before contact included, with the baseline: d = a + b z + D(z - z0). Free: the model's
/// factor, the baseline's offset, its tilt where asked, and z0 unless fixed; the start from the
/// search's factor and contact point and the baseline fitted before contact; at most
/// `iterations` Levenberg-Marquardt steps (0: the start's residuals and errors).
struct DeflectionFit {
    bool ok = false;
    double factor = 0;
    double z0 = 0;
    Line line;       // the baseline fitted with the model (sigma: the start's)
    double sse = 0;  // nm^2, over every used point
    int n = 0;       // used points
    int parameters = 0;
    double factorSe = 0;      // standard errors from s^2 (J^T J)^-1, s^2 = sse / (n - parameters)
    double z0Se = 0;          // 0 when z0 was fixed
    double rmsContactNm = 0;  // over the used points past z0
    int contactPoints = 0;
    bool rigid = false;  // the factor ran off past 100 times its start: too stiff to measure
};
DeflectionFit FitDeflection(const std::vector<double>& z, const std::vector<double>& d,
                            const std::vector<char>& used, double k, const Shape& shape,
                            const Line& baseline, bool tilt, double factor, double z0,
                            bool fixedContact, double zLo, double zHi, int iterations = 40);

// ---- Adhesion --------------------------------------------------------------------------------

/// The retraction less the baseline (nm), far end first: its deepest point and the whole area
/// of the dips below zero that pass the noise threshold (nm x nm), and whether its far end is
/// back at the baseline.
struct AdhesionFit {
    double depthNm = 0;
    double areaNm2 = 0;
    bool detached = true;
};
AdhesionFit MeasureAdhesion(const std::vector<double>& z, const std::vector<double>& r,
                            double threshold);

// ---- The contact step -----------------------------------------------------------------------

/// Fills p for the search: the deflection d less the line, the force k times it; points past
/// maxForce (nN; 0: no limit) left out, and clipped ones from index `from` on (true when any).
bool PreparePoints(const std::vector<double>& z, const std::vector<double>& d, const Line& line,
                   double k, double maxForce, int from, Points& p);
/// The baseline on every point before z0 less the margin; false (line kept) when too few.
bool BaselineBefore(const std::vector<double>& z, const std::vector<double>& d, double z0,
                    bool tilt, std::vector<double>& scratch, Line& line);

/// What the fit range holds at the contact point, from the data less the baseline: the points
/// past it, their deepest indentation and largest deflection, the surface end's z.
struct RangeFigures {
    int points = 0;
    double maxIndentation = 0, maxDeflection = 0, surfaceZ = 0;
};
RangeFigures Figures(const std::vector<double>& z, const std::vector<double>& d,
                     const std::vector<char>& used, const Line& line, double z0);

/// Working space a thread reuses from fit to fit.
struct FitScratch {
    Points points, coarse;
    std::vector<double> residual;
};

/// The contact step: the contact point searched, force against indentation with the factor
/// linear, over every place it can lie (from the far end to where the fewest points the fit
/// needs are left); the baseline fitted again before it; then the model and the baseline
/// fitted together, deflection against travel. The threshold method keeps the departure.
struct ContactFit {
    DeflectionFit model;
    Line line;               // the baseline the model fit ended with
    std::vector<char> used;  // the points it took
    RangeFigures figures;    // when model.ok
    bool clipped = false;
    bool baselineBefore = true;  // enough points before the contact point for a baseline
    bool atLimit = false;        // the contact point on the edge of the range searched
};
ContactFit FitContact(const std::vector<double>& z, const std::vector<double>& d,
                      const BaselineFit& base, const FitSettings& settings, double k,
                      bool forceLimit, FitScratch& scratch);

// ---- Quality -------------------------------------------------------------------------------

/// Samples of the fitted range stuck at the trace's largest (or smallest) value: at least three
/// equal to it. Marks them unused in used.
bool LeaveOutClipped(const std::vector<double>& d, int from, std::vector<char>& used);

/// The flags of the contact step: saturated, contact-at-start, contact-at-limit, and from the
/// model fit beyond-model (indented past the model's ValidIndentationNm), poor-fit (RMS residual
/// past 5% of the largest deflection and twice the baseline's noise), low-signal (largest
/// deflection within ten baseline deviations, or the deepest indentation within five, or a
/// sample too stiff for the lever: the modulus then only the search's rough value).
unsigned QualityFlags(const ContactGeometry& geometry, const ContactFit& fit);

}  // namespace kaldex::fitsteps
