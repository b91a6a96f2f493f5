#include "core/atomicfile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

namespace kaldex {

namespace {

constexpr std::size_t kBufferSize = std::size_t{256} << 10;

// Temporary files that a signal handler must remove. A process-wide table, because a signal
// handler can reach nothing else. A slot is claimed and filled, its file made, then it is
// marked live; a thread does this with SIGINT and SIGTERM blocked, so the handler never waits
// for its own thread.
constexpr int kSlots = 64;
constexpr std::size_t kSlotPath = 4096;
enum SlotState : int { kFree, kMaking, kLive };
struct TempSlot {
    std::atomic<int> state{kFree};
    char path[kSlotPath];
};
TempSlot g_temps[kSlots];
// Set by the handler: no temporary file is made after it, so none outlives the clean-up.
std::atomic<bool> g_ending{false};

int ClaimSlot(const std::string& path) {
    if (path.size() >= kSlotPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_temps[i].state.compare_exchange_strong(expected, kMaking)) {
            std::memcpy(g_temps[i].path, path.c_str(), path.size() + 1);
            return i;
        }
    }
    return -1;  // more writers than slots: this one goes without signal clean-up
}

void ReleaseSlot(int& slot) {
    if (slot >= 0) g_temps[slot].state.store(kFree);
    slot = -1;
}

extern "C" void RemoveTempsAndDie(int sig) {
    g_ending.store(true);
    for (auto& t : g_temps) {
        // A file being made on another thread is waited for: it may exist a moment later.
        int state;
        while ((state = t.state.load()) == kMaking) ::sched_yield();
        if (state == kLive) ::unlink(t.path);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Blocks SIGINT and SIGTERM on this thread while it lives.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &held, &old_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t old_;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the kernel's rule for links in shared folders lets this user follow the link that
// linkInfo describes at path: outside a sticky world-writable folder any link is followed,
// inside one only the user's own or the folder owner's. Following a link ourselves would
// otherwise bypass that protection.
bool MayFollow(const std::string& path, const struct stat& linkInfo) {
    static const uid_t user = ::geteuid();
    if (linkInfo.st_uid == user) return true;
    const std::string folder = FolderOf(path);
    struct stat dir;
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return (dir.st_mode & kShared) != kShared || dir.st_uid == linkInfo.st_uid;
}

// The path with the links of its last part followed; a dangling link gives its target.
// st holds what lstat found of the target (errno ENOENT when there is none). A link the
// kernel would not follow is refused, and refused names it.
bool FollowLinks(std::string path, std::string& target, struct stat& st, bool& exists, int& err,
                 std::string& refused) {
    for (int hops = 0; hops < 40; ++hops) {
        exists = ::lstat(path.c_str(), &st) == 0;
        if (!exists || !S_ISLNK(st.st_mode)) {
            target = std::move(path);
            return true;
        }
        if (!MayFollow(path, st)) {
            refused = std::move(path);
            return false;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + link;
    }
    err = ELOOP;
    return false;
}

// A short name, so the target's name may use the whole of the system's limit.
std::string TempNameIn(const std::string& folder) {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t salt =
        std::random_device{}() ^ static_cast<std::uint32_t>(::getpid());
    const std::uint32_t v = (salt + ++counter * 0x9E3779B9u) ^ (salt >> 7);
    char name[16];
    std::snprintf(name, sizeof name, ".kx%08x~", v);
    return folder + name;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the temporary file's contents into the target itself (links and devices).
bool CopyInto(int from, const std::string& target, bool truncate, int& err) {
    const int to = ::open(target.c_str(),
                          O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (truncate ? O_TRUNC : 0));
    if (to < 0 || ::lseek(from, 0, SEEK_SET) != 0) {
        err = errno;
        if (to >= 0) ::close(to);
        return false;
    }
    std::string buffer(kBufferSize, '\0');
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    if (!ok) err = errno;
    if (::close(to) != 0 && ok) {
        err = errno;
        ok = false;
    }
    return ok;
}

}  // namespace

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdOf(st);
}

FileId IdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void RemoveTemporaryFilesOnSignals() {
    for (const int sig : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = RemoveTempsAndDie;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    int err = 0;
    struct stat st;
    std::string refused;
    if (path_.empty()) {
        status_ = {false, "no file name"};
    } else if (!FollowLinks(path_, target_, st, found_.exists, err, refused)) {
        if (refused.empty())
            Fail(err);
        else
            status_ = {false, "the symbolic link " + refused +
                                  " is another user's, in a shared folder: not followed"};
    } else if (found_.exists) {
        found_ = {true,
                  static_cast<std::uint32_t>(st.st_mode),
                  static_cast<std::uint32_t>(st.st_uid),
                  static_cast<std::uint32_t>(st.st_gid),
                  static_cast<std::uint64_t>(st.st_nlink),
                  static_cast<std::uint64_t>(st.st_dev),
                  static_cast<std::uint64_t>(st.st_ino)};
        // A file the user may not write is not replaced behind its back, though its folder
        // would allow it: the same refusal as a shell's redirection.
        if (!S_ISDIR(st.st_mode) && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
            Fail(errno);
    }
}

std::optional<FileId> AtomicFileWriter::TargetId() const {
    if (!found_.exists) return std::nullopt;
    return FileId{found_.device, found_.inode};
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

bool AtomicFileWriter::Fail(int err) {
    status_ = {false, std::strerror(err)};
    return false;
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
    ReleaseSlot(slot_);
}

bool AtomicFileWriter::Open() {
    if (fd_ >= 0) return true;
    if (found_.exists && S_ISDIR(found_.mode)) return Fail(EISDIR);
    const std::string folder = FolderOf(target_);
    const SignalsHeld held;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp_ = TempNameIn(folder);
        slot_ = ClaimSlot(temp_);
        // The program is ending on a signal: no new file that nobody would remove.
        if (g_ending.load()) {
            ReleaseSlot(slot_);
            return Fail(EINTR);
        }
        // Exclusive: never reuse someone else's file.
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            if (slot_ >= 0) g_temps[slot_].state.store(kLive);
            return true;
        }
        const int err = errno;
        ReleaseSlot(slot_);
        if (err != EEXIST) return Fail(err);
    }
    return Fail(EEXIST);
}

bool AtomicFileWriter::Flush() {
    if (!buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size())) return Fail(errno);
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view text) {
    if (!status_.ok || !Open()) return false;
    if (buffer_.size() + text.size() <= kBufferSize) {
        if (buffer_.capacity() < kBufferSize)
            buffer_.reserve(std::min(kBufferSize, 4 * text.size()));
        buffer_.append(text);
        return true;
    }
    if (!Flush()) return false;
    if (text.size() >= kBufferSize / 2) {
        if (!WriteAll(fd_, text.data(), text.size())) return Fail(errno);
    } else {
        buffer_.append(text);
    }
    return true;
}

WriteStatus AtomicFileWriter::Commit() {
    if (!status_.ok || !Open() || !Flush()) {
        Discard();
        return status_;
    }
    const Found& st = found_;
    int err = 0;
    bool ok = true;
    if (st.exists &&
        (S_ISCHR(st.mode) || S_ISFIFO(st.mode) || (S_ISREG(st.mode) && st.links > 1))) {
        // Replacing would cut the other links or the device: write into the file itself.
        ok = CopyInto(fd_, target_, S_ISREG(st.mode), err);
        Discard();
        if (!ok) status_ = {false, std::strerror(err)};
        return status_;
    }
    if (st.exists && !S_ISREG(st.mode)) {
        Discard();
        return status_ = {false, S_ISDIR(st.mode) ? std::strerror(EISDIR) : "not a regular file"};
    }
    if (st.exists) {
        static const uid_t user = ::geteuid();
        static const gid_t userGroup = ::getegid();
        mode_t mode = st.mode & 07777;
        if ((st.owner != user || st.group != userGroup) && ::fchown(fd_, st.owner, st.group) != 0) {
            // The owner cannot be kept: keep the group if the user may, and drop set-id bits.
            [[maybe_unused]] const int group = ::fchown(fd_, static_cast<uid_t>(-1), st.group);
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        }
        if (::fchmod(fd_, mode) != 0) ok = false, err = errno;
    }
    if (ok && ::close(fd_) != 0)
        ok = false, err = errno;
    else if (!ok)
        ::close(fd_);
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp_.c_str());
        status_ = {false, std::strerror(err)};
    }
    ReleaseSlot(slot_);
    return status_;
}

WriteStatus WriteFileAtomically(const std::string& path, std::string_view text) {
    AtomicFileWriter writer(path);
    writer.Write(text);
    return writer.Commit();
}

int OpenRegularFile(const std::string& path, struct stat& info, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        const mode_t mode = info.st_mode;
        why = S_ISFIFO(mode)                   ? "a FIFO, not a regular file"
              : S_ISDIR(mode)                  ? "a folder, not a regular file"
              : S_ISCHR(mode) || S_ISBLK(mode) ? "a device, not a regular file"
              : S_ISSOCK(mode)                 ? "a socket, not a regular file"
                                               : "not a regular file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    struct stat st;
    std::string why;
    const int fd = OpenRegularFile(path, st, why);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[16384];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

}  // namespace kaldex
