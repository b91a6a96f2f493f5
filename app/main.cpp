// kaldex [FOLDER | FILE]: starts both sides of the main window in FOLDER (default: the home
// folder), or in FILE's folder with FILE selected.
// kaldex --version: prints the version and ends, without a display.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/windowhub.h"
#include "core/atomicfile.h"
#include "core/programdata.h"
#include "widgets/appstyle.h"
#include "widgets/dialogs.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kaldex %s\n", KALDEX_VERSION);
        return 0;
    }
    // Ctrl+C or SIGTERM during a save leaves no temporary file beside the target.
    kaldex::RemoveTemporaryFilesOnSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALDEX"));
    // Set before any window is made: the menu bars ask it for their extension arrows. It wraps
    // the style QApplication has already made rather than make a second one.
    QApplication::setStyle(new kaldex::ui::AppStyle(QApplication::style()));
    const QStringList arguments = QApplication::arguments();

    // A second start hands its folder or file to the running copy and ends.
    kaldex::SingleInstance instance(kaldex::SingleInstance::DefaultName());
    if (!instance.Claim(kaldex::HandOverPath(arguments))) return 0;

    const kaldex::StartRequest start = kaldex::StartRequestFrom(arguments);
    kaldex::ProgramData data;
    kaldex::ui::QtDialogs dialogs;
    kaldex::WindowHub windows(data, dialogs, start.folder,
                              kaldex::WindowHub::Start::MainWindowFirst);
    kaldex::MainWindow* mainWindow = windows.Main();
    if (!start.file.isEmpty()) mainWindow->SelectSourceFile(start.file);
    kaldex::FollowLaterStarts(instance, *mainWindow);
    mainWindow->show();
    // The other windows are made once the event loop runs, after the main window is mapped.
    QTimer::singleShot(0, mainWindow, [&windows] { windows.CreateOtherWindows(); });

    return QApplication::exec();
}
