// What every window is handed: the program-wide data, the dialogs seam, the change signals and
// the other windows' services. No window pointers: windows reach each other through services.
#pragma once

#include "core/programdata.h"
#include "services/notifier.h"
#include "services/windowservices.h"
#include "widgets/dialogs.h"

namespace kaldex {

struct AppContext {
    ProgramData& data;
    ui::Dialogs& dialogs;
    Notifier& notifier;
    WindowServices& windows;
};

}  // namespace kaldex
