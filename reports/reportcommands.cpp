/*
 * Carries out the Edit menu report commands through the ReportDocuments and Dialogs seams. It
 * keeps the window's failure text and the last file chosen for Edit Existing. Create and Copy run
 * under a wait cursor that lasts for the call. Create restores the normal pointer before showing
 * either failure message.
 */
#include "reports/reportcommands.h"

#include <QDir>

#include "reports/clipboardimage.h"
#include "widgets/dialogs.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kAllFiles = QStringLiteral("All Files (*.*)|*.*");

}  // namespace

QString CreateReportFailure(bool fullStop) {
    QString text = QStringLiteral(
        "Sorry - Unable to create the report document. Check that a word processor is installed");
    if (fullStop) text += QLatin1Char('.');
    return text;
}

QString CreateReportCaption() {
    return QStringLiteral("Create &Report Document");
}

QString EditReportCaption() {
    return QStringLiteral("Edit &Existing Report Document");
}

QString ReportCommands::OpenTitle() {
    return QStringLiteral("Select a report document to open");
}

ReportCommands::ReportCommands(ReportDocuments& documents, ui::Dialogs& dialogs, QWidget* window,
                               QString createFailure)
    : documents_(documents),
      dialogs_(dialogs),
      window_(window),
      createFailure_(std::move(createFailure)) {}

bool ReportCommands::Create(const QImage& image, const std::string& comment) {
    ui::WaitCursor wait;
    const ReportResult made =
        documents_.CreateReport(image, QString::fromStdString(comment), documents_.ReportFolder());
    if (!made.Ok()) {
        wait.Restore();
        dialogs_.Message(window_, createFailure_, made.error);
        return false;
    }
    // Reaching this point means the file was written, so the message names its path even though
    // opening it failed.
    if (!documents_.OpenInWordProcessor(made.path)) {
        wait.Restore();
        dialogs_.Message(window_, createFailure_,
                         QStringLiteral("The report was saved as %1, but no word processor could "
                                        "be started to open it.")
                             .arg(QDir::toNativeSeparators(made.path)));
        return false;
    }
    return true;
}

void ReportCommands::EditExisting() {
    // Edit Existing starts in the report folder until a file is chosen, and after that at the last
    // chosen file.
    const QString start = lastFile_.isEmpty() ? documents_.ReportFolder() : lastFile_;
    const QString chosen = dialogs_.OpenFileName(window_, OpenTitle(), start, kAllFiles, 1);
    // A cancelled dialog returns an empty name and leaves lastFile_ unchanged.
    if (chosen.isEmpty()) return;
    lastFile_ = chosen;
    // A document that cannot be opened is passed over without a message.
    (void)documents_.OpenInWordProcessor(chosen);
}

void ReportCommands::Copy(const ui::PictureBox& picture) {
    ui::WaitCursor wait;
    CopyPicture(picture);
}

}  // namespace kaldex
