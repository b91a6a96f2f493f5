#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "widgets/appstyle.h"

namespace kaldex {

void SetProgramNameAndIcon() {
    QApplication::setApplicationName(QStringLiteral("KALDEX"));
    QApplication::setWindowIcon(ui::ProgramIcon());
}

StartRequest StartRequestFrom(const QStringList& arguments) {
    if (arguments.size() < 2) return {QDir::homePath(), {}};
    const QFileInfo info(arguments.at(1));
    if (info.isFile()) return {info.absolutePath(), info.fileName()};
    return {arguments.at(1), {}};
}

QByteArray HandOverPath(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).isEmpty()) return {};
    // The running copy has its own working folder: a relative path means nothing to it.
    return QFile::encodeName(QFileInfo(arguments.at(1)).absoluteFilePath());
}

void FollowLaterStarts(SingleInstance& instance, MainWindow& mainWindow) {
    QObject::connect(&instance, &SingleInstance::ActivateRequested, &mainWindow, [&mainWindow] {
        mainWindow.showNormal();
        mainWindow.raise();
        mainWindow.activateWindow();
    });
    QObject::connect(&instance, &SingleInstance::OpenRequested, &mainWindow,
                     [&mainWindow](const QByteArray& path) { mainWindow.OpenPathBytes(path); });
}

}  // namespace kaldex
