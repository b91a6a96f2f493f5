// The version window: the record's lines, its layout, and a fresh build on every opening.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "help/helpwindows.h"
#include "help/versionrecord.h"
#include "help/versionwindow.h"
#include "widgets/appstyle.h"
#include "widgets/twips.h"

namespace kaldex::help {
namespace {

TEST(VersionRecordTest, RecordAndItsTexts) {
    const VersionRecord record = ProgramVersion();
    // VersionText writes the record's three numbers joined by dots.
    EXPECT_EQ(VersionText(record), "2.5.0");
    EXPECT_EQ(record.productName, "KALDEX95");
    EXPECT_EQ(record.fileDescription, "KALDEX95");
    EXPECT_EQ(record.comments,
              "Force Curve Analysis Software for the Digital Instruments Inc Nanoscope System");
    // The first three fields are the numbers; a zero is written as 0 and no part is padded.
    EXPECT_EQ(VersionText({12, 0, 34, {}, {}, {}, {}, {}}), "12.0.34");
}

TEST(VersionWindowTest, ShowsTheRecordLineByLine) {
    HelpWindows windows;
    // The version window does not exist until ShowVersion creates it.
    EXPECT_EQ(windows.Version(), nullptr);
    windows.ShowVersion();
    VersionWindow* window = windows.Version();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("Form20"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About KALDEX95"));
    const QString lines[] = {
        QStringLiteral("KALDEX95"),
        QStringLiteral("Force Curve Analysis Software for the Digital Instruments Inc Nanoscope "
                       "System"),
        QStringLiteral("Copyright (C) The KALDEX developers"),
        QStringLiteral("The KALDEX developers"),
        QStringLiteral("Version: 2.5.0"),
    };
    QString record;
    // VersionLabelText ends every line with '\r', the last line too, so the record holds five of
    // them.
    for (const QString& line : lines) record += line + QLatin1Char('\r');
    EXPECT_EQ(QString::fromStdString(VersionLabelText(ProgramVersion())), record);
    // On the screen each line ends in a line break, the last one too.
    EXPECT_EQ(window->lblAbout->text(),
              QString(record).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_EQ(window->cmdAbout->text(), QStringLiteral("OK"));
    // OK is the default button, so Enter closes the window.
    EXPECT_TRUE(window->cmdAbout->isDefault());
}

TEST(VersionWindowTest, ShowsTheProgramsIcon) {
    HelpWindows windows;
    windows.ShowVersion();
    const VersionWindow* window = windows.Version();
    ASSERT_NE(window, nullptr);
    const QImage shown = window->imgAbout->pixmap().toImage();
    ASSERT_FALSE(shown.isNull()) << "a picture, not a blank";
    // The label shows the program icon scaled to 1200 twips square, turned into pixels by Px.
    const int side = ui::Px(1200);
    EXPECT_EQ(shown, ui::ProgramIcon().pixmap(side, side).toImage());
    // The icon itself: the 256 px picture packaging/ installs.
    QImage file(QStringLiteral(KALDEX_SOURCE_DIR "/packaging/kaldex.png"));
    ASSERT_FALSE(file.isNull());
    // Compared premultiplied, as a pixmap keeps it.
    constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
    // Both sides are converted to the same premultiplied format so equal pixels compare equal.
    EXPECT_EQ(ui::ProgramIcon().pixmap(256, 256).toImage().convertToFormat(kFormat),
              file.convertToFormat(kFormat));
}

TEST(VersionWindowTest, LayoutFollowsTheWindowWidth) {
    HelpWindows windows;
    windows.ShowVersion();
    const VersionWindow* window = windows.Version();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(ui::Px(4800), ui::Px(2400)));
    EXPECT_EQ(window->lblAbout->geometry(), ui::TwipRect(1680, 120, 2880, 2040));
    EXPECT_EQ(window->imgAbout->geometry(), ui::TwipRect(120, 120, 1200, 1200));
    EXPECT_EQ(window->cmdAbout->geometry(), ui::TwipRect(1800, 2040, 1200, 300));
}

TEST(VersionWindowTest, ButtonUnloadsAndTheNextOpeningBuildsAnew) {
    HelpWindows windows;
    int hidden = 0;
    windows.ShowVersion([&hidden] { ++hidden; });
    // The QPointer becomes null when the window is destroyed, which shows whether the button
    // unloaded it.
    QPointer<VersionWindow> first = windows.Version();
    ASSERT_FALSE(first.isNull());
    QTest::mouseClick(first->cmdAbout, Qt::LeftButton);
    EXPECT_EQ(hidden, 1);
    // The window's deletion waits as a posted DeferredDelete event; sending those events now runs
    // it without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // HelpWindows lets go of the unloaded window, so the next ShowVersion must build a new one.
    EXPECT_EQ(windows.Version(), nullptr);
    windows.ShowVersion();
    ASSERT_NE(windows.Version(), nullptr);
    EXPECT_TRUE(windows.Version()->isVisible());
    // One line break per line, five in all: the new window shows the record once, with nothing
    // carried over from the first.
    EXPECT_EQ(windows.Version()->lblAbout->text().count(QLatin1Char('\n')), 5);
}

}  // namespace
}  // namespace kaldex::help
