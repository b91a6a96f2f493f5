/*
 * Turns fit results into what the windows show: a fit's residuals against its trace, histograms
 * and round axis steps for many fits' values, readout texts with a metric prefix or fixed decimals
 * and their standard errors, the sentences of the quality flags, and one line counting the rows
 * that are not ok. The text functions share MetricScaleFor, so a value and its error use the
 * prefix the value's own size picks. A Histogram's bins must be sized before CountsOf fills them.
 * StatusTally gathers rows through Add before Summary words them.
 */
#include "core/fitreport.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>

namespace kaldex {

std::vector<ResidualPoint> FitResiduals(const ForceCurve& curve, const FitSettings& settings,
                                        const FitResult& result) {
    std::vector<ResidualPoint> out;
    // Each residual needs the fitted curve, the spring constant to turn nm into nN, and the fit's
    // end to find the range, so a result missing any of them gives no points.
    if (!result.youngsModulusPa || !result.springConstant || !result.fitEndNm) return out;
    const std::vector<float>& trace =
        result.trace == FitTrace::Retraction ? curve.retract : curve.extend;
    // Taking the shorter of the two keeps every index below valid in both the trace and the
    // positions.
    const std::size_t n = std::min(trace.size(), curve.positions.size());
    if (n == 0) return out;
    const double scale = DeflectionScale(curve, result);
    const double end = *result.fitEndNm;
    // far is the signed distance from the fit's end to the trace's last position, so the test
    // below works whichever way the positions run. With end 100 and a last position of 0, far is
    // -100: x = 150 gives 50 x -100 < 0 and is skipped, x = 50 is kept, and x = 100 gives 0 and is
    // kept.
    const double far = curve.positions[n - 1] - end;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = curve.positions[j];
        // Points between the fit's surface end and the far end of the trace.
        if ((x - end) * far < 0) continue;
        // Positions where the model gives no fitted deflection are left out rather than shown as a
        // residual.
        const std::optional<double> fitted = FittedDeflectionNm(result, settings.geometry, x);
        if (!fitted) continue;
        // A trace stored far end first was fitted turned round.
        const float d = result.Has(FitFlag::Reversed) ? trace[n - 1 - j] : trace[j];
        // The deflection in nm (the data scaled to the fit's sensitivity, less the fitted value)
        // times the spring constant in N/m gives nN.
        out.push_back({x, *result.springConstant * (scale * d - *fitted)});
    }
    return out;
}

int Histogram::Total() const {
    int total = 0;
    for (int c : counts) total += c;
    return total;
}

// A value below low has a negative bin and goes to bin 0; one past the top goes to the last bin.
// With low 0, width 2 and 3 bins, x = 6 gives at = 3, which becomes bin 2, and x = -1 gives bin 0.
// Non-finite values are not counted.
std::vector<int> Histogram::CountsOf(const std::vector<double>& values) const {
    std::vector<int> out(counts.size(), 0);
    if (out.empty()) return out;
    const int last = static_cast<int>(out.size()) - 1;
    for (double x : values) {
        if (!std::isfinite(x)) continue;
        // The largest value closes the last bin.
        const double at = std::floor((x - low) / width);
        const int b = at < 0 ? 0 : at > last ? last : static_cast<int>(at);
        ++out[static_cast<std::size_t>(b)];
    }
    return out;
}

Histogram HistogramOf(const std::vector<double>& values) {
    Histogram h;
    std::vector<double> v;
    for (double x : values)
        if (std::isfinite(x)) v.push_back(x);
    if (v.empty()) return h;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    // All values equal leaves no range to divide, so one bin of width 1 is centred on the value:
    // {3, 3} gives low 2.5 and counts {2}.
    if (!(*hi > *lo)) {
        h.low = *lo - 0.5;
        h.width = 1;
        h.counts = {static_cast<int>(v.size())};
        return h;
    }
    // The bin count is the square root of the number of values, rounded up and held to 1 to 50: 10
    // values give 4 bins, 3000 give 55 and so 50.
    const int bins =
        std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(v.size())))), 1, 50);
    h.low = *lo;
    h.width = (*hi - *lo) / bins;
    // CountsOf takes the number of bins from counts.size(), so counts must be sized before it is
    // called.
    h.counts.assign(static_cast<std::size_t>(bins), 0);
    h.counts = h.CountsOf(v);
    return h;
}

// The rough step span / most is raised to the first of 1, 2, 5 or 10 times its power of ten. Span
// 37 in at most 5 parts gives a rough 7.4 and a step of 10; span 100 gives a rough 20 and a step
// of 20. The 1e-9 slack keeps a rough step that is already round from being pushed up by rounding
// error. A span that is not positive or finite, or most below 1, gives 1.
double RoundStep(double span, int most) {
    if (!(span > 0) || !std::isfinite(span) || most < 1) return 1;
    const double rough = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough * (1 - 1e-9)) return m * power;
    return 10 * power;
}

// The first factor not above |v| is taken: 20030 gives k (20.03), 0.0005 gives µ (500). Values of
// 1e9 and above stay in G and those below 1e-18 in a. Zero and non-finite values get factor 1 and
// no prefix.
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
    // The general format with precision 4 gives four significant digits without trailing zeros, so
    // 20030 Pa is "20.03 kPa".
    const auto end =
        std::to_chars(text, text + sizeof text, *v / scale.factor, std::chars_format::general, 4);
    return std::string(text, end.ptr) + " " + scale.prefix + unit;
}

std::string SignificantText(std::optional<double> v, int digits) {
    if (!v || !std::isfinite(*v)) return {};
    if (*v == 0) return "0";
    char text[400];
    // A large value keeps its whole units.
    if (std::fabs(*v) >= std::pow(10.0, digits - 1)) {
        const auto whole = std::to_chars(text, text + sizeof text, *v, std::chars_format::fixed, 0);
        return std::string(text, whole.ptr);
    }
    // Rounded to its digits first, so 0.09996 counts as 0.1.
    auto end = std::to_chars(text, text + sizeof text, *v, std::chars_format::scientific,
                             std::max(0, digits - 1));
    // The scientific text is read back so the magnitude is that of the rounded value. For 0.012345
    // and 3 digits, "1.23e-02" gives 0.0123, magnitude -2 and 4 decimals: "0.0123". For 99.96 the
    // rounding gives 100 and no decimals.
    double rounded = 0;
    std::from_chars(text, end.ptr, rounded);
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    // The buffer's 400 bytes leave room for the 300 decimals this allows.
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 300);
    end = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    return std::string(text, end.ptr);
}

namespace {

std::string Chars(double v, std::chars_format format, int precision) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, v, format, precision);
    return std::string(text, end.ptr);
}

// A standard error counts only when present, finite and not negative; otherwise the value is shown
// alone.
bool Usable(std::optional<double> se) {
    return se && std::isfinite(*se) && *se >= 0;
}

}  // namespace

std::string MetricErrorText(std::optional<double> v, std::optional<double> se,
                            const std::string& unit) {
    if (!v || !std::isfinite(*v) || !Usable(se)) return MetricText(v, unit);
    // The error is divided by the value's factor, so both are read in the same prefix.
    const MetricScale scale = MetricScaleFor(*v);
    const double value = *v / scale.factor, error = *se / scale.factor;
    if (!(error > 0))
        return Chars(value, std::chars_format::general, 4) + " \u00b1 0 " + scale.prefix + unit;
    // The value to the last decimal of the error's two significant digits: "5.250 ± 0.013".
    const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(error))), 0, 12);
    return Chars(value, std::chars_format::fixed, decimals) + " \u00b1 " +
           Chars(error, std::chars_format::fixed, decimals) + " " + scale.prefix + unit;
}

std::string FixedErrorText(std::optional<double> v, std::optional<double> se,
                           const std::string& unit) {
    // Unlike MetricErrorText no prefix is chosen; the unit is written as given.
    if (!v || !std::isfinite(*v)) return {};
    std::string text = Chars(*v, std::chars_format::fixed, 2);
    if (Usable(se)) text += " \u00b1 " + Chars(*se, std::chars_format::fixed, 2);
    return text + " " + unit;
}

std::string FlagSentence(FitFlag flag) {
    // In the flags' bit order.
    static constexpr const char* kMeanings[] = {
        "samples sit at the data range's limit; they were left out of the fit",
        "the contact lies at the trace's first samples; no free baseline precedes it",
        "the traces were stored far end first; fitted turned round",
        "the indentation passes the tip's radius, past where the model holds",
        "the RMS residual is large against the largest deflection fitted",
        ("the curve barely leaves the baseline's noise, or the sample is too stiff for the "
         "cantilever to indent: the modulus is no measurement"),
        ("the retraction never returns to its baseline; the pull-off force and the work of "
         "adhesion are lower bounds"),
        "the contact point lies on the edge of the range it was searched in",
    };
    // The meaning is that of the lowest set bit: the flag with value 4 has bit 2 and the third
    // sentence. Zero, or a bit past the table, gives the empty text.
    const auto bits = static_cast<unsigned>(flag);
    const int bit = std::countr_zero(bits);
    if (bits == 0 || bit >= static_cast<int>(std::size(kMeanings))) return {};
    return FlagsText(bits) + ": " + kMeanings[bit];
}

bool AdhesionDoubtful(const FitResult& result) {
    return (result.flags & kAdhesionDoubtFlags) != 0;
}

std::vector<std::string> FlagSentences(unsigned flags) {
    std::vector<std::string> out;
    // Bits run 1, 2, 4 and on up to ContactAtLimit's value; bit != 0 ends the loop if the shift
    // runs out of bits. Set bits above ContactAtLimit give no sentence.
    for (unsigned bit = 1; bit != 0 && bit <= static_cast<unsigned>(FitFlag::ContactAtLimit);
         bit <<= 1)
        if (flags & bit) out.push_back(FlagSentence(static_cast<FitFlag>(bit)));
    return out;
}

void StatusTally::Add(const FileFit& fit) {
    // Every row counts toward the file total, but only rows that were read and fitted ok stay out
    // of counts_.
    ++files_;
    if (fit.read == ReadStatus::Read && fit.fit.status == FitStatus::Ok) return;
    const std::string status = FileFitStatusText(fit);
    // A status met before raises its count; a new one is added with 1, in the order first seen.
    for (auto& [text, count] : counts_)
        if (text == status) {
            ++count;
            return;
        }
    counts_.emplace_back(status, 1);
}

int StatusTally::NotOk() const {
    int n = 0;
    for (const auto& c : counts_) n += c.second;
    return n;
}

std::string StatusTally::Summary(
    const std::function<std::string(std::string_view status)>& hint) const {
    if (counts_.empty()) return {};
    // Sorting a copy leaves counts_ in arrival order; ties are sorted by text so the line is the
    // same whatever the order of the rows.
    auto sorted = counts_;
    // The commonest first; equal counts by their text, whatever order the rows came in.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const std::string of = std::to_string(NotOk()) + " of " + std::to_string(files_) + " files";
    // A single status reads "38 of 50 files: no spring constant", with the hint after a semicolon
    // when hint gives one.
    if (sorted.size() == 1) {
        const std::string h = hint ? hint(sorted[0].first) : std::string();
        return of + ": " + sorted[0].first + (h.empty() ? "" : "; " + h);
    }
    std::string line = of + " are not ok: ";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::string h = hint ? hint(sorted[i].first) : std::string();
        if (i > 0) line += ", ";
        line += std::to_string(sorted[i].second) + " " + sorted[i].first;
        if (!h.empty()) line += " (" + h + ")";
    }
    return line;
}

}  // namespace kaldex
