// One running copy per user: a second start hands over and ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUuid>

#include "app/singleinstance.h"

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

}  // namespace
}  // namespace kaldex
