#include "core/fitreport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kaldex {

std::vector<ResidualPoint> FitResiduals(const ForceCurve& curve, const FitSettings& settings,
                                        const FitResult& result, double fileSensitivity) {
    std::vector<ResidualPoint> out;
    if (!result.youngsModulusPa || !result.springConstant || !result.fitEndNm) return out;
    const std::vector<float>& trace =
        result.trace == FitTrace::Retraction ? curve.retract : curve.extend;
    const std::size_t n = std::min(trace.size(), curve.positions.size());
    if (n == 0) return out;
    // The fit saw the deflections at its own sensitivity.
    double scale = 1;
    if (result.sensitivitySource == CalibrationSource::Given && result.sensitivityNmPerV &&
        fileSensitivity > 0)
        scale = *result.sensitivityNmPerV / fileSensitivity;
    const double end = *result.fitEndNm;
    const double far = curve.positions[n - 1] - end;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = curve.positions[j];
        // Points between the fit's surface end and the far end of the trace.
        if ((x - end) * far < 0) continue;
        const std::optional<double> fitted = FittedDeflectionNm(result, settings.geometry, x);
        if (!fitted) continue;
        // A trace stored far end first was fitted turned round.
        const float d = result.Has(FitFlag::Reversed) ? trace[n - 1 - j] : trace[j];
        out.push_back({x, *result.springConstant * (scale * d - *fitted)});
    }
    return out;
}

int Histogram::Total() const {
    int total = 0;
    for (int c : counts) total += c;
    return total;
}

Histogram HistogramOf(const std::vector<double>& values) {
    Histogram h;
    std::vector<double> v;
    for (double x : values)
        if (std::isfinite(x)) v.push_back(x);
    if (v.empty()) return h;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    if (!(*hi > *lo)) {
        h.low = *lo - 0.5;
        h.width = 1;
        h.counts = {static_cast<int>(v.size())};
        return h;
    }
    const int bins =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(v.size())))), 1, 50);
    h.low = *lo;
    h.width = (*hi - *lo) / bins;
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double x : v) {
        // The largest value closes the last bin.
        const int b = std::min(bins - 1, static_cast<int>((x - h.low) / h.width));
        ++h.counts[static_cast<std::size_t>(std::max(0, b))];
    }
    return h;
}

MetricScale MetricScaleFor(double v) {
    static const struct {
        double factor;
        const char* prefix;
    } kScales[] = {{1e9, "G"},       {1e6, "M"},  {1e3, "k"},   {1, ""},      {1e-3, "m"},
                   {1e-6, "\u00b5"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"}};
    const double a = std::fabs(v);
    if (!(a > 0) || !std::isfinite(a)) return {};
    for (const auto& s : kScales)
        if (a >= s.factor) return {s.factor, s.prefix};
    return {1e-18, "a"};
}

std::string MetricText(std::optional<double> v, const std::string& unit) {
    if (!v || !std::isfinite(*v)) return {};
    const MetricScale scale = MetricScaleFor(*v);
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, *v / scale.factor, std::chars_format::general, 4);
    return std::string(text, end.ptr) + " " + scale.prefix + unit;
}

}  // namespace kaldex
