#include "app/singleinstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

#include "core/instancemessage.h"

namespace kaldex {

namespace {

constexpr int kHandOverMs = 2000;
constexpr int kMessageLimit = static_cast<int>(kMaxInstanceMessageBytes);

std::optional<unsigned> PeerUid(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 ||
        getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) !=
            0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool IsPrivateFolder(const QString& path) {
    struct stat info {};
    // lstat: a link to some other folder does not count.
    return !path.isEmpty() && lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

QByteArray RequestFor(const QByteArray& path) {
    InstanceRequest request;
    if (!path.isEmpty()) request = {InstanceRequestKind::Open, path.toStdString()};
    // A path that cannot be sent still brings the running copy forward.
    const std::optional<std::string> message = EncodeInstanceMessage(request);
    return message ? QByteArray::fromStdString(*message)
                   : QByteArray::fromStdString(*EncodeInstanceMessage({}));
}

void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

bool TrustedPeer(std::optional<unsigned> peerUid, unsigned ownUid) {
    return peerUid.has_value() && *peerUid == ownUid;
}

InstanceOptions::InstanceOptions() : ownUid(getuid()) {}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : SingleInstance(name, InstanceOptions(), parent) {}

SingleInstance::SingleInstance(const QString& name, const InstanceOptions& options, QObject* parent)
    : QObject(parent), name_(name), options_(options) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultName() {
    return SocketPathIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

QString SingleInstance::SocketPathIn(const QString& runtimeDir, const QString& fallbackBase) {
    if (IsPrivateFolder(runtimeDir)) return QDir(runtimeDir).filePath(QStringLiteral("kaldex"));
    if (fallbackBase.isEmpty()) return {};
    const QString folder = QDir(fallbackBase).filePath(QStringLiteral("kaldex-%1").arg(getuid()));
    // An existing folder must pass the same test: someone else may have made it first.
    mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!IsPrivateFolder(folder)) return {};
    return QDir(folder).filePath(QStringLiteral("instance"));
}

bool SingleInstance::Claim(const QByteArray& path) {
    if (name_.isEmpty()) return true;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(kHandOverMs)) {
        if (TrustedPeer(PeerUid(socket.socketDescriptor()), options_.ownUid)) {
            socket.write(RequestFor(path));
            socket.waitForBytesWritten(kHandOverMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(kHandOverMs);
            return false;
        }
        // Another user's socket: never hand over to it; run, and take the name.
        socket.abort();
    }
    // Nobody (trusted) answers: a socket of that name was left behind by a copy that crashed.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    // Should listening fail, run without the hand-over rather than refuse to start.
    server_->listen(name_);
    return true;
}

bool SingleInstance::Listening() const {
    return server_ && server_->isListening();
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (open_ >= options_.maxConnections ||
            !TrustedPeer(PeerUid(socket->socketDescriptor()), options_.ownUid)) {
            Drop(socket);
            continue;
        }
        Hold(socket);
    }
}

void SingleInstance::Hold(QLocalSocket* socket) {
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] { --open_; });
    // The socket itself buffers no more than one request can hold.
    socket->setReadBufferSize(kMessageLimit + 1);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { Drop(socket); });
    deadline->start(options_.deadlineMs);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, received] { ReadRequest(socket, *received); });
    ReadRequest(socket, *received);
}

void SingleInstance::ReadRequest(QLocalSocket* socket, QByteArray& received) {
    // One byte more than a request may hold tells an overlong one.
    received += socket->read(kMessageLimit + 1 - received.size());
    const qsizetype newline = received.indexOf('\n');
    if (newline < 0) {
        if (received.size() >= kMessageLimit) Drop(socket);
        return;
    }
    // The request is one line and the last thing sent.
    const bool alone = newline == received.size() - 1 && socket->bytesAvailable() == 0;
    const std::optional<InstanceRequest> request =
        alone ? ParseInstanceMessage(received.toStdString()) : std::nullopt;
    Drop(socket);
    if (!request) return;
    emit ActivateRequested();
    if (request->kind == InstanceRequestKind::Open)
        emit OpenRequested(QByteArray::fromStdString(request->path));
}

}  // namespace kaldex
