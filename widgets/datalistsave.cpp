/*
 * Runs a data-list save from the chosen name to the written file, and reports a failure. The
 * returned DataListSave stays unattempted on every early return, so Failed() is false and
 * ReportSaveFailure stays silent for those.
 */
#include "widgets/datalistsave.h"

#include <QFile>

#include "widgets/dialogs.h"
#include "widgets/windowkit.h"

namespace kaldex::ui {

DataListSave SaveDataListAs(QWidget* parent, Dialogs& dialogs, QString& lastName,
                            const DataList& list, const QString& title) {
    DataListSave save;
    const QString chosen =
        dialogs.SaveFileName(parent, title, lastName, QStringLiteral("All Files (*.*)|*.*"), 1);
    if (chosen.isEmpty()) return save;
    // The chosen name is kept even when the overwrite question then gets No, so the next dialog
    // starts there.
    lastName = chosen;
    // The name's own bytes, so a name that is not UTF-8 names its file.
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (FileExists(path) && !dialogs.YesNo(parent, QStringLiteral("File exists - Overwrite?")))
        return save;
    WaitCursor wait;
    save.attempted = true;
    save.path = chosen;
    save.status = WriteDataList(path, list);
    return save;
}

void ReportSaveFailure(QWidget* parent, Dialogs& dialogs, const DataListSave& save,
                       const QString& what) {
    if (!save.Failed()) return;
    dialogs.Message(parent, QStringLiteral("%1 could not be written to %2.").arg(what, save.path),
                    QString::fromStdString(save.status.reason), Dialogs::Icon::Exclamation);
}

}  // namespace kaldex::ui
