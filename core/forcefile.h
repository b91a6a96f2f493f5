// Reader of Nanoscope force-curve files. The old layout: a text header, then 16-bit samples
// from byte 8192. The newer layout: a longer header of sections and parameters, then one block
// per recorded channel, each the extension trace then the retraction trace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomicfile.h"

namespace kaldex {

/// Byte offset of the first sample block (old layout).
inline constexpr std::size_t kSampleOffset = 8192;
/// Most samples per trace a file of the newer layout may have; its curves are stored at full
/// resolution.
inline constexpr int kMostLongSamples = 65536;

enum class TraceChoice { Both, Retract, Extend };

/// What the caller wants read; the program's four callers take the settings below.
struct ReadOptions {
    TraceChoice traces = TraceChoice::Both;
    /// Shift the piezo positions so the lowest sample of the retraction (Both) or of the
    /// loaded trace sits at 0.
    bool registerMinima = false;
    /// Keep only the first two characters of the attenuation text (the overlay's habit).
    bool attenuationTwoChars = false;
    /// Collect the header lines (each followed by CR LF) into ForceCurve::header.
    bool keepHeader = false;
    /// Largest point count of an old-layout file the caller's store can take.
    int maxSamples = 512;
    /// Called once the first line has passed the force-curve test, before the rest is read.
    std::function<void()> onForceCurve;
    /// Largest point count of a newer-layout file (its store columns grow to fit).
    int maxLongSamples = kMostLongSamples;
    /// A file that is this one (the file being written) is not read: an error.
    std::optional<FileId> notThisFile = std::nullopt;
};

// Old-layout files keep the store's bounds below; files of the newer layout are read at full
// resolution (up to maxLongSamples) by every caller.

/// Browse panel: both traces and the header lines, at most 512 samples.
inline ReadOptions BrowseReadOptions() {
    return {TraceChoice::Both, false, false, true, 512, {}};
}
/// Single full curve: both traces, at most 512 samples.
inline ReadOptions FullCurveReadOptions() {
    return {TraceChoice::Both, false, false, false, 512, {}};
}
/// Overlay column: one trace, the attenuation's first two characters, the header lines, at
/// most 1024 samples.
inline ReadOptions OverlayReadOptions(bool retraction, bool registerMinima) {
    return {retraction ? TraceChoice::Retract : TraceChoice::Extend,
            registerMinima,
            true,
            true,
            1024,
            {}};
}
/// Conversion: both traces, minima searched in the retraction, at most 512 samples.
inline ReadOptions ConversionReadOptions(bool registerMinima) {
    return {TraceChoice::Both, registerMinima, false, false, 512, {}};
}

enum class ReadErrorCode {
    CannotOpen,           // the file cannot be opened or read
    HeaderTruncated,      // the file ends before "\Data type: FORCE" and its two lines (or,
                          // newer layout, before "\*File list end")
    MissingKey,           // a header key the scaling needs is absent
    BadNumber,            // a value that must be a number is not one
    DivisionByZero,       // piezo size, point count or feedback value of 0
    BadPointCount,        // a point count below 1 or beyond 16 bits
    TooManySamples,       // more samples per trace than the caller's store holds
    FileTooShort,         // fewer bytes than the samples need (8192 + 4N, or a channel's data)
    OutOfRange,           // a value that does not fit a single-precision number
    ScaleOutOfRange,      // a scale or travel computed from several values is not finite
    HeaderPastData,       // the header does not end before the samples begin
    MissingSection,       // newer layout: a section the reading needs is absent
    BadParameter,         // newer layout: a parameter lacks the scale or value the reading needs
    BadBytesPerPixel,     // newer layout: bytes per sample other than 2 or 4
    SampleCountMismatch,  // newer layout: sample counts that do not fit the data length
    NoDeflectionChannel,  // newer layout: no channel records the deflection
    GridMismatch,         // force volume: the grid's curves do not fit the data length
    ForceVolume,          // a force volume, whose curves are read one by one (core/forcemap.h)
    CurvePastEnd,         // force volume: the curve asked for lies past the end of the file
};

struct ReadError {
    ReadErrorCode code = ReadErrorCode::CannotOpen;
    std::string file;
    std::string key;    // the header key concerned, if any
    std::string found;  // the offending text, if any
    /// Bytes (FileTooShort, SampleCountMismatch), samples (TooManySamples) or byte offsets
    /// (HeaderPastData: the data's start, and the header's end in foundSize).
    std::int64_t expectedSize = 0;
    std::int64_t foundSize = 0;
    /// BadParameter: what the parameter's value lacks ("hard scale (V/LSB)").
    std::string wanted;
    /// HeaderTruncated, FileTooShort: the bytes read when reading stopped at its limit before
    /// the file's end (foundSize then holds the file's size); 0 when the whole file was read.
    std::int64_t readLimit = 0;
    /// One line for people: the file and what is wrong with it.
    std::string Describe() const;
};

enum class FileLayout { Old, Newer };

/// Where a calibration value came from: the file, given for every file, or given for the
/// files that record none (Default).
enum class CalibrationSource { None, File, Given, Default };

/// A calibration value and its source; value is 0 when the source is None.
struct Calibrated {
    double value = 0;
    CalibrationSource source = CalibrationSource::None;
    bool Known() const { return source != CalibrationSource::None; }
    static Calibrated FromFile(double v) { return {v, CalibrationSource::File}; }
};

/// What a file records of its cantilever, detector and ramp. The reader fills what the file
/// records (source File) and leaves the rest None.
struct Calibration {
    Calibrated springConstant;  // N/m; the newer layout's "\Spring Constant:"
    /// nm of deflection per V of detector signal: the deflections are in nm at this sensitivity.
    /// Newer layout: "\@Sens. DeflSens:" (or the soft scale the deflection channel names);
    /// old layout: Y arg x attenuation / feedback value, the factor its samples are read with.
    Calibrated deflectionSensitivityNmPerV;
    Calibrated rampSizeNm;  // full piezo travel of one trace
    /// Piezo speed of the approach and of the retraction (newer layout: "\Forward vel.:" and
    /// "\Reverse vel.:", in V/s of the ramp's piezo scaled as the ramp is).
    Calibrated rampVelocityNmPerS;
    Calibrated retractVelocityNmPerS;
    /// The deflection at which the approach stops (newer layout: "Trig threshold
    /// Deflection"), in V and in nm at the file's sensitivity, and whether it counts from the
    /// baseline ("\Trigger mode: Relative") rather than from 0 V.
    Calibrated triggerThresholdV;
    Calibrated triggerThresholdNm;
    bool triggerRelative = false;
};

/// A force volume's curve: its row and column (from 1, row 1 the first line recorded) and the
/// centre of its pixel (nm). Row 0 for a single curve.
struct MapPlace {
    std::int64_t row = 0, column = 0;
    double xNm = 0, yNm = 0;
    bool InMap() const { return row > 0; }
};

/// One file's values. Rows 1..N of the store are index 0..N-1 here.
struct ForceCurve {
    FileLayout layout = FileLayout::Old;
    int pointCount = 0;            // N (newer layout: the valid samples of each trace)
    double travel = 0;             // full piezo travel of one trace (nm); old layout: as its text
                                   // reads back; newer layout: the ramp size
    double step = 0;               // piezo step between rows (nm)
    Calibration calibration;       // what the file records of cantilever, detector and ramp
    std::size_t headerEnd = 0;     // bytes of header the reader scanned
    std::size_t dataOffset = 0;    // byte offset of the first sample read
    MapPlace place;                // where in a force volume the curve was recorded
    std::vector<float> positions;  // N piezo positions (nm), shifted when minima are registered
    // N deflections (nm) of each trace, when read. Old layout: the first block is the
    // retraction, the second the extension; newer layout: the other way round.
    std::vector<float> retract;
    std::vector<float> extend;
    std::string header;  // kept header lines (Latin-1), each ended by CR LF
    /// Whether the store infers this curve's point count from its filled rows (files of the
    /// newer layout) rather than the 128/256/512 rule of the old files.
    bool CountedByRows() const { return layout == FileLayout::Newer; }
    /// The trace read for a one-trace caller.
    const std::vector<float>& Loaded() const { return retract.empty() ? extend : retract; }
};

enum class ReadStatus { NotForceCurve, Read, Error };

struct ReadResult {
    ReadStatus status = ReadStatus::Error;
    ForceCurve curve;
    ReadError error;
};

/// Reads one force-curve file.
ReadResult ReadForceFile(const std::string& path, const ReadOptions& options);
/// Same, from the file's bytes already in memory; name is used in errors.
ReadResult ParseForceFile(std::string_view bytes, const std::string& name,
                          const ReadOptions& options);

/// Most bytes of one file the reader takes.
inline constexpr std::size_t kMostReadBytes = std::size_t{16} << 20;
/// For a result read from the first bytesRead bytes of a file of fileSize bytes: an error that
/// the rest of the file might have avoided tells both the size and the limit.
void NoteReadLimit(ReadResult& result, std::int64_t bytesRead, std::int64_t fileSize);

/// folder + separator (unless folder already ends in one) + name.
std::string JoinPath(std::string_view folder, std::string_view name);
/// The path less the folder and the separator after it; the path itself when it does not
/// start with the folder.
std::string NameInFolder(std::string_view path, std::string_view folder);

}  // namespace kaldex
