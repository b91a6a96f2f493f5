#include "core/forcefile_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "core/forcefile.h"
#include "core/numtext.h"

namespace kaldex {

namespace {

// Key lines carry a short word after the key; none of them holds another key.
constexpr const char* kForceCalKey = "\\*Force cal. list";
constexpr const char* kForceCalSkipped = "\\@Sens. Zscan: V 1";
constexpr const char* kFeedbackKey = "\\Feedback type: Deflection";
constexpr const char* kPiezoSizeKey = "\\Piezo size: 1";
constexpr const char* kYArgKey = "\\Y arg: Deflection";
constexpr const char* kAttenuationKey = "\\Input attenuation mode:";
constexpr const char* kDataTypeKey = "\\Data type: FORCE";
constexpr const char* kHeaderEnd = "\\*File list end";

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

void AppendSamples(std::string& out, const std::vector<std::int16_t>& samples) {
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
}

// splitmix64: a small generator whose output is the same on every platform, unlike the
// standard distributions.
class Prng {
  public:
    explicit Prng(unsigned seed) : state_(0x9E3779B97F4A7C15ULL * (seed + 1ULL)) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Roughly normal with unit deviation (sum of four uniforms), using arithmetic only.
    double Gauss() {
        const double sum = Uniform() + Uniform() + Uniform() + Uniform();
        return (sum - 2.0) * 1.7320508075688772;  // deviation of the sum is 1/sqrt(3)
    }

  private:
    std::uint64_t state_;
};

constexpr double kFullScale = 32768.0;

std::int16_t ToSample(double v) {
    const double r = std::round(std::clamp(v, -32768.0, 32767.0));
    return static_cast<std::int16_t>(r);
}

// The reader cuts this line at 16 characters: from 1000 samples on, the blank goes.
std::string DefaultPointCountLine(std::size_t n) {
    std::string line = "\\Samps/line: " + std::to_string(n);
    if (line.size() > 16) line = "\\Samps/line:" + std::to_string(n);
    return line;
}

}  // namespace

std::string ForceFileBytes(const ForceFileLayout& layout) {
    std::string out;
    out.reserve(kSampleOffset + 2 * (layout.retract.size() + layout.extend.size()));
    AppendLine(out, layout.firstLine);
    for (const std::string& line : layout.extraLines) AppendLine(out, line);
    if (layout.withForceCal) {
        AppendLine(out, kForceCalKey);
        AppendLine(out, kForceCalSkipped);
        AppendLine(out, layout.forceCalValue);
    }
    if (layout.withFeedback) {
        AppendLine(out, kFeedbackKey);
        AppendLine(out, layout.feedbackValue);
    }
    if (layout.withPiezoSize) {
        AppendLine(out, kPiezoSizeKey);
        AppendLine(out, layout.piezoSizeValue);
    }
    if (layout.withYArg) {
        AppendLine(out, kYArgKey);
        AppendLine(out, layout.yArgValue);
    }
    if (layout.withAttenuation) AppendLine(out, std::string(kAttenuationKey) + layout.attenuation);
    if (layout.withDataType) {
        AppendLine(out, kDataTypeKey);
        AppendLine(out, layout.pointCountValue.empty()
                            ? DefaultPointCountLine(layout.retract.size())
                            : layout.pointCountValue);
        AppendLine(out, kHeaderEnd);
    }
    if (layout.padHeader && out.size() < kSampleOffset) out.resize(kSampleOffset, ' ');
    AppendSamples(out, layout.retract);
    AppendSamples(out, layout.extend);
    out.resize(out.size() - std::min(layout.truncateBy, out.size()));
    return out;
}

namespace {

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

void AppendSample(std::string& out, std::int32_t v, int width) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < width; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
}

}  // namespace

bool WriteForceFile(const std::string& path, const ForceFileLayout& layout) {
    return WriteBytes(path, ForceFileBytes(layout));
}

namespace {

// The header of a newer-layout file whose first channel's data begins at dataStart.
std::string NewerHeader(const NewerForceFileLayout& l, std::size_t dataStart, std::size_t block) {
    const std::string samps = std::to_string(l.slotCount) + " " + std::to_string(l.validCount);
    std::string out;
    const auto line = [&out](std::string_view text) { AppendLine(out, text); };
    const auto keyed = [&out](std::string_view key, const std::string& computed,
                              const std::string& given) {
        if (given == "-") return;
        AppendLine(out, std::string(key) + (given.empty() ? computed : given));
    };
    line("\\*Force file list");
    line("\\Version: " + l.version);
    line("\\Data length: " + std::to_string(dataStart));
    for (const std::string& extra : l.extraLines) line(extra);
    line("\\*Scanner list");
    if (!l.zSens.empty()) line("\\@Sens. Zsens: " + l.zSens);
    line("\\*Ciao scan list");
    line("\\Samps/line: 256");
    if (!l.deflSens.empty()) line("\\@Sens. DeflSens: " + l.deflSens);
    line("\\@Sens. ZsensSens: V 360.0000 nm/V");
    if (l.withForceList) {
        line("\\*Ciao force list");
        line("\\Samps/line: " + samps);
        if (!l.rampInChannels && !l.ramp.empty()) line("\\@4:" + l.rampName + " Zsweep: " + l.ramp);
        for (const std::string& extra : l.forceListLines) line(extra);
    }
    std::size_t offset = dataStart;
    for (const NewerChannel& c : l.channels) {
        line("\\*Ciao force image list");
        keyed("\\Data offset: ", std::to_string(offset), c.offsetText);
        keyed("\\Data length: ", std::to_string(block), c.lengthText);
        keyed("\\Bytes/pixel: ", std::to_string(l.bytesPerPixel), c.bytesText);
        keyed("\\Samps/line: ", samps, c.sampsText);
        if (!c.springConstant.empty()) line("\\Spring Constant: " + c.springConstant);
        line("\\@4:Image Data: S [" + c.name + "] \"" + c.name + "\"");
        if (!c.zScale.empty()) line("\\@4:Z scale: " + c.zScale);
        if (l.rampInChannels && !l.ramp.empty()) line("\\@4:" + l.rampName + ": " + l.ramp);
        offset += block;
    }
    if (l.withHeaderEnd) line("\\*File list end");
    return out;
}

}  // namespace

std::string NewerForceFileBytes(const NewerForceFileLayout& l) {
    const std::size_t block = 2 * static_cast<std::size_t>(std::max(l.slotCount, 0)) *
                              static_cast<std::size_t>(std::max(l.bytesPerPixel, 0));
    std::size_t dataStart = l.headerLength;
    std::string out = NewerHeader(l, dataStart, block);
    // A compact file: the data right after the header, whose offsets name its own length.
    while (l.headerLength == 0 && out.size() != dataStart) {
        dataStart = out.size();
        out = NewerHeader(l, dataStart, block);
    }
    if (out.size() < dataStart) out.resize(dataStart, ' ');
    out.reserve(out.size() + block * l.channels.size());
    for (const NewerChannel& c : l.channels) {
        for (const auto* trace : {&c.extend, &c.retract})
            for (std::int32_t v : *trace) AppendSample(out, v, l.bytesPerPixel);
    }
    out.resize(out.size() - std::min(l.truncateBy, out.size()));
    return out;
}

bool WriteNewerForceFile(const std::string& path, const NewerForceFileLayout& layout) {
    return WriteBytes(path, NewerForceFileBytes(layout));
}

void MakeSyntheticSamples(const SyntheticCurve& c, std::vector<std::int16_t>& retract,
                          std::vector<std::int16_t>& extend) {
    const int n = std::max(c.points, 0);
    retract.assign(n, 0);
    extend.assign(n, 0);
    if (n == 0) return;

    // Row 1 is the far end of the contact region (highest deflection); rows past the contact
    // point are the free cantilever, so the last rows give the zero-deflection level.
    const int contact = std::clamp(static_cast<int>(std::lround(c.contactFraction * n)), 0, n);
    const double slope = std::max(c.slope, 0.0);
    const double base = c.baseline * kFullScale;
    const double noise = std::max(c.noise, 0.0) * kFullScale;
    // A slight tilt of the free baseline, as the optical lever gives.
    const double tilt = 0.002 * kFullScale / n;

    // Retraction: the tip sticks past the contact point and follows the contact line below
    // the baseline until it snaps off; the dip stays within the first half of the free part.
    const int freeRows = n - contact;
    double depth = std::max(c.adhesion, 0.0) * kFullScale;
    int dipRows = slope > 0 ? static_cast<int>(std::ceil(depth / slope)) : 0;
    if (dipRows > freeRows / 2) {
        dipRows = freeRows / 2;
        depth = slope * dipRows;
    }
    // Approach: the tip jumps into contact from a small attraction over a few rows. Piezo
    // hysteresis puts its contact point a little inside the retraction's, so the retraction's
    // row 1 stays the top of the curve.
    const double snapDepth = 0.15 * depth;
    const int snapRows = std::max(2, n / 128);
    const int approachContact = std::max(0, contact - std::max(1, n / 64));

    Prng rng(c.seed);
    for (int i = 0; i < n; ++i) {
        const double free = base + tilt * (i - contact);
        double r = free, e = free;
        if (i < contact) {
            r = free + slope * (contact - i);
        } else if (const int past = i - contact; past < dipRows) {
            r = free - std::min(slope * (past + 1), depth);
        } else if (const int k = past - dipRows; k < 4) {
            // Snap-off rings down over a few rows.
            constexpr double kRing[] = {0.12, -0.06, 0.03, -0.015};
            r = free + kRing[k] * depth;
        }
        if (i < approachContact) {
            e = free + slope * (approachContact - i);
        } else if (const int past = i - approachContact; past <= snapRows) {
            const double f = 1.0 - static_cast<double>(past) / (snapRows + 1);
            e = free - snapDepth * f * f;
        }
        retract[i] = ToSample(r + noise * rng.Gauss());
        extend[i] = ToSample(e + noise * rng.Gauss());
    }
    // The plots take row 1 of the retraction as the top of the range; keep noise from
    // putting a later point above it.
    retract[0] = std::max({retract[0], *std::max_element(retract.begin(), retract.end()),
                           *std::max_element(extend.begin(), extend.end())});
}

NewerForceFileLayout SyntheticNewerLayout(const SyntheticCurve& c, int slotCount, int bytesPerPixel,
                                          bool zSensorFirst) {
    NewerForceFileLayout l;
    std::vector<std::int16_t> retract, extend;
    MakeSyntheticSamples(c, retract, extend);
    const int valid = static_cast<int>(retract.size());
    l.slotCount = std::max(slotCount, valid);
    l.validCount = valid;
    l.bytesPerPixel = bytesPerPixel;
    // Versions as microscopes write them: 4-byte data from 9.2 on, filler slots in 6.x files.
    l.version = bytesPerPixel == 4    ? "0x09020000"
                : l.slotCount > valid ? "0x06130001"
                                      : "0x09010300";
    const std::int32_t widen = bytesPerPixel == 4 ? 65536 : 1;
    const char* hard = bytesPerPixel == 4 ? "4.656613e-09" : "0.0003051758";

    NewerChannel defl;
    defl.zScale = std::string("V [Sens. DeflSens] (") + hard + " V/LSB) 2.500000 V";
    defl.extend.assign(l.slotCount, 0);
    defl.retract.assign(l.slotCount, 0);
    for (int k = 0; k < l.slotCount; ++k) {
        const int last = std::min(k, valid - 1);
        defl.retract[k] = retract[last] * widen;
        defl.extend[k] = k < valid ? extend[k] * widen : (k % 2 ? -1 : extend[valid - 1] * widen);
    }

    // The Z sensor follows the ramp: 10 V x 100 nm/V = 1000 nm over the slots, read at
    // 360 nm/V.
    NewerChannel z;
    z.name = "Z sensor";
    z.zScale = std::string("V [Sens. ZsensSens] (") + hard + " V/LSB) 20.00000 V";
    z.extend.assign(l.slotCount, 0);
    z.retract.assign(l.slotCount, 0);
    const double countsPerSlot = 1000.0 / l.slotCount / (0.0003051758 * 360.0);
    for (int k = 0; k < l.slotCount; ++k) {
        const auto v = static_cast<std::int32_t>(std::lround(12000.0 - countsPerSlot * k));
        z.retract[k] = v * widen;
        z.extend[k] = k < valid ? v * widen : (k % 2 ? -1 : v * widen);
    }
    l.ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) 10.00000 V";
    l.channels =
        zSensorFirst ? std::vector<NewerChannel>{z, defl} : std::vector<NewerChannel>{defl};
    return l;
}

void MakeModelDeflections(const ModelCurve& c, double step, std::vector<double>& retract,
                          std::vector<double>& extend) {
    const int n = std::max(c.points, 0);
    retract.assign(n, 0);
    extend.assign(n, 0);
    const double stuck = c.springConstant > 0 ? std::max(c.pullOffNn, 0.0) / c.springConstant : 0;
    Prng rng(c.seed);
    for (int i = 0; i < n; ++i) {
        const double position = step * (i + 1);
        const double past = c.contactNm - position;  // travel past the contact point
        double approach = 0, away = 0;
        if (past > 0) {
            approach = away = ModelDeflectionNm(c.geometry, c.modulusPa, c.springConstant, past);
        } else if (-past < stuck) {
            away = past;
        }
        const double free = c.baselineNm + c.tilt * (position - c.contactNm);
        extend[i] = approach + free + c.noiseNm * rng.Gauss();
        retract[i] = away + free + c.noiseNm * rng.Gauss();
    }
}

namespace {

// A number as a header states it, and the value the reader takes from that text.
std::string Stated(double v, int digits, double& read) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    read = LeadingNumber(text);
    return text;
}

double LargestMagnitude(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0;
    for (const auto* v : {&a, &b})
        for (double x : *v) most = std::max(most, std::fabs(x));
    return most;
}

}  // namespace

ForceFileLayout ModelForceFileLayout(const ModelCurve& c) {
    ForceFileLayout l;
    const int n = std::max(c.points, 1);
    // Travel = Z scan value x piezo size x 440 / 65536; the value's field holds 9 characters.
    const double zScan = std::max(1.0, std::round(c.travelNm * 65536.0 / (20.0 * 440.0)));
    l.forceCalValue = "\\@Z scan start: " + std::to_string(static_cast<long>(zScan));
    l.piezoSizeValue = "\\Piezo value: 20";
    l.feedbackValue = "\\Feedback value: 10";
    l.attenuation = " 1";
    const double travel = zScan / (65536.0 / (20.0 * 440.0));
    std::vector<double> retract, extend;
    MakeModelDeflections(c, travel / n, retract, extend);
    // A sample s reads as s x 20 Y / 655360 nm: Y nm at full scale.
    double y = 0;
    l.yArgValue =
        "\\Y value: " + Stated(std::max(1e-3, 1.25 * LargestMagnitude(retract, extend)), 6, y);
    const double perCount = 20.0 * y / 655360.0;
    l.retract.resize(n);
    l.extend.resize(n);
    for (int i = 0; i < n; ++i) {
        l.retract[i] = ToSample(retract[i] / perCount);
        l.extend[i] = ToSample(extend[i] / perCount);
    }
    l.extraLines = {"\\Description: " + std::string(ModelName(c.geometry.model)) +
                    " model curve, seed " + std::to_string(c.seed)};
    return l;
}

NewerForceFileLayout ModelNewerLayout(const ModelCurve& c, int bytesPerPixel) {
    NewerForceFileLayout l;
    const int n = std::max(c.points, 1);
    l.slotCount = l.validCount = n;
    l.bytesPerPixel = bytesPerPixel;
    l.version = bytesPerPixel == 4 ? "0x09020000" : "0x09010300";
    // The ramp: its value in V at 100 nm/V.
    double volts = 0;
    l.ramp = "V [Sens. Zsens] (0.0004511699 V/LSB) " + Stated(c.travelNm / 100.0, 10, volts) + " V";
    std::vector<double> retract, extend;
    MakeModelDeflections(c, volts * 100.0 / n, retract, extend);
    // The detector's 10 V over the sample range; nm per volt raised as the deflections need.
    double sens = 0;
    Stated(std::max(50.0, 1.1 * LargestMagnitude(retract, extend) / 10.0), 6, sens);
    char sensText[40];
    std::snprintf(sensText, sizeof sensText, "V %.6g nm/V", sens);
    l.deflSens = sensText;
    const bool wide = bytesPerPixel == 4;
    const char* hardText = wide ? "4.656613e-09" : "0.0003051758";
    const double perCount = LeadingNumber(hardText) * sens;
    const double most = wide ? 2147483647.0 : 32767.0;
    const auto sample = [&](double nm) {
        const double v = std::round(std::clamp(nm / perCount, -most - 1, most));
        return static_cast<std::int32_t>(v);
    };
    NewerChannel defl;
    defl.zScale = std::string("V [Sens. DeflSens] (") + hardText + " V/LSB) 2.500000 V";
    double k = 0;
    defl.springConstant = Stated(c.springConstant, 10, k);
    defl.extend.resize(n);
    defl.retract.resize(n);
    for (int i = 0; i < n; ++i) {
        defl.extend[i] = sample(extend[i]);
        defl.retract[i] = sample(retract[i]);
    }
    l.channels = {defl};
    l.extraLines = {"\\Description: " + std::string(ModelName(c.geometry.model)) +
                    " model curve, seed " + std::to_string(c.seed)};
    return l;
}

}  // namespace kaldex
