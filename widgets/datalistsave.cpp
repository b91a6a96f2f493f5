#include "widgets/datalistsave.h"

#include "core/atomicfile.h"
#include "widgets/dialogs.h"
#include "widgets/windowkit.h"

namespace kaldex::ui {

bool SaveDataListAs(QWidget* parent, Dialogs& dialogs, QString& lastName, const DataList& list) {
    const QString chosen =
        dialogs.SaveFileName(parent, QString(), lastName, QStringLiteral("All Files (*.*)|*.*"), 1);
    if (chosen.isEmpty()) return false;
    lastName = chosen;
    const std::string path = chosen.toStdString();
    if (FileExists(path) && !dialogs.YesNo(parent, QStringLiteral("File exists - Overwrite?")))
        return false;
    WaitCursor wait;
    // Errors end the command silently; the writer leaves an old file whole.
    return static_cast<bool>(WriteDataList(path, list));
}

}  // namespace kaldex::ui
