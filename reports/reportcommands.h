// The report commands of a window's Edit menu: Create Report Document, Edit Existing Report
// Document and Copy. Each window keeps one ReportCommands, made with its own failure message,
// and calls it from its menu handlers with its picture and the comment line.
#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "reports/reportdocument.h"

class QWidget;

namespace kaldex {

namespace ui {
class Dialogs;
class PictureBox;
}  // namespace ui

/// The message of a Create that fails; the subtraction and full curve analysis windows end it
/// with a full stop, the others do not.
QString CreateReportFailure(bool fullStop);
/// The report commands' Edit menu captions, the same in every window.
QString CreateReportCaption();
QString EditReportCaption();

class ReportCommands {
  public:
    ReportCommands(ReportDocuments& documents, ui::Dialogs& dialogs, QWidget* window,
                   QString createFailure);
    /// The Edit Existing dialog's title.
    static QString OpenTitle();

    /// A new report document in the documents' report folder holding the comment and the image,
    /// opened in the word processor. When it cannot be made or no word processor starts, the
    /// failure message with the reason beside it, and false.
    bool Create(const QImage& image, const std::string& comment);
    /// Asks for a document (all files) and opens it in the word processor. A cancelled dialog
    /// or a failure to open does nothing. The dialog starts at the file chosen last, at first in
    /// the report folder.
    void EditExisting();
    /// The picture's persistent image on the clipboard, under the hourglass pointer.
    static void Copy(const ui::PictureBox& picture);

  private:
    ReportDocuments& documents_;
    ui::Dialogs& dialogs_;
    QWidget* window_;
    QString createFailure_;
    QString lastFile_;
};

}  // namespace kaldex
