/*
 * Fits contact models to force curves and derives calibration figures from them. FitCurve chooses
 * the spring constant and deflection sensitivity and checks them against their ranges. It then
 * orders one trace far end first, fits a baseline, finds where the deflection departs from it and
 * fits the contact model, turning the factor into a Young's modulus. FitForceFile reads a file and
 * fits it. SensitivityFromHardSurface fits a hinge to a hard-surface curve. ModulusAgainstDepth
 * refits a finished fit over growing depth windows. All of them share one per-thread scratch, so
 * each call overwrites the buffers the previous call on that thread left.
 */
#include "core/contact.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <vector>

#include "core/contactmodel.h"
#include "core/fitsteps.h"
#include "core/forcemap.h"
#include "core/numtext.h"

namespace kaldex {

namespace {

using fitsteps::AtContact;
using fitsteps::Depart;
using fitsteps::Departure;
using fitsteps::FitLine;
using fitsteps::kMinBaselinePoints;
using fitsteps::kMinContactPoints;
using fitsteps::Line;
using fitsteps::Points;
using fitsteps::Search;
using fitsteps::Thin;

// Traces with fewer usable samples are refused as TooFewPoints.
constexpr int kMinTracePoints = 16;
// With 100 samples the first baseline is fitted to samples 0..29.
constexpr double kFarShare = 0.3;  // of the trace, for the first baseline
// The number of contact points tried on the coarse grid by Search before it refines.
constexpr int kGrid = 40;          // contact points tried before the fine search

double Threshold(const FitSettings& s, const Line& line, double range) {
    return fitsteps::Threshold(s.thresholdNm, line, range);
}

// The baseline against the file's piezo position, minus z; a level one's tilt is 0, not -0.
Baseline BaselineOf(const Line& line) {
    // z is minus the piezo position, so a slope b against z is a tilt of -b against the file's
    // position.
    return Baseline{line.a, line.b == 0 ? 0.0 : -line.b};
}

// The hinge of the hard surface: zero before contact, a line after it.
struct LineShape : fitsteps::Shape {
    LineShape() { kind = Linear; }
};

// ---- One trace, prepared -------------------------------------------------------------------

struct Scratch : fitsteps::FitScratch {
    std::vector<double> z, d, other;
};
Scratch& ThreadScratch() {
    // One buffer set per thread, reused by every call on that thread, so the buffers keep their
    // capacity and calls on different threads never share them.
    thread_local Scratch scratch;
    return scratch;
}

// Only the first n values are checked; values past n are never used by the fits.
bool AllFinite(const std::vector<float>& v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// z (nm towards the surface: minus the piezo position) and deflection, far end first. Both
// layouts store each trace from the surface end, the tip's deepest point, to the far end;
// reversed: a trace stored the other way round.
void Order(const std::vector<float>& positions, const std::vector<float>& trace, int n,
           double scale, std::vector<double>& z, std::vector<double>& d, bool reversed = false) {
    z.resize(n);
    d.resize(n);
    for (int j = 0; j < n; ++j) {
        // j = 0 takes i = n - 1, the last stored sample. With n = 3, z = [-p2, -p1, -p0]. When
        // reversed, the deflection is taken in stored order, which is already far end first.
        const int i = n - 1 - j;
        z[j] = -static_cast<double>(positions[i]);
        d[j] = trace[reversed ? j : i] * scale;
    }
}

// The retraction's adhesion, less the fitted trace's baseline (the retraction itself when it
// was fitted): the pull-off, the work, and whether the tip let go.
void ReportAdhesion(const ForceCurve& curve, const Line& line, double threshold, double k,
                    double scale, bool reversed, int n, Scratch& w, FitResult& out) {
    // Without a positive spring constant, or with a retraction shorter than the fitted trace, no
    // adhesion is reported.
    if (!(k > 0) || static_cast<int>(curve.retract.size()) < n) return;
    Order(curve.positions, curve.retract, n, scale, w.z, w.other, reversed);
    // Deflections are measured from the fitted baseline at each z, so a tilted baseline does not
    // show up as adhesion.
    for (int j = 0; j < n; ++j) w.other[j] -= line.At(w.z[j]);
    const fitsteps::AdhesionFit a = fitsteps::MeasureAdhesion(w.z, w.other, threshold);
    // k in N/m times a depth in nm gives nN; times an area in nm² gives 1e-18 J, attojoules.
    out.pullOffForceNn = k * a.depthNm;
    out.adhesionWorkAj = k * a.areaNm2;
    if (!a.detached) out.Set(FitFlag::NoDetachment);
}

}  // namespace

const char* ModelName(ContactModel model) {
    return ModelOf(model).Name();
}

std::optional<ContactModel> ModelNamed(std::string_view name) {
    const auto all = ContactModels();
    // A model's index in ContactModels is its enum value; names must match exactly, and the first
    // match wins.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (name == all[i]->Name()) return static_cast<ContactModel>(i);
    return std::nullopt;
}

bool ContactGeometry::UsesRadius() const {
    return ModelOf(model).Size() == TipSize::Radius;
}

const char* StatusText(FitStatus status) {
    switch (status) {
        case FitStatus::Ok:
            return "ok";
        case FitStatus::NoContactFound:
            return "no contact found";
        case FitStatus::TooFewPoints:
            return "too few points";
        case FitStatus::FlatCurve:
            return "flat curve";
        case FitStatus::NonFiniteData:
            return "non-finite data";
        case FitStatus::NoSpringConstant:
            return "no spring constant";
        case FitStatus::NoSensitivity:
            return "no deflection sensitivity";
        case FitStatus::SpringConstantOutOfRange:
            return "spring constant out of range";
        case FitStatus::SensitivityOutOfRange:
            return "deflection sensitivity out of range";
    }
    // Reached only for a value outside the listed statuses.
    return "";
}

std::string RangeText(const PhysicalRange& range, std::string_view unit) {
    return GeneralText(range.low) + " to " + GeneralText(range.high) + " " + std::string(unit);
}

const char* FileFitStatusText(const FileFit& fit) {
    // The read status wins over the fit status: a file that was not read has no meaningful fit.
    if (fit.read == ReadStatus::NotForceCurve) return "not a force curve";
    if (fit.read == ReadStatus::Error) return "read error";
    return StatusText(fit.fit.status);
}

std::string FlagsText(unsigned flags) {
    static constexpr const char* kWords[] = {"saturated",     "contact-at-start", "reversed",
                                             "beyond-model",  "poor-fit",         "low-signal",
                                             "no-detachment", "contact-at-limit"};
    std::string text;
    // Bit i names kWords[i]: flags 0b101 give "saturated;reversed". Bits above the eighth are
    // ignored.
    for (unsigned i = 0; i < sizeof kWords / sizeof kWords[0]; ++i) {
        if (!(flags & (1u << i))) continue;
        if (!text.empty()) text += ';';
        text += kWords[i];
    }
    return text;
}

double ModelForceNn(const ContactGeometry& g, double modulusPa, double indentationNm) {
    return ModelOf(g.model).ForceNn(g, modulusPa, indentationNm);
}

double ModelDeflectionNm(const ContactGeometry& g, double modulusPa, double springConstant,
                         double travelNm) {
    return ModelOf(g.model).DeflectionNm(g, modulusPa, springConstant, travelNm);
}

double DeflectionScale(const ForceCurve& curve, const FitResult& result) {
    const double own = curve.calibration.deflectionSensitivityNmPerV.value;
    // Only a given sensitivity rescales the file's deflections: given 60 nm/V against the file's
    // 40 gives 1.5; any other case gives 1.
    if (result.sensitivitySource == CalibrationSource::Given && result.sensitivityNmPerV && own > 0)
        return *result.sensitivityNmPerV / own;
    return 1;
}

double PlottedPositionNm(const FitResult& r, double fitPositionNm) {
    // A reversed fit mirrors positions about first + last: with positions 0 and 100 at the ends,
    // fit position 30 plots at 70.
    return r.turnedAboutNm ? *r.turnedAboutNm - fitPositionNm : fitPositionNm;
}

std::optional<double> FittedDeflectionNm(const FitResult& r, const ContactGeometry& g,
                                         double positionNm) {
    // Without all four fitted values there is no curve to draw.
    if (!r.youngsModulusPa || !r.contactPointNm || !r.springConstant || !r.baseline)
        return std::nullopt;
    positionNm = PlottedPositionNm(r, positionNm);
    // The baseline at the position plus the model's deflection for the travel past the contact
    // point.
    return r.baseline->offsetNm + r.baseline->tilt * positionNm +
           ModelDeflectionNm(g, *r.youngsModulusPa, *r.springConstant,
                             *r.contactPointNm - positionNm);
}

FitResult FitCurve(const ForceCurve& curve, const FitSettings& s) {
    FitResult out;
    const Calibration& own = curve.calibration;
    const double fileSensitivity = own.deflectionSensitivityNmPerV.value;
    out.trace = s.trace;
    out.contactMethod = s.contact;

    // Calibration. A value no cantilever has is reported, not used: the row says so.
    double k = 0;
    // The setting wins over the file, and the file over the default. An out-of-range k is still
    // put in the result so the row can show it.
    if (s.springConstant > 0) {
        k = s.springConstant;
        out.springSource = CalibrationSource::Given;
    } else if (own.springConstant.value > 0) {
        k = own.springConstant.value;
        out.springSource = CalibrationSource::File;
    } else if (s.defaultSpringConstant > 0) {
        k = s.defaultSpringConstant;
        out.springSource = CalibrationSource::Default;
    }
    if (k > 0) out.springConstant = k;
    if (k > 0 && !kSpringConstantRange.Holds(k)) {
        out.status = FitStatus::SpringConstantOutOfRange;
        return out;
    }
    double scale = 1;
    // The value and its source are recorded before the range test, so a refused sensitivity is
    // still reported.
    const auto sensitivity = [&](double v, CalibrationSource source) {
        out.sensitivityNmPerV = v;
        out.sensitivitySource = source;
        return kSensitivityRange.Holds(v);
    };
    if (s.sensitivityNmPerV > 0) {
        if (!sensitivity(s.sensitivityNmPerV, CalibrationSource::Given)) {
            out.status = FitStatus::SensitivityOutOfRange;
            return out;
        }
        // A given sensitivity rescales by its ratio to the file's own, so the file must have one.
        if (!(fileSensitivity > 0)) {
            out.status = FitStatus::NoSensitivity;
            return out;
        }
        // The file's own scales the deflections: one no detector has makes them nonsense.
        if (!kSensitivityRange.Holds(fileSensitivity)) {
            sensitivity(fileSensitivity, CalibrationSource::File);
            out.status = FitStatus::SensitivityOutOfRange;
            return out;
        }
        // Given 60 nm/V and the file's 40 nm/V multiply every deflection by 1.5.
        scale = s.sensitivityNmPerV / fileSensitivity;
    } else if (fileSensitivity > 0 && !sensitivity(fileSensitivity, CalibrationSource::File)) {
        out.status = FitStatus::SensitivityOutOfRange;
        return out;
    }

    const bool onRetraction = s.trace == FitTrace::Retraction;
    const std::vector<float>& trace = onRetraction ? curve.retract : curve.extend;
    const std::vector<float>& other = onRetraction ? curve.extend : curve.retract;
    const int n = static_cast<int>(std::min(trace.size(), curve.positions.size()));
    if (n < kMinTracePoints) {
        out.status = FitStatus::TooFewPoints;
        return out;
    }
    // The other trace is checked for finite values only when it is long enough to be used.
    const bool hasOther = static_cast<int>(other.size()) >= n;
    if (!AllFinite(trace, n) || !AllFinite(curve.positions, n) ||
        (hasOther && !AllFinite(other, n))) {
        out.status = FitStatus::NonFiniteData;
        return out;
    }

    // Both layouts store each trace from the surface end; a file stored the other way round is
    // fitted turned round, and says so.
    const bool reversed = fitsteps::StoredFarEndFirst(
        static_cast<int>(curve.extend.size()) >= n ? curve.extend : trace, n);
    // The turning point is the sum of the two end positions, so PlottedPositionNm can map fit
    // positions back onto the file's axis.
    if (reversed) {
        out.Set(FitFlag::Reversed);
        out.turnedAboutNm = static_cast<double>(curve.positions[0]) + curve.positions[n - 1];
    }

    Scratch& w = ThreadScratch();
    constexpr double sign = -1;  // z, towards the surface, is minus the piezo position
    Order(curve.positions, trace, n, scale, w.z, w.d, reversed);
    const auto [dLo, dHi] = std::minmax_element(w.d.begin(), w.d.end());
    // The deflection range at the chosen scale. Zero range, or z not rising from first to last
    // sample, gives FlatCurve before any fitting.
    const double range = *dHi - *dLo;
    if (!(range > 0) || !(w.z.back() > w.z.front())) {
        out.status = FitStatus::FlatCurve;
        return out;
    }

    // Baseline.
    const fitsteps::BaselineFit base =
        fitsteps::FitBaseline(w.z, w.d, s.tilt, s.thresholdNm, w.residual);
    // No baseline can be fitted before the deflection departs, so the contact is taken to lie at
    // the start.
    if (!base.baselineFound) {
        out.status = FitStatus::TooFewPoints;
        out.Set(FitFlag::ContactAtStart);
        return out;
    }
    const Departure& dep = base.departure;
    // The threshold depends on the baseline and the deflection range; the adhesion measurement
    // reuses it.
    const double threshold = Threshold(s, base.line, range);
    // The baseline is reported even if the contact fit fails later.
    out.baseline = BaselineOf(base.line);
    // At least kMinContactPoints samples must lie past the departure for a model fit.
    if (!dep.found || n - dep.above < kMinContactPoints) {
        out.status = dep.found ? FitStatus::TooFewPoints : FitStatus::NoContactFound;
        // Found, the contact lies past the last place the search could put it.
        if (dep.found) out.Set(FitFlag::ContactAtLimit);
        ReportAdhesion(curve, base.line, threshold, k, scale, reversed, n, w, out);
        return out;
    }

    // Contact point and model. Without a spring constant the fit runs on deflections (k = 1):
    // the contact point and the indentation do not depend on it.
    const double kUsed = k > 0 ? k : 1;
    const fitsteps::ContactFit fit = fitsteps::FitContact(w.z, w.d, base, s, kUsed, k > 0, w);
    // The contact fit refines the baseline; its line replaces the first one in the result and in
    // the adhesion below.
    out.baseline = BaselineOf(fit.line);
    out.flags |= fitsteps::QualityFlags(s.geometry, fit);
    const fitsteps::RangeFigures& figures = fit.figures;
    // A failed model gives NoContactFound; a model with too few points in its range gives
    // TooFewPoints. Both still report adhesion.
    if (!fit.model.ok || figures.points < kMinContactPoints) {
        out.status = fit.model.ok ? FitStatus::TooFewPoints : FitStatus::NoContactFound;
        ReportAdhesion(curve, fit.line, threshold, k, scale, reversed, n, w, out);
        return out;
    }
    // sign turns z back into piezo position.
    out.contactPointNm = sign * fit.model.z0;
    // A standard error of the contact point is reported only when the contact point was fitted.
    if (s.contact == ContactPointMethod::Fit && fit.model.z0Se > 0)
        out.contactPointSeNm = fit.model.z0Se;
    out.points = figures.points;
    out.maxIndentationNm = figures.maxIndentation;
    out.fitEndNm = sign * figures.surfaceZ;
    out.rmsResidualNm = fit.model.rmsContactNm;
    // Without a spring constant the contact point and indentation still stand, but no force or
    // modulus is given.
    out.status = k > 0 ? FitStatus::Ok : FitStatus::NoSpringConstant;
    if (k > 0) {
        const ContactGeometry& g = s.geometry;
        // The modulus is factor × (1 − ν²) × 1e9 / C, with C the geometry constant: ν = 0.5 gives
        // 0.75e9 / C.
        const double toModulus = (1 - g.poisson * g.poisson) * 1e9 / fitsteps::GeometryConstant(g);
        out.youngsModulusPa = fit.model.factor * toModulus;
        if (fit.model.factorSe > 0) out.youngsModulusSePa = fit.model.factorSe * toModulus;
        // The deflection in nm times k in N/m is a force in nN.
        out.maxForceNn = k * figures.maxDeflection;
        out.rmsResidualNn = k * fit.model.rmsContactNm;
    }

    // Adhesion is measured against the contact fit's baseline.
    ReportAdhesion(curve, fit.line, threshold, k, scale, reversed, n, w, out);
    return out;
}

namespace {

ReadOptions FitReadOptions() {
    ReadOptions o;
    // Both traces are read so the fit can use either and the adhesion can use the retraction.
    o.traces = TraceChoice::Both;
    o.maxSamples = 32767;
    o.maxLongSamples = kMostLongSamples;
    return o;
}

}  // namespace

FileFit FitForceFile(const std::string& path, const FitSettings& settings, ForceCurve* curve) {
    FileFit out;
    ReadResult r = ReadForceFile(path, FitReadOptions());
    out.read = r.status;
    if (r.status == ReadStatus::Error) {
        // The read error is passed on unchanged.
        out.error = std::move(r.error);
        // A map's curve that cannot be read keeps its place in the grid, by its name.
        if (const auto ref = SplitMapCurvePath(path); ref && MapFileOf(path))
            out.place = {ref->row, ref->column, std::nan(""), std::nan("")};
    }
    // Only a read curve is fitted; a file that is not a force curve returns with its read status
    // alone.
    if (r.status != ReadStatus::Read) return out;
    out.place = r.curve.place;
    out.calibration = r.curve.calibration;
    out.fit = FitCurve(r.curve, settings);
    // The curve is moved out only after fitting, so the caller gets the parsed curve without a
    // second read.
    if (curve) *curve = std::move(r.curve);
    return out;
}

SensitivityReference SensitivityFromHardSurface(const ForceCurve& curve, FitTrace trace) {
    SensitivityReference out;
    const double fileSensitivity = curve.calibration.deflectionSensitivityNmPerV.value;
    // A file sensitivity no detector has is refused at once; a missing one is allowed and only
    // reported at the end.
    if (fileSensitivity > 0 && !kSensitivityRange.Holds(fileSensitivity)) {
        out.status = FitStatus::SensitivityOutOfRange;
        return out;
    }
    const std::vector<float>& d = trace == FitTrace::Retraction ? curve.retract : curve.extend;
    const int n = static_cast<int>(std::min(d.size(), curve.positions.size()));
    // Too few samples return with the status left at its default.
    if (n < kMinTracePoints) return out;
    if (!AllFinite(d, n) || !AllFinite(curve.positions, n)) {
        out.status = FitStatus::NonFiniteData;
        return out;
    }
    Scratch& w = ThreadScratch();
    // Raw deflections at scale 1, never turned round: the slope is measured against the file's own
    // units.
    Order(curve.positions, d, n, 1.0, w.z, w.d);
    const auto [lo, hi] = std::minmax_element(w.d.begin(), w.d.end());
    if (!(*hi > *lo) || !(w.z.back() > w.z.front())) {
        out.status = FitStatus::FlatCurve;
        return out;
    }
    // Samples kept clear of the departure: 100 samples give 5, never fewer than 2.
    const int margin = std::max(2, n / 20);
    // Default settings supply the departure threshold.
    FitSettings s;
    Line line = FitLine(w.z, w.d, 0, static_cast<int>(n * kFarShare), true, w.residual);
    Departure dep = Depart(w.z, w.d, line, Threshold(s, line, *hi - *lo));
    if (!dep.found) {
        out.status = FitStatus::NoContactFound;
        return out;
    }
    // The refitted baseline needs kMinBaselinePoints before the margin, and the contact part
    // kMinContactPoints after the departure.
    if (n - dep.above < kMinContactPoints || dep.lastBelow - margin < kMinBaselinePoints)
        return out;
    // The baseline is fitted again on the samples clearly before contact, with tilt allowed.
    line = FitLine(w.z, w.d, 0, dep.lastBelow - margin, true, w.residual);

    // A hinge: zero before the contact point, a straight line after it.
    Points& p = w.points;
    p.z = w.z;
    // No indentation on a hard surface: the hinge's shape depends on travel alone.
    p.indentBy.assign(n, 0);
    p.f.resize(n);
    // Deflections are measured from the refitted baseline.
    for (int j = 0; j < n; ++j) p.f[j] = w.d[j] - line.At(w.z[j]);
    p.used.assign(n, 1);
    p.Sum();
    Thin(p, w.coarse);
    // Contact points are searched from the first z up to the departure, capped so
    // kMinContactPoints samples remain after it. The step tolerance is 0.005 of the mean sample
    // spacing.
    const AtContact at =
        Search(w.coarse, p, w.z.front(), w.z[std::min(dep.above, n - 1 - kMinContactPoints)], kGrid,
               0.005 * (w.z.back() - w.z.front()) / n, LineShape{});
    // A slope that is not positive means no contact was found.
    if (!(at.factor > 0)) {
        out.status = FitStatus::NoContactFound;
        return out;
    }
    out.status = FitStatus::Ok;
    out.slope = at.factor;
    out.contactPointNm = -at.z0;
    if (fileSensitivity > 0) {
        // Volts per nm of travel turn into nm per volt: a file sensitivity of 50 nm/V and a slope
        // of 1.25 give 40 nm/V.
        out.sensitivityNmPerV = fileSensitivity / at.factor;
        if (!kSensitivityRange.Holds(*out.sensitivityNmPerV))
            out.status = FitStatus::SensitivityOutOfRange;
    } else {
        // Without the file's sensitivity the slope and contact point are still reported.
        out.status = FitStatus::NoSensitivity;
    }
    return out;
}

std::vector<DepthPoint> ModulusAgainstDepth(const ForceCurve& curve, const FitSettings& s,
                                            const FitResult& r, int windows) {
    std::vector<DepthPoint> out;
    // Only a complete fit with a positive indentation can be windowed; anything else gives an
    // empty list.
    if (!r.youngsModulusPa || !r.contactPointNm || !r.springConstant || !r.baseline ||
        !r.maxIndentationNm || !(*r.maxIndentationNm > 0) || windows < 1)
        return out;
    const std::vector<float>& trace =
        r.trace == FitTrace::Retraction ? curve.retract : curve.extend;
    const int n = static_cast<int>(std::min(trace.size(), curve.positions.size()));
    if (n < kMinTracePoints || !AllFinite(trace, n) || !AllFinite(curve.positions, n)) return out;

    // The fit's own frame: z towards the surface, far end first, at the fit's sensitivity.
    Scratch& w = ThreadScratch();
    // The same scale and orientation as the fit, so z0 and the baseline apply unchanged.
    Order(curve.positions, trace, n, DeflectionScale(curve, r), w.z, w.d, r.Has(FitFlag::Reversed));
    // The reported tilt is negated back into a slope against z.
    const Line fitted{r.baseline->offsetNm, -r.baseline->tilt, 0};
    const double z0 = -*r.contactPointNm, k = *r.springConstant;
    const ContactGeometry& g = s.geometry;
    const double toModulus = (1 - g.poisson * g.poisson) * 1e9 / fitsteps::GeometryConstant(g);

    // As the fit: clipped samples out, and before the contact those the robust baseline leaves
    // out (a snap-in, an adhesion dip); the baseline is fitted again with each window's model.
    std::vector<char> used(n, 1);
    fitsteps::LeaveOutClipped(w.d, 0, used);
    const int before = fitsteps::IndexAbove(w.z, z0);
    Line start = fitted;
    if (before >= kMinBaselinePoints) {
        start = FitLine(w.z, w.d, 0, before, s.tilt, w.residual);
        // A noiseless baseline still has its samples' rounding.
        const auto [lo, hi] = std::minmax_element(w.d.begin(), w.d.end());
        // The cut is four standard deviations, but never below a millionth of the deflection
        // range.
        const double off = std::max(4 * start.sigma, 1e-6 * (*hi - *lo));
        for (int j = 0; j < before; ++j)
            if (std::fabs(w.d[j] - start.At(w.z[j])) > off) used[j] = 0;
    }
    std::vector<double> indentation(n, 0.0);
    for (int j = before; j < n; ++j) {
        const double d = w.d[j] - fitted.At(w.z[j]);
        // Indentation is the travel past the contact point minus the deflection.
        indentation[j] = w.z[j] - z0 - d;
        // Samples above the settings' largest force are left out, as in the fit.
        if (s.maxForceNn > 0 && k * d > s.maxForceNn) used[j] = 0;
    }

    // The fitted modulus turned back into a model factor, the starting value of each window's fit.
    const double factor = *r.youngsModulusPa / toModulus;
    std::vector<char> window(n, 0);
    for (int i = 1; i <= windows; ++i) {
        DepthPoint point;
        // Window depths split the largest indentation evenly: 4 windows of 20 nm reach 5, 10, 15
        // and 20 nm.
        point.depthNm = *r.maxIndentationNm * i / windows;
        for (int j = 0; j < n; ++j) {
            // The small relative allowance keeps the deepest sample in the last window despite
            // rounding. Baseline samples are in every window.
            const bool in = j < before || indentation[j] <= point.depthNm * (1 + 1e-9);
            window[j] = used[j] && in;
            if (window[j] && j >= before) ++point.points;
        }
        // A window with too few contact samples is still listed, with its count but no modulus.
        if (point.points >= kMinContactPoints) {
            const fitsteps::DeflectionFit f =
                fitsteps::FitDeflection(w.z, w.d, window, k, fitsteps::ShapeOf(g), start, s.tilt,
                                        factor, z0, true, w.z.front(), w.z.back());
            // A failed or rigid fit leaves the window without a modulus.
            if (f.ok && !f.rigid) {
                point.youngsModulusPa = f.factor * toModulus;
                point.youngsModulusSePa = f.factorSe * toModulus;
            }
        }
        out.push_back(point);
    }
    return out;
}

FileSensitivityReference SensitivityFromHardSurfaceFile(const std::string& path) {
    FileSensitivityReference out;
    ReadResult r = ReadForceFile(path, FitReadOptions());
    out.read = r.status;
    // A file that is not a force curve returns with its read status only.
    if (r.status == ReadStatus::Error) out.error = std::move(r.error);
    if (r.status == ReadStatus::Read) {
        out.calibration = r.curve.calibration;
        out.reference = SensitivityFromHardSurface(r.curve);
    }
    return out;
}

}  // namespace kaldex
