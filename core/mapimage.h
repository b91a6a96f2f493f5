// The arithmetic of a map's picture: robust colour ranges, the colour scale, a region's
// statistics and the map as a CSV grid. A pixel without a value is NaN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaldex {

/// The p-th percentile (0..100) of the finite values, linear between order statistics; NaN
/// when there is none.
double Percentile(std::vector<double> values, double p);

struct ColourRange {
    double low = 0, high = 1;
    bool logarithmic = false;  // positions by log10; values at or below 0 fall below the range
};

/// The 2nd to 98th percentiles of the finite values (of the positive ones for a logarithmic
/// range); a range around the value when all are equal; 0..1 when there is none.
ColourRange RobustRange(const std::vector<double>& values, bool logarithmic, double lowP = 2,
                        double highP = 98);

/// Where v lies in the range, 0 at low and 1 at high, clamped; NaN for NaN.
double ScalePosition(double v, const ColourRange& range);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
/// The colour at position t (0..1) of the scale: dark blue through teal and green to yellow,
/// brighter all the way, so that order reads as lightness.
Rgb ScaleColour(double t);
/// Perceived lightness (Rec. 601 luma) of a colour, 0..255.
double Luma(Rgb c);

struct RegionStats {
    std::int64_t count = 0;                      // finite values
    double median = 0, mean = 0, deviation = 0;  // sample deviation (n - 1); 0 for one value
};
/// The statistics of the finite values.
RegionStats Statistics(const std::vector<double>& values);

/// The grid as CSV: a line per row, columns separated by commas, numbers as %.10g, an empty
/// field for NaN; line feeds.
std::string GridCsv(const std::vector<double>& values, std::int64_t rows, std::int64_t columns);

}  // namespace kaldex
