#include "core/fitsteps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/contactmodel.h"

namespace kaldex::fitsteps {

namespace {

constexpr double kFarShare = 0.3;  // of the trace, for the first baseline
constexpr double kNoiseThreshold = 5.0;
constexpr int kGrid = 40;                  // contact points tried before the fine search
constexpr double kMostFactorGrowth = 100;  // of the deflection fit's factor over the search's
// Doubtful fits: an RMS residual past this share of the largest deflection fitted and this
// many baseline deviations, a largest deflection within this many baseline deviations.
constexpr double kPoorFitShare = 0.05;
constexpr double kPoorFitNoise = 2;
constexpr double kLowSignalDeviations = 10;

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
    double Slope(double s) const {
        const double x = s * ((kSize - 1) / kMostS);
        if (!(x < kSize - 1)) {
            const double h = 1e-4 * s;
            return (Exact(s + h) - Exact(s - h)) / (2 * h);
        }
        const int i = static_cast<int>(x);
        return (h_[i + 1] - h_[i]) * ((kSize - 1) / kMostS);
    }
    // H and its slope at once (one table look-up).
    void HAndSlope(double s, double& h, double& slope) const {
        const double x = s * ((kSize - 1) / kMostS);
        if (!(x < kSize - 1)) {
            h = H(s);
            slope = Slope(s);
            return;
        }
        const int i = static_cast<int>(x);
        const double step = h_[i + 1] - h_[i];
        h = h_[i] + (x - i) * step;
        slope = step * ((kSize - 1) / kMostS);
    }
    static double Exact(double s) {
        if (s < 1e-4) return 4.0 / 3.0;
        return SphereForceAt(s * s) / (s * s * s);
    }

  private:
    std::array<double, kSize> h_{};
};
const SphereTable& Table() {
    static const SphereTable table;
    return table;
}

}  // namespace

double SphereContactRatio(double u) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 64 && hi - lo > 1e-16; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SphereIndentation(mid) < u ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double SphereIndentation(double t) {
    return t * std::atanh(t);
}

// Near t = 0 the force's terms cancel to 4/3 t^3, so a series serves there.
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

// Past about 8 radii the contact radius is R to within 1e-6 and the force that of a flat punch
// of radius R less a constant: E* R (2 delta - R).
double SphereForceAt(double u) {
    return u < kDeepSphere ? SphereForce(SphereContactRatio(u)) : 2 * u - 1;
}

double Shape::operator()(double delta) const {
    switch (kind) {
        case ThreeHalves:
            return delta * std::sqrt(delta);
        case Sphere:
            return delta * std::sqrt(delta) * Table().H(std::sqrt(delta / radius));
        case Square:
            return delta * delta;
        case Model:
            return model->Shape(geometry, delta);
        case Linear:
            break;
    }
    return delta;
}

double Shape::Slope(double delta) const {
    switch (kind) {
        case ThreeHalves:
            return 1.5 * std::sqrt(delta);
        case Sphere: {
            // g = delta^(3/2) H(s), s = sqrt(delta / R): g' = 3/2 sqrt(delta) H + delta H' / (2
            // sqrt R)
            const double s = std::sqrt(delta / radius);
            return 1.5 * std::sqrt(delta) * Table().H(s) +
                   delta * Table().Slope(s) / (2 * std::sqrt(radius));
        }
        case Square:
            return 2 * delta;
        case Model:
            return model->ShapeSlope(geometry, delta);
        case Linear:
            break;
    }
    return 1;
}

Shape ShapeOf(const ContactGeometry& g) {
    return ModelOf(g.model).FitShape(g);
}

double GeometryConstant(const ContactGeometry& g) {
    return ModelOf(g.model).Constant(g);
}

// ---- Orientation ----------------------------------------------------------------------------

namespace {

// Slope and deviation of a least-squares line through (i, d[i]) for i in [from, to).
struct EndLine {
    double slope = 0, sigma = 0;
};
EndLine FitEnd(const std::vector<float>& d, int from, int to) {
    const double n = to - from;
    double si = 0, sd = 0;
    for (int i = from; i < to; ++i) {
        si += i;
        sd += d[i];
    }
    const double mi = si / n, md = sd / n;
    double sii = 0, sid = 0;
    for (int i = from; i < to; ++i) {
        sii += (i - mi) * (i - mi);
        sid += (i - mi) * (d[i] - md);
    }
    EndLine e;
    e.slope = sii > 0 ? sid / sii : 0;
    double sse = 0;
    for (int i = from; i < to; ++i) {
        const double r = d[i] - md - e.slope * (i - mi);
        sse += r * r;
    }
    e.sigma = n > 2 ? std::sqrt(sse / (n - 2)) : 0;
    return e;
}

}  // namespace

bool StoredFarEndFirst(const std::vector<float>& d, int n) {
    if (n < 2 * kMinBaselinePoints || static_cast<int>(d.size()) < n) return false;
    // In stored order the surface end comes first: there the deflection falls steeply with the
    // index (it rises towards the surface); at the far end it lies level.
    const int m = std::max(4, n / 8);
    const EndLine first = FitEnd(d, 0, m), last = FitEnd(d, n - m, n);
    const double noise = std::max({first.sigma, last.sigma, 1e-12});
    const bool lastSteep =
        last.slope > 0 && last.slope > 4 * std::fabs(first.slope) && last.slope * m > 10 * noise;
    return lastSteep;
}

// ---- Baseline -------------------------------------------------------------------------------

Line FitLine(const std::vector<double>& z, const std::vector<double>& d, int from, int to,
             bool tilt, std::vector<double>& scratch) {
    Line line;
    const auto m = static_cast<std::size_t>(std::max(0, to - from));
    thread_local std::vector<char> keep;
    keep.assign(m, 1);
    // The residuals' sizes, and a copy of them the median reorders.
    scratch.resize(2 * m);
    double* residual = scratch.data();
    double* order = residual + m;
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
        for (int j = from; j < to; ++j) residual[j - from] = std::fabs(d[j] - line.At(z[j]));
        std::copy(residual, residual + m, order);
        double* mid = order + m / 2;
        std::nth_element(order, mid, order + m);
        line.sigma = 1.4826 * *mid;
        if (pass == 2) break;
        // The same points kept give the same line again.
        bool changed = false;
        for (std::size_t i = 0; i < m; ++i) {
            const char k = residual[i] <= 4 * line.sigma + 1e-12;
            changed = changed || k != keep[i];
            keep[i] = k;
        }
        if (!changed) break;
    }
    return line;
}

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

double Threshold(double givenNm, const Line& line, double range) {
    if (givenNm > 0) return givenNm;
    return std::max(kNoiseThreshold * line.sigma, 1e-6 * range);
}

int IndexAbove(const std::vector<double>& z, double z0) {
    return static_cast<int>(std::upper_bound(z.begin(), z.end(), z0) - z.begin());
}

int BaselineMargin(int n) {
    return std::max(2, n / 20);
}

BaselineFit FitBaseline(const std::vector<double>& z, const std::vector<double>& d, bool tilt,
                        double thresholdNm, std::vector<double>& scratch) {
    const int n = static_cast<int>(z.size());
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    const double range = *hi - *lo;
    BaselineFit b;
    b.line = FitLine(z, d, 0, std::max(kMinBaselinePoints, static_cast<int>(n * kFarShare)), tilt,
                     scratch);
    b.departure = Depart(z, d, b.line, Threshold(thresholdNm, b.line, range));
    if (b.departure.found && n - b.departure.above >= kMinContactPoints) {
        const int end = b.departure.lastBelow - BaselineMargin(n);
        if (end < kMinBaselinePoints) {
            b.baselineFound = false;
            return b;
        }
        b.line = FitLine(z, d, 0, end, tilt, scratch);
        b.departure = Depart(z, d, b.line, Threshold(thresholdNm, b.line, range));
    }
    return b;
}

// ---- Contact search -------------------------------------------------------------------------

void Points::Limit(double z0, double limit) {
    for (int j = 0; j < N(); ++j)
        if (z[j] - z0 - indentBy[j] > limit) used[j] = 0;
    Sum();
}

void Points::Sum() {
    const int n = N();
    beforeFf.resize(n + 1);
    beforeUsed.resize(n + 1);
    reach.resize(n);
    double ff = 0;
    int count = 0;
    beforeFf[0] = ff;
    beforeUsed[0] = count;
    for (int j = 0; j < n; ++j) {
        const bool in = used[j] != 0;
        ff += in ? f[j] * f[j] : 0;
        count += in;
        beforeFf[j + 1] = ff;
        beforeUsed[j + 1] = count;
        reach[j] = in ? z[j] - indentBy[j] : -HUGE_VAL;
    }
}

void Thin(const Points& p, Points& out) {
    const int stride = std::max(1, p.N() / 128);
    const int m = (p.N() + stride - 1) / stride;
    out.z.resize(m);
    out.indentBy.resize(m);
    out.f.resize(m);
    out.used.resize(m);
    for (int i = 0, j = 0; i < m; ++i, j += stride) {
        out.z[i] = p.z[j];
        out.indentBy[i] = p.indentBy[j];
        out.f[i] = p.f[j];
        out.used[i] = p.used[j];
    }
    out.Sum();
}

namespace {

// The sums of f g and g g over the used points past z0, the shape inlined.
template <class G>
void SumsPast(const Points& p, double z0, int from, G g, double& sfg, double& sgg) {
    const int n = p.N();
    const double* reach = p.reach.data();
    const double* f = p.f.data();
    for (int j = from; j < n; ++j) {
        const double delta = reach[j] - z0;
        if (!(delta > 0)) continue;
        const double gj = g(delta);
        sfg += f[j] * gj;
        sgg += gj * gj;
    }
}

// The same for a power of the indentation, whose g(0) is 0: a point not past z0 (or left out,
// its reach -inf) adds 0, so the loop has no branch; two sums, of even and odd points, let the
// compiler take both points of a pair at once.
template <class G>
void PowerSumsPast(const Points& p, double z0, int from, G g, double& sfg, double& sgg) {
    const int n = p.N();
    const double* reach = p.reach.data();
    const double* f = p.f.data();
    double fg[2] = {0, 0}, gg[2] = {0, 0};
    int j = from;
    for (; j + 1 < n; j += 2)
        for (int l = 0; l < 2; ++l) {
            const double gj = g(std::max(reach[j + l] - z0, 0.0));
            fg[l] += f[j + l] * gj;
            gg[l] += gj * gj;
        }
    if (j < n) {
        const double gj = g(std::max(reach[j] - z0, 0.0));
        fg[0] += f[j] * gj;
        gg[0] += gj * gj;
    }
    sfg += fg[0] + fg[1];
    sgg += gg[0] + gg[1];
}

}  // namespace

AtContact Evaluate(const Points& p, double z0, const Shape& shape) {
    const int n = p.N();
    const int from = IndexAbove(p.z, z0);
    // Every used point's force counts, before contact and after it.
    const double sff = p.beforeFf[n];
    const int count = p.beforeUsed[n];
    double sfg = 0, sgg = 0;
    switch (shape.kind) {
        case Shape::ThreeHalves:
            PowerSumsPast(
                p, z0, from, [](double x) { return x * std::sqrt(x); }, sfg, sgg);
            break;
        case Shape::Square:
            PowerSumsPast(
                p, z0, from, [](double x) { return x * x; }, sfg, sgg);
            break;
        case Shape::Linear:
            PowerSumsPast(
                p, z0, from, [](double x) { return x; }, sfg, sgg);
            break;
        case Shape::Model:
            SumsPast(
                p, z0, from, [&shape](double x) { return shape(x); }, sfg, sgg);
            break;
        case Shape::Sphere: {
            const SphereTable& table = Table();
            const double r = shape.radius, r15 = r * std::sqrt(r), perR = 1 / r;
            SumsPast(
                p, z0, from,
                [&](double x) {
                    const double t = std::sqrt(x * perR);
                    return r15 * t * t * t * table.H(t);
                },
                sfg, sgg);
            break;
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

// ---- Model fit: deflection against travel ---------------------------------------------------

namespace {

// Newton's last step on the indentation, relative: converging quadratically, it leaves an
// error of about its square.
constexpr double kNewtonStep = 1e-6;

// The indentation with the shape and its slope there.
struct Indented {
    double delta = 0, g = 0, slope = 0;
};

// The solutions of h(delta) = k delta + c g(delta) - k u = 0 for u > 0 and c > 0, one for each
// shape; h rises from -k u at 0 to c g(u) at u.

[[gnu::always_inline]] inline Indented IndentSquare(double factor, double k, double u) {
    const double disc = k * k + 4 * factor * k * u;
    const double delta = 2 * k * u / (k + std::sqrt(disc));  // the stable root of c x^2 + k x - k u
    return {delta, delta * delta, 2 * delta};
}

[[gnu::always_inline]] inline Indented IndentThreeHalves(double factor, double k, double u,
                                                         double guess) {
    // c s^3 + k s^2 = k u in s = sqrt(delta) rises and is convex: Newton's method from above
    // the root comes down to it without passing it, and from below passes it once.
    double s = guess > 0 && guess < u ? std::sqrt(guess)
                                      : std::min(std::sqrt(u), std::cbrt(k * u / factor));
    // Its error after a step is below step^2 / s: a step of a millionth leaves 1e-12.
    for (int i = 0; i < 100; ++i) {
        const double step = ((factor * s + k) * s * s - k * u) / ((3 * factor * s + 2 * k) * s);
        s -= step;
        if (!(std::fabs(step) > kNewtonStep * s)) break;
    }
    return {s * s, s * s * s, 1.5 * s};
}

Indented Indent(const Shape& shape, double factor, double k, double u, double guess) {
    if (!(u > 0)) return {};
    if (!(factor > 0)) return {u, shape(u), shape.Slope(u)};
    if (shape.kind == Shape::Square) return IndentSquare(factor, k, u);
    if (shape.kind == Shape::ThreeHalves) return IndentThreeHalves(factor, k, u, guess);
    if (shape.kind == Shape::Sphere) {
        // In s = sqrt(delta / R), where H is tabulated: k R s^2 + c R^(3/2) s^3 H(s) = k u.
        const SphereTable& table = Table();
        const double r = shape.radius, r15 = r * std::sqrt(r);
        double lo = 0, hi = std::sqrt(u / r);
        double t = guess > 0 && guess < u ? std::sqrt(guess / r) : 0.5 * hi;
        double h = 0, dh = 0;
        bool converged = false;
        for (int i = 0; i < 60; ++i) {
            table.HAndSlope(t, h, dh);
            const double f = k * r * t * t + factor * r15 * t * t * t * h - k * u;
            (f > 0 ? hi : lo) = t;
            const double df = 2 * k * r * t + factor * r15 * t * t * (3 * h + t * dh);
            const double step = df > 0 ? f / df : HUGE_VAL;
            const double next = t - step;
            const bool inside = next > lo && next < hi;
            t = inside ? next : 0.5 * (lo + hi);
            converged = inside && std::fabs(step) <= kNewtonStep * t;
            if (converged || hi - lo <= 1e-13 * hi) break;
        }
        // After Newton's last small step H and its slope are those of the step's start to a
        // millionth: good enough for the Jacobian, which is all they serve.
        if (!converged) table.HAndSlope(t, h, dh);
        // dg/d delta = (dg/ds) / (d delta/ds)
        return {r * t * t, r15 * t * t * t * h, t > 0 ? r15 * t * (3 * h + t * dh) / (2 * r) : 0};
    }
    double lo = 0, hi = u;
    double x = guess > 0 && guess < u ? guess : u * k / (k + factor * shape.Slope(u) + 1e-300);
    x = std::clamp(x, 0.0, u);
    for (int i = 0; i < 60; ++i) {
        const double h = k * x + factor * shape(x) - k * u;
        (h > 0 ? hi : lo) = x;
        const double step = h / (k + factor * shape.Slope(x));
        if (std::fabs(step) <= 1e-12 * x) break;
        const double next = x - step;
        x = next > lo && next < hi ? next : 0.5 * (lo + hi);
        if (hi - lo <= 1e-13 * u) break;
    }
    return {x, shape(x), shape.Slope(x)};
}

}  // namespace

double ShapeIndentation(const Shape& shape, double factor, double k, double u, double guess) {
    return Indent(shape, factor, k, u, guess).delta;
}

namespace {

// Parameters of the deflection fit: the factor, the contact point, the baseline's level at
// the middle of the trace and its tilt.
constexpr int kParameters = 4;
using Vector = std::array<double, kParameters>;
using Matrix = std::array<Vector, kParameters>;

struct Pass {
    double sse = 0;
    Matrix jtj{};  // J^T J
    Vector jte{};  // J^T e
    double contactSse = 0;
    int contactPoints = 0;
};

// Running sums over the used points, from the far end, of the deflection less a start
// baseline (r = d - a0 - b0 (z - zm)): before contact only the baseline moves the residual,
// so the sums before any contact point give its part of a pass at once. r is about the noise,
// so the squares expanded below lose nothing to cancelling.
struct BeforeSums {
    double a0 = 0, b0 = 0;
    // At index i: the sums over the used points before i of 1, zc, zc^2, r, r zc, r^2.
    std::vector<std::array<double, 6>> at;
    void Make(const std::vector<double>& z, const std::vector<double>& d,
              const std::vector<char>& used, double zm, double level, double tilt) {
        a0 = level;
        b0 = tilt;
        const std::size_t n = z.size();
        at.resize(n + 1);
        std::array<double, 6> s{};
        at[0] = s;
        for (std::size_t j = 0; j < n; ++j) {
            if (used[j]) {
                const double zc = z[j] - zm, r = d[j] - a0 - b0 * zc;
                s[0] += 1;
                s[1] += zc;
                s[2] += zc * zc;
                s[3] += r;
                s[4] += r * zc;
                s[5] += r * r;
            }
            at[j + 1] = s;
        }
    }
};

// Residuals d - (level + tilt (z - zm) + D(z - z0)) and their Jacobian over the used points;
// each point's indentation starts from its last solution in guess and lands in indentation.
// solve(u, guess): the indentation at a travel u > 0, at the factor v[0]. z rises.
template <class Solve>
Pass RunWith(const std::vector<double>& z, const std::vector<double>& d,
             const std::vector<char>& used, double k, const Vector& v, double zm,
             const std::vector<double>& guess, std::vector<double>& indentation,
             const Matrix& baseline, const BeforeSums& before, Solve solve) {
    const double c = v[0], z0 = v[1];
    const int n = static_cast<int>(z.size());
    // The sums in locals, which the stores to indentation cannot alias: kept in registers.
    Matrix jtj = baseline;
    Vector jte{};
    double sse = 0, contactSse = 0;
    int contactPoints = 0;
    double previous = 0;
    // The points up to z0: e = r - A - B zc, summed from the running sums.
    const int from = IndexAbove(z, z0);
    {
        const auto& s = before.at[static_cast<std::size_t>(from)];
        const double a = v[2] - before.a0, b = v[3] - before.b0;
        sse = std::max(0.0, s[5] - 2 * a * s[3] - 2 * b * s[4] + a * a * s[0] + 2 * a * b * s[1] +
                                b * b * s[2]);
        jte[2] = s[3] - a * s[0] - b * s[1];
        jte[3] = s[4] - a * s[1] - b * s[2];
    }
    for (int j = from; j < n; ++j) {
        if (!used[j]) continue;
        const double u = z[j] - z0, zc = z[j] - zm;
        // Start from this point's last solution, else from the previous point's.
        const Indented in = solve(u, guess[j] > 0 ? guess[j] : previous);
        previous = in.delta;
        indentation[j] = in.delta;
        const double denom = k + c * in.slope;
        const Vector jac{in.g / denom, -c * in.slope / denom, 1, zc};
        const double e = d[j] - v[2] - v[3] * zc - (u - in.delta);
        sse += e * e;
        contactSse += e * e;
        ++contactPoints;
        for (int a = 0; a < kParameters; ++a) {
            jte[a] += jac[a] * e;
            for (int b = 0; b <= std::min(a, 1); ++b) jtj[a][b] += jac[a] * jac[b];
        }
    }
    for (int a = 0; a < kParameters; ++a)
        for (int b = a + 1; b < kParameters; ++b) jtj[a][b] = jtj[b][a];
    return {sse, jtj, jte, contactSse, contactPoints};
}

// The baseline's block of J^T J: its columns, 1 and z - zm, are the same at every step.
Matrix BaselineBlock(const std::vector<double>& z, const std::vector<char>& used, double zm) {
    Matrix m{};
    for (std::size_t j = 0; j < z.size(); ++j) {
        if (!used[j]) continue;
        const double zc = z[j] - zm;
        m[2][2] += 1;
        m[3][2] += zc;
        m[3][3] += zc * zc;
    }
    return m;
}

// RunWith with the shape's own solver, inlined where it is short.
Pass Run(const std::vector<double>& z, const std::vector<double>& d, const std::vector<char>& used,
         double k, const Shape& shape, const Vector& v, double zm, const std::vector<double>& guess,
         std::vector<double>& indentation, const Matrix& baseline, const BeforeSums& before) {
    const double c = v[0];
    if (c > 0 && shape.kind == Shape::ThreeHalves)
        return RunWith(z, d, used, k, v, zm, guess, indentation, baseline, before,
                       [=](double u, double x) { return IndentThreeHalves(c, k, u, x); });
    if (c > 0 && shape.kind == Shape::Square)
        return RunWith(z, d, used, k, v, zm, guess, indentation, baseline, before,
                       [=](double u, double) { return IndentSquare(c, k, u); });
    return RunWith(z, d, used, k, v, zm, guess, indentation, baseline, before,
                   [&](double u, double x) { return Indent(shape, c, k, u, x); });
}

// Inverts the free parameters' block of a symmetric positive matrix (Gauss-Jordan); false
// when singular. The fixed ones' rows and columns come out zero.
bool InvertFree(const Matrix& m, const std::array<bool, kParameters>& free, Matrix& inverse) {
    int index[kParameters], count = 0;
    for (int a = 0; a < kParameters; ++a)
        if (free[a]) index[count++] = a;
    double w[kParameters][2 * kParameters] = {};
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) w[a][b] = m[index[a]][index[b]];
        w[a][count + a] = 1;
    }
    for (int col = 0; col < count; ++col) {
        int pivot = col;
        for (int r = col + 1; r < count; ++r)
            if (std::fabs(w[r][col]) > std::fabs(w[pivot][col])) pivot = r;
        if (!(std::fabs(w[pivot][col]) > 1e-300)) return false;
        for (int b = 0; b < 2 * count; ++b) std::swap(w[col][b], w[pivot][b]);
        const double diag = w[col][col];
        for (int b = 0; b < 2 * count; ++b) w[col][b] /= diag;
        for (int r = 0; r < count; ++r) {
            if (r == col) continue;
            const double f = w[r][col];
            for (int b = 0; b < 2 * count; ++b) w[r][b] -= f * w[col][b];
        }
    }
    inverse = Matrix{};
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) inverse[index[a]][index[b]] = w[a][count + b];
    return true;
}

}  // namespace

DeflectionFit FitDeflection(const std::vector<double>& z, const std::vector<double>& d,
                            const std::vector<char>& used, double k, const Shape& shape,
                            const Line& baseline, bool tilt, double factor, double z0,
                            bool fixedContact, double zLo, double zHi, int iterations) {
    DeflectionFit out;
    const int n = static_cast<int>(z.size());
    const double zm = 0.5 * (z.front() + z.back());
    const std::array<bool, kParameters> free{true, !fixedContact, true, tilt};
    Vector v{factor, z0, baseline.At(zm), tilt ? baseline.b : 0};
    // Each point's indentation, kept from fit to fit (no allocation once grown).
    thread_local std::vector<double> indentation, trial;
    indentation.assign(n, 0.0);
    trial.resize(n);
    const Matrix baselineBlock = BaselineBlock(z, used, zm);
    thread_local BeforeSums before;
    before.Make(z, d, used, zm, v[2], v[3]);
    Pass at = Run(z, d, used, k, shape, v, zm, indentation, indentation, baselineBlock, before);
    // Levenberg-Marquardt from the start the search gave. Converged: when the Gauss-Newton
    // step would gain no more than this share of the SSE (J^T e (J^T J)^-1 J^T e, predicted
    // before it is tried), or a step tried gains or loses no more.
    constexpr double kGain = 1e-7;
    double lambda = 1e-3;
    for (int it = 0; it < iterations; ++it) {
        Matrix inverse;
        if (InvertFree(at.jtj, free, inverse)) {
            double predicted = 0;
            for (int a = 0; a < kParameters; ++a)
                for (int b = 0; b < kParameters; ++b)
                    predicted += at.jte[a] * inverse[a][b] * at.jte[b];
            if (predicted <= kGain * at.sse) break;
        }
        Matrix damped = at.jtj;
        for (int a = 0; a < kParameters; ++a) damped[a][a] *= 1 + lambda;
        if (!InvertFree(damped, free, inverse)) break;
        Vector step{};
        for (int a = 0; a < kParameters; ++a)
            for (int b = 0; b < kParameters; ++b) step[a] += inverse[a][b] * at.jte[b];
        Vector next = v;
        for (int a = 0; a < kParameters; ++a) next[a] += step[a];
        next[0] = std::max(next[0], 0.1 * v[0]);
        next[1] = std::clamp(next[1], zLo, zHi);
        const Pass tried =
            Run(z, d, used, k, shape, next, zm, indentation, trial, baselineBlock, before);
        const double gain = at.sse - tried.sse;
        if (gain >= 0) {
            v = next;
            at = tried;
            indentation.swap(trial);
            lambda = std::max(1e-7, lambda * 0.2);
        } else {
            lambda *= 10;
            if (lambda > 1e8) break;
        }
        if (std::fabs(gain) <= kGain * at.sse) break;
    }
    // A sample the lever cannot indent past its noise (glass, say) fits best as rigid: the
    // factor runs off along a level valley and the modulus is not measured.
    out.rigid = v[0] > kMostFactorGrowth * factor;
    out.factor = v[0];
    out.z0 = v[1];
    out.line.b = v[3];
    out.line.a = v[2] - v[3] * zm;
    out.line.sigma = baseline.sigma;
    out.sse = at.sse;
    out.contactPoints = at.contactPoints;
    out.rmsContactNm = at.contactPoints > 0 ? std::sqrt(at.contactSse / at.contactPoints) : 0;
    for (int j = 0; j < n; ++j) out.n += used[j] ? 1 : 0;
    for (bool f : free) out.parameters += f ? 1 : 0;
    out.ok = v[0] > 0 && std::isfinite(v[0]) && out.n > out.parameters;
    Matrix covariance;
    if (!out.ok || !InvertFree(at.jtj, free, covariance)) return out;
    const double s2 = at.sse / (out.n - out.parameters);
    out.factorSe = std::sqrt(std::max(0.0, s2 * covariance[0][0]));
    out.z0Se = std::sqrt(std::max(0.0, s2 * covariance[1][1]));
    return out;
}

// ---- Adhesion --------------------------------------------------------------------------------

namespace {

// Area below zero of the piecewise-linear curve through (z, r) over the segments [from, to].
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

AdhesionFit MeasureAdhesion(const std::vector<double>& z, const std::vector<double>& r,
                            double threshold) {
    AdhesionFit out;
    const int n = static_cast<int>(z.size());
    if (n < 2) return out;
    const int lowest = static_cast<int>(std::min_element(r.begin(), r.end()) - r.begin());
    out.depthNm = std::max(0.0, -r[lowest]);
    // Each run below zero whose deepest point passes the noise, and the pull-off's own: the
    // noise's dips, which every free stretch has, do not count.
    for (int j = 0; j < n;) {
        if (!(r[j] < 0)) {
            ++j;
            continue;
        }
        int end = j;
        double deepest = 0;
        while (end < n && r[end] < 0) deepest = std::min(deepest, r[end++]);
        if (-deepest > threshold || (lowest >= j && lowest < end))
            out.areaNm2 += AreaBelow(z, r, std::max(0, j - 1), std::min(n - 1, end));
        j = end;
    }
    // The far end, the last the retraction reaches: below the baseline, the tip never let go.
    const int m = std::max(3, n / 20);
    std::vector<double> far(r.begin(), r.begin() + std::min(m, n));
    auto mid = far.begin() + static_cast<std::ptrdiff_t>(far.size() / 2);
    std::nth_element(far.begin(), mid, far.end());
    out.detached = !(*mid < -threshold);
    return out;
}

// ---- The contact step -----------------------------------------------------------------------

bool PreparePoints(const std::vector<double>& z, const std::vector<double>& d, const Line& line,
                   double k, double maxForce, int from, Points& p) {
    const int n = static_cast<int>(z.size());
    p.z = z;
    p.indentBy.resize(n);
    p.f.resize(n);
    p.used.assign(n, 1);
    for (int j = 0; j < n; ++j) {
        p.indentBy[j] = d[j] - line.At(z[j]);
        p.f[j] = k * p.indentBy[j];
        if (maxForce > 0 && p.f[j] > maxForce) p.used[j] = 0;
    }
    const bool clipped = LeaveOutClipped(d, from, p.used);
    p.Sum();
    return clipped;
}

bool BaselineBefore(const std::vector<double>& z, const std::vector<double>& d, double z0,
                    bool tilt, std::vector<double>& scratch, Line& line) {
    const int end = IndexAbove(z, z0) - BaselineMargin(static_cast<int>(z.size()));
    if (end < kMinBaselinePoints) return false;
    line = FitLine(z, d, 0, end, tilt, scratch);
    return true;
}

ContactFit FitContact(const std::vector<double>& z, const std::vector<double>& d,
                      const BaselineFit& base, const FitSettings& s, double k, bool forceLimit,
                      FitScratch& w) {
    ContactFit out;
    out.line = base.line;
    const int n = static_cast<int>(z.size());
    const Shape shape = ShapeOf(s.geometry);
    const double maxForce = forceLimit ? s.maxForceNn : 0;
    const int contactFrom = base.departure.above;
    Points& p = w.points;
    out.clipped = PreparePoints(z, d, out.line, k, maxForce, contactFrom, p);
    const double zLo = z.front(), zHi = z[n - 1 - kMinContactPoints];
    const double tolerance = 0.005 * (z.back() - z.front()) / n;
    const double wide = 2 * (zHi - zLo) / (kGrid - 1);
    const bool fixed = s.contact == ContactPointMethod::Threshold;
    AtContact at;
    if (fixed) {
        if (s.maxIndentationNm > 0) p.Limit(base.departure.z0, s.maxIndentationNm);
        at = Evaluate(p, base.departure.z0, shape);
    } else {
        Thin(p, w.coarse);
        // Only a start: the baseline below takes it to a whole point and the search after it
        // looks again around it to the full tolerance, so a point's spacing is fine enough.
        at = Search(w.coarse, p, zLo, zHi, kGrid, (z.back() - z.front()) / n, shape);
        out.baselineBefore = BaselineBefore(z, d, at.z0, s.tilt, w.residual, out.line);
        // An indentation limit that moved with the contact point would favour contact points
        // that leave most points out: the range is set from the fit so far, and set again.
        for (int round = 0; round < (s.maxIndentationNm > 0 ? 3 : 1); ++round) {
            out.clipped = PreparePoints(z, d, out.line, k, maxForce, contactFrom, p);
            if (s.maxIndentationNm > 0) p.Limit(at.z0, s.maxIndentationNm);
            Thin(p, w.coarse);
            at = Search(w.coarse, p, std::max(zLo, at.z0 - wide), std::min(zHi, at.z0 + wide), 9,
                        tolerance, shape);
        }
    }
    if (!(at.factor > 0)) return out;
    // The model fit takes the baseline along; points before the contact that the robust
    // baseline would leave out (a snap-in, an adhesion dip, a step) stay out.
    out.used = p.used;
    const int before = IndexAbove(z, at.z0);
    for (int j = 0; j < before; ++j)
        if (std::fabs(p.indentBy[j]) > 4 * out.line.sigma) out.used[j] = 0;
    out.model = FitDeflection(z, d, out.used, k, shape, out.line, s.tilt, at.factor, at.z0, fixed,
                              zLo, zHi);
    // Too stiff to measure in deflection: the search's figures stand, without errors.
    if (out.model.rigid) {
        out.model = FitDeflection(z, d, out.used, k, shape, out.line, s.tilt, at.factor, at.z0,
                                  fixed, zLo, zHi, 0);
        out.model.rigid = true;
        out.model.factorSe = out.model.z0Se = 0;
    }
    if (!out.model.ok) return out;
    out.line = out.model.line;
    if (!fixed) {
        out.atLimit = out.model.z0 <= zLo + tolerance || out.model.z0 >= zHi - tolerance;
        out.baselineBefore =
            out.baselineBefore && IndexAbove(z, out.model.z0) >= kMinBaselinePoints;
    }
    out.figures = Figures(z, d, out.used, out.line, out.model.z0);
    return out;
}

RangeFigures Figures(const std::vector<double>& z, const std::vector<double>& d,
                     const std::vector<char>& used, const Line& line, double z0) {
    RangeFigures r;
    for (std::size_t j = 0; j < z.size() && j < used.size(); ++j) {
        const double deflection = d[j] - line.At(z[j]), delta = z[j] - z0 - deflection;
        if (!used[j] || delta <= 0 || z[j] <= z0) continue;
        ++r.points;
        r.maxIndentation = std::max(r.maxIndentation, delta);
        r.maxDeflection = std::max(r.maxDeflection, deflection);
        r.surfaceZ = z[j];
    }
    return r;
}

unsigned QualityFlags(const ContactGeometry& g, const ContactFit& fit) {
    unsigned flags = 0;
    const auto set = [&flags](FitFlag f) { flags |= static_cast<unsigned>(f); };
    if (fit.clipped) set(FitFlag::Saturated);
    if (!fit.baselineBefore) set(FitFlag::ContactAtStart);
    if (fit.atLimit) set(FitFlag::ContactAtLimit);
    if (!fit.model.ok) return flags;
    const double most = fit.figures.maxDeflection, rms = fit.model.rmsContactNm;
    if (fit.figures.maxIndentation > ModelOf(g.model).ValidIndentationNm(g))
        set(FitFlag::BeyondModel);
    // Noise alone is low signal, not a poor fit.
    if (rms > kPoorFitShare * most && rms > kPoorFitNoise * fit.line.sigma) set(FitFlag::PoorFit);
    // A sample too stiff for the lever (rigid) leaves the modulus the search's rough value.
    if (most < kLowSignalDeviations * fit.line.sigma || fit.model.rigid ||
        fit.figures.maxIndentation < kNoiseThreshold * fit.line.sigma)
        set(FitFlag::LowSignal);
    return flags;
}

// ---- Quality -------------------------------------------------------------------------------

bool LeaveOutClipped(const std::vector<double>& d, int from, std::vector<char>& used) {
    const int n = static_cast<int>(d.size());
    if (from >= n) return false;
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    bool clipped = false;
    for (const double limit : {*hi, *lo}) {
        int count = 0;
        for (int j = from; j < n; ++j) count += d[j] == limit ? 1 : 0;
        if (count < 3) continue;
        clipped = true;
        for (int j = from; j < n; ++j)
            if (d[j] == limit) used[j] = 0;
    }
    return clipped;
}

}  // namespace kaldex::fitsteps
