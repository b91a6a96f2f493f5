/*
 * Turns map values into colours and summaries. RobustRange sets a range from two percentiles of
 * the finite values, ScalePosition places one value in it, and ScaleColour turns that position
 * into a colour on a five-stop ramp.
 */
#include "core/mapimage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kaldex {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Order statistics of sorted values, linear between them.
double SortedPercentile(const std::vector<double>& sorted, double p) {
    // For {1, 2, 4, 8} at p 50: at = 1.5, giving 2 + 0.5 x (4 - 2) = 3. above is capped so a
    // single value returns itself.
    if (sorted.empty()) return kNaN;
    const double at = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}
}  // namespace

double Percentile(std::vector<double> values, double p) {
    // values is a copy, so dropping non-finite entries leaves the caller's vector alone.
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    std::sort(values.begin(), values.end());
    return SortedPercentile(values, p);
}

ColourRange RobustRange(const std::vector<double>& values, bool logarithmic, double lowP,
                        double highP) {
    std::vector<double> used;
    for (const double v : values)
        if (std::isfinite(v) && (!logarithmic || v > 0))
            used.push_back(logarithmic ? std::log10(v) : v);
    ColourRange range{0, 1, logarithmic};
    if (used.empty()) {
        if (logarithmic) range = {1, 10, true};
        return range;
    }
    std::sort(used.begin(), used.end());
    double low = SortedPercentile(used, lowP), high = SortedPercentile(used, highP);
    if (!(high > low)) {
        // One value: a range that holds it in the middle.
        const double half = logarithmic ? 0.5 : (low != 0 ? std::abs(low) * 0.5 : 0.5);
        low -= half;
        high += half;
    }
    range.low = logarithmic ? std::pow(10.0, low) : low;
    range.high = logarithmic ? std::pow(10.0, high) : high;
    return range;
}

double ScalePosition(double v, const ColourRange& range) {
    if (std::isnan(v)) return kNaN;
    double low = range.low, high = range.high;
    if (range.logarithmic) {
        if (v <= 0) return 0;
        if (low <= 0 || high <= 0) return kNaN;
        v = std::log10(v);
        low = std::log10(low);
        high = std::log10(high);
    }
    // A range of no width acts as a step at low. Otherwise linear 0..10 puts 2.5 at 0.25, and log
    // 1..100 puts 10 at 0.5.
    if (!(high > low)) return v < low ? 0 : 1;
    return std::clamp((v - low) / (high - low), 0.0, 1.0);
}

Rgb ScaleColour(double t) {
    // Stops rising in lightness.
    static constexpr std::array<std::array<double, 3>, 5> kStops{
        {{48, 18, 110}, {40, 80, 160}, {30, 150, 140}, {110, 200, 80}, {250, 230, 40}}};
    // Non-finite t takes the first stop. i is capped at 3 so t = 1 gives f = 1 and the last stop;
    // t = 0.5 lands on {30, 150, 140}.
    if (!std::isfinite(t)) t = 0;
    const double at = std::clamp(t, 0.0, 1.0) * static_cast<double>(kStops.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(at), kStops.size() - 2);
    const double f = at - static_cast<double>(i);
    const auto mix = [&](int c) {
        return static_cast<std::uint8_t>(
            std::lround(kStops[i][c] + f * (kStops[i + 1][c] - kStops[i][c])));
    };
    return {mix(0), mix(1), mix(2)};
}

double Luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

RegionStats Statistics(const std::vector<double>& values) {
    std::vector<double> used;
    for (const double v : values)
        if (std::isfinite(v)) used.push_back(v);
    RegionStats s;
    s.count = static_cast<std::int64_t>(used.size());
    if (used.empty()) return s;
    std::sort(used.begin(), used.end());
    s.median = SortedPercentile(used, 50);
    double sum = 0;
    for (const double v : used) sum += v;
    s.mean = sum / static_cast<double>(used.size());
    if (used.size() > 1) {
        double squares = 0;
        for (const double v : used) squares += (v - s.mean) * (v - s.mean);
        // Sample deviation, dividing by n - 1; with one value it keeps its default.
        s.deviation = std::sqrt(squares / static_cast<double>(used.size() - 1));
    }
    return s;
}

std::string GridCsv(const std::vector<double>& values, std::int64_t rows, std::int64_t columns) {
    std::string text;
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < columns; ++c) {
            if (c > 0) text += ',';
            const auto i = static_cast<std::size_t>(r * columns + c);
            // Missing or non-finite cells become empty fields: 1.5, NaN, 3 writes "1.5,,3".
            if (i < values.size() && std::isfinite(values[i])) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.10g", values[i]);
                text += buffer;
            }
        }
        text += '\n';
    }
    return text;
}

}  // namespace kaldex
