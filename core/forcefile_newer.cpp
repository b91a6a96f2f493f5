// The newer layout of force files: a header of sections ("\*Name") holding "\Key: value" lines
// and "\@[group:]Name: V [soft-scale tag] (hard scale V/LSB) hard value unit" parameters, ended
// by "\*File list end"; then one data block per "\*Ciao force image list" section.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/forcefile_detail.h"
#include "core/numtext.h"

namespace kaldex::detail {

namespace {

constexpr std::string_view kForceListSection = "\\*Ciao force list";
constexpr std::string_view kChannelSection = "\\*Ciao force image list";
constexpr std::string_view kHeaderEndLine = "\\*File list end";
constexpr std::string_view kScanListSection = "\\*Ciao scan list";
constexpr std::string_view kImageSection = "\\*Ciao image list";
constexpr std::string_view kForceLineKey = "\\force/line:";
constexpr std::string_view kDataOffsetKey = "\\Data offset:";
constexpr std::string_view kDataLengthKey = "\\Data length:";
constexpr std::string_view kBytesKey = "\\Bytes/pixel:";
constexpr std::string_view kSampsKey = "\\Samps/line:";
constexpr std::string_view kZScaleKey = "\\@4:Z scale:";
constexpr std::string_view kRampKey = "\\@4:Ramp size Zsweep:";
constexpr std::string_view kDeflSens = "Sens. DeflSens";
constexpr std::string_view kZSens = "Sens. Zsens";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A number at the start of s (after blanks), locale-independent; s is moved past it. A number
// too large or too small for a double reads as infinity, so that range checks refuse it. A
// number must end at a blank, a closing parenthesis or the end: "0x10" or "2.5.1" is no
// decimal number, and gives nothing with its text in bad.
std::optional<double> TakeNumber(std::string_view& s, std::string_view& bad) {
    s = Trim(s);
    std::string_view t = s;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-' ||
                       t.front() == '.'))
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc::invalid_argument) return std::nullopt;
    if (ec == std::errc::result_out_of_range) v = HUGE_VAL;
    const std::size_t taken = static_cast<std::size_t>(end - s.data());
    if (taken < s.size() && s[taken] != ' ' && s[taken] != '\t' && s[taken] != ')') {
        bad = s.substr(0, s.find_first_of(" \t)"));
        return std::nullopt;
    }
    s.remove_prefix(taken);
    return v;
}

// A "\@" parameter's value: type letter, optional [soft-scale tag], optional (hard scale),
// hard value.
struct Param {
    std::string_view text;  // the value as written, for messages
    std::string_view tag;
    std::optional<double> hardScale, hardValue;
    std::string_view badNumber;  // a number that is not decimal, as written
};

Param ParseParam(std::string_view value) {
    Param p;
    p.text = Trim(value);
    std::string_view s = p.text;
    // The type letter (V, S, C) goes; a value written without one is taken as it stands.
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ' ')
        s = Trim(s.substr(1));
    if (!s.empty() && s.front() == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string_view::npos) return p;
        p.tag = Trim(s.substr(1, close - 1));
        s = Trim(s.substr(close + 1));
    }
    if (!s.empty() && s.front() == '(') {
        s.remove_prefix(1);
        p.hardScale = TakeNumber(s, p.badNumber);
        if (!p.badNumber.empty()) return p;
        const std::size_t close = s.find(')');
        if (close == std::string_view::npos) return p;
        s = s.substr(close + 1);
    }
    p.hardValue = TakeNumber(s, p.badNumber);
    return p;
}

// One "\Key: value" or "\@Name: value" line. key is the text between the backslash and the
// colon that ends it (one followed by a blank, or the last character).
struct KeyLine {
    std::string_view key, value;
};

std::optional<KeyLine> SplitKeyLine(std::string_view line) {
    if (line.size() < 2 || line.front() != '\\') return std::nullopt;
    std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) {
        if (line.back() != ':') return std::nullopt;
        colon = line.size() - 1;
    }
    const std::size_t valueAt = std::min(colon + 2, line.size());
    return KeyLine{Trim(line.substr(1, colon - 1)), line.substr(valueAt)};
}

// "@4:Z scale" -> "Z scale"; "@Sens. Zsens" -> "Sens. Zsens"; "" when not a parameter.
std::string_view ParamName(std::string_view key) {
    if (key.empty() || key.front() != '@') return {};
    key.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < key.size() && std::isdigit(static_cast<unsigned char>(key[digits]))) ++digits;
    if (digits > 0 && digits < key.size() && key[digits] == ':') key.remove_prefix(digits + 1);
    return key;
}

// "Ramp size", or "Ramp Size" as versions 9.2 and later write it, with an optional suffix.
bool IsRampName(std::string_view name) {
    for (const std::string_view ramp : {"Ramp size", "Ramp Size"})
        if (name == ramp || (name.starts_with(ramp) && name[ramp.size()] == ' ')) return true;
    return false;
}

// The key as it is written, for messages: "\" + key + ":".
std::string Written(std::string_view key) {
    std::string written = "\\";
    written.append(key).append(":");
    return written;
}

struct Value {
    std::string_view key, value;  // as written
    bool Has() const { return !key.empty(); }
};

struct Channel {
    Value offset, length, bytes, samps, spring, zScale, ramp;
    Value lines;                 // an image's "\Number of lines:"
    std::string_view imageName;  // the quoted channel name of "\@4:Image Data:"
};

// The quoted text of `S [Deflection] "Deflection"`, else the whole trimmed value.
std::string_view QuotedName(std::string_view value) {
    const std::size_t open = value.find('"');
    if (open == std::string_view::npos) return Trim(value);
    const std::size_t close = value.find('"', open + 1);
    return value.substr(open + 1, close == std::string_view::npos ? close : close - open - 1);
}

// A whole non-negative integer (offsets, lengths, counts) that fits 63 bits.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    const auto v = StrictNumber(text);
    if (!v || *v < 0 || *v != std::floor(*v) || *v > 4.0e18) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::int32_t SampleAt(std::string_view bytes, std::size_t offset, int width) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]));
    };
    if (width == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(b(0) | b(1) << 8));
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

// The "\Samps/line:" counts: slots per trace, then the valid ones (the slots when not given).
struct SampleCounts {
    std::int64_t slots = 0, valid = 0;
};

std::optional<SampleCounts> ParseCounts(std::string_view counts) {
    const std::size_t blank = counts.find_first_of(" \t");
    const std::string_view slotText = counts.substr(0, blank);
    const std::string_view validText =
        blank == std::string_view::npos ? slotText : Trim(counts.substr(blank));
    const auto slots = WholeNumber(slotText);
    const auto valid = WholeNumber(validText);
    if (!slots || !valid) return std::nullopt;
    return SampleCounts{*slots, *valid};
}

// The bytes per sample with which two traces of `slots` samples fill `length` exactly: 2 or 4,
// else 0.
std::int64_t FilledWidth(std::int64_t length, std::int64_t slots) {
    for (const std::int64_t w : {2, 4})
        if (slots > 0 && slots <= length / (2 * w) && 2 * w * slots == length) return w;
    return 0;
}

// The first "\@...Sens. <name>:" line's value among the header's lines; nothing when none.
std::optional<std::string_view> FindSoftScale(std::string_view header, std::string_view name) {
    LineReader lines(header);
    std::string_view line;
    while (lines.Next(line)) {
        if (line.starts_with("\\*")) continue;
        const auto kl = SplitKeyLine(line);
        if (kl && ParamName(kl->key) == name) return kl->value;
    }
    return std::nullopt;
}

constexpr std::size_t kNamesListed = 20;

// What the reading needs of the header, gathered in one pass. Channel sections are not kept:
// only the first "Deflection" and "Deflection Error" ones, the first spring constant and a few
// names for a message, so a header of many sections takes no more memory than one of few.
struct Header {
    bool forceList = false;
    bool ended = false;
    std::size_t end = 0;
    std::string_view lines;  // the header's lines after the first
    Value forceSamps, forceRamp;
    // Of the force list: the ramp's speeds (V/s), the trigger threshold and its mode.
    Value forwardVelocity, reverseVelocity, trigger, triggerMode;
    // A force volume's grid: curves per line, the scan's lines and size, and its height image.
    Value forceLine, scanLines, scanSize, xOffset, yOffset, aspect;
    std::optional<Channel> height;
    std::size_t channelCount = 0;
    std::optional<Channel> deflection, deflectionError;
    Value firstSpring;                    // of the first channel that has one
    std::vector<std::string_view> names;  // of the first kNamesListed channels
    // The soft scales the parameters name unless they name another, found on the way.
    std::optional<std::string_view> deflSens, zSens;

    void Close(const Channel& c) {
        if (!deflection && c.imageName == "Deflection") deflection = c;
        if (!deflectionError && c.imageName == "Deflection Error") deflectionError = c;
        if (!firstSpring.Has()) firstSpring = c.spring;
        if (names.size() < kNamesListed) names.push_back(c.imageName);
    }
    std::optional<std::string_view> SoftScale(std::string_view name) const {
        if (name == kDeflSens) return deflSens;
        if (name == kZSens) return zSens;
        if (!name.starts_with("Sens. ")) return std::nullopt;
        return FindSoftScale(lines, name);
    }
};

Header ScanHeader(std::string_view bytes, LineReader& lines, bool keep, std::string& kept) {
    Header h;
    const std::size_t start = lines.Pos();
    enum class Section { Other, ForceList, Channel, ScanList, Image } section = Section::Other;
    Channel c;
    std::string_view line;
    while (lines.Next(line)) {
        if (keep) {
            kept.append(line);
            kept += "\r\n";
        }
        if (line.starts_with("\\*")) {
            if (section == Section::Channel) h.Close(c);
            if (section == Section::Image && !h.height && c.imageName == "Height") h.height = c;
            if (line.starts_with(kHeaderEndLine)) {
                h.ended = true;
                h.end = lines.Pos();
                break;
            }
            section = Section::Other;
            if (line.starts_with(kForceListSection)) {
                section = Section::ForceList;
                h.forceList = true;
            } else if (line.starts_with(kChannelSection)) {
                section = Section::Channel;
                ++h.channelCount;
                c = Channel{};
            } else if (line.starts_with(kScanListSection)) {
                section = Section::ScanList;
            } else if (line.starts_with(kImageSection)) {
                section = Section::Image;
                c = Channel{};
            }
            continue;
        }
        const auto kl = SplitKeyLine(line);
        if (!kl) continue;
        const Value v{kl->key, kl->value};
        const std::string_view param = ParamName(kl->key);
        if (param == kDeflSens && !h.deflSens) h.deflSens = kl->value;
        if (param == kZSens && !h.zSens) h.zSens = kl->value;
        if (section == Section::ForceList) {
            if (kl->key == "Samps/line") h.forceSamps = v;
            if (IsRampName(param) && !h.forceRamp.Has()) h.forceRamp = v;
            const auto first = [&](Value& into) {
                if (!into.Has()) into = v;
            };
            if (kl->key == "Forward vel.") first(h.forwardVelocity);
            if (kl->key == "Reverse vel.") first(h.reverseVelocity);
            if (kl->key == "Trigger mode") first(h.triggerMode);
            // "Trig threshold Deflection", "Trig Threshold Deflection" from version 9.2.
            if (param == "Trig threshold Deflection" || param == "Trig Threshold Deflection")
                first(h.trigger);
            if (kl->key == "force/line" && !h.forceLine.Has()) h.forceLine = v;
        } else if (section == Section::ScanList) {
            const std::pair<std::string_view, Value*> keys[] = {
                {"Lines", &h.scanLines},  {"Scan Size", &h.scanSize},  {"X Offset", &h.xOffset},
                {"Y Offset", &h.yOffset}, {"Aspect Ratio", &h.aspect},
            };
            for (const auto& [k, to] : keys)
                if (kl->key == k && !to->Has()) *to = v;
        } else if (section == Section::Channel || section == Section::Image) {
            const std::string_view k = kl->key;
            if (k == "Data offset")
                c.offset = v;
            else if (k == "Data length")
                c.length = v;
            else if (k == "Bytes/pixel")
                c.bytes = v;
            else if (k == "Samps/line")
                c.samps = v;
            else if (k == "Spring Constant")
                c.spring = v;
            else if (k == "Number of lines")
                c.lines = v;
            else if (param == "Image Data")
                c.imageName = QuotedName(kl->value);
            else if (param == "Z scale" && !c.zScale.Has())
                c.zScale = v;
            else if (IsRampName(param) && !c.ramp.Has())
                c.ramp = v;
        }
    }
    if (!h.ended && section == Section::Channel) h.Close(c);
    if (!h.ended && section == Section::Image && !h.height && c.imageName == "Height") h.height = c;
    h.lines = bytes.substr(start, lines.Pos() - start);
    return h;
}

// A quantity in physical units: a parameter's hard value (or hard scale) times the soft scale
// its tag names (defaultTag when it names none).
struct Scaled {
    double value = 0;
    double hard = 0;  // the parameter's own number (V for most)
    double soft = 0;  // the soft scale it was multiplied by
    std::optional<ReadResult> error;
};

Scaled SoftScaled(const Header& h, const std::string& name, const Value& v, bool useHardScale,
                  std::string_view defaultTag) {
    Scaled out;
    const Param p = ParseParam(v.value);
    const std::string key = Written(v.key);
    const std::optional<double>& hard = useHardScale ? p.hardScale : p.hardValue;
    if (!p.badNumber.empty()) {
        out.error = Fail(ReadErrorCode::BadNumber, name, key, p.badNumber);
        return out;
    }
    if (!hard) {
        ReadResult r = Fail(ReadErrorCode::BadParameter, name, key, p.text);
        r.error.wanted = useHardScale ? "hard scale (V/LSB)" : "hard value";
        out.error = std::move(r);
        return out;
    }
    if (!FitsSingle(*hard)) {
        out.error = Fail(ReadErrorCode::OutOfRange, name, key, p.text);
        return out;
    }
    const std::string_view tag = p.tag.empty() ? defaultTag : p.tag;
    const auto softText = h.SoftScale(tag);
    std::string softKey = "\\@";
    softKey += tag;
    if (!softText) {
        out.error = Fail(ReadErrorCode::MissingKey, name, softKey);
        return out;
    }
    const Param soft = ParseParam(*softText);
    if (!soft.badNumber.empty()) {
        out.error = Fail(ReadErrorCode::BadNumber, name, softKey, soft.badNumber);
        return out;
    }
    if (!soft.hardValue) {
        ReadResult r = Fail(ReadErrorCode::BadParameter, name, softKey, soft.text);
        r.error.wanted = "value";
        out.error = std::move(r);
        return out;
    }
    if (!FitsSingle(*soft.hardValue)) {
        out.error = Fail(ReadErrorCode::OutOfRange, name, softKey, soft.text);
        return out;
    }
    out.hard = *hard;
    out.soft = *soft.hardValue;
    out.value = *hard * *soft.hardValue;
    return out;
}

// A positive finite value as a file's calibration; anything else leaves it unknown.
void Record(Calibrated& into, double v) {
    if (v > 0 && FitsSingle(v)) into = Calibrated::FromFile(v);
}

// The ramp's speeds and the trigger threshold, where the force list records them. They do
// not scale the samples: a value that cannot be read leaves it unknown and the file readable.
void RecordRamp(const Header& h, const std::string& name, const Scaled& ramp, Calibration& cal) {
    // The speeds are in V/s of the ramp's piezo, scaled to nm as the ramp size is.
    const auto speed = [&](const Value& v, Calibrated& into) {
        if (!v.Has() || !(ramp.soft > 0)) return;
        if (const auto volts = StrictNumber(v.value)) Record(into, *volts * ramp.soft);
    };
    speed(h.forwardVelocity, cal.rampVelocityNmPerS);
    speed(h.reverseVelocity, cal.retractVelocityNmPerS);
    if (h.trigger.Has()) {
        const Scaled t = SoftScaled(h, name, h.trigger, false, kDeflSens);
        if (!t.error) {
            Record(cal.triggerThresholdV, t.hard);
            Record(cal.triggerThresholdNm, t.value);
        }
    }
    cal.triggerRelative = h.triggerMode.Has() && Trim(h.triggerMode.value) == "Relative";
}

}  // namespace

bool FitsSingle(double v) {
    return FiniteSingle(v) && (v == 0 || static_cast<float>(v) != 0.0f);
}

bool FiniteSingle(double v) {
    return std::fabs(v) <= static_cast<double>(FLT_MAX);
}

bool IsNewerLayout(std::string_view bytes) {
    const std::size_t end = bytes.find(kHeaderEndLine);
    const std::string_view header = bytes.substr(0, end);
    for (std::size_t at = header.find(kForceListSection); at != std::string_view::npos;
         at = header.find(kForceListSection, at + 1))
        if (at > 0 && (header[at - 1] == '\n' || header[at - 1] == '\r')) return true;
    // The version is written in the first section: "\Version: 0x06130001" is 6.13.
    LineReader lines(header);
    std::string_view line;
    lines.Next(line);
    while (lines.Next(line) && !line.starts_with("\\*")) {
        if (!line.starts_with("\\Version: 0x")) continue;
        const std::string_view hex = line.substr(12);
        unsigned major = 0;
        const auto [p, ec] = std::from_chars(
            hex.data(), hex.data() + std::min<std::size_t>(2, hex.size()), major, 16);
        return ec == std::errc() && hex.size() >= 8 && major >= 5;
    }
    return false;
}

void PlacePositions(ForceCurve& curve, int n, double step, const ReadOptions& options) {
    curve.positions.resize(n);
    for (int k = 1; k <= n; ++k) curve.positions[k - 1] = static_cast<float>(step * k);
    if (!options.registerMinima) return;
    const std::vector<float>& searched =
        options.traces == TraceChoice::Both ? curve.retract : curve.Loaded();
    float lowest = searched[0];
    float shift = static_cast<float>(step * 1);
    for (int k = 2; k <= n; ++k) {
        if (searched[k - 1] < lowest) {
            lowest = searched[k - 1];
            shift = static_cast<float>(step * k);
        }
    }
    for (float& x : curve.positions) x -= shift;
}

namespace {

// A length such as "2000 nm" or "2 ~m" in nm; a bare number is in nm.
std::optional<double> LengthNm(std::string_view text) {
    std::string_view s = Trim(text), bad;
    const auto v = TakeNumber(s, bad);
    if (!v || !FiniteSingle(*v)) return std::nullopt;
    s = Trim(s);
    if (s.empty() || s == "nm") return *v;
    if (s == "~m" || s == "um" || s == "\xb5m" || s == "\xc2\xb5m") return *v * 1000;
    return std::nullopt;
}

// The y extent of a scan of width w and aspect ratio "a:b" (b lines' worth for a columns').
std::optional<double> ScanHeightNm(double w, const Value& aspect) {
    if (!aspect.Has()) return w;
    const std::string_view text = Trim(aspect.value);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto a = StrictNumber(text.substr(0, colon));
    const auto b = StrictNumber(text.substr(colon + 1));
    if (!a || !b || !(*a > 0) || !(*b > 0) || !FiniteSingle(w * *b / *a)) return std::nullopt;
    return w * *b / *a;
}

// Samples of a force volume stored in 4 bytes carry eight bits below the hard scale's step:
// a curve's deepest deflection then lies its trigger threshold above its baseline.
constexpr double kVolumeFineBits = 256.0;

}  // namespace

std::optional<ReadResult> PlanNewerLayout(std::string_view bytes, LineReader lines,
                                          const std::string& name, const ReadOptions& options,
                                          std::int64_t fileSize, NewerPlan& plan) {
    plan = NewerPlan{};
    ForceCurve& curve = plan.curve;
    curve.layout = FileLayout::Newer;
    const Header h = ScanHeader(bytes, lines, options.keepHeader, curve.header);
    if (!h.ended) return Fail(ReadErrorCode::HeaderTruncated, name, kHeaderEndLine);
    if (!h.forceList) return Fail(ReadErrorCode::MissingSection, name, kForceListSection);
    if (h.channelCount == 0) return Fail(ReadErrorCode::MissingSection, name, kChannelSection);

    // A "Deflection" channel before a "Deflection Error" one, each the first of its name.
    const std::optional<Channel>& deflection = h.deflection ? h.deflection : h.deflectionError;
    if (!deflection) {
        std::string names;
        for (const std::string_view n : h.names) {
            if (!names.empty()) names += ", ";
            names.append("\"").append(n).append("\"");
        }
        if (h.channelCount > h.names.size())
            names += " and " + std::to_string(h.channelCount - h.names.size()) + " more";
        return Fail(ReadErrorCode::NoDeflectionChannel, name, {}, names);
    }
    const Channel& c = *deflection;

    // Placement of the data: offset, length, bytes per sample, slot and valid counts.
    const auto whole = [&](const Value& v, std::string_view key,
                           std::int64_t& out) -> std::optional<ReadResult> {
        if (!v.Has()) return Fail(ReadErrorCode::MissingKey, name, key);
        const auto n = WholeNumber(v.value);
        if (!n) return Fail(ReadErrorCode::BadNumber, name, key, Trim(v.value));
        out = *n;
        return std::nullopt;
    };
    std::int64_t offset = 0, length = 0;
    if (auto e = whole(c.offset, kDataOffsetKey, offset)) return *e;
    if (auto e = whole(c.length, kDataLengthKey, length)) return *e;
    if (!c.bytes.Has()) return Fail(ReadErrorCode::MissingKey, name, kBytesKey);
    const auto stated = WholeNumber(c.bytes.value);
    if (!stated || (*stated != 2 && *stated != 4))
        return Fail(ReadErrorCode::BadBytesPerPixel, name, kBytesKey, Trim(c.bytes.value));

    const Value& samps = c.samps.Has() ? c.samps : h.forceSamps;
    if (!samps.Has()) return Fail(ReadErrorCode::MissingKey, name, kSampsKey);
    const std::string_view counts = Trim(samps.value);
    const std::optional<SampleCounts> sc = ParseCounts(counts);
    if (!sc) return Fail(ReadErrorCode::BadNumber, name, kSampsKey, counts);
    const std::int64_t slots = sc->slots, valid = sc->valid;
    if (valid < 1 || valid > slots)
        return Fail(ReadErrorCode::SampleCountMismatch, name, kSampsKey, counts);
    // Versions 9.2 and later write 4-byte samples under "Bytes/pixel: 2": the data length
    // decides the width, but only when every slot count the header gives agrees on it.
    std::int64_t width = FilledWidth(length, slots);
    if (width != 0 && width != *stated && c.samps.Has() && h.forceSamps.Has()) {
        const auto listed = ParseCounts(Trim(h.forceSamps.value));
        if (!listed || FilledWidth(length, listed->slots) != width) width = 0;
    }
    // A block of more than one curve is a force volume: curves per line times the scan's
    // lines, each curve's two traces in turn.
    if (width == 0 && h.forceLine.Has() && h.scanLines.Has()) {
        std::int64_t columns = 0, rows = 0;
        if (auto e = whole(h.forceLine, kForceLineKey, columns)) return *e;
        if (auto e = whole(h.scanLines, "\\Lines:", rows)) return *e;
        const std::string grid = std::to_string(rows) + " x " + std::to_string(columns);
        // What the grid needs, 0 when that is more than any file holds.
        const auto needed = [&](std::int64_t w) -> std::int64_t {
            const std::int64_t most = std::numeric_limits<std::int64_t>::max();
            if (rows < 1 || columns < 1) return 0;
            if (columns > most / rows) return 0;
            const std::int64_t curves = rows * columns;
            if (curves > most / (2 * w) / slots) return 0;
            return curves * 2 * w * slots;
        };
        for (const std::int64_t w : {std::int64_t{2}, std::int64_t{4}})
            if (needed(w) != 0 && needed(w) == length) width = w;
        if (width == 0 && slots < length / 8)
            return Fail(ReadErrorCode::GridMismatch, name, kForceLineKey, grid, needed(*stated),
                        length);
        if (width != 0) {
            plan.rows = rows;
            plan.columns = columns;
        }
    }
    if (width == 0)
        return Fail(ReadErrorCode::SampleCountMismatch, name, kSampsKey, counts,
                    2 * *stated * std::min(slots, std::int64_t{1} << 56), length);
    if (valid > options.maxLongSamples)
        return Fail(ReadErrorCode::TooManySamples, name, kSampsKey, counts, options.maxLongSamples,
                    valid);
    if (offset < static_cast<std::int64_t>(h.end))
        return Fail(ReadErrorCode::HeaderPastData, name, {}, {}, offset,
                    static_cast<std::int64_t>(h.end));
    // A force volume cut short keeps its whole curves; a single curve must be whole.
    const bool volume = plan.Curves() > 1;
    const std::int64_t mustHave = volume ? 0 : length;
    if (offset > fileSize || mustHave > fileSize - offset)
        return Fail(ReadErrorCode::FileTooShort, name, {}, {}, offset + mustHave, fileSize);

    // Scales: nm per raw sample, and the ramp in nm.
    if (!c.zScale.Has()) return Fail(ReadErrorCode::MissingKey, name, kZScaleKey);
    const Scaled defl = SoftScaled(h, name, c.zScale, true, kDeflSens);
    if (defl.error) return *defl.error;
    const double fullScale = width == 2 ? 32768.0 : 2147483648.0;
    if (!FiniteSingle(fullScale * defl.value))
        return Fail(ReadErrorCode::ScaleOutOfRange, name,
                    "\"" + Written(c.zScale.key) + "\" and its soft scale", "deflection scale");
    const Value& rampValue = h.forceRamp.Has() ? h.forceRamp : c.ramp;
    if (!rampValue.Has()) return Fail(ReadErrorCode::MissingKey, name, kRampKey);
    const Scaled ramp = SoftScaled(h, name, rampValue, false, kZSens);
    if (ramp.error) return *ramp.error;
    if (!FiniteSingle(ramp.value))
        return Fail(ReadErrorCode::ScaleOutOfRange, name,
                    "\"" + Written(rampValue.key) + "\" and its soft scale", "piezo travel");

    Calibration& cal = curve.calibration;
    const Value& spring = c.spring.Has() ? c.spring : h.firstSpring;
    if (spring.Has()) {
        const auto k = StrictNumber(spring.value);
        if (k && *k > 0 && FitsSingle(*k)) cal.springConstant = Calibrated::FromFile(*k);
    }
    // The deflections are in nm at the soft scale their channel names.
    Record(cal.deflectionSensitivityNmPerV, defl.soft);
    Record(cal.rampSizeNm, ramp.value);
    RecordRamp(h, name, ramp, cal);

    const double fine = volume && width == 4 ? kVolumeFineBits : 1.0;
    plan.offset = offset;
    plan.length = length;
    plan.width = width;
    plan.slots = slots;
    plan.nmPerCount = defl.value / fine;
    curve.pointCount = static_cast<int>(valid);
    curve.travel = ramp.value;
    curve.step = ramp.value / static_cast<double>(slots);
    curve.headerEnd = h.end;
    curve.dataOffset = static_cast<std::size_t>(offset);
    if (!volume) return std::nullopt;

    // The scan's size and place; positions are pixel centres from its first corner.
    const Value* lengths[] = {&h.scanSize, &h.xOffset, &h.yOffset};
    double nm[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!lengths[i]->Has()) continue;
        const auto v = LengthNm(lengths[i]->value);
        if (!v)
            return Fail(ReadErrorCode::BadNumber, name, Written(lengths[i]->key),
                        Trim(lengths[i]->value));
        nm[i] = *v;
    }
    const auto tall = ScanHeightNm(nm[0], h.aspect);
    if (!tall) return Fail(ReadErrorCode::BadNumber, name, "\\Aspect Ratio:", Trim(h.aspect.value));
    plan.scanWidthNm = nm[0];
    plan.scanHeightNm = *tall;
    plan.xOffsetNm = nm[1];
    plan.yOffsetNm = nm[2];

    // The height image, when it is the grid's and lies within the file; else why not.
    if (!h.height) {
        plan.heightNote = "the file has no height image";
        return std::nullopt;
    }
    const Channel& im = *h.height;
    // -1 for a value that is absent or no whole number.
    const auto count = [](const Value& v) -> std::int64_t {
        const auto n = v.Has() ? WholeNumber(v.value) : std::nullopt;
        return n.value_or(-1);
    };
    const std::int64_t imOffset = count(im.offset), imLength = count(im.length);
    const std::int64_t pixels = plan.Curves();
    if (imOffset < 0 || imLength < 0 || count(im.samps) != plan.columns ||
        count(im.lines) != plan.rows) {
        plan.heightNote = "the height image's size is not the grid's";
        return std::nullopt;
    }
    const std::int64_t imWidth = imLength == 2 * pixels ? 2 : imLength == 4 * pixels ? 4 : 0;
    if (imWidth == 0) {
        plan.heightNote = "the height image's data length does not fit the grid";
        return std::nullopt;
    }
    if (imOffset < static_cast<std::int64_t>(h.end) || imOffset > fileSize ||
        imLength > fileSize - imOffset) {
        plan.heightNote = "the height image lies past the end of the file";
        return std::nullopt;
    }
    if (!im.zScale.Has()) {
        plan.heightNote = "the height image has no Z scale";
        return std::nullopt;
    }
    const Scaled z = SoftScaled(h, name, im.zScale, true, kZSens);
    if (z.error || !FiniteSingle(2147483648.0 * z.value)) {
        plan.heightNote = "the height image's Z scale cannot be read";
        return std::nullopt;
    }
    plan.heightOffset = imOffset;
    plan.heightWidth = imWidth;
    plan.heightNmPerCount = z.value / (imWidth == 4 ? kVolumeFineBits : 1.0);
    return std::nullopt;
}

void ReadNewerTraces(std::string_view block, const NewerPlan& plan, const ReadOptions& options,
                     ForceCurve& curve) {
    const int n = curve.pointCount;
    const int width = static_cast<int>(plan.width);
    const auto readTrace = [&](std::size_t at, std::vector<float>& out) {
        out.resize(n);
        for (int k = 0; k < n; ++k)
            out[k] = static_cast<float>(
                SampleAt(block, at + static_cast<std::size_t>(width) * k, width) * plan.nmPerCount);
    };
    const std::size_t retractAt = static_cast<std::size_t>(plan.width * plan.slots);
    if (options.traces != TraceChoice::Extend) readTrace(retractAt, curve.retract);
    if (options.traces != TraceChoice::Retract) readTrace(0, curve.extend);
    PlacePositions(curve, n, curve.step, options);
}

double NewerSample(std::string_view bytes, std::size_t at, int width) {
    return SampleAt(bytes, at, width);
}

ReadResult ParseNewerLayout(std::string_view bytes, LineReader lines, const std::string& name,
                            const ReadOptions& options) {
    NewerPlan plan;
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (auto e = PlanNewerLayout(bytes, lines, name, options, size, plan)) return *e;
    if (plan.Curves() > 1)
        return Fail(ReadErrorCode::ForceVolume, name, kForceLineKey,
                    std::to_string(plan.rows) + " x " + std::to_string(plan.columns));
    ReadResult r;
    r.status = ReadStatus::Read;
    r.curve = std::move(plan.curve);
    ReadNewerTraces(bytes.substr(static_cast<std::size_t>(plan.offset)), plan, options, r.curve);
    return r;
}

ReadResult Fail(ReadErrorCode code, const std::string& file, std::string_view key,
                std::string_view found, std::int64_t expected, std::int64_t got) {
    ReadResult r;
    r.status = ReadStatus::Error;
    r.error.code = code;
    r.error.file = file;
    r.error.key = std::string(key);
    r.error.found = std::string(found);
    r.error.expectedSize = expected;
    r.error.foundSize = got;
    return r;
}

}  // namespace kaldex::detail
