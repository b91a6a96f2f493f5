// What every window is handed: the program-wide data, the dialogs seam, the change signals,
// the other windows' services and the report documents. No window pointers: windows reach each
// other through services.
#pragma once

#include "core/programdata.h"
#include "reports/reportdocument.h"
#include "services/notifier.h"
#include "services/windowservices.h"
#include "widgets/dialogs.h"

namespace kaldex {

struct AppContext {
    ProgramData& data;
    ui::Dialogs& dialogs;
    Notifier& notifier;
    WindowServices& windows;
    /// The report documents the Edit menus create and open.
    ReportDocuments& reports;
};

}  // namespace kaldex
