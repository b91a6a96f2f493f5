#include "core/contact.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/atomicfile.h"
#include "core/forcemap.h"
#include "core/numtext.h"

namespace kaldex {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMinTracePoints = 16;
constexpr int kMinContactPoints = 8;
constexpr int kMinBaselinePoints = 8;
constexpr double kFarShare = 0.3;  // of the trace, for the first baseline
constexpr double kNoiseThreshold = 5.0;
constexpr double kPyramidFactor = 0.7453;
constexpr int kGrid = 40;  // contact points tried before the fine search

// Sneddon's sphere in the contact radius ratio t = a / R: indentation / R and
// force / (E* R^2). Near t = 0 the force's terms cancel to 4/3 t^3, so a series serves there.
double SphereIndentation(double t) {
    return t * std::atanh(t);
}
double SphereForce(double t) {
    if (t < 0.05) {
        // (t^2 + 1) atanh(t) - t = sum over m >= 1 of (1/(2m-1) + 1/(2m+1)) t^(2m+1)
        double sum = 0, power = t * t * t;
        for (int m = 1; m <= 8; ++m, power *= t * t)
            sum += (1.0 / (2 * m - 1) + 1.0 / (2 * m + 1)) * power;
        return sum;
    }
    return (t * t + 1) * std::atanh(t) - t;
}
// The contact radius ratio at an indentation of u sphere radii (bisection: the indentation
// grows with t).
double SphereRatio(double u) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 64 && hi - lo > 1e-16; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SphereIndentation(mid) < u ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Force / (E* R^2) at an indentation of u radii. Past about 8 radii the contact radius is R
// to within 1e-6 and the force that of a flat punch of radius R less a constant:
// E* R (2 delta - R).
constexpr double kDeepSphere = 7.8;
double SphereForceAt(double u) {
    return u < kDeepSphere ? SphereForce(SphereRatio(u)) : 2 * u - 1;
}

// The sphere's force over the paraboloid's shape: F = E* sqrt(R) delta^(3/2) H(sqrt(delta/R)),
// H(0) = 4/3. Tabulated once on s = sqrt(delta / R), where H is smooth.
class SphereTable {
  public:
    static constexpr int kSize = 2048;
    static constexpr double kMostS = 2.8;  // delta up to 7.8 R; deeper ones are solved directly
    SphereTable() {
        for (int i = 0; i < kSize; ++i) h_[i] = Exact(kMostS * i / (kSize - 1));
    }
    double H(double s) const {
        const double x = s * ((kSize - 1) / kMostS);
        if (!(x < kSize - 1)) return Exact(s);
        const int i = static_cast<int>(x);
        const double f = x - i;
        return h_[i] + f * (h_[i + 1] - h_[i]);
    }
    static double Exact(double s) {
        if (s < 1e-4) return 4.0 / 3.0;
        return SphereForceAt(s * s) / (s * s * s);
    }

  private:
    std::array<double, kSize> h_{};
};
const SphereTable& Sphere() {
    static const SphereTable table;
    return table;
}

double ReducedModulusNnPerNm2(const ContactGeometry& g, double modulusPa) {
    return modulusPa / (1 - g.poisson * g.poisson) * 1e-9;
}

double TanHalfAngle(const ContactGeometry& g) {
    return std::tan(g.halfAngleDeg * kPi / 180.0);
}

// F = c x shape(delta), with c = E* x this constant.
double GeometryConstant(const ContactGeometry& g) {
    switch (g.model) {
        case ContactModel::Paraboloid:
            return 4.0 / 3.0 * std::sqrt(g.radiusNm);
        case ContactModel::Sphere:
            return std::sqrt(g.radiusNm);
        case ContactModel::Cone:
            return 2.0 / kPi * TanHalfAngle(g);
        case ContactModel::Pyramid:
            return kPyramidFactor * TanHalfAngle(g);
    }
    return 1;
}

// ---- Baseline -------------------------------------------------------------------------------

struct Line {
    double a = 0, b = 0;  // d = a + b z
    double sigma = 0;     // robust deviation of the points kept
    double At(double z) const { return a + b * z; }
};

// A line (or, without tilt, a level) through points [from, to); twice more without the points
// farther than four deviations, so a snap-in or an adhesion dip does not pull it.
Line FitLine(const std::vector<double>& z, const std::vector<double>& d, int from, int to,
             bool tilt, std::vector<double>& scratch) {
    Line line;
    std::vector<char> keep(static_cast<std::size_t>(std::max(0, to - from)), 1);
    for (int pass = 0; pass < 3; ++pass) {
        double n = 0, sz = 0, sd = 0;
        for (int j = from; j < to; ++j)
            if (keep[j - from]) {
                n += 1;
                sz += z[j];
                sd += d[j];
            }
        if (n < 2) break;
        const double mz = sz / n, md = sd / n;
        double szz = 0, szd = 0;
        for (int j = from; j < to; ++j)
            if (keep[j - from]) {
                szz += (z[j] - mz) * (z[j] - mz);
                szd += (z[j] - mz) * (d[j] - md);
            }
        line.b = tilt && szz > 0 ? szd / szz : 0;
        line.a = md - line.b * mz;
        // Median absolute deviation, scaled to a normal deviation.
        scratch.clear();
        for (int j = from; j < to; ++j) scratch.push_back(std::fabs(d[j] - line.At(z[j])));
        auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
        std::nth_element(scratch.begin(), mid, scratch.end());
        line.sigma = 1.4826 * *mid;
        if (pass == 2) break;
        for (int j = from; j < to; ++j)
            keep[j - from] = std::fabs(d[j] - line.At(z[j])) <= 4 * line.sigma + 1e-12;
    }
    return line;
}

// ---- Model fit at a contact point ------------------------------------------------------------

// The points of one trace, ordered by piezo travel towards the surface (z, nm): far end first.
struct Points {
    std::vector<double> z;
    std::vector<double> indentBy;  // what the indentation subtracts: the deflection (nm)
    std::vector<double> f;         // the force (nN), or the deflection for the hard surface
    std::vector<char> used;        // within the force limit
    std::vector<double> beforeFf;  // sum of f^2 over used points before each index
    std::vector<int> beforeUsed;
    int N() const { return static_cast<int>(z.size()); }
    /// Leaves out the points indented past the limit at the contact point z0.
    void Limit(double z0, double limit) {
        for (int j = 0; j < N(); ++j)
            if (z[j] - z0 - indentBy[j] > limit) used[j] = 0;
        Sum();
    }
    void Sum() {
        const int n = N();
        beforeFf.assign(n + 1, 0);
        beforeUsed.assign(n + 1, 0);
        for (int j = 0; j < n; ++j) {
            beforeFf[j + 1] = beforeFf[j] + (used[j] ? f[j] * f[j] : 0);
            beforeUsed[j + 1] = beforeUsed[j] + (used[j] ? 1 : 0);
        }
    }
};

struct AtContact {
    double z0 = 0;
    double meanSquare = 0;  // of the residuals over every used point
    double factor = 0;      // c of F = c shape(delta)
};

// Least squares for the factor at a fixed contact point; residuals over the whole range used,
// the part before contact (model force 0) included, so a late contact point cannot fit only
// the few points left.
template <typename Shape>
AtContact Evaluate(const Points& p, double z0, const Shape& shape) {
    const int n = p.N();
    const int from = static_cast<int>(std::upper_bound(p.z.begin(), p.z.end(), z0) - p.z.begin());
    double sff = p.beforeFf[from], sfg = 0, sgg = 0;
    int count = p.beforeUsed[from];
    for (int j = from; j < n; ++j) {
        if (!p.used[j]) continue;
        const double delta = p.z[j] - z0 - p.indentBy[j];
        ++count;
        sff += p.f[j] * p.f[j];
        if (delta > 0) {
            const double g = shape(delta);
            sfg += p.f[j] * g;
            sgg += g * g;
        }
    }
    AtContact at;
    at.z0 = z0;
    at.factor = sgg > 0 && sfg > 0 ? sfg / sgg : 0;
    const double sse = std::max(0.0, sff - at.factor * sfg);
    at.meanSquare = count > 0 ? sse / count : 0;
    if (!std::isfinite(at.meanSquare)) at.meanSquare = HUGE_VAL;
    return at;
}

// The contact point of least mean square in [lo, hi]: a grid on every few points (coarse),
// then a one-dimensional search on all between the best grid point's neighbours.
template <typename Shape>
AtContact Search(const Points& coarse, const Points& p, double lo, double hi, int grid,
                 double tolerance, const Shape& shape) {
    double least = HUGE_VAL;
    int bestAt = 0;
    const double step = (hi - lo) / (grid - 1);
    for (int i = 0; i < grid; ++i) {
        const double meanSquare = Evaluate(coarse, lo + step * i, shape).meanSquare;
        if (meanSquare < least) {
            least = meanSquare;
            bestAt = i;
        }
    }
    AtContact best = Evaluate(p, lo + step * bestAt, shape);
    double a = lo + step * std::max(0, bestAt - 1), b = lo + step * std::min(grid - 1, bestAt + 1);
    // Brent's method between the neighbours: a parabola through the three best points where it
    // lands well inside, else a golden section.
    constexpr double kGoldenStep = 0.3819660112501051;
    const double tol = 0.5 * tolerance;
    double x = best.z0, w = x, v = x;
    double fx = best.meanSquare, fw = fx, fv = fx;
    double d = 0, e = 0;
    for (int i = 0; i < 100; ++i) {
        const double m = 0.5 * (a + b);
        if (std::fabs(x - m) <= 2 * tol - 0.5 * (b - a)) break;
        bool golden = true;
        if (std::fabs(e) > tol) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double num = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) num = -num;
            q = std::fabs(q);
            const double before = e;
            e = d;
            if (std::fabs(num) < std::fabs(0.5 * q * before) && num > q * (a - x) &&
                num < q * (b - x)) {
                d = num / q;
                if (x + d - a < 2 * tol || b - (x + d) < 2 * tol) d = x < m ? tol : -tol;
                golden = false;
            }
        }
        if (golden) {
            e = (x >= m ? a : b) - x;
            d = kGoldenStep * e;
        }
        const double u = std::fabs(d) >= tol ? x + d : x + (d > 0 ? tol : -tol);
        const AtContact at = Evaluate(p, u, shape);
        const double fu = at.meanSquare;
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
            best = at;
        } else {
            (u < x ? a : b) = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    return best;
}

// Every stride-th point of p, for the grid.
void Thin(const Points& p, Points& out) {
    const int stride = std::max(1, p.N() / 128);
    out.z.clear();
    out.indentBy.clear();
    out.f.clear();
    out.used.clear();
    for (int j = 0; j < p.N(); j += stride) {
        out.z.push_back(p.z[j]);
        out.indentBy.push_back(p.indentBy[j]);
        out.f.push_back(p.f[j]);
        out.used.push_back(p.used[j]);
    }
    out.Sum();
}

struct ParaboloidShape {
    double operator()(double delta) const { return delta * std::sqrt(delta); }
};
struct SphereShape {
    double radius;
    const SphereTable* table;
    double operator()(double delta) const {
        return delta * std::sqrt(delta) * table->H(std::sqrt(delta / radius));
    }
};
struct SquareShape {
    double operator()(double delta) const { return delta * delta; }
};
struct LineShape {
    double operator()(double delta) const { return delta; }
};

// Runs f with the model's shape.
template <typename F>
auto WithShape(const ContactGeometry& g, const F& f) {
    switch (g.model) {
        case ContactModel::Sphere:
            return f(SphereShape{g.radiusNm, &Sphere()});
        case ContactModel::Cone:
        case ContactModel::Pyramid:
            return f(SquareShape{});
        case ContactModel::Paraboloid:
            break;
    }
    return f(ParaboloidShape{});
}

// What the fit range holds at the contact point.
struct RangeFigures {
    int points = 0;
    double maxIndentation = 0, maxForce = 0, rms = 0, surfaceZ = 0;
};

template <typename Shape>
RangeFigures Figures(const Points& p, const AtContact& at, const Shape& shape) {
    RangeFigures r;
    double sse = 0;
    for (int j = 0; j < p.N(); ++j) {
        const double delta = p.z[j] - at.z0 - p.indentBy[j];
        if (!p.used[j] || delta <= 0 || p.z[j] <= at.z0) continue;
        ++r.points;
        r.maxIndentation = std::max(r.maxIndentation, delta);
        r.maxForce = std::max(r.maxForce, p.f[j]);
        r.surfaceZ = p.z[j];
        const double e = p.f[j] - at.factor * shape(delta);
        sse += e * e;
    }
    r.rms = r.points > 0 ? std::sqrt(sse / r.points) : 0;
    return r;
}

// ---- One trace, prepared -------------------------------------------------------------------

struct Scratch {
    std::vector<double> z, d, other, residual;
    Points points, coarse;
};
Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

bool AllFinite(const std::vector<float>& v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// z (nm towards the surface: minus the piezo position) and deflection, far end first. Both
// layouts store each trace from the surface end, the tip's deepest point, to the far end.
void Order(const std::vector<float>& positions, const std::vector<float>& trace, int n,
           double scale, std::vector<double>& z, std::vector<double>& d) {
    z.resize(n);
    d.resize(n);
    for (int j = 0; j < n; ++j) {
        const int i = n - 1 - j;
        z[j] = -static_cast<double>(positions[i]);
        d[j] = trace[i] * scale;
    }
}

// Where the deflection, less the baseline, leaves it for good towards the surface.
struct Departure {
    bool found = false;
    int above = 0;      // first index of the run above the threshold that reaches the surface
    int lastBelow = 0;  // the last index at or below the baseline before that run
    double z0 = 0;      // the baseline crossing, interpolated
};
Departure Depart(const std::vector<double>& z, const std::vector<double>& d, const Line& line,
                 double threshold) {
    Departure dep;
    const int n = static_cast<int>(z.size());
    int j = n - 1;
    while (j >= 0 && d[j] - line.At(z[j]) > threshold) --j;
    if (j == n - 1) return dep;
    dep.found = true;
    dep.above = j + 1;
    while (j >= 0 && d[j] - line.At(z[j]) > 0) --j;
    dep.lastBelow = std::max(j, 0);
    if (j < 0) {
        dep.z0 = z[0];
        return dep;
    }
    const double r0 = d[j] - line.At(z[j]), r1 = d[j + 1] - line.At(z[j + 1]);
    dep.z0 = z[j] + (z[j + 1] - z[j]) * (r1 != r0 ? -r0 / (r1 - r0) : 0);
    return dep;
}

double Threshold(const FitSettings& s, const Line& line, double range) {
    if (s.thresholdNm > 0) return s.thresholdNm;
    return std::max(kNoiseThreshold * line.sigma, 1e-6 * range);
}

int IndexAbove(const std::vector<double>& z, double z0) {
    return static_cast<int>(std::upper_bound(z.begin(), z.end(), z0) - z.begin());
}

// Area (nm x deflection) below zero of the piecewise-linear curve through (z, r) over the
// segments [from, to]: the dip around the lowest point.
double AreaBelow(const std::vector<double>& z, const std::vector<double>& r, int from, int to) {
    double area = 0;
    for (int j = from; j < to; ++j) {
        const double a = r[j], b = r[j + 1], w = std::fabs(z[j + 1] - z[j]);
        if (a >= 0 && b >= 0) continue;
        if (a < 0 && b < 0) {
            area += -0.5 * (a + b) * w;
        } else {
            const double neg = std::min(a, b), pos = std::max(a, b);
            area += 0.5 * w * (-neg) * (-neg / (pos - neg));
        }
    }
    return area;
}

}  // namespace

const char* ModelName(ContactModel model) {
    switch (model) {
        case ContactModel::Paraboloid:
            return "paraboloid";
        case ContactModel::Sphere:
            return "sphere";
        case ContactModel::Cone:
            return "cone";
        case ContactModel::Pyramid:
            return "pyramid";
    }
    return "";
}

std::optional<ContactModel> ModelNamed(std::string_view name) {
    for (ContactModel m : {ContactModel::Paraboloid, ContactModel::Sphere, ContactModel::Cone,
                           ContactModel::Pyramid})
        if (name == ModelName(m)) return m;
    return std::nullopt;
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
    return "";
}

std::string RangeText(const PhysicalRange& range, std::string_view unit) {
    return GeneralText(range.low) + " to " + GeneralText(range.high) + " " + std::string(unit);
}

const char* FileFitStatusText(const FileFit& fit) {
    if (fit.read == ReadStatus::NotForceCurve) return "not a force curve";
    if (fit.read == ReadStatus::Error) return "read error";
    return StatusText(fit.fit.status);
}

double ModelForceNn(const ContactGeometry& g, double modulusPa, double indentationNm) {
    if (!(indentationNm > 0)) return 0;
    const double e = ReducedModulusNnPerNm2(g, modulusPa);
    const double delta = indentationNm;
    switch (g.model) {
        case ContactModel::Paraboloid:
            return 4.0 / 3.0 * e * std::sqrt(g.radiusNm) * delta * std::sqrt(delta);
        case ContactModel::Sphere: {
            const double r = g.radiusNm;
            return e * r * r * SphereForceAt(delta / r);
        }
        case ContactModel::Cone:
            return 2.0 / kPi * e * TanHalfAngle(g) * delta * delta;
        case ContactModel::Pyramid:
            return kPyramidFactor * e * TanHalfAngle(g) * delta * delta;
    }
    return 0;
}

double ModelDeflectionNm(const ContactGeometry& g, double modulusPa, double springConstant,
                         double travelNm) {
    if (!(travelNm > 0) || !(springConstant > 0)) return 0;
    // delta + F(delta) / k grows with delta (with the contact radius for the sphere): bisection.
    double lo = 0, hi = g.model == ContactModel::Sphere ? 1 : travelNm;
    const double e = ReducedModulusNnPerNm2(g, modulusPa), r = g.radiusNm;
    const auto travelAt = [&](double x, double& force) {
        if (g.model != ContactModel::Sphere) {
            force = ModelForceNn(g, modulusPa, x);
            return x + force / springConstant;
        }
        force = e * r * r * SphereForce(x);
        return r * SphereIndentation(x) + force / springConstant;
    };
    double force = 0;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, hi); ++i) {
        const double mid = 0.5 * (lo + hi);
        (travelAt(mid, force) < travelNm ? lo : hi) = mid;
    }
    travelAt(0.5 * (lo + hi), force);
    return force / springConstant;
}

std::optional<double> FittedDeflectionNm(const FitResult& r, const ContactGeometry& g,
                                         double positionNm) {
    if (!r.youngsModulusPa || !r.contactPointNm || !r.springConstant || !r.baseline)
        return std::nullopt;
    return r.baseline->offsetNm + r.baseline->tilt * positionNm +
           ModelDeflectionNm(g, *r.youngsModulusPa, *r.springConstant,
                             *r.contactPointNm - positionNm);
}

FitResult FitCurve(const ForceCurve& curve, const FitSettings& s, double fileSensitivity) {
    FitResult out;
    out.trace = s.trace;
    out.contactMethod = s.contact;

    // Calibration. A value no cantilever has is reported, not used: the row says so.
    double k = 0;
    if (s.springConstant > 0) {
        k = s.springConstant;
        out.springSource = CalibrationSource::Given;
    } else if (curve.springConstant > 0) {
        k = curve.springConstant;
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
    const bool hasOther = static_cast<int>(other.size()) >= n;
    if (!AllFinite(trace, n) || !AllFinite(curve.positions, n) ||
        (hasOther && !AllFinite(other, n))) {
        out.status = FitStatus::NonFiniteData;
        return out;
    }

    Scratch& w = ThreadScratch();
    constexpr double sign = -1;  // z, towards the surface, is minus the piezo position
    Order(curve.positions, trace, n, scale, w.z, w.d);
    const auto [dLo, dHi] = std::minmax_element(w.d.begin(), w.d.end());
    const double range = *dHi - *dLo;
    if (!(range > 0) || !(w.z.back() > w.z.front())) {
        out.status = FitStatus::FlatCurve;
        return out;
    }

    // A first baseline on the far part, the contact's rough place from it, then the baseline on
    // all before the contact.
    const int margin = std::max(2, n / 20);
    Line line = FitLine(w.z, w.d, 0, std::max(kMinBaselinePoints, static_cast<int>(n * kFarShare)),
                        s.tilt, w.residual);
    Departure dep = Depart(w.z, w.d, line, Threshold(s, line, range));
    const auto baselineBefore = [&](int end) {
        if (end < kMinBaselinePoints) return false;
        line = FitLine(w.z, w.d, 0, end, s.tilt, w.residual);
        return true;
    };
    if (dep.found && n - dep.above >= kMinContactPoints) {
        if (!baselineBefore(dep.lastBelow - margin)) {
            out.status = FitStatus::TooFewPoints;
            return out;
        }
        dep = Depart(w.z, w.d, line, Threshold(s, line, range));
    }
    // Adhesion, whether or not the model fits: the retraction less its baseline, whose tilt is
    // the fitted trace's.
    const auto measureAdhesion = [&] {
        const std::vector<float>& retraction = curve.retract;
        if (k > 0 && static_cast<int>(retraction.size()) >= n) {
            if (onRetraction) {
                w.other.resize(n);
                for (int j = 0; j < n; ++j) w.other[j] = w.d[j] - line.At(w.z[j]);
            } else {
                // The retraction's own level on its far part, with the fitted trace's tilt.
                Order(curve.positions, retraction, n, scale, w.z, w.other);
                for (int j = 0; j < n; ++j) w.other[j] -= line.b * w.z[j];
                const Line level =
                    FitLine(w.z, w.other, 0, static_cast<int>(n * kFarShare), false, w.residual);
                for (int j = 0; j < n; ++j) w.other[j] -= level.a;
            }
            const int lowest = static_cast<int>(std::min_element(w.other.begin(), w.other.end()) -
                                                w.other.begin());
            const double depth = std::max(0.0, -w.other[lowest]);
            out.pullOffForceNn = k * depth;
            int from = lowest, to = lowest;
            while (from > 0 && w.other[from] < 0) --from;
            while (to < n - 1 && w.other[to] < 0) ++to;
            out.adhesionWorkAj = depth > 0 ? k * AreaBelow(w.z, w.other, from, to) : 0.0;
        }
    };
    out.baseline = Baseline{line.a, line.b * sign};
    if (!dep.found || n - dep.above < kMinContactPoints) {
        out.status = dep.found ? FitStatus::TooFewPoints : FitStatus::NoContactFound;
        measureAdhesion();
        return out;
    }

    // The contact fit. Without a spring constant the fit runs on deflections (k = 1): the
    // contact point and the indentation do not depend on it.
    const double kUsed = k > 0 ? k : 1;
    Points& p = w.points;
    const auto prepare = [&] {
        p.z = w.z;
        p.indentBy.resize(n);
        p.f.resize(n);
        p.used.assign(n, 1);
        for (int j = 0; j < n; ++j) {
            p.indentBy[j] = w.d[j] - line.At(w.z[j]);
            p.f[j] = kUsed * p.indentBy[j];
            if (k > 0 && s.maxForceNn > 0 && p.f[j] > s.maxForceNn) p.used[j] = 0;
        }
        p.Sum();
    };
    prepare();
    // The contact point lies before the run that stays above the threshold.
    const double zLo = w.z.front();
    const double zHi = w.z[std::min(dep.above, n - 1 - kMinContactPoints)];
    const double wide = 2 * (zHi - zLo) / (kGrid - 1);
    const double tolerance = 0.005 * (w.z.back() - w.z.front()) / n;
    const auto near = [&](const AtContact& at, const auto& shape) {
        Thin(p, w.coarse);
        return Search(w.coarse, p, std::max(zLo, at.z0 - wide), std::min(zHi, at.z0 + wide), 9,
                      tolerance, shape);
    };
    const auto fit = [&](const auto& shape) {
        if (s.contact == ContactPointMethod::Threshold) {
            if (s.maxIndentationNm > 0) p.Limit(dep.z0, s.maxIndentationNm);
            return Evaluate(p, dep.z0, shape);
        }
        Thin(p, w.coarse);
        AtContact at = Search(w.coarse, p, zLo, zHi, kGrid, tolerance, shape);
        // Again with the baseline on all before this contact point.
        if (baselineBefore(IndexAbove(w.z, at.z0) - margin)) {
            prepare();
            at = near(at, shape);
        }
        // An indentation limit that moved with the contact point would favour contact points
        // that leave most points out: the range is set from the fit so far, and set again.
        if (s.maxIndentationNm > 0) {
            for (int round = 0; round < 2; ++round) {
                prepare();
                p.Limit(at.z0, s.maxIndentationNm);
                at = near(at, shape);
            }
            prepare();
            p.Limit(at.z0, s.maxIndentationNm);
            at = Evaluate(p, at.z0, shape);
        }
        return at;
    };
    const auto [at, figures] = WithShape(s.geometry, [&](const auto& shape) {
        const AtContact a = fit(shape);
        return std::pair(a, Figures(p, a, shape));
    });
    out.baseline = Baseline{line.a, line.b * sign};
    if (figures.points < kMinContactPoints || !(at.factor > 0)) {
        out.status = at.factor > 0 ? FitStatus::TooFewPoints : FitStatus::NoContactFound;
        measureAdhesion();
        return out;
    }
    out.contactPointNm = sign * at.z0;
    out.points = figures.points;
    out.maxIndentationNm = figures.maxIndentation;
    out.fitEndNm = sign * figures.surfaceZ;
    out.status = k > 0 ? FitStatus::Ok : FitStatus::NoSpringConstant;
    if (k > 0) {
        const ContactGeometry& g = s.geometry;
        out.youngsModulusPa = at.factor / GeometryConstant(g) * (1 - g.poisson * g.poisson) * 1e9;
        out.maxForceNn = figures.maxForce;
        out.rmsResidualNn = figures.rms;
    }

    measureAdhesion();
    return out;
}

namespace {

std::string_view AfterColon(std::string_view text) {
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Lines of a header, as the reader splits them (CR, with an LF after it belonging to it).
class HeaderLines {
  public:
    explicit HeaderLines(std::string_view bytes) : bytes_(bytes) {}
    bool Next(std::string_view& line) {
        if (pos_ >= bytes_.size()) return false;
        std::size_t end = bytes_.find('\r', pos_);
        if (end == std::string_view::npos) end = bytes_.size();
        line = bytes_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        return true;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

double FileDeflectionSensitivity(std::string_view bytes, const ForceCurve& curve) {
    HeaderLines lines(bytes.substr(0, std::max(curve.headerEnd, curve.dataOffset)));
    std::string_view line;
    if (curve.layout == FileLayout::Newer) {
        constexpr std::string_view kKey = "\\@Sens. DeflSens:";
        while (lines.Next(line)) {
            if (line.starts_with("\\*File list end")) break;
            if (!line.starts_with(kKey)) continue;
            std::string_view v = line.substr(kKey.size());
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            // A type letter ("V 50.00000 nm/V") goes.
            if (v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ' ')
                v.remove_prefix(2);
            const double sens = LeadingNumber(v);
            return sens > 0 && std::isfinite(sens) ? sens : 0;
        }
        return 0;
    }
    // Old layout: the values as the reader takes them, cut to their fields first.
    constexpr std::size_t kField = 25;
    double y = 0, attenuation = 0, feedback = 0;
    while (lines.Next(line)) {
        std::string_view value;
        if (line.find("\\Feedback type:") != std::string_view::npos && lines.Next(value))
            feedback = LeadingNumber(AfterColon(value));
        if (line.find("\\Y arg:") != std::string_view::npos && lines.Next(value))
            y = LeadingNumber(AfterColon(value.substr(0, kField)));
        if (line.find("\\Input attenuation mode:") != std::string_view::npos)
            attenuation = LeadingNumber(AfterColon(line).substr(0, kField));
        if (line.find("\\Data type: FORCE") != std::string_view::npos) break;
    }
    const double sens = feedback != 0 ? y * attenuation / feedback : 0;
    return sens > 0 && std::isfinite(sens) ? sens : 0;
}

namespace {

constexpr std::size_t kFirstChunk = 16384;
constexpr std::size_t kMostBytes = kMostReadBytes;

ReadResult CannotRead(const std::string& path, std::string why) {
    ReadResult r;
    r.status = ReadStatus::Error;
    r.error.code = ReadErrorCode::CannotOpen;
    r.error.file = path;
    r.error.found = std::move(why);
    return r;
}

// Reads a regular file into buffer: its first chunk only when that shows it is no force
// curve, at most kMostBytes otherwise. fileSize: the size the file has.
ReadResult ReadFileBytes(const std::string& path, std::string& buffer, std::size_t& size,
                         std::int64_t& fileSize) {
    size = 0;
    fileSize = 0;
    struct stat st;
    std::string why;
    const int fd = OpenRegularFile(path, st, why);
    if (fd < 0) return CannotRead(path, std::move(why));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    fileSize = st.st_size;
    const std::size_t expected = std::min(static_cast<std::size_t>(st.st_size), kMostBytes);
    // Until the first line has been seen, a chunk at a time: a large file of another kind is
    // not read through.
    bool checked = false;
    for (;;) {
        const std::size_t room = checked ? std::max(expected + 1, 2 * size) : kFirstChunk;
        const std::size_t want = std::min(std::max(room, size + 1), kMostBytes);
        if (want <= size) break;
        if (buffer.size() < want) buffer.resize(want);
        const ssize_t got = ::read(fd, buffer.data() + size, want - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            return CannotRead(path, std::strerror(errno));
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        if (!checked && (size >= kFirstChunk || size >= expected)) {
            checked = true;
            const std::string_view bytes(buffer.data(), size);
            const std::string_view first = bytes.substr(0, bytes.find('\r'));
            if (first.find("\\*Force") == std::string_view::npos) break;
        }
    }
    ReadResult ok;
    ok.status = ReadStatus::Read;
    return ok;
}

std::string& ThreadBuffer() {
    thread_local std::string buffer;
    return buffer;
}

ReadOptions FitReadOptions() {
    ReadOptions o;
    o.traces = TraceChoice::Both;
    o.maxSamples = 32767;
    o.maxLongSamples = kMostLongSamples;
    return o;
}

// Reads and parses a file for a fit; a read stopped at the size limit says so.
ReadResult ReadForFit(const std::string& path, std::string_view& bytes) {
    std::string& buffer = ThreadBuffer();
    // A force volume's curve: its header stands in for the file's bytes.
    ReadOptions mapOptions = FitReadOptions();
    mapOptions.keepHeader = true;
    if (auto curve = ReadMapCurvePath(path, mapOptions)) {
        buffer = curve->curve.header;
        bytes = buffer;
        return std::move(*curve);
    }
    std::size_t size = 0;
    std::int64_t fileSize = 0;
    ReadResult r = ReadFileBytes(path, buffer, size, fileSize);
    bytes = std::string_view(buffer.data(), size);
    if (r.status != ReadStatus::Read) return r;
    r = ParseForceFile(bytes, path, FitReadOptions());
    NoteReadLimit(r, static_cast<std::int64_t>(size), fileSize);
    return r;
}

}  // namespace

FileFit FitForceFile(const std::string& path, const FitSettings& settings, ForceCurve* curve) {
    FileFit out;
    std::string_view bytes;
    ReadResult r = ReadForFit(path, bytes);
    out.read = r.status;
    if (r.status == ReadStatus::Error) {
        out.error = std::move(r.error);
        // A map's curve that cannot be read keeps its place in the grid, by its name.
        if (const auto ref = SplitMapCurvePath(path); ref && MapFileOf(path))
            out.place = {ref->row, ref->column, std::nan(""), std::nan("")};
    }
    if (r.status != ReadStatus::Read) return out;
    out.place = r.curve.place;
    out.fileSensitivity = FileDeflectionSensitivity(bytes, r.curve);
    out.fit = FitCurve(r.curve, settings, out.fileSensitivity);
    if (curve) *curve = std::move(r.curve);
    return out;
}

SensitivityReference SensitivityFromHardSurface(const ForceCurve& curve, double fileSensitivity,
                                                FitTrace trace) {
    SensitivityReference out;
    if (fileSensitivity > 0 && !kSensitivityRange.Holds(fileSensitivity)) {
        out.status = FitStatus::SensitivityOutOfRange;
        return out;
    }
    const std::vector<float>& d = trace == FitTrace::Retraction ? curve.retract : curve.extend;
    const int n = static_cast<int>(std::min(d.size(), curve.positions.size()));
    if (n < kMinTracePoints) return out;
    if (!AllFinite(d, n) || !AllFinite(curve.positions, n)) {
        out.status = FitStatus::NonFiniteData;
        return out;
    }
    Scratch& w = ThreadScratch();
    Order(curve.positions, d, n, 1.0, w.z, w.d);
    const auto [lo, hi] = std::minmax_element(w.d.begin(), w.d.end());
    if (!(*hi > *lo) || !(w.z.back() > w.z.front())) {
        out.status = FitStatus::FlatCurve;
        return out;
    }
    const int margin = std::max(2, n / 20);
    FitSettings s;
    Line line = FitLine(w.z, w.d, 0, static_cast<int>(n * kFarShare), true, w.residual);
    Departure dep = Depart(w.z, w.d, line, Threshold(s, line, *hi - *lo));
    if (!dep.found) {
        out.status = FitStatus::NoContactFound;
        return out;
    }
    if (n - dep.above < kMinContactPoints || dep.lastBelow - margin < kMinBaselinePoints)
        return out;
    line = FitLine(w.z, w.d, 0, dep.lastBelow - margin, true, w.residual);

    // A hinge: zero before the contact point, a straight line after it.
    Points& p = w.points;
    p.z = w.z;
    p.indentBy.assign(n, 0);
    p.f.resize(n);
    for (int j = 0; j < n; ++j) p.f[j] = w.d[j] - line.At(w.z[j]);
    p.used.assign(n, 1);
    p.Sum();
    Thin(p, w.coarse);
    const AtContact at =
        Search(w.coarse, p, w.z.front(), w.z[std::min(dep.above, n - 1 - kMinContactPoints)], kGrid,
               0.005 * (w.z.back() - w.z.front()) / n, LineShape{});
    if (!(at.factor > 0)) {
        out.status = FitStatus::NoContactFound;
        return out;
    }
    out.status = FitStatus::Ok;
    out.slope = at.factor;
    out.contactPointNm = -at.z0;
    if (fileSensitivity > 0) {
        out.sensitivityNmPerV = fileSensitivity / at.factor;
        if (!kSensitivityRange.Holds(*out.sensitivityNmPerV))
            out.status = FitStatus::SensitivityOutOfRange;
    } else {
        out.status = FitStatus::NoSensitivity;
    }
    return out;
}

FileSensitivityReference SensitivityFromHardSurfaceFile(const std::string& path) {
    FileSensitivityReference out;
    std::string_view bytes;
    ReadResult r = ReadForFit(path, bytes);
    out.read = r.status;
    if (r.status == ReadStatus::Error) out.error = std::move(r.error);
    if (r.status == ReadStatus::Read) {
        out.fileSensitivity = FileDeflectionSensitivity(bytes, r.curve);
        out.reference = SensitivityFromHardSurface(r.curve, out.fileSensitivity);
    }
    return out;
}

}  // namespace kaldex
