/*
 * Builds force-volume files: a text header of backslash-keyed lines ending in CR LF, then every
 * curve's raw samples least significant byte first, then the height image. The header states its
 * own length as the data offset, so Emit rebuilds it until that length stops changing, then hands
 * the header, one piece per curve and the height piece to a sink. ForceMapBytes collects the
 * pieces in memory and WriteForceMap streams them to disk; both then drop truncateBy bytes from
 * the end. ModelForceMapLayout fills a layout from a model curve and leaves curveAt to remake each
 * curve's samples while writing.
 */
#include "core/forcemap_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/numtext.h"

namespace kaldex {

namespace {

void Line(std::string& out, std::string_view text) {
    out.append(text);
    out += "\r\n";
}

// Writes the low width bytes of v, least significant first; the unsigned cast keeps two's
// complement, so -2 at width 2 becomes FE FF.
void Sample(std::string& out, std::int32_t v, int width) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < width; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

// Negative sizes count as 0 in the lengths. With a 2 x 3 grid, slotCount 100 and 2-byte samples
// the curve block is 6 x 2 x 100 x 2 = 2400 bytes, and the height image is 6 x 2 = 12 bytes
// starting at dataStart + 2400.
std::string MapHeader(const ForceMapLayout& l, std::size_t dataStart) {
    const std::size_t curves = static_cast<std::size_t>(std::max<std::int64_t>(l.rows, 0)) *
                               static_cast<std::size_t>(std::max<std::int64_t>(l.columns, 0));
    const std::size_t width = static_cast<std::size_t>(std::max(l.bytesPerPixel, 0));
    const std::size_t block =
        curves * 2 * static_cast<std::size_t>(std::max(l.slotCount, 0)) * width;
    const std::string samps = std::to_string(l.slotCount) + " " + std::to_string(l.validCount);
    std::string out;
    const auto keyed = [&out](std::string_view key, const std::string& computed,
                              const std::string& given) {
        // A given text of "-" drops the line, an empty one takes the computed value, and anything
        // else is written as it stands.
        if (given == "-") return;
        Line(out, std::string(key) + (given.empty() ? computed : given));
    };
    Line(out, "\\*Force file list");
    Line(out, "\\Version: " + l.version);
    // The header's own length, the same number the force image list states as its data offset,
    // since curve data starts right after the header.
    Line(out, "\\Data length: " + std::to_string(dataStart));
    Line(out, "\\Start context: FVOL");
    Line(out, "\\*Scanner list");
    Line(out, "\\@Sens. Zsens: " + l.zSens);
    Line(out, "\\*Ciao scan list");
    Line(out, "\\Operating mode: Force Volume");
    Line(out, "\\Scan Size: " + l.scanSize);
    Line(out, "\\X Offset: " + l.xOffset);
    Line(out, "\\Y Offset: " + l.yOffset);
    Line(out, "\\Samps/line: " + std::to_string(l.columns));
    keyed("\\Lines: ", std::to_string(l.rows), l.linesText);
    Line(out, "\\Aspect Ratio: " + l.aspect);
    Line(out, "\\@Sens. DeflSens: " + l.deflSens);
    Line(out, "\\*Ciao force list");
    Line(out, "\\Samps/line: " + samps);
    keyed("\\force/line: ", std::to_string(l.columns), l.forceLineText);
    Line(out, "\\@4:Ramp Size Zsweep: " + l.ramp);
    Line(out, "\\*Ciao force image list");
    keyed("\\Data offset: ", std::to_string(dataStart), l.offsetText);
    keyed("\\Data length: ", std::to_string(block), l.lengthText);
    Line(out, "\\Bytes/pixel: " + l.bytesText);
    keyed("\\Samps/line: ", samps, l.sampsText);
    Line(out, "\\Spring Constant: " + l.springConstant);
    Line(out, "\\@4:Image Data: S [DeflectionError] \"Deflection Error\"");
    Line(out, "\\@4:Z scale: " + l.zScale);
    if (l.withHeight) {
        Line(out, "\\*Ciao image list");
        keyed("\\Data offset: ", std::to_string(dataStart + block), l.heightOffsetText);
        Line(out, "\\Data length: " + std::to_string(curves * width));
        Line(out, "\\Bytes/pixel: " + l.bytesText);
        Line(out, "\\Samps/line: " + std::to_string(l.columns));
        Line(out, "\\Number of lines: " + std::to_string(l.rows));
        Line(out, "\\@2:Image Data: S [Height] \"Height\"");
        Line(out, "\\@2:Z scale: " + l.heightZScale);
    }
    Line(out, "\\*File list end");
    return out;
}

// The hard scale times the soft scale of a "V [tag] (h V/LSB) v V" value, given the soft one.
double HardScale(const std::string& value) {
    // Reads the number after the first "(", e.g. 0.0003051758 from the default zScale; a value
    // with no parenthesis gives 0.
    const std::size_t open = value.find('(');
    return open == std::string::npos ? 0 : LeadingNumber(value.substr(open + 1));
}

// Prints v with digits significant digits into text and returns the number read back from it, so
// callers compute with exactly what the file states: 1/3 at 6 digits becomes "0.333333".
double Stated(double v, int digits, std::string& text) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    text = buf;
    return LeadingNumber(text);
}

}  // namespace

namespace {

// The file's bytes in pieces, in order: header, each curve, the height image.
void Emit(const ForceMapLayout& l, const std::function<void(std::string_view)>& put) {
    // Stating the offset changes the header's length: if a pass with 0 gave 1480 bytes, writing
    // 1480 instead adds three characters to each field holding it, so the header is rebuilt until
    // its size equals the offset it states.
    std::size_t dataStart = 0;
    std::string header = MapHeader(l, dataStart);
    while (header.size() != dataStart) {
        dataStart = header.size();
        header = MapHeader(l, dataStart);
    }
    put(header);
    const int width = l.bytesPerPixel;
    const auto perCurve = 2 * static_cast<std::size_t>(std::max(l.slotCount, 0));
    std::vector<std::int32_t> curve;
    std::string bytes;
    for (std::int64_t i = 0; i < l.rows * l.columns; ++i) {
        bytes.clear();
        // Curve i is the slice from i x 2 x slotCount, cut at the vector's end, so a short vector
        // yields short or empty curves.
        if (!l.samples.empty()) {
            const std::size_t from = static_cast<std::size_t>(i) * perCurve;
            for (std::size_t k = from; k < from + perCurve && k < l.samples.size(); ++k)
                Sample(bytes, l.samples[k], width);
        } else if (l.curveAt) {
            // The buffer is zeroed to the curve's length before the callback, which may resize it;
            // whatever it holds afterwards is written. With neither samples nor curveAt every
            // curve piece is empty.
            curve.assign(perCurve, 0);
            l.curveAt(i, curve);
            for (const std::int32_t v : curve) Sample(bytes, v, width);
        }
        put(bytes);
    }
    bytes.clear();
    // The height piece is always handed on, empty when withHeight is false.
    if (l.withHeight)
        for (const std::int32_t v : l.height) Sample(bytes, v, width);
    put(bytes);
}

}  // namespace

std::string ForceMapBytes(const ForceMapLayout& l) {
    std::string out;
    Emit(l, [&out](std::string_view piece) { out.append(piece); });
    // truncateBy is capped at the size, so a larger value leaves an empty string.
    out.resize(out.size() - std::min(l.truncateBy, out.size()));
    return out;
}

bool WriteForceMap(const std::string& path, const ForceMapLayout& layout) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::uintmax_t size = 0;
    // Only one curve's bytes are held at a time; size counts what was written, for the cut below.
    Emit(layout, [&](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        size += piece.size();
    });
    file.close();
    // A failed open or write shows in the stream's state after close.
    if (!file) return false;
    if (layout.truncateBy == 0) return true;
    std::error_code ec;
    std::filesystem::resize_file(path, size - std::min<std::uintmax_t>(layout.truncateBy, size),
                                 ec);
    return !ec;
}

double ModelMapNmPerCount(const ForceMapLayout& l) {
    // The soft scale is the number after the leading "V " of deflSens. Defaults: 50 x 0.0003051758
    // = 0.01525879 nm per count for 2-byte samples, 256 times fewer for 4-byte ones.
    const double soft =
        LeadingNumber(l.deflSens.substr(std::min<std::size_t>(2, l.deflSens.size())));
    return HardScale(l.zScale) * soft / (l.bytesPerPixel == 4 ? 256.0 : 1.0);
}

double ModelMapHeightNmPerCount(const ForceMapLayout& l) {
    // Same rule on zSens and the height scale: by default 100 x 0.006713765 = 0.6713765 nm per
    // 2-byte count.
    const double soft = LeadingNumber(l.zSens.substr(std::min<std::size_t>(2, l.zSens.size())));
    return HardScale(l.heightZScale) * soft / (l.bytesPerPixel == 4 ? 256.0 : 1.0);
}

ForceMapLayout ModelForceMapLayout(const ModelCurve& c, std::int64_t rows, std::int64_t columns,
                                   int bytesPerPixel, const std::vector<double>& moduliPa,
                                   const std::vector<double>& heightsNm) {
    ForceMapLayout l;
    // At least one slot, so the step below never divides by zero.
    const int n = std::max(c.points, 1);
    const std::int64_t curves = rows * columns;
    l.rows = rows;
    l.columns = columns;
    l.bytesPerPixel = bytesPerPixel;
    l.slotCount = l.validCount = n;
    std::string text;
    // The ramp is stated in volts at the 100 nm/V of the default zSens, and the step comes from
    // the stated value: travelNm 500 with 250 points gives "5" V and a 2 nm step.
    const double step = Stated(c.travelNm / 100.0, 10, text) * 100.0 / n;
    l.ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) " + text + " V";
    Stated(c.springConstant, 10, l.springConstant);
    // Curve i is c with moduliPa[i] when the vector reaches that far, otherwise c's own modulus,
    // and seed c.seed + i. c and moduliPa are captured by copy, so curveAt stays usable after this
    // function returns.
    const auto curveOf = [c, moduliPa](std::int64_t i) {
        ModelCurve one = c;
        if (static_cast<std::size_t>(i) < moduliPa.size())
            one.modulusPa = moduliPa[static_cast<std::size_t>(i)];
        one.seed = c.seed + static_cast<unsigned>(i);
        return one;
    };
    // One pass for the largest deflection, which sets the sensitivity; the samples are made
    // again curve by curve as the file is written.
    double most = 0;
    std::vector<double> retract, extend;
    // Every curve is generated here once only to find the largest absolute deflection across both
    // traces.
    for (std::int64_t i = 0; i < curves; ++i) {
        MakeModelDeflections(curveOf(i), step, retract, extend);
        for (const auto* v : {&retract, &extend})
            for (const double x : *v) most = std::max(most, std::fabs(x));
    }
    // Full scale of the 16-bit steps (10 V) over the deflections; nm per volt as they need.
    Stated(std::max(50.0, 1.1 * most / 10.0), 6, text);
    // A largest deflection of 800 nm gives 1.1 x 800 / 10 = 88 nm/V; anything below about 455 nm
    // keeps the 50 nm/V floor.
    l.deflSens = "V " + text + " nm/V";
    const double perCount = ModelMapNmPerCount(l);
    // Counts are rounded and clamped to the signed range of the sample width, -32768 to 32767 for
    // 2 bytes.
    const double top = bytesPerPixel == 4 ? 2147483647.0 : 32767.0;
    const auto sample = [top](double v) {
        return static_cast<std::int32_t>(std::round(std::clamp(v, -top - 1, top)));
    };
    // Extension first, then retraction, the slot order the layout's curves use; each deflection in
    // nm becomes counts through the sensitivity just stated.
    l.curveAt = [curveOf, step, perCount, sample](std::int64_t i, std::vector<std::int32_t>& out) {
        std::vector<double> r, e;
        MakeModelDeflections(curveOf(i), step, r, e);
        out.clear();
        for (const auto* trace : {&e, &r})
            for (const double x : *trace) out.push_back(sample(x / perCount));
    };
    const double heightPerCount = ModelMapHeightNmPerCount(l);
    // One height per pixel, left at 0 where heightsNm is shorter than the grid.
    l.height.assign(static_cast<std::size_t>(curves), 0);
    for (std::size_t i = 0; i < l.height.size() && i < heightsNm.size(); ++i)
        l.height[i] = sample(heightsNm[i] / heightPerCount);
    return l;
}

}  // namespace kaldex
