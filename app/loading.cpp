// The main window's loaders: browse page, single full curve, overlay, and the conversion. Files
// are read into a curve set, which the window showing it is handed.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/mainwindow.h"
#include "core/atomicfile.h"
#include "core/conversion.h"
#include "core/curveset.h"
#include "core/forcefile.h"
#include "core/panelplot.h"
#include "widgets/loadprogress.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kTooManyToPlot = QStringLiteral("Please select at most 6 curves to plot");
const QString kBrowseOneFile = QStringLiteral(
    "Browse shows two to six files side by side, and %1 is the only file in %2. "
    "Press Show to see its full curve.");
const QString kBrowseNoFiles =
    QStringLiteral("Browse shows two to six files side by side, and %1 holds no files.");
const QString kLoadError =
    QStringLiteral("Sorry, a file conversion error has occurred. Please check file format");
const QString kSelectFirst = QStringLiteral("Please select the files to overlay first");
const QString kCannotDraw =
    QStringLiteral(": the curve cannot be drawn (a point is missing or not a finite number)");
const QString kTooManyToConvert = QStringLiteral("Only select 5 files to convert at a time");
const QString kNotConvertible =
    QStringLiteral("The following file is an image file and cannot be converted: ");
const QString kConversionError = QStringLiteral("Sorry - Conversion error - check file format");
const QString kFileExists = QStringLiteral("File exists - Overwrite?");
const QString kSaveError = QStringLiteral("Sorry - Error saving file");
const QString kOutputIsInput =
    QStringLiteral("Sorry - The destination file is one of the files being converted");

// Largest number of files shown at once: a browse page selects this many from its first file, and
// ShowChosen refuses a larger selection.
constexpr int kPageSize = 6;
// Largest selection OnProcess converts in one run.
constexpr int kMostToConvert = 5;

QString Detail(const ReadError& error) {
    return QString::fromStdString(error.Describe());
}

// Each name is decoded from file-name bytes and put on a line of its own for a message.
QString NameList(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names)
        shown << QFile::decodeName(QByteArray::fromStdString(name));
    return shown.join(QLatin1Char('\n'));
}

}  // namespace

// Rebuilds chosen_ from the selected rows in list order, taking each row's UserRole bytes rather
// than its shown text, so names that are not UTF-8 reach the loaders unchanged. For example, with
// rows 2 and 5 selected, chosen_ holds those two names and the method returns 2.
int MainWindow::GatherSelection() {
    chosen_.clear();
    for (int i = 0; i < sourceFiles_->count(); ++i)
        if (sourceFiles_->item(i)->isSelected())
            chosen_.push_back(
                sourceFiles_->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    ShowSelectedNames(chosen_);
    return static_cast<int>(chosen_.size());
}

std::string MainWindow::SourcePath(const std::string& name) const {
    return JoinPath(SourceFolderBytes(), name);
}

// Native separators first, then the local file-name encoding, so JoinPath and the loaders get the
// folder as the file system spells it.
std::string MainWindow::SourceFolderBytes() const {
    return QFile::encodeName(QDir::toNativeSeparators(source_.folder)).toStdString();
}

// The request copies chosen_, so GatherSelection must run first for it to match the list.
LoadRequest MainWindow::ChosenFiles(const ReadOptions& options) const {
    LoadRequest request;
    request.folder = SourceFolderBytes();
    request.names = chosen_;
    request.options = options;
    return request;
}

// With nothing selected, the page starts at the first file.
void MainWindow::OnBrowse() {
    int first = 0;
    for (int i = 0; i < sourceFiles_->count(); ++i) {
        if (sourceFiles_->item(i)->isSelected()) {
            first = i;
            break;
        }
    }
    BrowseFrom(first, true);
}

void MainWindow::BrowseFrom(int first, bool newSelection) {
    // Paging from an old page clears every selection, so only the new page's files end up
    // selected.
    if (!newSelection) sourceFiles_->clearSelection();
    // The page is shown whatever trace the options choose; they stay the user's for Overlay.
    const int count = sourceFiles_->count();
    // A page needs two files at least: the user hears why nothing opens, and a file alone is
    // selected for Show.
    if (count < 2) {
        const QString folder = QDir::toNativeSeparators(source_.folder);
        if (count == 0) {
            ctx_.dialogs.Message(this, kBrowseNoFiles.arg(folder));
            return;
        }
        // The lone file is selected, so Show finds it chosen without another click.
        SelectFileRange(0, 0, false);
        ctx_.dialogs.Message(this, kBrowseOneFile.arg(sourceFiles_->item(0)->text(), folder));
        return;
    }
    first = PageFirstFrom(first, count);
    browsePageFirst_ = first;
    // SelectFileRange clips the range, so a last page shorter than six selects only what is left.
    SelectFileRange(first, first + kPageSize - 1, false);
    ShowChosen(newSelection);
}

void MainWindow::OnShowFull() {
    ShowChosen(true);
}

// Two to six chosen files open a browse page, more than six get a message, one opens its full
// curve, and none does nothing.
void MainWindow::ShowChosen(bool newSelection) {
    ui::WaitCursor wait;
    const int files = GatherSelection();
    // Files deleted or added since the list was read go or appear; the selection stays.
    RefreshSourceFiles();
    // Each load shows its own hourglass; the graph's modal display must find none left over.
    wait.Restore();
    if (files > 1) {
        if (files <= kPageSize)
            ctx_.windows.BrowseFiles(SourceFolderBytes(), chosen_, browsePageFirst_, newSelection);
        else
            ctx_.dialogs.Message(this, kTooManyToPlot);
    } else if (files == 1) {
        ShowFullCurve();
    }
}

void MainWindow::ShowFullCurve() {
    ui::WaitCursor wait;
    // Only the first chosen name is loaded; ShowChosen calls this with exactly one chosen file.
    LoadRequest request = ChosenFiles(FullCurveReadOptions());
    request.names.resize(1);
    const std::optional<LoadOutcome> loaded = ui::LoadWithProgress(this, request);
    // Without an outcome there is nothing to show or report, so it returns silently.
    if (!loaded) return;
    if (loaded->error) {
        wait.Restore();
        ctx_.dialogs.Message(this, kLoadError, Detail(*loaded->error));
        return;
    }
    // A file that holds no force curve shows nothing and gives no message.
    if (loaded->set.ForceCurveCount() == 0) return;
    // true prepares the graph for a single full curve, while OnOverlay passes false.
    ctx_.windows.PrepareGraph(true);
    wait.Restore();
    if (!ctx_.windows.PlotFullCurve(loaded->set))
        ctx_.dialogs.Message(
            this, kLoadError,
            QFile::decodeName(QByteArray::fromStdString(loaded->set.curves[0].path)) + kCannotDraw);
}

void MainWindow::OnOverlay() {
    ui::WaitCursor wait;
    if (GatherSelection() == 0) {
        wait.Restore();
        ctx_.dialogs.Message(this, kSelectFirst);
        return;
    }
    const std::optional<LoadOutcome> loaded = ui::LoadWithProgress(
        this, ChosenFiles(OverlayReadOptions(optRetract->isChecked(), CurveMinimaOn->isChecked())));
    if (!loaded) return;
    if (loaded->error) {
        wait.Restore();
        ctx_.dialogs.Message(this, kLoadError, Detail(*loaded->error));
        return;
    }
    // Files that are not force curves keep their marked columns; a set of none but those is
    // refused, naming them.
    const CurveSet& set = loaded->set;
    if (set.ForceCurveCount() == 0) {
        wait.Restore();
        ctx_.dialogs.Message(this, kLoadError,
                             QStringLiteral("None of the selected files is a force curve:\n") +
                                 NameList(set.NotForceCurveNames()));
        return;
    }
    ctx_.windows.PrepareGraph(false);
    wait.Restore();
    if (!ctx_.windows.PlotOverlay(set))
        ctx_.dialogs.Message(this, kLoadError, QStringLiteral("The curves cannot be drawn."));
}

void MainWindow::OnProcess() {
    // Kept optional so the hourglass can be dropped before any message or question appears.
    std::optional<ui::WaitCursor> wait;
    wait.emplace();
    // CurveCount is zero while the selection is gathered and then holds the number chosen, even
    // when that number is then refused.
    ctx_.data.store.CurveCount = 0;
    const int files = GatherSelection();
    RefreshSourceFiles();
    ctx_.data.store.CurveCount = files;
    if (files > kMostToConvert) {
        wait.reset();
        ctx_.dialogs.Message(this, kTooManyToConvert);
        // Only chosen_ and the shown names are cleared; the rows stay selected in the file list.
        chosen_.clear();
        ShowSelectedNames(chosen_);
        return;
    }
    if (files == 0) return;

    ConvertRequest request;
    request.sourceFolder = SourceFolderBytes();
    request.files = chosen_;
    // Tab-separated output unless CSV was chosen.
    request.tab = !ctx_.data.ConvertAsCsv;
    request.registerMinima = CurveMinimaOn->isChecked();
    request.date = ctx_.data.CurrentDate();
    // Read on a thread of its own, so a file that will not end holds nothing here.
    auto converted = std::make_shared<ConvertOutcome>();
    const bool ended =
        ui::RunWithProgress(this, files, [request, converted](ui::BackgroundProgress& progress) {
            *converted = ConvertFiles(request);
            // The worker marks every file done in one step, once ConvertFiles returns.
            progress.done.store(static_cast<int>(request.files.size()));
        });
    wait.reset();
    // A run that did not end reports nothing and writes nothing.
    if (!ended) return;
    const ConvertOutcome& outcome = *converted;
    // Each file that is not a force curve gets its own message before any error is shown.
    for (const std::string& name : outcome.notForceCurve)
        ctx_.dialogs.Message(
            this, kNotConvertible + QStringLiteral("\n\r") + QString::fromStdString(name));
    if (outcome.error) {
        ctx_.dialogs.Message(this, kConversionError, Detail(*outcome.error));
        return;
    }
    // Files that are not force curves are left out; anything converted is written.
    if (!outcome.HasOutput()) return;

    // The target is the destination folder joined with the name in the box, both as file-name
    // bytes.
    const std::string target = JoinPath(QFile::encodeName(DestinationFolder()).toStdString(),
                                        QFile::encodeName(txtConvFileName->text()).toStdString());
    // Replacing one of the files just read would lose it: refused before any question.
    if (const auto input = InputAt(request, target)) {
        ctx_.dialogs.Message(this, kOutputIsInput,
                             QFile::decodeName(QByteArray::fromStdString(target)) +
                                 QStringLiteral(" is the selected file ") +
                                 QFile::decodeName(QByteArray::fromStdString(*input)) +
                                 QStringLiteral(". Choose another destination file name."));
        return;
    }
    // An existing file is replaced only after Yes; No leaves it and the conversion unwritten.
    if (FileExists(target) && !ctx_.dialogs.YesNo(this, kFileExists)) return;
    const WriteStatus written = WriteFileAtomically(target, outcome.text);
    if (!written) {
        ctx_.dialogs.Message(this, kSaveError,
                             QString::fromStdString(target + ": " + written.reason));
        return;
    }
    // The destination list is read again so the new file appears in it.
    const FileEntries entries = ListFiles(destination_.folder);
    FillFileList(destination_, entries);
    // A conversion written into the source folder appears there too.
    if (destination_.folder == source_.folder) FillFileList(source_, entries, true);
}

}  // namespace kaldex
