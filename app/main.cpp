// kaldex [FOLDER | FILE]: starts both sides of the main window in FOLDER (default: the home
// folder), or in FILE's folder with FILE selected.
// kaldex --help, kaldex --version: answer on standard output and end, without a display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/windowhub.h"
#include "core/atomicfile.h"
#include "core/forcemap.h"
#include "core/programdata.h"
#include "widgets/appstyle.h"
#include "widgets/dialogs.h"

namespace {

constexpr const char* kUsage =
    "usage: kaldex [FOLDER | FILE]\n"
    "       kaldex --help | --version\n"
    "\n"
    "Analysis of atomic force microscope force curves. Both sides of the main window start in\n"
    "FOLDER, or in FILE's folder with FILE selected; with neither, in your home folder.\n"
    "While KALDEX runs on this display, a later start hands its FOLDER or FILE to it (which\n"
    "comes forward and shows it) and ends.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application is made: it would open the display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kaldex %s\n", KALDEX_VERSION);
            return 0;
        }
    }
    // Ctrl+C or SIGTERM during a save leaves no temporary file beside the target.
    kaldex::RemoveTemporaryFilesOnSignals();
    QApplication app(argc, argv);
    kaldex::SetProgramNameAndIcon();
    // Set before any window is made: the menu bars ask it for their extension arrows. It wraps
    // the style QApplication has already made rather than make a second one.
    QApplication::setStyle(new kaldex::ui::AppStyle(QApplication::style()));
    const QStringList arguments = QApplication::arguments();
    // The argument's own bytes (the application has taken its options out of argv).
    const QByteArray given = kaldex::HandOverPath(argc > 1 ? QByteArray(argv[1]) : QByteArray());

    // A second start on this display hands its folder or file to the running copy and ends.
    const kaldex::InstancePlace place = kaldex::SingleInstance::DefaultPlace();
    if (!place.problem.isEmpty())
        std::fprintf(stderr,
                     "kaldex: cannot reach a running KALDEX, so this start opens its own "
                     "window: %s\n",
                     qPrintable(place.problem));
    kaldex::SingleInstance instance(place.path);
    if (!instance.Claim(given)) return 0;

    const kaldex::StartRequest start = kaldex::StartRequestFrom(arguments);
    kaldex::ProgramData data;
    kaldex::ui::QtDialogs dialogs;
    kaldex::WindowHub windows(data, dialogs, start.folder,
                              kaldex::WindowHub::Start::MainWindowFirst);
    kaldex::MainWindow* mainWindow = windows.Main();
    if (!start.file.isEmpty())
        mainWindow->SelectSourceFile(start.file);
    else if (QFile::encodeName(QFile::decodeName(given)) != given)
        mainWindow->OpenPathBytes(given);  // a name that is not UTF-8
    kaldex::FollowLaterStarts(instance, *mainWindow);
    mainWindow->show();
    // The other windows are made once the event loop runs, after the main window is mapped.
    QTimer::singleShot(0, mainWindow, [&windows, mainWindow, start] {
        windows.CreateOtherWindows();
        // A force volume is listed as its curves, none of them its name: OpenPath selects the
        // first and opens the map, now that the fit windows it may ask for are made.
        if (!start.file.isEmpty() &&
            !kaldex::MapCurvePlaces(
                 QFile::encodeName(QDir(start.folder).filePath(start.file)).toStdString())
                 .empty())
            mainWindow->OpenPath(QDir(start.folder).filePath(start.file));
    });

    return QApplication::exec();
}
