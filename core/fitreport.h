// What the program's windows show of fits: a fit's residuals, histograms of
// many fits' values and readout texts with a metric prefix.
#pragma once

#include <optional>
#include <string>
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
/// trace order. Empty when the result has no modulus or no spring constant.
/// fileSensitivity as for FitCurve.
std::vector<ResidualPoint> FitResiduals(const ForceCurve& curve, const FitSettings& settings,
                                        const FitResult& result, double fileSensitivity = 0);

/// Equal bins from low to low + width x counts.size().
struct Histogram {
    double low = 0;
    double width = 1;
    std::vector<int> counts;
    int Total() const;
};
/// The finite values in ceil(sqrt(n)) bins (at most 50) spanning their range; one bin of width
/// 1 around a single value (or equal values); no bins without values.
Histogram HistogramOf(const std::vector<double>& values);

/// A power of 1000 and its prefix (G down to a) for values around v.
struct MetricScale {
    double factor = 1;  // divide by this to show
    std::string prefix;
};
MetricScale MetricScaleFor(double v);
/// v with four significant digits in the scale its own size gives, then the unit: "20.03 kPa";
/// the empty text for nothing.
std::string MetricText(std::optional<double> v, const std::string& unit);

}  // namespace kaldex
