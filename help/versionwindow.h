// The version window: the version record's texts beside the program's icon.
#pragma once

#include <QDialog>

#include "help/versionrecord.h"

class QLabel;
class QPushButton;

namespace kaldex::help {

class VersionWindow : public QDialog {
    Q_OBJECT
  public:
    /// Built from record once; closing it (its button) deletes it.
    explicit VersionWindow(const VersionRecord& record, QWidget* parent = nullptr);

    QLabel* lblAbout = nullptr;
    QLabel* imgAbout = nullptr;
    QPushButton* cmdAbout = nullptr;
};

}  // namespace kaldex::help
