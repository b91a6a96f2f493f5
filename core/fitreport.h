// What the program's windows show of fits: a fit's residuals, histograms of
// many fits' values and readout texts with a metric prefix.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contact.h"

namespace kaldex {

/// One point of the fitted trace: its piezo position (nm) and the data's force less the fitted
/// curve's (nN).
struct ResidualPoint {
    double positionNm = 0;
    double residualNn = 0;
};
/// The residuals over the fit range (from the fit's surface end to the trace's far end), in
/// trace order, the data at the sensitivity the fit used. Empty when the result has no modulus
/// or no spring constant.
std::vector<ResidualPoint> FitResiduals(const ForceCurve& curve, const FitSettings& settings,
                                        const FitResult& result);

/// Equal bins from low to low + width x counts.size().
struct Histogram {
    double low = 0;
    double width = 1;
    std::vector<int> counts;
    int Total() const;
    /// How many of values (the finite ones) fall in each of these bins; those outside go in
    /// the nearest end bin. Empty when there are no bins.
    std::vector<int> CountsOf(const std::vector<double>& values) const;
};
/// The finite values in ceil(sqrt(n)) bins (at most 50) spanning their range; one bin of width
/// 1 around a single value (or equal values); no bins without values.
Histogram HistogramOf(const std::vector<double>& values);

/// A round step (1, 2 or 5 times a power of ten) that cuts span into at most about `most`
/// parts; 1 for an empty span.
double RoundStep(double span, int most);

/// A power of 1000 and its prefix (G down to a) for values around v.
struct MetricScale {
    double factor = 1;  // divide by this to show
    std::string prefix;
};
MetricScale MetricScaleFor(double v);
/// v with four significant digits in the scale its own size gives, then the unit: "20.03 kPa";
/// the empty text for nothing.
std::string MetricText(std::optional<double> v, const std::string& unit);
/// v in fixed notation with at least `digits` significant digits and no exponent: "0.0123",
/// "1.23", "123", "12346"; the empty text for nothing.
std::string SignificantText(std::optional<double> v, int digits = 3);

/// v and its standard error in the scale v's own size gives, v with four significant digits
/// and the error with two: "20.03 \u00b1 0.41 kPa"; v alone (as MetricText) without an error.
std::string MetricErrorText(std::optional<double> v, std::optional<double> se,
                            const std::string& unit);
/// v and its standard error with two decimals: "-650.12 \u00b1 0.35 nm".
std::string FixedErrorText(std::optional<double> v, std::optional<double> se,
                           const std::string& unit);

/// What one quality flag means, a sentence naming it first: "reversed: the traces were stored
/// far end first; fitted turned round".
std::string FlagSentence(FitFlag flag);
/// The sentences of the flags set, in FlagsText's order.
std::vector<std::string> FlagSentences(unsigned flags);

/// The flags that cast doubt on the adhesion (pull-off and work): saturated (the retraction's
/// dip may be cut at the same data range's limit), contact-at-start (no free baseline to
/// measure below), low-signal (the area below the baseline is then mostly noise) and
/// no-detachment (lower bounds). The others concern the contact fit alone.
inline constexpr unsigned kAdhesionDoubtFlags =
    static_cast<unsigned>(FitFlag::Saturated) | static_cast<unsigned>(FitFlag::ContactAtStart) |
    static_cast<unsigned>(FitFlag::LowSignal) | static_cast<unsigned>(FitFlag::NoDetachment);
/// Whether result's work of adhesion (and pull-off force) is doubtful: one of
/// kAdhesionDoubtFlags is set.
bool AdhesionDoubtful(const FitResult& result);

/// The rows of a run that are not ok, counted by status, for the one line that says so.
class StatusTally {
  public:
    void Add(const FileFit& fit);
    int Files() const { return files_; }
    int NotOk() const;
    /// Empty when every row is ok. One status: "38 of 50 files: no spring constant; HINT";
    /// several, the commonest first: "40 of 50 files are not ok: 38 no spring constant
    /// (HINT), 2 no contact found". hint gives what to do about a status, or nothing.
    std::string Summary(const std::function<std::string(std::string_view status)>& hint) const;

  private:
    int files_ = 0;
    std::vector<std::pair<std::string, int>> counts_;  // status text, rows
};

}  // namespace kaldex
