/*
 * Reads old-layout force-curve files and hands files of the newer layout to the detail parser.
 * ReadForceFile goes through ReadForceFileChunked, which opens the path with OpenRegularFile and
 * reads it in chunks into a buffer kept per thread. Reading stops when the file ends, at the byte
 * cap, or as soon as the first CR-ended line shows no force mark; the bytes read so far go to
 * ParseForceFile. ParseForceFile scans the header for its scaling keys, checks every value, and
 * converts the two 16-bit sample blocks that start at kSampleOffset into deflections and
 * positions. Failures come back as ReadResults built by Fail; Describe turns them into text, and
 * NoteReadLimit adds the read cap to errors that the unread bytes might have avoided.
 */
#include "core/forcefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "core/atomicfile.h"
#include "core/forcefile_detail.h"
#include "core/forcemap.h"
#include "core/numtext.h"

namespace kaldex {

using detail::Fail;
using detail::FitsSingle;
using detail::LineReader;

namespace {

// The first line must contain this mark to count as a force curve; ReadForceFileChunked also tests
// for it to decide when to stop reading early.
constexpr std::string_view kForceMark = "\\*Force";
// Keys are found anywhere in a line, so one line can match several of them. The force calibration
// value sits two lines below its key, the attenuation value on the key's own line after the colon,
// and every other value on the line after its key.
constexpr std::string_view kForceCalKey = "\\*Force cal. list";
constexpr std::string_view kFeedbackKey = "\\Feedback type:";
constexpr std::string_view kPiezoSizeKey = "\\Piezo size:";
constexpr std::string_view kYArgKey = "\\Y arg:";
constexpr std::string_view kAttenuationKey = "\\Input attenuation mode:";
constexpr std::string_view kDataTypeKey = "\\Data type: FORCE";
// Values are cut to these widths before they are parsed, so text beyond 25 (or 16) characters is
// never read.
constexpr std::size_t kWideField = 25;
constexpr std::size_t kPointCountField = 16;

bool Contains(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// A fixed-width text field: cut at the width (blank padding does not change any value read
// from it, so it is left out).
std::string Fixed(std::string_view text, std::size_t width) {
    // substr clamps the length, so text shorter than the width is kept whole.
    return std::string(text.substr(0, width));
}

// Splits at the first colon only; text with no colon is returned whole, so a bare value still
// parses.
std::string_view AfterColon(std::string_view text) {
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Little-endian two's complement: the bytes 0x00 0x80 give 0x8000, which is -32768. The caller
// must make sure offset + 1 is inside bytes.
std::int16_t SampleAt(std::string_view bytes, std::size_t offset) {
    const auto lo = static_cast<unsigned char>(bytes[offset]);
    const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// A number in hex ("0x10") whose leading number would be a silent 0.
bool HexForm(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Only one sign is skipped, after the leading blanks, so " -0x1F" counts as hex but "--0x1F"
    // does not.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Rounds half to even, as the 16-bit integer conversion of the point count does.
std::optional<int> ToInt16(double v) {
    // nearbyint follows the current rounding mode, which is round half to even by default: 2.5
    // gives 2 and 3.5 gives 4. NaN fails the range test below, and so does 32767.5, which rounds
    // to 32768.
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int>(r);
}

}  // namespace

// Each code builds its message from whichever fields Fail or NoteReadLimit filled in; k is the key
// wrapped in double quotes.
std::string ReadError::Describe() const {
    const std::string k = "\"" + key + "\"";
    switch (code) {
        case ReadErrorCode::CannotOpen:
            return file + ": the file cannot be read" + (found.empty() ? "" : " (" + found + ")");
        case ReadErrorCode::HeaderTruncated:
            // readLimit is non-zero only after NoteReadLimit, that is, when reading stopped at the
            // cap before the end of the file.
            if (readLimit > 0)
                return file + ": the header does not end within the first " +
                       std::to_string(readLimit) +
                       " bytes, the most read of a file; the file has " +
                       std::to_string(foundSize) + " bytes";
            // ParseForceFile's truncated() passes no key, so its errors always take the final
            // message, which names the Data type line.
            if (!key.empty()) return file + ": the header ends before its " + k + " line";
            return file +
                   ": the header ends before its \"\\Data type: FORCE\" line and the two "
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
            // When the file itself holds the bytes the data needs (expectedSize <= foundSize once
            // NoteReadLimit has put the file size in foundSize), the shortfall came only from the
            // read cap.
            if (readLimit > 0 && expectedSize <= foundSize)
                return file + ": the file has " + std::to_string(foundSize) +
                       " bytes, more than the " + std::to_string(readLimit) +
                       " bytes read of a file, and its data ends at byte " +
                       std::to_string(expectedSize);
            return file + ": the data size calculated from the header is " +
                   std::to_string(expectedSize) + " bytes, but the file has " +
                   std::to_string(foundSize) + " bytes";
        case ReadErrorCode::OutOfRange:
            return file + ": the value of " + k + " does not fit a single-precision number: \"" +
                   found + "\"";
        case ReadErrorCode::ScaleOutOfRange:
            return file + ": the " + found + " computed from " + key + " is out of range";
        case ReadErrorCode::HeaderPastData:
            return file + ": the header runs to byte " + std::to_string(foundSize) +
                   ", past the start of the data at byte " + std::to_string(expectedSize);
        case ReadErrorCode::MissingSection:
            return file + ": the header has no " + k + " section";
        case ReadErrorCode::BadParameter:
            return file + ": the parameter " + k + " has no " + wanted + ": \"" + found + "\"";
        case ReadErrorCode::BadBytesPerPixel:
            return file + ": the value of " + k + " is \"" + found + "\"; 2 or 4 bytes are read";
        case ReadErrorCode::SampleCountMismatch:
            // expectedSize 0 means the counts are invalid in themselves; otherwise they are valid
            // but do not fit the channel's length.
            if (expectedSize == 0)
                return file + ": the sample counts " + k + " \"" + found +
                       "\" are not a slot count and a valid count of at least 1 and at most "
                       "the slot count";
            return file + ": the sample counts " + k + " \"" + found +
                   "\" do not fit the data length: two traces need " +
                   std::to_string(expectedSize) + " bytes, the channel has " +
                   std::to_string(foundSize);
        case ReadErrorCode::GridMismatch:
            return file + ": the grid of " + found + " curves (" + k +
                   " and the scan's lines) does not fit the data length: " +
                   (expectedSize > 0 ? "they need " + std::to_string(expectedSize) + " bytes"
                                     : std::string("they need more bytes than a file holds")) +
                   ", the channel has " + std::to_string(foundSize);
        case ReadErrorCode::ForceVolume:
            return file + ": a force volume of " + found +
                   " curves, each read on its own as NAME[row,column]";
        case ReadErrorCode::CurvePastEnd:
            return file + ": curve " + found +
                   " lies past the end of the file, which holds the first " +
                   std::to_string(foundSize) + " of its " + std::to_string(expectedSize) +
                   " curves";
        case ReadErrorCode::NoDeflectionChannel:
            return file +
                   ": no channel records the deflection (\"Deflection\" or \"Deflection "
                   "Error\"); the file's channels: " +
                   (found.empty() ? std::string("none") : found);
    }
    // Reached only for a code value outside the enumerators.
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
    // Called before the layout is decided, so it runs once for every file that passes the mark
    // test, whichever layout it has.
    if (options.onForceCurve) options.onForceCurve();
    if (detail::IsNewerLayout(bytes)) return detail::ParseNewerLayout(bytes, lines, name, options);

    // Optionals keep a key that is absent apart from a key whose value is empty.
    std::optional<std::string> forceCal, feedback, piezoSize, yArg, attenuation, pointCount;
    ForceCurve curve;
    const auto truncated = [&] { return Fail(ReadErrorCode::HeaderTruncated, name); };

    // Runs until the Data type line and the two lines after it have been read. Running out of
    // lines first, including the value lines of any key, gives HeaderTruncated.
    for (bool done = false; !done;) {
        if (!lines.Next(line)) return truncated();
        // Only lines taken at the top of the loop are kept. Value lines read inside a key's branch
        // are consumed without being appended.
        if (options.keepHeader) {
            curve.header.append(line);
            curve.header += "\r\n";
        }
        const std::string_view keyLine = line;
        std::string_view value;
        if (Contains(keyLine, kForceCalKey)) {
            // The first line after the key is skipped; the calibration text is the second.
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
            // For example, "\Input attenuation mode: 1x" gives " 1x", which becomes " 1" with
            // attenuationTwoChars, because the blank after the colon is kept.
            std::string a = Fixed(AfterColon(keyLine), kWideField);
            if (options.attenuationTwoChars) a.resize(std::min<std::size_t>(a.size(), 2));
            attenuation = std::move(a);
        }
        if (Contains(keyLine, kDataTypeKey)) {
            if (!lines.Next(value)) return truncated();
            // The point count line is cut to 16 characters, and the line after it is read only so
            // that the header's end falls after it.
            pointCount = Fixed(value, kPointCountField);
            if (!lines.Next(value)) return truncated();
            done = true;
        }
    }
    // Header text read as samples would be converted without a word.
    if (lines.Pos() > kSampleOffset)
        return Fail(ReadErrorCode::HeaderPastData, name, {}, {},
                    static_cast<std::int64_t>(kSampleOffset),
                    static_cast<std::int64_t>(lines.Pos()));

    // Every scaling value must come from this file's own header.
    const std::pair<const std::optional<std::string>*, std::string_view> required[] = {
        {&forceCal, kForceCalKey}, {&feedback, kFeedbackKey},       {&piezoSize, kPiezoSizeKey},
        {&yArg, kYArgKey},         {&attenuation, kAttenuationKey},
    };
    // The keys are checked in this order and only the first missing one is reported. pointCount
    // needs no check, because the loop ends only after setting it.
    for (const auto& [field, key] : required)
        if (!field->has_value()) return Fail(ReadErrorCode::MissingKey, name, key);

    const std::string_view travelText = AfterColon(*forceCal);
    const auto p = StrictNumber(travelText);
    if (!p) return Fail(ReadErrorCode::BadNumber, name, kForceCalKey, travelText);
    if (!FitsSingle(*p)) return Fail(ReadErrorCode::OutOfRange, name, kForceCalKey, travelText);
    const std::string_view sizeText = AfterColon(*piezoSize);
    const auto s = StrictNumber(sizeText);
    if (!s) return Fail(ReadErrorCode::BadNumber, name, kPiezoSizeKey, sizeText);
    if (!FitsSingle(*s)) return Fail(ReadErrorCode::OutOfRange, name, kPiezoSizeKey, sizeText);
    // travel = p × s × 440 / 65536. For example, s = 1 and p = 100 give a denominator of 148.945…
    // and a travel of about 0.6714. s is tested explicitly because dividing by 0 in floating point
    // gives infinity rather than stopping.
    const double denominator = 65536.0 / (*s * 440.0);
    if (*s == 0 || denominator == 0)
        return Fail(ReadErrorCode::DivisionByZero, name, kPiezoSizeKey);
    const double travel = *p / denominator;
    if (!detail::FiniteSingle(travel))
        return Fail(ReadErrorCode::ScaleOutOfRange, name,
                    "\"\\*Force cal. list\" and \"\\Piezo size:\"", "piezo travel");
    // The travel goes back into its text field and is read from there again.
    const double storedTravel = *StrictNumber(GeneralText(travel));

    const std::string_view countText = AfterColon(*pointCount);
    const auto countValue = StrictNumber(countText);
    if (!countValue) return Fail(ReadErrorCode::BadNumber, name, kDataTypeKey, countText);
    // 0 is reported as a division by zero before the range test; a negative count or one above
    // 32767 gives BadPointCount.
    if (*countValue == 0) return Fail(ReadErrorCode::DivisionByZero, name, kDataTypeKey);
    // A count such as "512.4" becomes n = 512, while the step below divides by the unrounded
    // 512.4.
    const auto n16 = ToInt16(*countValue);
    if (!n16 || *n16 < 1) return Fail(ReadErrorCode::BadPointCount, name, kDataTypeKey, countText);
    const int n = *n16;
    // For example, 600 points with maxSamples 512 gives TooManySamples with expectedSize 512 and
    // foundSize 600.
    if (n > options.maxSamples)
        return Fail(ReadErrorCode::TooManySamples, name, kDataTypeKey, countText,
                    options.maxSamples, n);

    // LeadingNumber is lenient, so its results are checked below for hex text and for whether they
    // fit a single-precision number.
    const double y = LeadingNumber(AfterColon(*yArg));
    const double a = LeadingNumber(*attenuation);
    const double f = LeadingNumber(AfterColon(*feedback));
    // Each factor carries its key and its source text, so that an error names the value that
    // failed.
    const std::pair<double, std::pair<std::string_view, std::string_view>> factors[] = {
        {y, {kYArgKey, AfterColon(*yArg)}},
        {a, {kAttenuationKey, *attenuation}},
        {f, {kFeedbackKey, AfterColon(*feedback)}},
    };
    for (const auto& [v, where] : factors) {
        if (HexForm(where.second))
            return Fail(ReadErrorCode::BadNumber, name, where.first, where.second);
        if (!FitsSingle(v)) return Fail(ReadErrorCode::OutOfRange, name, where.first, where.second);
    }
    // Only the feedback value must be non-zero; a y or attenuation of 0 is allowed and simply
    // yields zero deflections.
    if (f == 0) return Fail(ReadErrorCode::DivisionByZero, name, kFeedbackKey);
    // The largest sample must still give a finite single-precision deflection.
    if (!detail::FiniteSingle(32768.0 * (20.0 * y) * a / (65536.0 * f)))
        return Fail(ReadErrorCode::ScaleOutOfRange, name,
                    "\"\\Y arg:\", \"\\Input attenuation mode:\" and \"\\Feedback type:\"",
                    "deflection scale");

    // Two blocks of 2n bytes each: n = 512 needs 8192 + 2048 = 10240 bytes.
    const std::int64_t needed = static_cast<std::int64_t>(kSampleOffset) + 4LL * n;
    if (static_cast<std::int64_t>(bytes.size()) < needed)
        return Fail(ReadErrorCode::FileTooShort, name, {}, {}, needed,
                    static_cast<std::int64_t>(bytes.size()));

    const double gain = 20.0 * y;
    const double divisor = 65536.0 * f;
    // Each sample is scaled in double precision and only then narrowed to float; out is resized to
    // n even when the values are about to be overwritten.
    const auto readTrace = [&](std::size_t offset, std::vector<float>& out) {
        out.resize(n);
        for (int k = 0; k < n; ++k) {
            const double sample = SampleAt(bytes, offset + 2 * static_cast<std::size_t>(k));
            out[k] = static_cast<float>(sample * gain * a / divisor);
        }
    };
    const std::size_t retractAt = kSampleOffset;
    // The retraction block comes first; with n = 512 the extension starts at 8192 + 1024 = 9216.
    const std::size_t extendAt = kSampleOffset + 2 * static_cast<std::size_t>(n);
    // A skipped trace stays empty, which is what Loaded() uses to pick the trace that was read.
    if (options.traces != TraceChoice::Extend) readTrace(retractAt, curve.retract);
    if (options.traces != TraceChoice::Retract) readTrace(extendAt, curve.extend);

    const double step = storedTravel / *countValue;
    detail::PlacePositions(curve, n, step, options);

    curve.pointCount = n;
    // The position just past the header, that is, past the Data type line and the two lines that
    // follow it.
    curve.headerEnd = lines.Pos();
    curve.dataOffset = kSampleOffset;
    curve.travel = storedTravel;
    curve.step = step;
    // A travel of 0 or less is not recorded, and the ramp size stays None.
    if (storedTravel > 0) curve.calibration.rampSizeNm = Calibrated::FromFile(storedTravel);
    // A sample s reads s x 20 V / 65536 at the detector, and s x 20 y a / (65536 f) nm.
    const double sensitivity = y * a / f;
    // A negative, zero or non-finite sensitivity (for example, a negative y) leaves the deflection
    // sensitivity None.
    if (sensitivity > 0 && std::isfinite(sensitivity))
        curve.calibration.deflectionSensitivityNmPerV = Calibrated::FromFile(sensitivity);
    ReadResult r;
    r.status = ReadStatus::Read;
    r.curve = std::move(curve);
    return r;
}

ReadResult ReadForceFile(const std::string& path, const ReadOptions& options) {
    // A folder may hold large files of other kinds: read up to the end of the first line to
    // tell, and of a force curve no more than any header and its samples can need.
    return detail::ReadForceFileChunked(path, options, 16384, kMostReadBytes);
}

void NoteReadLimit(ReadResult& result, std::int64_t bytesRead, std::int64_t fileSize) {
    // Only error results from a file larger than what was read are changed, and only for the two
    // codes that more bytes could have avoided. For example, 16777216 bytes read of 20000000 sets
    // readLimit to 16777216 and foundSize to 20000000.
    if (result.status != ReadStatus::Error || fileSize <= bytesRead) return;
    ReadError& e = result.error;
    if (e.code != ReadErrorCode::HeaderTruncated && e.code != ReadErrorCode::FileTooShort) return;
    e.readLimit = bytesRead;
    e.foundSize = fileSize;
}

namespace detail {

ReadResult ReadForceFileChunked(const std::string& path, const ReadOptions& options,
                                std::size_t chunk, std::size_t mostBytes) {
    // A force volume's curve, "FILE[row,column]", is read by itself.
    // (ReadMapCurvePath looks for the files itself: they are looked for once.)
    if (SplitMapCurvePath(path)) {
        if (options.notThisFile)
            if (const auto map = MapFileOf(path); map && options.notThisFile == IdOf(*map))
                return Fail(ReadErrorCode::CannotOpen, path, {}, "it is the output file as well");
        if (auto curve = ReadMapCurvePath(path, options)) return std::move(*curve);
    }
    // Only a regular file, opened without waiting: a FIFO put in a file's place would hold
    // the reader forever.
    struct stat st;
    std::string why;
    // On failure, OpenRegularFile fills why, which becomes the error's found text.
    const int fd = OpenRegularFile(path, st, why);
    if (fd < 0) return Fail(ReadErrorCode::CannotOpen, path, {}, why);
    // Closes the descriptor on every return below, the early error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Compared using the stat taken at open time, so the identity checked is that of the file
    // actually opened.
    if (options.notThisFile && *options.notThisFile == IdOf(st))
        return Fail(ReadErrorCode::CannotOpen, path, {}, "it is the output file as well");
    // A chunk of 0 would never make progress.
    chunk = std::max<std::size_t>(chunk, 1);
    // One buffer per thread, kept between files: reading many files allocates nothing.
    thread_local std::unique_ptr<char[]> buffer;
    thread_local std::size_t capacity = 0;
    std::size_t size = 0;
    bool firstLineDone = false;
    bool ended = false;
    while (!ended && size < mostBytes) {
        if (capacity < size + chunk) {
            // Growth at least doubles: with capacity 16384 and size 16384, the buffer grows to
            // max(32768, 32768) = 32768.
            const std::size_t grown = std::max(size + chunk, 2 * capacity);
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            if (size) std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity = grown;
        }
        // A chunk in full unless the file ends first: at the size it had when opened, not
        // asked again by a read that finds nothing.
        std::size_t got = 0;
        // A size of 0 means the size is unknown, and reading then goes on until read returns 0.
        const auto known = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
        while (got < chunk && (known == 0 || size + got < known)) {
            const ssize_t n = ::read(fd, buffer.get() + size + got, chunk - got);
            // A read interrupted by a signal is retried rather than failed.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Fail(ReadErrorCode::CannotOpen, path, {}, std::strerror(errno));
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        const std::string_view had(buffer.get(), size);
        size += got;
        // A chunk that is only partly filled, or reaching the size known at open, marks the end of
        // the file.
        ended = got < chunk || (known > 0 && size >= known);
        const std::string_view bytes(buffer.get(), size);
        // Only the newly read bytes are searched for a CR. If the file ends without one, the whole
        // file counts as its first line.
        if (!firstLineDone && (ended || bytes.find('\r', had.size()) != std::string_view::npos)) {
            firstLineDone = true;
            const std::string_view first = bytes.substr(0, bytes.find('\r'));
            // Stops reading; ParseForceFile then reports NotForceCurve from the bytes already
            // held.
            if (first.find(kForceMark) == std::string_view::npos) break;
        }
    }
    // The last chunk may carry size past mostBytes. sized is true only when the cap, not the end
    // of the file, ended the loop.
    const bool sized = !ended && size >= mostBytes;
    ReadResult r = ParseForceFile(std::string_view(buffer.get(), size), path, options);
    if (sized) NoteReadLimit(r, static_cast<std::int64_t>(size), st.st_size);
    return r;
}

}  // namespace detail

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // For example, "data" + "a.000" gives "data/a.000" and "data/" gives the same; an empty folder
    // gives "/a.000".
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
    path += name;
    return path;
}

std::string NameInFolder(std::string_view path, std::string_view folder) {
    // For example, "data/a.000" in "data" gives "a.000". "data2/x" in "data" keeps the whole path,
    // because no separator follows the folder.
    if (folder.empty() || path.substr(0, folder.size()) != folder) return std::string(path);
    std::string_view rest = path.substr(folder.size());
    if (folder.back() != '/' && folder.back() != '\\') {
        // A path equal to the folder has nothing after it and is returned whole; with "data/" as
        // the folder, the path "data/" gives "".
        if (rest.empty() || (rest.front() != '/' && rest.front() != '\\')) return std::string(path);
        rest.remove_prefix(1);
    }
    return std::string(rest);
}

}  // namespace kaldex
