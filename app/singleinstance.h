// One running copy per user: a later start hands over to the first one and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kaldex {

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    /// name: the rendezvous shared by every copy of one user, e.g. DefaultName().
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// "kaldex-" followed by the user's name.
    static QString DefaultName();

    /// True when this process is now the running copy. False when another copy answered:
    /// it has been asked to come forward and this process should end.
    bool Claim();

  signals:
    /// A later start asked this (running) copy to come forward.
    void ActivateRequested();

  private:
    void AcceptConnections();
    void ReadRequest(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kaldex
