// The main window's loaders: browse page, single full curve, overlay, and the conversion.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <optional>

#include "app/mainwindow.h"
#include "core/atomicfile.h"
#include "core/conversion.h"
#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "core/panelplot.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kTooManyToPlot = QStringLiteral("Please select at most 6 curves to plot");
const QString kLoadError =
    QStringLiteral("Sorry, a file conversion error has occurred. Please check file format");
const QString kTooManyToConvert = QStringLiteral("Only select 5 files to convert at a time");
const QString kNotConvertible =
    QStringLiteral("The following file is an image file and cannot be converted: ");
const QString kConversionError = QStringLiteral("Sorry - Conversion error - check file format");
const QString kFileExists = QStringLiteral("File exists - Overwrite?");
const QString kSaveError = QStringLiteral("Sorry - Error saving file");
const QString kOutputIsInput =
    QStringLiteral("Sorry - The destination file is one of the files being converted");

constexpr int kPageSize = 6;
constexpr int kMostToConvert = 5;

QString Detail(const ReadError& error) {
    return QString::fromStdString(error.Describe());
}

}  // namespace

int MainWindow::GatherSelection() {
    CurrentSet& set = ctx_.data.set;
    set.folder = SourceFolderBytes();
    set.retraction = optRetract->isChecked();
    set.names.clear();
    for (int i = 0; i < File1->count(); ++i)
        if (File1->item(i)->isSelected())
            set.names.push_back(File1->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    emit ctx_.notifier.curveSetChanged();
    return static_cast<int>(set.names.size());
}

std::string MainWindow::SourcePath(const std::string& name) const {
    return JoinPath(SourceFolderBytes(), name);
}

std::string MainWindow::SourceFolderBytes() const {
    return QFile::encodeName(QDir::toNativeSeparators(source_.folder)).toStdString();
}

void MainWindow::OnBrowse() {
    int first = 0;
    for (int i = 0; i < File1->count(); ++i) {
        if (File1->item(i)->isSelected()) {
            first = i;
            break;
        }
    }
    BrowseFrom(first, true);
}

void MainWindow::BrowseFrom(int first, bool newSelection) {
    if (!newSelection) File1->clearSelection();
    optFull->setChecked(true);
    const int count = File1->count();
    // A page needs two files at least; one alone would open as a full curve instead.
    if (count < 2) return;
    first = PageFirstFrom(first, count);
    ctx_.data.browse.BrowsePageFirst = first;
    ctx_.data.browse.BrowsePageLast = first + kPageSize - 1;
    SelectFileRange(first, first + kPageSize - 1, false);
    ShowChosen(newSelection);
}

void MainWindow::OnShowFull() {
    ShowChosen(true);
}

void MainWindow::ShowChosen(bool newSelection) {
    ui::WaitCursor wait;
    const int files = GatherSelection();
    // Files deleted or added since the list was read go or appear; the selection stays.
    RefreshSourceFiles();
    // Each load shows its own hourglass; the graph's modal display must find none left over.
    wait.Restore();
    if (files > 1) {
        if (files <= kPageSize)
            ctx_.windows.BrowseCurrentSet(newSelection);
        else
            ctx_.dialogs.Message(this, kTooManyToPlot);
    } else if (files == 1) {
        ShowFullCurve();
    }
}

void MainWindow::ShowFullCurve() {
    ui::WaitCursor wait;
    CurveStore& store = ctx_.data.store;
    store.CurveTable.Size(1);
    const ReadResult read =
        ReadForceFile(SourcePath(ctx_.data.set.names.at(0)), FullCurveReadOptions());
    if (read.status == ReadStatus::NotForceCurve) return;
    if (read.status == ReadStatus::Error) {
        wait.Restore();
        ctx_.dialogs.Message(this, kLoadError, Detail(read.error));
        return;
    }
    StoreTwoTrace(store.CurveTable, 0, read.curve);
    store.PointCount = read.curve.pointCount;
    ctx_.data.set.springConstants.assign(1, read.curve.springConstant);
    ctx_.windows.PrepareGraph(true);
    wait.Restore();
    if (!ctx_.windows.PlotFullCurve()) ctx_.dialogs.Message(this, kLoadError);
}

void MainWindow::OnOverlay() {
    ui::WaitCursor wait;
    CurveStore& store = ctx_.data.store;
    store.CurveCount = 0;
    const int files = GatherSelection();
    store.CurveTable.Size(files);
    ctx_.data.set.SizeHeaders(files);
    store.CurveCount = files;
    const ReadOptions options =
        OverlayReadOptions(optRetract->isChecked(), CurveMinimaOn->isChecked());
    for (int j = 0; j < files; ++j) {
        const ReadResult read = ReadForceFile(SourcePath(ctx_.data.set.names[j]), options);
        if (read.status == ReadStatus::Error) {
            wait.Restore();
            ctx_.dialogs.Message(this, kLoadError, Detail(read.error));
            return;
        }
        if (read.status == ReadStatus::NotForceCurve) {
            store.CurveTable.SetCell(0, j, kNotForceCurveMarker);
            continue;
        }
        StoreOneTrace(store.CurveTable, j, read.curve);
        store.PointCount = read.curve.pointCount;
        ctx_.data.set.headers[j] = read.curve.header;
        ctx_.data.set.springConstants[j] = read.curve.springConstant;
    }
    ctx_.windows.PrepareGraph(false);
    wait.Restore();
    if (!ctx_.windows.PlotOverlay()) {
        const bool anyCurve = FirstLoadedColumn(store.CurveTable, store.CurveCount) >= 0;
        ctx_.dialogs.Message(this, kLoadError,
                             files == 0 ? QStringLiteral("No file is selected.")
                             : anyCurve
                                 ? QStringLiteral("The curves cannot be drawn.")
                                 : QStringLiteral("None of the selected files is a force curve."));
    }
}

void MainWindow::OnProcess() {
    std::optional<ui::WaitCursor> wait;
    wait.emplace();
    ctx_.data.store.CurveCount = 0;
    const int files = GatherSelection();
    RefreshSourceFiles();
    ctx_.data.store.CurveCount = files;
    if (files > kMostToConvert) {
        wait.reset();
        ctx_.dialogs.Message(this, kTooManyToConvert);
        ctx_.data.set.names.clear();
        emit ctx_.notifier.curveSetChanged();
        return;
    }
    if (files == 0) return;

    ConvertRequest request;
    request.sourceFolder = SourceFolderBytes();
    request.files = ctx_.data.set.names;
    request.tab = !ctx_.data.ConvertAsCsv;
    request.registerMinima = CurveMinimaOn->isChecked();
    request.date = ctx_.data.CurrentDate();
    request.onNotForceCurve = [&](const std::string& name) {
        wait.reset();
        ctx_.dialogs.Message(
            this, kNotConvertible + QStringLiteral("\n\r") + QString::fromStdString(name));
        wait.emplace();
    };
    const ConvertOutcome outcome = ConvertFiles(request);
    wait.reset();
    if (outcome.error) {
        ctx_.dialogs.Message(this, kConversionError, Detail(*outcome.error));
        return;
    }
    // Files that are not force curves are left out; anything converted is written.
    if (!outcome.HasOutput()) return;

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
    if (FileExists(target) && !ctx_.dialogs.YesNo(this, kFileExists)) return;
    const WriteStatus written = WriteFileAtomically(target, outcome.text);
    if (!written) {
        ctx_.dialogs.Message(this, kSaveError,
                             QString::fromStdString(target + ": " + written.reason));
        return;
    }
    const FileEntries entries = ListFiles(destination_.folder);
    FillFileList(destination_, entries);
    // A conversion written into the source folder appears there too.
    if (destination_.folder == source_.folder) FillFileList(source_, entries, true);
}

}  // namespace kaldex
