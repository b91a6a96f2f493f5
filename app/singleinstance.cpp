#include "app/singleinstance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "core/instancemessage.h"

namespace kaldex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kHandOver{2000};
constexpr qsizetype kMessageLimit = static_cast<qsizetype>(kMaxInstanceMessageBytes);
// Room for the cap's worth of later starts and more, which are accepted and closed at once.
constexpr int kBacklog = 64;
// A listener out of descriptors pauses this long rather than spin on its readable socket.
constexpr int kAcceptPauseMs = 100;

std::optional<unsigned> PeerUid(int descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 ||
        getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

// Why path is not a folder of uid's that no one else may enter; empty when it is.
QString NotPrivate(const QString& path, unsigned uid) {
    struct stat info {};
    // lstat: a link to some other folder does not count.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("cannot use the folder %1 (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode)) return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != uid)
        return QStringLiteral("the folder %1 belongs to another user (uid %2)")
            .arg(path)
            .arg(info.st_uid);
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("others may use the folder %1 (mode %2)")
            .arg(path)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

bool IsPrivateFolder(const QString& path, unsigned uid) {
    return !path.isEmpty() && NotPrivate(path, uid).isEmpty();
}

// X11 names one display by several texts: "unix:0", ":0" and ":0.1" (a screen of it) alike.
QByteArray X11DisplayName(const QByteArray& display) {
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0) return display;
    QByteArray host = display.left(colon);
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0) number.truncate(dot);
    if (host == "unix") host.clear();
    return host + ':' + number;
}

QByteArray RequestFor(const QByteArray& path) {
    InstanceRequest request;
    if (!path.isEmpty()) request = {InstanceRequestKind::Open, path.toStdString()};
    // A path that cannot be sent still brings the running copy forward.
    const std::optional<std::string> message = EncodeInstanceMessage(request);
    return message ? QByteArray::fromStdString(*message)
                   : QByteArray::fromStdString(*EncodeInstanceMessage({}));
}

// A relative name lies in the temporary folder; empty when the path does not fit an address.
std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.contains('\0') ||
        static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

QByteArray SocketFile(const QString& name) {
    return QFile::encodeName(QDir::isAbsolutePath(name) ? name
                                                        : QDir(QDir::tempPath()).filePath(name));
}

int StreamSocket() {
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Owns one socket descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Close() {
        if (fd_ >= 0) close(Release());
    }

  private:
    int fd_;
};

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// How a connection to the rendezvous went.
enum class Answer { Trusted, Untrusted, Nobody, Busy };

// Connects to the listener at address; on Trusted, fd holds the connection.
Answer Knock(const sockaddr_un& address, unsigned ownUid, Descriptor& fd) {
    const Clock::time_point deadline = Clock::now() + kHandOver;
    for (;;) {
        if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        // A full backlog: the running copy is there but behind; give it the hand-over time.
        if ((errno == EAGAIN || errno == EINTR) && RemainingMs(deadline) > 0) {
            poll(nullptr, 0, 10);
            continue;
        }
        return errno == EAGAIN ? Answer::Busy : Answer::Nobody;
    }
    return TrustedPeer(PeerUid(fd.Get()), ownUid) ? Answer::Trusted : Answer::Untrusted;
}

// Writes all of message within the hand-over time.
void Send(int fd, const QByteArray& message) {
    const Clock::time_point deadline = Clock::now() + kHandOver;
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n = send(fd, message.constData() + sent,
                               static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd writable{fd, POLLOUT, 0};
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ||
            poll(&writable, 1, RemainingMs(deadline)) <= 0)
            return;
    }
}

// A file left at the name by a copy of this user that ended without removing it: a socket (or
// a plain file), never a folder or a link, and never another user's.
bool IsOurLeftover(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && info.st_uid == getuid() &&
           (S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode));
}

}  // namespace

// One later start's connection: its socket, its readiness, its deadline and what it sent.
// Everything a request uses belongs to it, so nothing outlives the request once handled.
class SingleInstance::Connection : public QObject {
  public:
    Connection(int fd, QObject* parent) : QObject(parent), fd(fd) { deadline.setSingleShot(true); }
    Descriptor fd;
    QSocketNotifier* readable = nullptr;
    QTimer deadline;
    QByteArray received;
};

bool TrustedPeer(std::optional<unsigned> peerUid, unsigned ownUid) {
    return peerUid.has_value() && *peerUid == ownUid;
}

InstanceOptions::InstanceOptions() : ownUid(getuid()) {}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : SingleInstance(name, InstanceOptions(), parent) {}

SingleInstance::SingleInstance(const QString& name, const InstanceOptions& options, QObject* parent)
    : QObject(parent), name_(name), options_(options) {}

SingleInstance::~SingleInstance() {
    StopListening();
}

InstancePlace SingleInstance::DefaultPlace() {
    const QString display =
        DisplayKey(QGuiApplication::platformName(), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    return PlaceIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), display, getuid());
}

InstancePlace SingleInstance::PlaceIn(const QString& runtimeDir, const QString& fallbackBase,
                                      const QString& display, unsigned uid) {
    const QString socket = QStringLiteral("kaldex-") + display;
    if (IsPrivateFolder(runtimeDir, uid)) return {QDir(runtimeDir).filePath(socket), {}};
    if (fallbackBase.isEmpty()) return {{}, QStringLiteral("no folder to meet in")};
    const QString folder = QDir(fallbackBase).filePath(QStringLiteral("kaldex-%1").arg(uid));
    // An existing folder must pass the same test: someone else may have made it first.
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {{},
                QStringLiteral("cannot make the folder %1 (%2)")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))};
    if (QString problem = NotPrivate(folder, uid); !problem.isEmpty()) return {{}, problem};
    return {QDir(folder).filePath(socket), {}};
}

QString SingleInstance::DisplayKey(const QString& platform, const QByteArray& x11Display,
                                   const QByteArray& waylandDisplay) {
    QByteArray key = platform.toUtf8();
    if (platform == QLatin1String("xcb"))
        key += '-' + X11DisplayName(x11Display);
    else if (platform == QLatin1String("wayland"))
        key += '-' + (waylandDisplay.isEmpty() ? QByteArray("wayland-0") : waylandDisplay);
    QString written;
    for (const char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '_' || c == '-';
        if (plain)
            written += QLatin1Char(c);
        else
            written += QStringLiteral("%%1")
                           .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'))
                           .toUpper();
    }
    // A socket's whole path must fit in about a hundred bytes.
    constexpr qsizetype kLongest = 48;
    if (written.size() > kLongest)
        written = QStringLiteral("display-") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return written;
}

bool SingleInstance::Claim(const QByteArray& path) {
    if (name_.isEmpty()) return true;
    const QByteArray file = SocketFile(name_);
    const std::optional<sockaddr_un> address = AddressOf(file);
    // A name too long for a socket address: run without the hand-over.
    if (!address) return true;
    Descriptor fd(StreamSocket());
    if (fd.Get() < 0) return true;
    switch (Knock(*address, options_.ownUid, fd)) {
        case Answer::Trusted:
            Send(fd.Get(), RequestFor(path));
            return false;
        case Answer::Busy:
            // A copy is there but does not take connections: run, and leave its name alone.
            return true;
        case Answer::Untrusted:
            // Another user's socket: never hand over to it; run, and take the name.
        case Answer::Nobody:
            // Nobody answers: a file of that name was left behind by a copy that crashed.
            break;
    }
    if (IsOurLeftover(file)) unlink(file.constData());
    // Should listening fail, run without the hand-over rather than refuse to start.
    Listen(file);
    return true;
}

void SingleInstance::Listen(const QByteArray& path) {
    const std::optional<sockaddr_un> address = AddressOf(path);
    Descriptor fd(StreamSocket());
    struct stat info {};
    if (!address || fd.Get() < 0 ||
        bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return;
    // Only this user may connect, whatever the umask, and the file is known for its removal.
    if (chmod(path.constData(), 0600) != 0 || lstat(path.constData(), &info) != 0 ||
        listen(fd.Get(), kBacklog) != 0) {
        unlink(path.constData());
        return;
    }
    boundPath_ = path;
    bound_ = IdOf(info);
    listener_ = fd.Release();
    acceptable_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(acceptable_, &QSocketNotifier::activated, this, &SingleInstance::AcceptConnections);
}

void SingleInstance::StopListening() {
    if (listener_ < 0) return;
    delete acceptable_;
    acceptable_ = nullptr;
    close(std::exchange(listener_, -1));
    // Remove the file only while it is still the one bound here, not a later copy's.
    struct stat info {};
    if (lstat(boundPath_.constData(), &info) == 0 && IdOf(info) == bound_)
        unlink(boundPath_.constData());
}

bool SingleInstance::Listening() const {
    return listener_ >= 0;
}

void SingleInstance::AcceptConnections() {
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                acceptable_->setEnabled(false);
                QTimer::singleShot(kAcceptPauseMs, acceptable_,
                                   [notifier = acceptable_] { notifier->setEnabled(true); });
            }
            return;
        }
        if (open_ >= options_.maxConnections || !TrustedPeer(PeerUid(fd), options_.ownUid)) {
            close(fd);
            continue;
        }
        ++open_;
        auto* connection = new Connection(fd, this);
        connection->readable = new QSocketNotifier(fd, QSocketNotifier::Read, connection);
        connect(connection->readable, &QSocketNotifier::activated, connection,
                [this, connection] { ReadRequest(*connection); });
        connect(&connection->deadline, &QTimer::timeout, connection,
                [this, connection] { Drop(*connection); });
        connection->deadline.start(options_.deadlineMs);
        ReadRequest(*connection);
    }
}

void SingleInstance::ReadRequest(Connection& connection) {
    QByteArray& received = connection.received;
    // Requests are short: what arrives is kept, not room for the longest one.
    char chunk[4096];
    for (;;) {
        if (connection.fd.Get() < 0) return;
        // One byte more than a request may hold tells an overlong one.
        const qsizetype room =
            std::min<qsizetype>(sizeof chunk, kMessageLimit + 1 - received.size());
        const ssize_t n = recv(connection.fd.Get(), chunk, static_cast<std::size_t>(room), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n > 0) received.append(chunk, n);
        // The peer left before finishing its line, or the line is too long.
        if (n <= 0 || (!received.contains('\n') && received.size() >= kMessageLimit)) {
            Drop(connection);
            return;
        }
        if (received.contains('\n')) break;
    }
    // The request is one line and the last thing sent.
    char more = 0;
    const bool alone = received.indexOf('\n') == received.size() - 1 &&
                       recv(connection.fd.Get(), &more, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    const std::optional<InstanceRequest> request =
        alone ? ParseInstanceMessage(received.toStdString()) : std::nullopt;
    Drop(connection);
    if (!request) return;
    emit ActivateRequested();
    if (request->kind == InstanceRequestKind::Open)
        emit OpenRequested(QByteArray::fromStdString(request->path));
}

void SingleInstance::Drop(Connection& connection) {
    if (connection.fd.Get() < 0) return;
    --open_;
    connection.readable->setEnabled(false);
    connection.deadline.stop();
    connection.fd.Close();
    connection.received = QByteArray();
    // Not deleted here: this may run inside its own notifier's or timer's signal.
    connection.deleteLater();
}

}  // namespace kaldex
