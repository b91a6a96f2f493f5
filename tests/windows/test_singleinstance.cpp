// One running copy per user and display: a second start hands over and ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/singleinstance.h"
#include "core/instancemessage.h"

namespace kaldex {
namespace {

// Returns a fresh name on each call, so no socket left by another test or run can answer a Claim;
// Id128 gives the UUID as 32 hex digits with no braces or dashes.
QString UniqueName() {
    return QStringLiteral("kaldex-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// The spy is made before the second start so its emission cannot be missed; the second Claim
// returns false, and the first's request is served while wait() spins the event loop, since both
// objects share this one thread.
TEST(SingleInstanceTest, SecondStartAsksTheFirstToComeForward) {
    const QString name = UniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.Claim());
    ASSERT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.count(), 1);
}

// The inner block destroys first before next is made, so this checks that an ending owner gives
// the name up for the next Claim.
TEST(SingleInstanceTest, NameIsFreeAgainOnceTheFirstHasEnded) {
    const QString name = UniqueName();
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.Claim());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.Claim());
}

#ifdef Q_OS_UNIX
// A bare name is expected to resolve to a file of that name in the temporary folder; a plain file
// occupying that path must not stop the claim, and afterwards the name works as usual, so the
// second start hands over.
TEST(SingleInstanceTest, LeftoverSocketFileOfACrashedCopyIsTakenOver) {
    const QString name = UniqueName();
    const QString path = QDir(QDir::tempPath()).filePath(name);
    {
        // An empty regular file is enough to occupy the path; it is closed at the end of the
        // block.
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    SingleInstance start(name);
    EXPECT_TRUE(start.Claim());
    SingleInstance second(name);
    EXPECT_FALSE(second.Claim());
}
#endif

// TrustedPeer gives a match only when a peer uid is known and equals the own uid: root gets no
// pass in either direction, and a peer whose uid could not be read (nullopt) is never trusted.
TEST(SingleInstanceTest, OnlyAPeerOfTheSameUserIsTrusted) {
    struct Case {
        std::optional<unsigned> peer;
        unsigned own;
        bool trusted;
    };
    const Case cases[] = {
        {1000u, 1000u, true}, {0u, 0u, true},     {1001u, 1000u, false},
        {0u, 1000u, false},   {1000u, 0u, false}, {std::nullopt, 1000u, false},
    };
    // A missing peer prints as the largest unsigned value, since -1 converts to unsigned in
    // value_or.
    for (const Case& c : cases)
        EXPECT_EQ(TrustedPeer(c.peer, c.own), c.trusted)
            << c.peer.value_or(-1) << " against " << c.own;
}

// Builds a Unix socket address for a path in the file-name encoding; the zeroed struct keeps a
// terminating zero, and the copy is clamped to one byte short of sun_path, so a path that is too
// long is reported by the EXPECT and truncated rather than overflowing.
sockaddr_un AddressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    EXPECT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, bytes.constData(),
                std::min(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path - 1));
    return address;
}

// A raw client of the rendezvous, as a later start or a misbehaving program of the same user
// would connect: it never waits for the listener, which runs in the test's own event loop.
class Peer {
  public:
    // Connects blocking, then switches to non-blocking; connected_ stays false when socket() or
    // connect() fails, but a valid descriptor is still kept so that Close releases it.
    explicit Peer(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_un address = AddressOf(path);
        connected_ = fd_ >= 0 &&
                     connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Non-blocking from here on, so Write and the peek return at once instead of stalling the
        // thread the listener also needs.
        if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // Not copyable because it owns the descriptor, and two copies would each close it.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { Close(); }
    bool Connected() const { return connected_; }
    // Sends what the socket takes at once; the rest of a long request is never sent.
    void Write(const QByteArray& bytes) {
        // MSG_NOSIGNAL makes a write to a connection the listener has closed fail with EPIPE
        // instead of raising SIGPIPE, which would end the test process; the count is ignored.
        [[maybe_unused]] const ssize_t n =
            send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    }
    void Close() {
        // std::exchange marks the descriptor closed before closing it, so the destructor after an
        // explicit Close does nothing.
        if (fd_ >= 0) close(std::exchange(fd_, -1));
    }
    // The listener closed its end: an end of stream, or a reset when it left bytes unread.
    bool ClosedByOtherEnd() const {
        char byte = 0;
        // MSG_PEEK leaves any waiting byte in place, so the check can repeat; with MSG_DONTWAIT,
        // EAGAIN means the other end is open and silent, 0 means an orderly close, and a waiting
        // byte counts as still open.
        const ssize_t n = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

  private:
    // -1 once closed or when socket() failed.
    int fd_;
    bool connected_ = false;
};

// A private folder (0700) holding the rendezvous socket of one test.
class InstanceSocketTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // A full path in the fixture's fresh folder, used directly as the socket's path, so it is
    // unused when each test starts.
    QString Name() const { return folder_.filePath(QStringLiteral("instance")); }

    // EXPECT rather than ASSERT: a failed connect is reported, yet the peer is still returned and
    // the test goes on.
    std::unique_ptr<Peer> Connect() const {
        auto peer = std::make_unique<Peer>(Name());
        EXPECT_TRUE(peer->Connected());
        return peer;
    }
    // Counts the peers whose listener end has closed; peeking consumes nothing, so it can be
    // polled in a wait loop.
    static int ClosedCount(const std::vector<std::unique_ptr<Peer>>& peers) {
        return static_cast<int>(std::count_if(peers.begin(), peers.end(),
                                              [](const auto& p) { return p->ClosedByOtherEnd(); }));
    }
    // qWaitFor spins the event loop between checks, letting the listener on this thread act; false
    // if the close takes longer than ms.
    static bool ClosedByServer(Peer& peer, int ms) {
        return QTest::qWaitFor([&peer] { return peer.ClosedByOtherEnd(); }, ms);
    }

    // Removed with its contents when the fixture ends, taking any socket the test left.
    QTemporaryDir folder_;
};

// Each path must arrive byte for byte: spaces at both ends, a percent sign, newline, CR and tab
// inside the name, and a lone 0xE9 byte that is not valid UTF-8; since requests end at a newline,
// the third shows a path's own newline does not cut the request short.
TEST_F(InstanceSocketTest, SecondStartWithAFileHandsItsPathOver) {
    const QByteArray paths[] = {
        "/data/run/a.001",
        "/data/my run/ 100% b.001 ",
        QByteArray("/odd/na\nme\r\t.001"),
        QByteArray("/latin1/caf\xe9.001"),
    };
    SingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    for (const QByteArray& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Fresh spies on each pass, so counts start at zero; an activation count of one shows an
        // open request also asks the first copy to come forward.
        QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
        QSignalSpy opened(&first, &SingleInstance::OpenRequested);
        SingleInstance later(Name());
        EXPECT_FALSE(later.Claim(path));
        ASSERT_TRUE(opened.wait(3000));
        // takeFirst removes the recorded emission; argument 0 is the path as a QByteArray.
        EXPECT_EQ(opened.takeFirst().at(0).toByteArray(), path);
        EXPECT_EQ(activated.count(), 1);
    }
}

// With ownUid one above the real uid, the second start takes the real-uid listener for a stranger:
// its Claim succeeds despite the answer, it listens of its own, and over 300 ms the first hears
// nothing.
TEST_F(InstanceSocketTest, AnswerOfAnotherUserIsNotTrustedAndThisStartRuns) {
    SingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    InstanceOptions otherUser;
    otherUser.ownUid = getuid() + 1;
    SingleInstance second(Name(), otherUser);
    EXPECT_TRUE(second.Claim()) << "the answering copy is someone else's";
    EXPECT_TRUE(second.Listening());
    EXPECT_FALSE(activated.wait(300));
}

// Here the listener believes it runs as uid+1, so a client of the real uid is a stranger; its
// valid request gets the connection closed and no signal.
TEST_F(InstanceSocketTest, ListenerIgnoresRequestsOfAnotherUser) {
    InstanceOptions otherUser;
    otherUser.ownUid = getuid() + 1;
    SingleInstance first(Name(), otherUser);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const std::unique_ptr<Peer> client = Connect();
    client->Write("activate\n");
    EXPECT_TRUE(ClosedByServer(*client, 2000));
    EXPECT_EQ(activated.count(), 0);
}

// The request is split over two writes with 50 ms between them; qWait spins the event loop, so the
// listener first reads "acti" alone and must keep it until the newline arrives.
TEST_F(InstanceSocketTest, RequestInPiecesIsHeard) {
    SingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const std::unique_ptr<Peer> client = Connect();
    client->Write("acti");
    QTest::qWait(50);
    client->Write("vate\n");
    EXPECT_TRUE(activated.wait(2000));
}

// Every request here is refused with its connection closed: exactly kMaxInstanceMessageBytes with
// no newline, 64 MiB of which Write sends only what the socket buffer takes, two requests in one,
// a request followed by more bytes, and an unknown command.
TEST_F(InstanceSocketTest, BadRequestsAreDroppedUnheard) {
    InstanceOptions options;
    options.deadlineMs = 10000;  // so that only the request itself can close the connection
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    // The 64 MiB buffer exists in full, but only its first part reaches the listener.
    const QByteArray requests[] = {
        QByteArray(static_cast<int>(kMaxInstanceMessageBytes), 'a'),
        QByteArray(64 * 1024 * 1024, 'a'),
        "activate\nactivate\n",
        "open /a\nmore",
        "shutdown\n",
    };
    for (const QByteArray& request : requests) {
        // left(20) keeps the trace short for the long requests.
        SCOPED_TRACE(request.left(20).toStdString());
        const std::unique_ptr<Peer> client = Connect();
        client->Write(request);
        EXPECT_TRUE(ClosedByServer(*client, 5000));
    }
    // The listener's count can lag behind a client seeing its close, hence the wait; after all
    // five, no activation came from any of them, and a normal later start is still served.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 2000));
    EXPECT_EQ(activated.count(), 0);
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim()) << "the listener still serves";
    EXPECT_TRUE(activated.wait(2000));
}

// The clock starts before both connects, so elapsed time counts from before the deadline could
// begin; the lower bound of 250 leaves 50 ms slack below the 300 ms deadline, showing neither the
// silent nor the unfinished connection was closed early.
TEST_F(InstanceSocketTest, SilentConnectionIsDroppedAtItsDeadline) {
    InstanceOptions options;
    options.deadlineMs = 300;
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<Peer> silent = Connect();
    const std::unique_ptr<Peer> slow = Connect();
    slow->Write("activ");
    // Waiting for two open connections makes sure both were taken in before their closing is
    // checked.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 2; }, 1000));
    EXPECT_TRUE(ClosedByServer(*silent, 3000));
    EXPECT_TRUE(ClosedByServer(*slow, 3000));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 1000));
    EXPECT_EQ(activated.count(), 0);
}

// With a cap of 3 and a deadline of 1500 ms, all 50 clients connect; the 47 beyond the cap must be
// closed within 1200 ms, before any deadline, so those closes come from the cap alone.
TEST_F(InstanceSocketTest, ConnectionsBeyondTheCapAreClosedAndTheListenerStays) {
    InstanceOptions options;
    options.maxConnections = 3;
    options.deadlineMs = 1500;
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 50; ++i) clients.push_back(Connect());
    const auto closed = [&clients] { return ClosedCount(clients); };
    // Before any deadline: all but three are closed as they arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 47; }, 1200)) << closed();
    // The three held connections are the ones still counted by the listener.
    EXPECT_EQ(first.OpenConnections(), 3);
    // The held three close only at their deadline, after which the listener is still listening and
    // serves a normal later start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 50; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 1000));
    EXPECT_TRUE(first.Listening());
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(activated.wait(2000));
}

// With a 10 s deadline, a close within 2 s can only come from the client leaving with half a line
// sent.
TEST_F(InstanceSocketTest, APeerThatLeavesMidLineIsDroppedAtOnce) {
    InstanceOptions options;
    options.deadlineMs = 10000;  // so that only the peer's leaving can close the connection
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const std::unique_ptr<Peer> client = Connect();
    client->Write("activ");
    // ASSERT, since closing before the listener holds the connection would test nothing.
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 1; }, 2000));
    client->Close();
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 2000));
    EXPECT_EQ(activated.count(), 0);
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(activated.wait(2000));
}

// Under the default options eight connections are kept; one close within 900 ms comes before the
// one-second deadline, and it must be the ninth, so the cap refuses newcomers rather than dropping
// connections already held.
TEST_F(InstanceSocketTest, TheNinthConnectionIsClosedUnderTheUsualCaps) {
    SingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    std::vector<std::unique_ptr<Peer>> clients;
    for (int i = 0; i < 9; ++i) clients.push_back(Connect());
    const auto closed = [&clients] { return ClosedCount(clients); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed() == 1; }, 900)) << closed();
    EXPECT_EQ(first.OpenConnections(), 8);
    EXPECT_TRUE(clients.back()->ClosedByOtherEnd()) << "the last to arrive";
    // The usual deadline of a second closes the silent eight.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 9; }, 3000));
    EXPECT_EQ(first.OpenConnections(), 0);
}

// A request once handled, heard or refused, leaves nothing behind: no connection object and
// no timer of its deadline, which would otherwise wait out the deadline after the request.
TEST_F(InstanceSocketTest, HandledRequestsLeaveNothingBehind) {
    // A deadline of a minute keeps any timer left behind alive until the checks at the end.
    InstanceOptions options;
    options.deadlineMs = 60000;
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    // Both object lists are taken before any request, so only objects the requests add are
    // counted.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto added = [](const QObjectList& before, const QObjectList& now) {
        return std::count_if(now.begin(), now.end(),
                             [&before](QObject* o) { return !before.contains(o); });
    };
    const QObjectList ownBefore = first.children();
    const QObjectList dispatcherBefore = dispatcher->children();
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i) {
        const std::unique_ptr<Peer> client = Connect();
        // Even passes send "shutdown\n", which is refused; odd passes send "activate\n", which is
        // heard: 20 of each over 40 passes.
        client->Write(i % 2 ? "activate\n" : "shutdown\n");
        // ASSERT stops at the first request left open and names its pass.
        ASSERT_TRUE(ClosedByServer(*client, 2000)) << i;
    }
    EXPECT_EQ(activated.count(), kRequests / 2);
    EXPECT_EQ(first.OpenConnections(), 0);
    // Objects released with deleteLater only go once their DeferredDelete events run; sending them
    // now leaves in the lists only what truly remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(added(ownBefore, first.children()), 0) << "connection objects are left";
    EXPECT_EQ(added(dispatcherBefore, dispatcher->children()), 0) << "deadline timers are left";
}

TEST_F(InstanceSocketTest, LeftoverSocketOfACrashedCopyIsReplaced) {
    {
        // Bound and never removed, as a copy that was killed leaves it; nothing listens.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(Name());
        // Binding creates the socket file; closing without unlink leaves it behind, and connects
        // to it are refused because nothing listens.
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    // The claim takes the stale socket over and listens, and a later start then hands over to it.
    SingleInstance first(Name());
    EXPECT_TRUE(first.Claim());
    EXPECT_TRUE(first.Listening());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(activated.wait(2000));
}

// Three things not ours occupy the path: a folder, a link to a file, and a socket owned by another
// user; each time the start runs without listening, and the object and the link's target stay
// untouched.
TEST_F(InstanceSocketTest, WhatIsNotALeftoverOfOursIsLeftAlone) {
    const QString target = folder_.filePath(QStringLiteral("target"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* what;
        std::function<bool()> make;
        mode_t type;
    };
    const QByteArray name = QFile::encodeName(Name());
    const Case cases[] = {
        {"a folder", [&] { return mkdir(name.constData(), 0700) == 0; }, S_IFDIR},
        {"a link to a file",
         [&] { return symlink(QFile::encodeName(target).constData(), name.constData()) == 0; },
         S_IFLNK},
        {"another user's socket",
         [&] {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             const sockaddr_un address = AddressOf(Name());
             const bool bound =
                 bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             // Giving the socket to uid+1 needs the privilege to change ownership; without it
             // chown fails and the case reports false.
             return bound && chown(name.constData(), getuid() + 1, getgid()) == 0;
         },
         S_IFSOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the socket case may fail to be made; errno is then from chown, and the socket file
        // bind made is removed before the next case.
        if (!c.make()) {
            // Giving a file away takes the right to do so.
            EXPECT_EQ(c.type, S_IFSOCK) << std::strerror(errno);
            unlink(name.constData());
            continue;
        }
        {
            // The start is destroyed at the end of its block, so the checks below also cover what
            // its destructor leaves.
            SingleInstance start(Name());
            EXPECT_TRUE(start.Claim()) << "runs without the hand-over";
            EXPECT_FALSE(start.Listening());
        }
        struct stat info {};
        // lstat, not stat, so a link is examined itself rather than its target; S_IFMT keeps only
        // the type bits.
        ASSERT_EQ(lstat(name.constData(), &info), 0) << "still there";
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        EXPECT_TRUE(QFile::exists(target));
        if (c.type == S_IFDIR)
            rmdir(name.constData());
        else
            unlink(name.constData());
    }
}

// The first copy's socket has no group or other permission bits and is gone after the copy ends.
TEST_F(InstanceSocketTest, AnEndingCopyRemovesOnlyItsOwnSocket) {
    const QByteArray name = QFile::encodeName(Name());
    struct stat info {};
    {
        SingleInstance first(Name());
        ASSERT_TRUE(first.Claim());
        ASSERT_EQ(lstat(name.constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0077, 0u) << "no one else may connect";
    }
    EXPECT_NE(lstat(name.constData(), &info), 0) << "removed when the copy ends";

    auto ending = std::make_unique<SingleInstance>(Name());
    ASSERT_TRUE(ending->Claim());
    // The name was taken over meanwhile (the file replaced): the successor keeps it.
    ASSERT_EQ(unlink(name.constData()), 0);
    // The name was unlinked behind the ending copy, so the successor binds a new socket at the
    // same path and listens.
    SingleInstance successor(Name());
    ASSERT_TRUE(successor.Claim());
    ASSERT_TRUE(successor.Listening());
    // The ending copy goes only after the successor is bound; its teardown must leave the
    // successor's socket, which the later start then reaches.
    ending.reset();
    QSignalSpy activated(&successor, &SingleInstance::ActivateRequested);
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim()) << "the successor still answers";
    EXPECT_TRUE(activated.wait(2000));
}

TEST_F(InstanceSocketTest, NameTooLongForASocketRunsWithoutTheHandOver) {
    // 200 characters plus the folder path exceed what sun_path holds, so no socket can be made;
    // the second pass shows nothing left by the first blocks a repeat start.
    const QString name = folder_.filePath(QString(200, QLatin1Char('n')));
    for (int i = 0; i < 2; ++i) {
        SingleInstance start(name);
        EXPECT_TRUE(start.Claim());
        EXPECT_FALSE(start.Listening());
    }
}

TEST(SingleInstanceFolderTest, SocketLivesInAPrivateFolderOfTheUser) {
    QTemporaryDir runtime;
    QTemporaryDir base;
    ASSERT_TRUE(runtime.isValid() && base.isValid());
    // With a private runtime folder, the place is that folder joined with "kaldex-" and the
    // display key, with no problem reported.
    const InstancePlace inRuntime =
        SingleInstance::PlaceIn(runtime.path(), base.path(), QStringLiteral("xcb-:0"), getuid());
    EXPECT_EQ(inRuntime.path, runtime.filePath(QStringLiteral("kaldex-xcb-:0")));
    EXPECT_TRUE(inRuntime.problem.isEmpty());

    // A runtime folder others may enter, a link to a private one or none at all: the
    // fallback folder, made private.
    const QString folder = QDir(base.path()).filePath(QStringLiteral("kaldex-%1").arg(getuid()));
    const QString fallback = QDir(folder).filePath(QStringLiteral("kaldex-xcb-:0"));
    const QString link = base.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(runtime.path(), link));
    const QString open = runtime.filePath(QStringLiteral("open"));
    ASSERT_EQ(mkdir(QFile::encodeName(open).constData(), 0755), 0);
    // A folder others may enter, a link to the private runtime folder, and no runtime folder all
    // give the fallback base/kaldex-<uid>/kaldex-xcb-:0; the first case makes that folder and the
    // others reuse it.
    for (const QString& dir : {open, link, QString()}) {
        SCOPED_TRACE(dir.toStdString());
        const InstancePlace place =
            SingleInstance::PlaceIn(dir, base.path(), QStringLiteral("xcb-:0"), getuid());
        EXPECT_EQ(place.path, fallback);
        EXPECT_TRUE(place.problem.isEmpty());
    }
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    // Mask 0777 keeps only the permission bits; the fallback folder must be 0700.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// No private folder to meet in: no hand-over rather than a socket someone else may have
// placed, and the reason, naming the folder, for the user.
TEST(SingleInstanceFolderTest, AFallbackFolderThatIsNotPrivateIsRefusedWithTheReason) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const unsigned uid = getuid();
    const auto folderOf = [&base](unsigned user) {
        return QDir(base.path()).filePath(QStringLiteral("kaldex-%1").arg(user));
    };
    struct Case {
        const char* what;
        unsigned asking;  // the user whose folder it is to be
        std::function<bool(const QByteArray&)> make;
        QString reason;
    };
    const Case cases[] = {
        // Made by this user, so another user's for the one asking.
        {"another user's folder", uid + 1,
         [](const QByteArray& f) { return mkdir(f.constData(), 0700) == 0; },
         QStringLiteral("the folder %1 belongs to another user (uid %2)")
             .arg(folderOf(uid + 1))
             .arg(uid)},
        {"a folder others may write into", uid,
         [](const QByteArray& f) {
             // chmod after mkdir, because the umask can strip bits from a mode passed to mkdir.
             return mkdir(f.constData(), 0700) == 0 && chmod(f.constData(), 0777) == 0;
         },
         QStringLiteral("others may use the folder %1 (mode 0777)").arg(folderOf(uid))},
        {"a link to a private folder", uid,
         [&base](const QByteArray& f) {
             return symlink(QFile::encodeName(base.path()).constData(), f.constData()) == 0;
         },
         QStringLiteral("%1 is a symbolic link").arg(folderOf(uid))},
        {"a file", uid,
         [](const QByteArray& f) { return QFile(QFile::decodeName(f)).open(QIODevice::WriteOnly); },
         QStringLiteral("%1 is not a folder").arg(folderOf(uid))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes the folder of the user asking; in the first case that user is uid+1
        // while the folder is made by this uid, so its reason names uid as the owner.
        const QByteArray folder = QFile::encodeName(folderOf(c.asking));
        ASSERT_TRUE(c.make(folder));
        const InstancePlace place =
            SingleInstance::PlaceIn(QString(), base.path(), QStringLiteral("xcb-:0"), c.asking);
        EXPECT_TRUE(place.path.isEmpty());
        EXPECT_EQ(place.problem, c.reason);
        // rmdir fails on the link and the file, so unlink removes those instead.
        if (rmdir(folder.constData()) != 0) unlink(folder.constData());
    }
    // A base where no folder can be made.
    const QString missing = base.filePath(QStringLiteral("missing"));
    // The base itself does not exist, so making kaldex-<uid> inside it fails with ENOENT, and the
    // problem quotes that error's text.
    const InstancePlace place =
        SingleInstance::PlaceIn(QString(), missing, QStringLiteral("xcb-:0"), uid);
    EXPECT_TRUE(place.path.isEmpty());
    EXPECT_EQ(place.problem, QStringLiteral("cannot make the folder %1 (%2)")
                                 .arg(QDir(missing).filePath(QStringLiteral("kaldex-%1").arg(uid)),
                                      QString::fromLocal8Bit(std::strerror(ENOENT))));
}

// From the cases: xcb keys on the X display with the screen dropped and "unix" taken as local, so
// ":0.1" and "unix:0.0" both give "xcb-:0"; wayland keys on the Wayland name, "wayland-0" when
// empty; spaces, slashes and '%' are percent-encoded; other platforms give just their name.
TEST(SingleInstanceFolderTest, DisplayKeyNamesOneDisplayOneWay) {
    struct Case {
        const char* platform;
        QByteArray x11, wayland;
        QString key;
    };
    const Case cases[] = {
        {"xcb", ":0", "", "xcb-:0"},
        {"xcb", ":0.1", "", "xcb-:0"},
        {"xcb", "unix:0.0", "wayland-0", "xcb-:0"},
        {"xcb", ":1", "", "xcb-:1"},
        {"xcb", "localhost:10.0", "", "xcb-localhost:10"},
        {"xcb", "", "", "xcb-"},
        {"wayland", ":0", "wayland-1", "wayland-wayland-1"},
        {"wayland", "", "", "wayland-wayland-0"},
        {"wayland", "", "/run/user/1000/wayland-0", "wayland-%2Frun%2Fuser%2F1000%2Fwayland-0"},
        {"xcb", "host name:0", "", "xcb-host%20name:0"},
        {"xcb", "50%:0", "", "xcb-50%25:0"},
        {"offscreen", ":0", "wayland-0", "offscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.platform << " " << c.x11.constData() << " " << c.wayland.constData());
        EXPECT_EQ(SingleInstance::DisplayKey(QString::fromLatin1(c.platform), c.x11, c.wayland),
                  c.key);
    }
    // A long display name stands for itself in a digest short enough for a socket's path.
    const QString a = SingleInstance::DisplayKey("wayland", {}, QByteArray(200, 'a'));
    const QString b = SingleInstance::DisplayKey("wayland", {}, QByteArray(199, 'a') + 'b');
    EXPECT_NE(a, b);
    for (const QString& key : {a, b}) {
        EXPECT_LE(key.size(), 48);
        EXPECT_TRUE(key.startsWith(QStringLiteral("display-"))) << key.toStdString();
    }
}

// A second start on another display (a remote session, a second seat) runs a copy of its own
// there; a start on the same display, whatever its screen, hands over to that display's copy.
TEST(SingleInstanceFolderTest, EachDisplayHasItsOwnCopy) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // With a private runtime folder and no base, the path depends only on the display key.
    const auto place = [&runtime](const QByteArray& display) {
        return SingleInstance::PlaceIn(runtime.path(), QString(),
                                       SingleInstance::DisplayKey("xcb", display, {}), getuid())
            .path;
    };
    SingleInstance local(place(":0"));
    ASSERT_TRUE(local.Claim());
    QSignalSpy localOpened(&local, &SingleInstance::OpenRequested);

    // "localhost:10.0" keys apart from ":0", so the remote start claims its own place and listens,
    // and over 300 ms the local copy is handed nothing.
    SingleInstance remote(place("localhost:10.0"));
    EXPECT_TRUE(remote.Claim("/data/a.001")) << "runs on its own display";
    EXPECT_TRUE(remote.Listening());
    QSignalSpy remoteOpened(&remote, &SingleInstance::OpenRequested);
    EXPECT_FALSE(localOpened.wait(300)) << "nothing handed to the other display's copy";

    // "localhost:10" has the same key as "localhost:10.0" once the screen is dropped, so this
    // start hands its file to the remote copy.
    SingleInstance laterRemote(place("localhost:10"));
    EXPECT_FALSE(laterRemote.Claim("/data/b.001"));
    ASSERT_TRUE(remoteOpened.wait(3000));
    EXPECT_EQ(remoteOpened.takeFirst().at(0).toByteArray(), QByteArray("/data/b.001"));

    // ":0.1" keys to ":0", so this file goes to the local copy only, and the remote spy stays
    // empty.
    SingleInstance laterLocal(place(":0.1"));
    EXPECT_FALSE(laterLocal.Claim("/data/c.001"));
    ASSERT_TRUE(localOpened.wait(3000));
    EXPECT_EQ(localOpened.takeFirst().at(0).toByteArray(), QByteArray("/data/c.001"));
    EXPECT_EQ(remoteOpened.count(), 0);
}

TEST(SingleInstanceFolderTest, TheProgramsPlaceIsThatOfItsPlatformsDisplay) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The runtime folder variable is pointed at a temporary folder only for the DefaultPlace call,
    // then set back to its saved value.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const InstancePlace place = SingleInstance::DefaultPlace();
    qputenv("XDG_RUNTIME_DIR", saved);
    // The tests run on the offscreen platform, which has no display of its own.
    EXPECT_EQ(place.path, runtime.filePath(QStringLiteral("kaldex-offscreen")));
}

TEST(SingleInstanceFolderTest, WithoutAFolderEveryStartRuns) {
    // Braces rather than parentheses, since "first(QString())" would declare a function; with an
    // empty name there is no socket, so every Claim succeeds and none listens.
    SingleInstance first{QString()};
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(first.Listening());
    SingleInstance second{QString()};
    EXPECT_TRUE(second.Claim());
}

}  // namespace
}  // namespace kaldex
