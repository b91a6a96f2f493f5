// Contact mechanics of force curves: the baseline, the contact point, a contact model's Young's
// modulus, and the adhesion seen on the retraction. Lengths in nm, forces in nN, energies in
// aJ (nN x nm), moduli in Pa, spring constants in N/m (= nN/nm).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forcefile.h"

namespace kaldex {

/// A contact model: its index in the registry of core/contactmodel.h, which holds its names,
/// formulas and limits. The built-in ones are named here; a model added to the registry has
/// the next index whether or not it gets a name.
enum class ContactModel : int { Paraboloid, Sphere, Cone, Pyramid };
enum class ContactPointMethod { Fit, Threshold };
enum class FitTrace { Extension, Retraction };

/// Why a curve has no (or only a partial) result. Values that could not be measured are left
/// empty, never NaN.
enum class FitStatus {
    Ok,
    NoContactFound,    // the surface end does not rise above the baseline's noise
    TooFewPoints,      // too few samples in the trace, its baseline or its contact part
    FlatCurve,         // the deflection (or the piezo position) does not change at all
    NonFiniteData,     // a deflection or position is not a finite number
    NoSpringConstant,  // neither given nor recorded in the file: no force, modulus or adhesion
    NoSensitivity,     // a sensitivity was given but the file's own is unknown
    SpringConstantOutOfRange,  // the spring constant used lies outside kSpringConstantRange
    SensitivityOutOfRange,     // a sensitivity (given or the file's) outside kSensitivityRange
};

/// Values a cantilever and its detector can have; a value outside is a typing or recording
/// error, never a fit's input.
struct PhysicalRange {
    double low = 0, high = 0;
    bool Holds(double v) const { return v >= low && v <= high; }
};
inline constexpr PhysicalRange kSpringConstantRange{0.001, 1000};  // N/m
inline constexpr PhysicalRange kSensitivityRange{0.01, 10000};     // nm/V
/// "0.001 to 1000 N/m": the range as messages name it.
std::string RangeText(const PhysicalRange& range, std::string_view unit);

/// The registry's name of a model: "paraboloid", "sphere", "cone", "pyramid".
const char* ModelName(ContactModel model);
std::optional<ContactModel> ModelNamed(std::string_view name);
/// "ok", "no contact found", "too few points", "flat curve", "non-finite data",
/// "no spring constant", "no deflection sensitivity", "spring constant out of range",
/// "deflection sensitivity out of range".
const char* StatusText(FitStatus status);

/// The tip: its model and geometry, and the sample's Poisson's ratio.
struct ContactGeometry {
    ContactModel model = ContactModel::Paraboloid;
    double radiusNm = 20;      // paraboloid and sphere
    double halfAngleDeg = 20;  // cone (half opening angle), pyramid (half face-to-face angle)
    double poisson = 0.5;
    /// Whether the model uses the radius (else the half-angle).
    bool UsesRadius() const;
};

/// The model's force (nN) at an indentation (nm) for a Young's modulus (Pa); 0 at or below
/// zero indentation. The sphere is Sneddon's exact solution, the contact radius found from the
/// indentation by bisection; past about 8 radii, where the contact radius is the sphere's own,
/// its limit E* R (2 delta - R).
double ModelForceNn(const ContactGeometry& geometry, double modulusPa, double indentationNm);

/// The deflection (nm) of a cantilever of spring constant k (N/m) pressing the model's sample,
/// travelNm of piezo travel past the contact point: k d = F(delta) with delta = travel - d.
/// 0 at or before the contact point.
double ModelDeflectionNm(const ContactGeometry& geometry, double modulusPa, double springConstant,
                         double travelNm);

struct FitSettings {
    ContactGeometry geometry;
    FitTrace trace = FitTrace::Extension;
    ContactPointMethod contact = ContactPointMethod::Fit;
    bool tilt = true;  // fit the baseline's slope as well as its offset
    /// Threshold method: how far (nm) the deflection must leave the baseline; 0: five times the
    /// baseline's noise.
    double thresholdNm = 0;
    double maxIndentationNm = 0;  // fit only up to this indentation; 0: no limit
    double maxForceNn = 0;        // fit only up to this force; 0: no limit
    double springConstant = 0;    // N/m, for every file; 0: the file's
    /// N/m, for the files that record none; 0: such files get no force or modulus.
    double defaultSpringConstant = 0;
    /// Deflection sensitivity (nm/V) the deflections are scaled to; 0: the file's as it is.
    double sensitivityNmPerV = 0;
};

/// What makes a fit doubtful, whatever its status; a result holds a set of them.
enum class FitFlag : unsigned {
    Saturated = 1u << 0,       // fitted samples stuck at the data range's limit (left out)
    ContactAtStart = 1u << 1,  // no baseline before the contact
    Reversed = 1u << 2,        // the traces were stored far end first (fitted turned round)
    BeyondModel = 1u << 3,     // paraboloid or sphere indented past its radius
    PoorFit = 1u << 4,         // RMS residual large against the largest force fitted
    LowSignal = 1u << 5,       // the deflection stays within a few times the baseline's noise
    NoDetachment = 1u << 6,    // the retraction never returns to its baseline: adhesion at least
    ContactAtLimit = 1u << 7,  // the contact point on the edge of the range it was searched in
};
/// The flags' words in the order above, separated by ";": "saturated", "contact-at-start",
/// "reversed", "beyond-model", "poor-fit", "low-signal", "no-detachment", "contact-at-limit";
/// empty when none is set.
std::string FlagsText(unsigned flags);

/// Deflection of the free cantilever: offset + tilt x piezo position.
struct Baseline {
    double offsetNm = 0;
    double tilt = 0;  // nm of deflection per nm of piezo position
};

/// One curve's fit and what it used. Piezo positions are those of the file (the axis of the
/// program's plots).
struct FitResult {
    FitStatus status = FitStatus::TooFewPoints;
    ContactPointMethod contactMethod = ContactPointMethod::Fit;
    FitTrace trace = FitTrace::Extension;
    std::optional<double> youngsModulusPa;
    std::optional<double> contactPointNm;    // piezo position of the contact point
    std::optional<double> maxIndentationNm;  // deepest indentation in the fit range
    std::optional<double> maxForceNn;        // largest force in the fit range
    std::optional<double> rmsResidualNn;     // k x rmsResidualNm
    /// RMS of the deflection less the fitted curve's over the fitted points in contact: the
    /// fit's own residual, at the residual plot's points.
    std::optional<double> rmsResidualNm;
    std::optional<int> points;             // fitted points in contact
    std::optional<double> fitEndNm;        // piezo position of the fit range's surface end
    std::optional<double> pullOffForceNn;  // from the retraction's baseline
    std::optional<double> adhesionWorkAj;  // area below the retraction's baseline
    std::optional<double> springConstant;  // N/m
    CalibrationSource springSource = CalibrationSource::None;
    std::optional<double> sensitivityNmPerV;  // the sensitivity the deflections are at
    CalibrationSource sensitivitySource = CalibrationSource::None;
    std::optional<Baseline> baseline;  // of the fitted trace
    /// Standard errors of the fit (s^2 (J^T J)^-1, s^2 = SSE / (n - p)); the contact point's
    /// only where it was fitted.
    std::optional<double> youngsModulusSePa;
    std::optional<double> contactPointSeNm;
    unsigned flags = 0;  // FitFlag bits
    /// A file fitted turned round (reversed): its first plus its last piezo position. The
    /// sample plotted at position p was fitted at turnedAboutNm - p.
    std::optional<double> turnedAboutNm;
    bool Has(FitFlag f) const { return (flags & static_cast<unsigned>(f)) != 0; }
    void Set(FitFlag f) { flags |= static_cast<unsigned>(f); }
};

/// The factor the fit put on the curve's deflections: the sensitivity given over the curve's
/// own, 1 when the fit kept the curve's own.
double DeflectionScale(const ForceCurve& curve, const FitResult& result);

/// Where a piezo position of the fit (the contact point, the fit's end) lies in the plotted
/// data: turned round as the data was for a reversed file, as it is otherwise. The turn is its
/// own inverse, so it also takes a plotted position to the fit's.
double PlottedPositionNm(const FitResult& result, double fitPositionNm);

/// The fitted curve at a piezo position of the plotted data, for drawing it over the data: the
/// baseline plus the deflection the model gives there (nm, at the sensitivity the fit used),
/// turned round as the data was for a reversed file. Nothing when the result has no modulus.
std::optional<double> FittedDeflectionNm(const FitResult& result, const ContactGeometry& geometry,
                                         double positionNm);

/// Fits a curve read with both traces. The calibration is the curve's (what its file records,
/// at whose sensitivity its deflections are) and the settings' (what the user gives). Row 1
/// of each trace is its surface end, as both layouts store it; the reader gives the extension
/// (approach) and the retraction whichever the file stores first.
FitResult FitCurve(const ForceCurve& curve, const FitSettings& settings);

/// The modulus over one indentation window of a depth profile.
struct DepthPoint {
    double depthNm = 0;                     // the window: indentations from 0 up to this
    int points = 0;                         // data points in contact within it
    std::optional<double> youngsModulusPa;  // when the window holds enough points
    std::optional<double> youngsModulusSePa;
};
inline constexpr int kDepthWindows = 10;
/// E(delta): the modulus fitted again over growing indentation windows, windows equal steps up
/// to the fit's deepest indentation, the contact point and the baseline held at the result's.
/// Each window fits the model's deflection against piezo travel, as the fit does, with the
/// model's factor the only unknown. Empty when the result has no modulus.
std::vector<DepthPoint> ModulusAgainstDepth(const ForceCurve& curve, const FitSettings& settings,
                                            const FitResult& result, int windows = kDepthWindows);

/// A file's fit: whether it was read, and if so its result.
struct FileFit {
    ReadStatus read = ReadStatus::Error;
    ReadError error;  // when read is Error
    FitResult fit;
    Calibration calibration;  // the file's own, as read
    MapPlace place;           // a force volume's curve: where it was recorded
};
/// Reads one file (any point count of either layout) and fits it. Only regular files are read,
/// opened without blocking. When curve is given it receives the curve read.
FileFit FitForceFile(const std::string& path, const FitSettings& settings,
                     ForceCurve* curve = nullptr);
/// A file's row status: StatusText of its fit, or "not a force curve", "read error".
const char* FileFitStatusText(const FileFit& fit);

/// A deflection sensitivity from a curve taken on a hard surface, where the tip cannot indent:
/// in contact the deflection follows the piezo one to one, so the contact slope of deflection
/// over piezo travel is the curve's sensitivity / the true one. A curve whose own sensitivity
/// lies outside kSensitivityRange has the status SensitivityOutOfRange and no result; so has a
/// result outside it (the value kept, for the message).
struct SensitivityReference {
    FitStatus status = FitStatus::TooFewPoints;
    std::optional<double> sensitivityNmPerV;
    std::optional<double> slope;  // deflection per piezo travel in contact, at the file's scale
    std::optional<double> contactPointNm;
};
SensitivityReference SensitivityFromHardSurface(const ForceCurve& curve,
                                                FitTrace trace = FitTrace::Extension);
/// Reads the reference file and calibrates from it; read errors as FitForceFile.
struct FileSensitivityReference {
    ReadStatus read = ReadStatus::Error;
    ReadError error;
    SensitivityReference reference;
    Calibration calibration;  // the file's own, as read
};
FileSensitivityReference SensitivityFromHardSurfaceFile(const std::string& path);

}  // namespace kaldex
