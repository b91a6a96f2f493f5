// Pieces the two layouts of the force-file reader share; not for use outside the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/forcefile.h"

namespace kaldex::detail {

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
    /// Bytes taken so far, line ends included.
    std::size_t Pos() const { return pos_; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

ReadResult Fail(ReadErrorCode code, const std::string& file, std::string_view key = {},
                std::string_view found = {}, std::int64_t expected = 0, std::int64_t got = 0);

/// Whether v is finite and fits a single-precision number (a non-zero value that would
/// become 0 does not fit either).
bool FitsSingle(double v);
/// Whether v is finite and at most the largest single-precision magnitude.
bool FiniteSingle(double v);

/// Piezo positions step x k for k = 1..N, then the shift of the minima registration.
void PlacePositions(ForceCurve& curve, int n, double step, const ReadOptions& options);

/// Whether a file that passed the first-line test is of the newer layout: its header holds a
/// "\*Ciao force list" section, or its first section a version of 5 or later.
bool IsNewerLayout(std::string_view bytes);

/// Reads a file of the newer layout; lines stands after the first line.
ReadResult ParseNewerLayout(std::string_view bytes, LineReader lines, const std::string& name,
                            const ReadOptions& options);

/// What a newer-layout header says of its data, found before any sample is read: a single
/// curve, or a force volume's grid of curves stored one after another.
struct NewerPlan {
    ForceCurve curve;  // all but the traces and positions
    std::int64_t offset = 0, length = 0, width = 0, slots = 0;
    double nmPerCount = 0;
    std::int64_t rows = 1, columns = 1;
    double scanWidthNm = 0, scanHeightNm = 0, xOffsetNm = 0, yOffsetNm = 0;
    std::int64_t heightOffset = 0, heightWidth = 0;  // heightWidth 0: no height image
    double heightNmPerCount = 0;
    std::string heightNote;  // why there is no height image
    std::int64_t Curves() const { return rows * columns; }
    std::int64_t CurveBytes() const { return 2 * width * slots; }
};

/// Reads the header of a newer-layout file (bytes hold at least the header; fileSize is the
/// whole file's size); an error, or nothing with plan filled in.
std::optional<ReadResult> PlanNewerLayout(std::string_view bytes, LineReader lines,
                                          const std::string& name, const ReadOptions& options,
                                          std::int64_t fileSize, NewerPlan& plan);
/// Fills curve's traces and positions from block, one curve's bytes (both traces).
void ReadNewerTraces(std::string_view block, const NewerPlan& plan, const ReadOptions& options,
                     ForceCurve& curve);
/// The raw sample of `width` bytes at `at`.
double NewerSample(std::string_view bytes, std::size_t at, int width);

/// ReadForceFile with its chunk size and its cap (reading stops at the first whole chunk that
/// reaches mostBytes) given, so that both can be exercised on small files.
ReadResult ReadForceFileChunked(const std::string& path, const ReadOptions& options,
                                std::size_t chunk, std::size_t mostBytes);

}  // namespace kaldex::detail
