// Saving a data-list file the way every data-list writer of the program does.
#pragma once

#include <QString>

#include "core/datalist.h"

class QWidget;

namespace kaldex::ui {

class Dialogs;

/// The save dialog ("All Files (*.*)|*.*", filter index 1) starting at lastName, which takes
/// the name chosen; "File exists - Overwrite?" before replacing a file; the hourglass while
/// writing. An empty name, No, or a write error writes nothing and says nothing. True when the
/// file was written.
bool SaveDataListAs(QWidget* parent, Dialogs& dialogs, QString& lastName, const DataList& list);

}  // namespace kaldex::ui
