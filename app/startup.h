// What a start of the program shows, and what it hands to a copy already running.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kaldex {

class MainWindow;
class SingleInstance;

/// The folder both sides of the main window start in, and the file to select in it.
struct StartRequest {
    QString folder;
    QString file;  // empty: none
};

/// The application's name and the program's icon, which every window then carries.
void SetProgramNameAndIcon();

/// From the command line (program name first): no argument gives the home folder; a file gives
/// its folder and its name; anything else is taken as the folder.
StartRequest StartRequestFrom(const QStringList& arguments);

/// The absolute path, without "." or ".." parts, of a command-line argument as given (bytes:
/// a name that is not UTF-8 stays as it is) for the running copy; empty for an empty one.
QByteArray HandOverPath(const QByteArray& argument);

/// The running copy comes forward when a later start asks, and shows the folder or file that
/// start was given (MainWindow::OpenPathBytes: a name that is not UTF-8 is found by its bytes).
void FollowLaterStarts(SingleInstance& instance, MainWindow& mainWindow);

}  // namespace kaldex
