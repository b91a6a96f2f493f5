#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/mainwindow.h"
#include "app/singleinstance.h"

namespace kaldex {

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
    QObject::connect(
        &instance, &SingleInstance::OpenRequested, &mainWindow,
        [&mainWindow](const QByteArray& path) { mainWindow.OpenPath(QFile::decodeName(path)); });
}

}  // namespace kaldex
