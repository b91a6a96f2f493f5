/*
 * Sets the program's name and icon, turns the command line into the folder and file the main
 * window starts with, and turns an argument into an absolute byte path for a copy already running.
 * FollowLaterStarts connects a SingleInstance's two signals to the main window, so a later start
 * raises the window and opens the path it handed over.
 */
#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "widgets/appstyle.h"

namespace kaldex {

void SetProgramNameAndIcon() {
    QApplication::setApplicationName(QStringLiteral("KALDEX"));
    QApplication::setWindowIcon(ui::ProgramIcon());
}

StartRequest StartRequestFrom(const QStringList& arguments) {
    // With no argument the window opens on the home folder with no file selected.
    if (arguments.size() < 2) return {QDir::homePath(), {}};
    const QFileInfo info(arguments.at(1));
    // An existing file splits into its folder and name: "/data/a.txt" gives "/data" and "a.txt".
    // Anything else, including a path that does not exist, is passed on whole as the folder.
    if (info.isFile()) return {info.absolutePath(), info.fileName()};
    return {arguments.at(1), {}};
}

QByteArray HandOverPath(const QByteArray& argument) {
    if (argument.isEmpty()) return {};
    // The running copy has its own working folder: a relative path means nothing to it.
    std::error_code error;
    // When the working folder cannot be read, current_path returns an empty path, so a relative
    // argument is read from the root.
    const QByteArray absolute =
        argument.startsWith('/')
            ? argument
            : QByteArray::fromStdString(std::filesystem::current_path(error).native()) + '/' +
                  argument;
    // The path is tidied by text alone, without asking the file system and so without following
    // links: "/a/./b/../c" gives "/a/c", and a ".." at the root is dropped.
    QList<QByteArray> parts;
    for (const QByteArray& part : absolute.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part != "..")
            parts << part;
        else if (!parts.isEmpty())
            parts.removeLast();
    }
    return '/' + parts.join('/');
}

void FollowLaterStarts(SingleInstance& instance, MainWindow& mainWindow) {
    // The window is each connection's context, so the connections end when the window is
    // destroyed.
    QObject::connect(&instance, &SingleInstance::ActivateRequested, &mainWindow, [&mainWindow] {
        mainWindow.showNormal();
        mainWindow.raise();
        mainWindow.activateWindow();
    });
    QObject::connect(&instance, &SingleInstance::OpenRequested, &mainWindow,
                     [&mainWindow](const QByteArray& path) { mainWindow.OpenPathBytes(path); });
}

}  // namespace kaldex
