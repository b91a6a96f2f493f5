// One running copy per user and display: a later start hands over to the first one and ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include "core/atomicfile.h"

class QSocketNotifier;

namespace kaldex {

/// Trust only a peer of the same user; a peer whose user is unknown is not trusted.
bool TrustedPeer(std::optional<unsigned> peerUid, unsigned ownUid);

/// Where the rendezvous of one display's copy lies; when there is none, why (a sentence for
/// the user naming the folder).
struct InstancePlace {
    QString path;
    QString problem;
};

/// The caps of the running copy's listener, and the user it trusts.
struct InstanceOptions {
    /// Connections held at once; more are closed as they arrive.
    int maxConnections = 8;
    /// A connection must deliver its whole request within this time.
    int deadlineMs = 1000;
    /// The user whose copies may talk to each other (the real user unless a test says else).
    unsigned ownUid;
    InstanceOptions();
};

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    /// name: the rendezvous shared by every copy of one user on one display, e.g.
    /// DefaultPlace().path; a relative name lies in the temporary folder. An empty name: no
    /// hand-over, every start runs.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    SingleInstance(const QString& name, const InstanceOptions& options, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket of this display (DisplayKey of the running platform) in the user's private
    /// runtime folder: PlaceIn with XDG_RUNTIME_DIR and the temporary folder.
    static InstancePlace DefaultPlace();
    /// The socket "kaldex-" + display in runtimeDir when that is a folder of user uid that no
    /// one else may enter, else in the folder "kaldex-UID" in fallbackBase (made 0700 if
    /// missing) under the same test; no path, and the reason, when neither holds.
    static InstancePlace PlaceIn(const QString& runtimeDir, const QString& fallbackBase,
                                 const QString& display, unsigned uid);
    /// The display a copy shows its windows on, as a file name's part: the platform and, for
    /// X11, DISPLAY without its screen number, for Wayland, WAYLAND_DISPLAY. Other bytes than
    /// letters, digits and ".:_-" are written %XX; a long one is replaced by a digest.
    static QString DisplayKey(const QString& platform, const QByteArray& x11Display,
                              const QByteArray& waylandDisplay);

    /// True when this process is now the running copy (or runs without one). False when a
    /// copy of the same user answered: it has been asked to come forward (and to show path,
    /// when one is given) and this process should end.
    /// Nothing trusted answering, a socket or file of this user's left at the name is replaced;
    /// anything else there (a folder, a link, another user's file, a copy too busy to take the
    /// connection) is left alone and this process runs without listening.
    bool Claim(const QByteArray& path = {});

    /// Whether this copy listens for later starts.
    bool Listening() const;
    /// Connections of later starts held open now.
    int OpenConnections() const { return open_; }

  signals:
    /// A later start asked this (running) copy to come forward.
    void ActivateRequested();
    /// A later start asked this copy to show a file (after ActivateRequested); raw bytes.
    void OpenRequested(const QByteArray& path);

  private:
    class Connection;

    void Listen(const QByteArray& path);
    void StopListening();
    void AcceptConnections();
    void ReadRequest(Connection& connection);
    void Drop(Connection& connection);

    QString name_;
    InstanceOptions options_;
    // The listening socket (a plain Unix-domain stream socket, so no network library is
    // loaded), the file it is bound to, and that file's identity for a safe removal.
    int listener_ = -1;
    QSocketNotifier* acceptable_ = nullptr;
    QByteArray boundPath_;
    FileId bound_;
    int open_ = 0;
};

}  // namespace kaldex
