// kaldex [FOLDER]: starts both sides of the main window in FOLDER (default: the home folder).
#include <QApplication>
#include <QDir>

#include "app/appcontext.h"
#include "app/form1.h"
#include "app/singleinstance.h"
#include "core/programdata.h"
#include "widgets/dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KALDEX"));

    // A second start brings the running copy forward and ends.
    kaldex::SingleInstance instance(kaldex::SingleInstance::DefaultName());
    if (!instance.Claim()) return 0;

    const QStringList arguments = QApplication::arguments();
    const QString folder = arguments.size() > 1 ? arguments.at(1) : QDir::homePath();

    kaldex::ProgramData data;
    kaldex::ui::QtDialogs dialogs;
    kaldex::AppContext ctx(data, dialogs);
    kaldex::CreateWindows(ctx);
    kaldex::Form1* form1 = ctx.form1;
    form1->SetSourceFolder(folder);
    form1->SetDestinationFolder(folder);
    QObject::connect(&instance, &kaldex::SingleInstance::ActivateRequested, form1, [form1] {
        form1->showNormal();
        form1->raise();
        form1->activateWindow();
    });
    form1->show();

    const int status = QApplication::exec();
    kaldex::DestroyWindows(ctx);
    return status;
}
