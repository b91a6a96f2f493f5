#include "core/forcefile.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "core/numtext.h"

namespace kaldex {

namespace {

constexpr std::string_view kForceMark = "\\*Force";
constexpr std::string_view kForceCalKey = "\\*Force cal. list";
constexpr std::string_view kFeedbackKey = "\\Feedback type:";
constexpr std::string_view kPiezoSizeKey = "\\Piezo size:";
constexpr std::string_view kYArgKey = "\\Y arg:";
constexpr std::string_view kAttenuationKey = "\\Input attenuation mode:";
constexpr std::string_view kDataTypeKey = "\\Data type: FORCE";
constexpr std::size_t kWideField = 25;
constexpr std::size_t kPointCountField = 16;

// Lines end at CR; an LF right after the CR belongs to the same line end.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
    bool Next(std::string_view& line) {
        if (pos_ >= bytes_.size()) return false;
        const std::size_t cr = bytes_.find('\r', pos_);
        const std::size_t end = cr == std::string_view::npos ? bytes_.size() : cr;
        line = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < bytes_.size()) {
            ++pos_;
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        }
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool Contains(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// A fixed-width text field: cut at the width (blank padding does not change any value read
// from it, so it is left out).
std::string Fixed(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, width));
}

std::string_view AfterColon(std::string_view text) {
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

ReadResult Fail(ReadErrorCode code, const std::string& file, std::string_view key = {},
                std::string_view found = {}, std::int64_t expected = 0, std::int64_t got = 0) {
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

std::int16_t SampleAt(std::string_view bytes, std::size_t offset) {
    const auto lo = static_cast<unsigned char>(bytes[offset]);
    const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Rounds half to even, as the 16-bit integer conversion of the point count does.
std::optional<int> ToInt16(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

std::string ReadError::Describe() const {
    const std::string k = "\"" + key + "\"";
    switch (code) {
        case ReadErrorCode::CannotOpen:
            return file + ": the file cannot be read" + (found.empty() ? "" : " (" + found + ")");
        case ReadErrorCode::HeaderTruncated:
            return file + ": the header ends before its \"\\Data type: FORCE\" line and the two "
                          "lines after it";
        case ReadErrorCode::MissingKey:
            return file + ": the header has no " + k + " line";
        case ReadErrorCode::BadNumber:
            return file + ": the value of " + k + " is not a number: \"" + found + "\"";
        case ReadErrorCode::DivisionByZero:
            return file + ": the value of " + k + " is 0";
        case ReadErrorCode::BadPointCount:
            return file + ": the point count \"" + found + "\" is not between 1 and 32767";
        case ReadErrorCode::TooManySamples:
            return file + ": " + std::to_string(foundSize) + " samples per trace; at most " +
                   std::to_string(expectedSize) + " can be loaded";
        case ReadErrorCode::FileTooShort:
            return file + ": the data size calculated from the header is " +
                   std::to_string(expectedSize) + " bytes, but the file has " +
                   std::to_string(foundSize) + " bytes";
    }
    return file;
}

ReadResult ParseForceFile(std::string_view bytes, const std::string& name,
                          const ReadOptions& options) {
    LineReader lines(bytes);
    std::string_view line;
    // An empty file has no first line; it is no force curve either.
    if (!lines.Next(line) || !Contains(line, kForceMark)) {
        ReadResult r;
        r.status = ReadStatus::NotForceCurve;
        return r;
    }
    if (options.onForceCurve) options.onForceCurve();

    std::optional<std::string> forceCal, feedback, piezoSize, yArg, attenuation, pointCount;
    ForceCurve curve;
    const auto truncated = [&] { return Fail(ReadErrorCode::HeaderTruncated, name); };

    for (bool done = false; !done;) {
        if (!lines.Next(line)) return truncated();
        if (options.keepHeader) {
            curve.header.append(line);
            curve.header += "\r\n";
        }
        const std::string_view keyLine = line;
        std::string_view value;
        if (Contains(keyLine, kForceCalKey)) {
            if (!lines.Next(value) || !lines.Next(value)) return truncated();
            forceCal = Fixed(value, kWideField);
        }
        if (Contains(keyLine, kFeedbackKey)) {
            if (!lines.Next(value)) return truncated();
            feedback = std::string(value);
        }
        if (Contains(keyLine, kPiezoSizeKey)) {
            if (!lines.Next(value)) return truncated();
            piezoSize = Fixed(value, kWideField);
        }
        if (Contains(keyLine, kYArgKey)) {
            if (!lines.Next(value)) return truncated();
            yArg = Fixed(value, kWideField);
        }
        if (Contains(keyLine, kAttenuationKey)) {
            std::string a = Fixed(AfterColon(keyLine), kWideField);
            if (options.attenuationTwoChars) a.resize(std::min<std::size_t>(a.size(), 2));
            attenuation = std::move(a);
        }
        if (Contains(keyLine, kDataTypeKey)) {
            if (!lines.Next(value)) return truncated();
            pointCount = Fixed(value, kPointCountField);
            if (!lines.Next(value)) return truncated();
            done = true;
        }
    }

    // Every scaling value must come from this file's own header.
    const std::pair<const std::optional<std::string>*, std::string_view> required[] = {
        {&forceCal, kForceCalKey}, {&feedback, kFeedbackKey},       {&piezoSize, kPiezoSizeKey},
        {&yArg, kYArgKey},         {&attenuation, kAttenuationKey},
    };
    for (const auto& [field, key] : required)
        if (!field->has_value()) return Fail(ReadErrorCode::MissingKey, name, key);

    const std::string_view travelText = AfterColon(*forceCal);
    const auto p = StrictNumber(travelText);
    if (!p) return Fail(ReadErrorCode::BadNumber, name, kForceCalKey, travelText);
    const std::string_view sizeText = AfterColon(*piezoSize);
    const auto s = StrictNumber(sizeText);
    if (!s) return Fail(ReadErrorCode::BadNumber, name, kPiezoSizeKey, sizeText);
    const double denominator = 65536.0 / (*s * 440.0);
    if (*s == 0 || denominator == 0) return Fail(ReadErrorCode::DivisionByZero, name, kPiezoSizeKey);
    const double travel = *p / denominator;
    if (!std::isfinite(travel)) return Fail(ReadErrorCode::BadNumber, name, kForceCalKey, travelText);
    // The travel goes back into its text field and is read from there again.
    const double storedTravel = *StrictNumber(GeneralText(travel));

    const std::string_view countText = AfterColon(*pointCount);
    const auto countValue = StrictNumber(countText);
    if (!countValue) return Fail(ReadErrorCode::BadNumber, name, kDataTypeKey, countText);
    if (*countValue == 0) return Fail(ReadErrorCode::DivisionByZero, name, kDataTypeKey);
    const auto n16 = ToInt16(*countValue);
    if (!n16 || *n16 < 1) return Fail(ReadErrorCode::BadPointCount, name, kDataTypeKey, countText);
    const int n = *n16;
    if (n > options.maxSamples)
        return Fail(ReadErrorCode::TooManySamples, name, kDataTypeKey, countText,
                    options.maxSamples, n);

    const double y = LeadingNumber(AfterColon(*yArg));
    const double a = LeadingNumber(*attenuation);
    const double f = LeadingNumber(AfterColon(*feedback));
    if (f == 0) return Fail(ReadErrorCode::DivisionByZero, name, kFeedbackKey);

    const std::int64_t needed = static_cast<std::int64_t>(kSampleOffset) + 4LL * n;
    if (static_cast<std::int64_t>(bytes.size()) < needed)
        return Fail(ReadErrorCode::FileTooShort, name, {}, {}, needed,
                    static_cast<std::int64_t>(bytes.size()));

    const double gain = 20.0 * y;
    const double divisor = 65536.0 * f;
    const auto readTrace = [&](std::size_t offset, std::vector<float>& out) {
        out.resize(n);
        for (int k = 0; k < n; ++k) {
            const double sample = SampleAt(bytes, offset + 2 * static_cast<std::size_t>(k));
            out[k] = static_cast<float>(sample * gain * a / divisor);
        }
    };
    const std::size_t retractAt = kSampleOffset;
    const std::size_t extendAt = kSampleOffset + 2 * static_cast<std::size_t>(n);
    if (options.traces != TraceChoice::Extend) readTrace(retractAt, curve.retract);
    if (options.traces != TraceChoice::Retract) readTrace(extendAt, curve.extend);

    const double step = storedTravel / *countValue;
    curve.positions.resize(n);
    for (int k = 1; k <= n; ++k) curve.positions[k - 1] = static_cast<float>(step * k);

    if (options.registerMinima) {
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

    curve.pointCount = n;
    curve.travel = storedTravel;
    curve.step = step;
    ReadResult r;
    r.status = ReadStatus::Read;
    r.curve = std::move(curve);
    return r;
}

ReadResult ReadForceFile(const std::string& path, const ReadOptions& options) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(ReadErrorCode::CannotOpen, path, {}, std::strerror(errno));
    // A folder may hold large files of other kinds: read up to the end of the first line to
    // tell, and of a force curve no more than any header and its samples can need.
    constexpr std::size_t kChunk = 16384;
    constexpr std::size_t kMostBytes = std::size_t{16} << 20;
    // One buffer per thread, kept between files: reading many files allocates nothing.
    thread_local std::unique_ptr<char[]> buffer;
    thread_local std::size_t capacity = 0;
    std::size_t size = 0;
    bool firstLineDone = false;
    bool ended = false;
    while (!ended && size < kMostBytes) {
        if (capacity < size + kChunk) {
            const std::size_t grown = std::max(size + kChunk, 2 * capacity);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            if (size) std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity = grown;
        }
        const std::size_t got = std::fread(buffer.get() + size, 1, kChunk, f);
        const std::string_view had(buffer.get(), size);
        size += got;
        ended = got < kChunk;
        const std::string_view bytes(buffer.get(), size);
        if (!firstLineDone && (ended || bytes.find('\r', had.size()) != std::string_view::npos)) {
            firstLineDone = true;
            const std::string_view first = bytes.substr(0, bytes.find('\r'));
            if (first.find(kForceMark) == std::string_view::npos) break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) return Fail(ReadErrorCode::CannotOpen, path, {}, std::strerror(err));
    return ParseForceFile(std::string_view(buffer.get(), size), path, options);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path += name;
    return path;
}

std::string NameInFolder(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.substr(0, folder.size()) != folder) return std::string(path);
    std::string_view rest = path.substr(folder.size());
    if (folder.back() != '/' && folder.back() != '\\') {
        if (rest.empty() || (rest.front() != '/' && rest.front() != '\\')) return std::string(path);
        rest.remove_prefix(1);
    }
    return std::string(rest);
}

}  // namespace kaldex
