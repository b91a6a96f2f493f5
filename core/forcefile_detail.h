// Pieces the two layouts of the force-file reader share; not for use outside the reader.
#pragma once

#include <cstdint>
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

/// ReadForceFile with its chunk size and its cap (reading stops at the first whole chunk that
/// reaches mostBytes) given, so that both can be exercised on small files.
ReadResult ReadForceFileChunked(const std::string& path, const ReadOptions& options,
                                std::size_t chunk, std::size_t mostBytes);

}  // namespace kaldex::detail
