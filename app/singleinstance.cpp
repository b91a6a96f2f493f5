#include "app/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace kaldex {

namespace {
constexpr int kHandOverMs = 2000;
const QByteArray kActivate = "activate\n";
}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty()) user = QDir::home().dirName();
    return QStringLiteral("kaldex-") + user;
}

bool SingleInstance::Claim() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(kHandOverMs)) {
        socket.write(kActivate);
        socket.waitForBytesWritten(kHandOverMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kHandOverMs);
        return false;
    }
    // Nobody answers: any socket of that name was left behind by a copy that crashed.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    // Should listening fail, run without the hand-over rather than refuse to start.
    server_->listen(name_);
    return true;
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        ReadRequest(socket);
    }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    // The request is one short line; it may arrive in pieces.
    if (socket->canReadLine() && socket->readLine() == kActivate) emit ActivateRequested();
}

}  // namespace kaldex
