// kaldex [FOLDER]: starts both sides of the main window in FOLDER (default: the home folder).
// kaldex --version: prints the version and ends, without a display.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/windowhub.h"
#include "core/atomicfile.h"
#include "core/programdata.h"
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

    // A second start brings the running copy forward and ends.
    kaldex::SingleInstance instance(kaldex::SingleInstance::DefaultName());
    if (!instance.Claim()) return 0;

    const QStringList arguments = QApplication::arguments();
    const QString folder = arguments.size() > 1 ? arguments.at(1) : QDir::homePath();

    kaldex::ProgramData data;
    kaldex::ui::QtDialogs dialogs;
    kaldex::WindowHub windows(data, dialogs);
    kaldex::MainWindow* mainWindow = windows.Main();
    mainWindow->SetSourceFolder(folder);
    mainWindow->SetDestinationFolder(folder);
    QObject::connect(&instance, &kaldex::SingleInstance::ActivateRequested, mainWindow,
                     [mainWindow] {
                         mainWindow->showNormal();
                         mainWindow->raise();
                         mainWindow->activateWindow();
                     });
    mainWindow->show();

    return QApplication::exec();
}
