// What every window is handed: the program-wide data, the dialogs seam and the other windows.
#pragma once

#include "core/programdata.h"
#include "widgets/dialogs.h"

namespace kaldex {

class Form1;
class Form2;
class Form3;
class Form4;
class Form5;
class Form9;
class Form10;
class Form14;

struct AppContext {
    AppContext(ProgramData& d, ui::Dialogs& dlg) : data(d), dialogs(dlg) {}
    ProgramData& data;
    ui::Dialogs& dialogs;
    Form1* form1 = nullptr;
    Form2* form2 = nullptr;
    Form3* form3 = nullptr;
    Form4* form4 = nullptr;
    Form5* form5 = nullptr;
    Form9* form9 = nullptr;
    Form10* form10 = nullptr;
    Form14* form14 = nullptr;
};

/// Creates every window hidden, in start-up order, and fills ctx's pointers. The windows are
/// owned by the caller through the returned objects' parent chain (deleted with DestroyWindows).
void CreateWindows(AppContext& ctx);
void DestroyWindows(AppContext& ctx);

}  // namespace kaldex
