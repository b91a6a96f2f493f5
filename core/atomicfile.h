// Whole-file writes that never leave a half-written or half-replaced target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace kaldex {

struct WriteStatus {
    bool ok = true;
    std::string reason;  // the system's reason on failure
    explicit operator bool() const { return ok; }
};

/// Device and inode: two names of one file have the same.
struct FileId {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};
/// The identity of the file a path names, links followed; nothing when there is none.
std::optional<FileId> IdOf(const std::string& path);
/// The identity of the file a stat or lstat described.
FileId IdOf(const struct stat& info);

/// Writes a file in pieces and replaces its path only once complete:
/// - an existing file the user may not write is refused with the system's reason, as a shell's
///   redirection refuses it, though its folder would let it be replaced;
/// - a symbolic link is followed and its target replaced (the link stays), but only where the
///   kernel itself would follow it: a link in a sticky world-writable folder (/tmp, say) that
///   belongs neither to the user nor to the folder's owner is refused with a reason naming it;
/// - a replaced file keeps its permission bits, and its owner and group where the user may
///   give them (set-id bits are dropped when the owner cannot be kept);
/// - a file with other hard links, a character device or a FIFO is written in place once the
///   whole text is ready, so the links hold (the one case where a failure while copying can
///   leave the target partly written; the reason is reported);
/// - the temporary file is made beside the target under a short hidden name (so a name up to
///   the system's limit works), only when the first text is written, and removed by the
///   destructor without a successful Commit, and on SIGINT / SIGTERM once
///   RemoveTemporaryFilesOnSignals has been called; after such a signal no writer on any
///   thread makes one.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    /// False once anything failed; the reason is kept for Commit.
    bool Write(std::string_view text);
    WriteStatus Commit();
    /// The file that will be replaced: the path with its links followed.
    const std::string& Target() const { return target_; }
    /// Its identity when it exists.
    std::optional<FileId> TargetId() const;

  private:
    // The target as found when the writer was made.
    struct Found {
        bool exists = false;
        std::uint32_t mode = 0, owner = 0, group = 0;
        std::uint64_t links = 0, device = 0, inode = 0;
    };
    bool Open();
    bool Flush();
    bool Fail(int err);
    void Discard();
    std::string path_, target_, temp_;
    Found found_;
    int fd_ = -1;
    int slot_ = -1;
    std::string buffer_;
    WriteStatus status_;
};

/// Installs SIGINT and SIGTERM handlers (unless the signal is ignored) that remove the
/// temporary files of unfinished writers, then end the program as the signal would have.
void RemoveTemporaryFilesOnSignals();

/// Writes text to a temporary file beside path and replaces path once complete, by the rules
/// of AtomicFileWriter. On failure path is untouched.
WriteStatus WriteFileAtomically(const std::string& path, std::string_view text);
/// Opens path for reading without ever waiting (a FIFO or a device would hold the caller until
/// a writer came), and only when it is a regular file: the descriptor, with info filled, or -1
/// and why (the system's reason, or "a FIFO, not a regular file" and the like).
int OpenRegularFile(const std::string& path, struct stat& info, std::string& why);
/// Reads a whole regular file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
bool FileExists(const std::string& path);

/// Splits text into lines the way the files are read: a line ends at CR (an LF right after it
/// belongs to the same line end) or at a lone LF; a last line without an end counts.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace kaldex
