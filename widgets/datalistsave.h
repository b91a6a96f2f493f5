// Saving a data-list file the way every data-list writer of the program does.
#pragma once

#include <QString>

#include "core/atomicfile.h"
#include "core/datalist.h"

class QWidget;

namespace kaldex::ui {

class Dialogs;

/// How a save ended: not at all (no name, or No to replacing), or the write's status.
struct DataListSave {
    bool attempted = false;
    QString path;
    WriteStatus status;
    bool Written() const { return attempted && status.ok; }
    bool Failed() const { return attempted && !status.ok; }
};

/// The save dialog (title, "All Files (*.*)|*.*", filter index 1) starting at lastName, which
/// takes the name chosen; "File exists - Overwrite?" before replacing a file; the hourglass
/// while writing. An empty name or No writes nothing; a failed write leaves an old file whole.
/// The caller decides whether a failure is reported.
DataListSave SaveDataListAs(QWidget* parent, Dialogs& dialogs, QString& lastName,
                            const DataList& list, const QString& title = {});

/// Tells of a save that failed: "<what> could not be written to <path>." with the system's
/// reason beside it. Nothing for a save that was written or not attempted.
void ReportSaveFailure(QWidget* parent, Dialogs& dialogs, const DataListSave& save,
                       const QString& what);

}  // namespace kaldex::ui
