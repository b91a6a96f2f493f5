// Whole-file writes that never leave a half-written or half-replaced target.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kaldex {

struct WriteStatus {
    bool ok = true;
    std::string reason;  // the system's reason on failure
    explicit operator bool() const { return ok; }
};

/// Writes a file in pieces to a temporary file beside its path; Commit renames it over the
/// path. A writer destroyed without a successful Commit removes the temporary file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    /// False once anything failed; the reason is kept for Commit.
    bool Write(std::string_view text);
    WriteStatus Commit();

private:
    void Discard();
    std::string path_, temp_;
    std::FILE* file_ = nullptr;
    WriteStatus status_;
};

/// Writes text to a temporary file beside path and renames it over path once complete.
/// On failure the temporary file is removed and path is untouched.
WriteStatus WriteFileAtomically(const std::string& path, std::string_view text);
/// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
bool FileExists(const std::string& path);

/// Splits text into lines the way the files are read: a line ends at CR (an LF right after it
/// belongs to the same line end) or at a lone LF; a last line without an end counts.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace kaldex
