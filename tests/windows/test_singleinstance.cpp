// One running copy per user: a second start hands over and ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>
#include <vector>

#include "app/singleinstance.h"
#include "core/instancemessage.h"

namespace kaldex {
namespace {

QString UniqueName() {
    return QStringLiteral("kaldex-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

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
TEST(SingleInstanceTest, LeftoverSocketFileOfACrashedCopyIsTakenOver) {
    const QString name = UniqueName();
    const QString path = QDir(QDir::tempPath()).filePath(name);
    {
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    SingleInstance start(name);
    EXPECT_TRUE(start.Claim());
    SingleInstance second(name);
    EXPECT_FALSE(second.Claim());
}
#endif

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
    for (const Case& c : cases)
        EXPECT_EQ(TrustedPeer(c.peer, c.own), c.trusted)
            << c.peer.value_or(-1) << " against " << c.own;
}

// A private folder (0700) holding the rendezvous socket of one test.
class InstanceSocketTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString Name() const { return folder_.filePath(QStringLiteral("instance")); }

    // A raw client, as a later start or an attacker of the same user would connect.
    std::unique_ptr<QLocalSocket> Connect() const {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(Name());
        EXPECT_TRUE(socket->waitForConnected(2000));
        return socket;
    }
    static bool ClosedByServer(QLocalSocket& socket, int ms) {
        return QTest::qWaitFor(
            [&socket] { return socket.state() == QLocalSocket::UnconnectedState; }, ms);
    }

    QTemporaryDir folder_;
};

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
        QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
        QSignalSpy opened(&first, &SingleInstance::OpenRequested);
        SingleInstance later(Name());
        EXPECT_FALSE(later.Claim(path));
        ASSERT_TRUE(opened.wait(3000));
        EXPECT_EQ(opened.takeFirst().at(0).toByteArray(), path);
        EXPECT_EQ(activated.count(), 1);
    }
}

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

TEST_F(InstanceSocketTest, ListenerIgnoresRequestsOfAnotherUser) {
    InstanceOptions otherUser;
    otherUser.ownUid = getuid() + 1;
    SingleInstance first(Name(), otherUser);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const std::unique_ptr<QLocalSocket> client = Connect();
    client->write("activate\n");
    client->flush();
    EXPECT_TRUE(ClosedByServer(*client, 2000));
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(InstanceSocketTest, RequestInPiecesIsHeard) {
    SingleInstance first(Name());
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const std::unique_ptr<QLocalSocket> client = Connect();
    client->write("acti");
    client->flush();
    QTest::qWait(50);
    client->write("vate\n");
    client->flush();
    EXPECT_TRUE(activated.wait(2000));
}

TEST_F(InstanceSocketTest, BadRequestsAreDroppedUnheard) {
    InstanceOptions options;
    options.deadlineMs = 10000;  // so that only the request itself can close the connection
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    const QByteArray requests[] = {
        QByteArray(static_cast<int>(kMaxInstanceMessageBytes), 'a'),
        QByteArray(64 * 1024 * 1024, 'a'),
        "activate\nactivate\n",
        "open /a\nmore",
        "shutdown\n",
    };
    for (const QByteArray& request : requests) {
        SCOPED_TRACE(request.left(20).toStdString());
        const std::unique_ptr<QLocalSocket> client = Connect();
        client->write(request);
        EXPECT_TRUE(ClosedByServer(*client, 5000));
    }
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 2000));
    EXPECT_EQ(activated.count(), 0);
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim()) << "the listener still serves";
    EXPECT_TRUE(activated.wait(2000));
}

TEST_F(InstanceSocketTest, SilentConnectionIsDroppedAtItsDeadline) {
    InstanceOptions options;
    options.deadlineMs = 300;
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<QLocalSocket> silent = Connect();
    const std::unique_ptr<QLocalSocket> slow = Connect();
    slow->write("activ");
    slow->flush();
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 2; }, 1000));
    EXPECT_TRUE(ClosedByServer(*silent, 3000));
    EXPECT_TRUE(ClosedByServer(*slow, 3000));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 1000));
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(InstanceSocketTest, ConnectionsBeyondTheCapAreClosedAndTheListenerStays) {
    InstanceOptions options;
    options.maxConnections = 3;
    options.deadlineMs = 1500;
    SingleInstance first(Name(), options);
    ASSERT_TRUE(first.Claim());
    QSignalSpy activated(&first, &SingleInstance::ActivateRequested);
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < 50; ++i) clients.push_back(Connect());
    const auto closed = [&clients] {
        int n = 0;
        for (const auto& c : clients) n += c->state() == QLocalSocket::UnconnectedState;
        return n;
    };
    // Before any deadline: all but three are closed as they arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 47; }, 1200)) << closed();
    EXPECT_EQ(first.OpenConnections(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed() == 50; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.OpenConnections() == 0; }, 1000));
    EXPECT_TRUE(first.Listening());
    SingleInstance later(Name());
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(activated.wait(2000));
}

TEST(SingleInstanceFolderTest, SocketLivesInAPrivateFolderOfTheUser) {
    QTemporaryDir runtime;
    QTemporaryDir base;
    ASSERT_TRUE(runtime.isValid() && base.isValid());
    EXPECT_EQ(SingleInstance::SocketPathIn(runtime.path(), base.path()),
              runtime.filePath(QStringLiteral("kaldex")));

    // A runtime folder others may enter, a link to a private one or none at all: the
    // fallback folder, made private.
    const QString fallback =
        QDir(base.path()).filePath(QStringLiteral("kaldex-%1/instance").arg(getuid()));
    const QString link = base.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(runtime.path(), link));
    const QString open = runtime.filePath(QStringLiteral("open"));
    ASSERT_EQ(mkdir(QFile::encodeName(open).constData(), 0755), 0);
    for (const QString& dir : {open, link, QString()}) {
        SCOPED_TRACE(dir.toStdString());
        EXPECT_EQ(SingleInstance::SocketPathIn(dir, base.path()), fallback);
    }
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(fallback).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A fallback folder others could write into is not used: no hand-over rather than a
    // socket someone else may have placed.
    ASSERT_EQ(chmod(QFile::encodeName(QFileInfo(fallback).path()).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::SocketPathIn(open, base.path()), QString());
}

TEST(SingleInstanceFolderTest, WithoutAFolderEveryStartRuns) {
    SingleInstance first{QString()};
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(first.Listening());
    SingleInstance second{QString()};
    EXPECT_TRUE(second.Claim());
}

}  // namespace
}  // namespace kaldex
