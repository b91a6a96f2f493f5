// The main window's loaders: browse page, single full curve, overlay, and the conversion.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <optional>

#include "app/form1.h"
#include "browse/form10.h"
#include "browse/form5.h"
#include "core/atomicfile.h"
#include "core/conversion.h"
#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "graph/form2.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kTooManyToPlot = QStringLiteral("Please select at most 6 curves to plot");
const QString kBrowseError = QStringLiteral("Error browsing files");
const QString kLoadError =
    QStringLiteral("Sorry, a file conversion error has occurred. Please check file format");
const QString kTooManyToConvert = QStringLiteral("Only select 5 files to convert at a time");
const QString kNotConvertible =
    QStringLiteral("The following file is an image file and cannot be converted: ");
const QString kConversionError = QStringLiteral("Sorry - Conversion error - check file format");
const QString kFileExists = QStringLiteral("File exists - Overwrite?");
const QString kSaveError = QStringLiteral("Sorry - Error saving file");

constexpr int kPageSize = 6;
constexpr int kMostToConvert = 5;

QString Detail(const ReadError& error) {
    return QString::fromStdString(error.Describe());
}

/// The composite graph's state for a new curve set.
void ResetGraphFlags(ProgramData& data) {
    data.graph.AverageShown = false;
    data.store.ForceConstantEntered = false;
    data.graph.OffsetDisplayOn = false;
    data.graph.MeasurementsSaved = true;
}

}  // namespace

int Form1::GatherSelection() {
    lstSelectedFiles->clear();
    for (int i = 0; i < File1->count(); ++i)
        if (File1->item(i)->isSelected()) lstSelectedFiles->addItem(File1->item(i)->text());
    return lstSelectedFiles->count();
}

QStringList Form1::SelectedNames() const {
    QStringList names;
    for (int i = 0; i < lstSelectedFiles->count(); ++i) names << lstSelectedFiles->item(i)->text();
    return names;
}

std::string Form1::SourcePath(const QString& name) const {
    return JoinPath(SourceFolder().toStdString(), name.toStdString());
}

void Form1::BrowseFromFirstSelected() {
    optFull->setChecked(true);
    const int count = File1->count();
    // A page needs two files at least; one alone would open as a full curve instead.
    if (count < 2) return;
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (File1->item(i)->isSelected()) {
            first = i;
            break;
        }
    }
    // The last page always holds the list's last six files; a shorter list browses them all.
    if (first + kPageSize - 1 > count - 1) first = std::max(count - kPageSize, 0);
    ctx_.data.browse.BrowsePageFirst = first;
    ctx_.data.browse.BrowsePageLast = first + kPageSize - 1;
    SelectFileRange(first, first + kPageSize - 1, false);
    cmdShowFull_Click();
}

void Form1::cmdShowFull_Click() {
    ui::WaitCursor wait;
    const int files = GatherSelection();
    // Each load shows its own hourglass; the graph's modal display must find none left over.
    wait.Restore();
    if (files > 1) {
        if (files <= kPageSize)
            BrowseLoad(files);
        else
            ctx_.dialogs.Message(this, kTooManyToPlot);
    } else if (files == 1) {
        ShowFullCurve();
    }
}

void Form1::BrowseLoad(int files) {
    ui::WaitCursor wait;
    Form5& browse = *ctx_.form5;
    CurveStore& store = ctx_.data.store;
    store.BrowseTable.Size(files);
    ctx_.data.browse.SizePanels(files);
    store.SizeHeaderText(files);
    for (int k = 0; k < files; ++k) {
        store.CurveTable.Size(1);
        const std::string path = SourcePath(lstSelectedFiles->item(k)->text());
        ReadOptions options = BrowseReadOptions();
        options.onForceCurve = [&] {
            browse.lblTitle[k]->setText(QString::fromStdString(path));
            browse.chkSelect[k]->setEnabled(true);
            // Unchecking by a click lets the browse window take the file out of its set.
            if (browse.chkSelect[k]->isChecked()) browse.chkSelect[k]->click();
            store.HeaderText[k].clear();
        };
        const ReadResult read = ReadForceFile(path, options);
        if (read.status == ReadStatus::Error) {
            wait.Restore();
            ctx_.dialogs.Message(this, kBrowseError, Detail(read.error));
            return;
        }
        if (read.status == ReadStatus::NotForceCurve) {
            browse.lblTitle[k]->setText(QStringLiteral("Not a force curve file"));
            browse.chkSelect[k]->setEnabled(false);
            browse.ClearPanel(k);
            continue;
        }
        StoreTwoTrace(store.CurveTable, 0, read.curve);
        store.BrowseTable.CopyRows(store.CurveTable, 0, k, 1, 2 * read.curve.pointCount);
        store.PointCount = read.curve.pointCount;
        store.HeaderText[k] = read.curve.header;
        if (!browse.DrawPanel(k)) {
            wait.Restore();
            ctx_.dialogs.Message(
                this, kBrowseError,
                QString::fromStdString(path) +
                    QStringLiteral(": the curve cannot be drawn (its range is empty or a point "
                                   "is not a number)"));
            return;
        }
    }
    browse.AfterPageLoad();
    wait.Restore();
    ctx_.form10->lstSelected->clear();
    ctx_.data.browse.SelectedCount = 0;
    browse.show();
    browse.raise();
    browse.activateWindow();
}

void Form1::ShowFullCurve() {
    ui::WaitCursor wait;
    CurveStore& store = ctx_.data.store;
    store.CurveTable.Size(1);
    const ReadResult read =
        ReadForceFile(SourcePath(lstSelectedFiles->item(0)->text()), FullCurveReadOptions());
    if (read.status == ReadStatus::NotForceCurve) return;
    if (read.status == ReadStatus::Error) {
        wait.Restore();
        ctx_.dialogs.Message(this, kLoadError, Detail(read.error));
        return;
    }
    StoreTwoTrace(store.CurveTable, 0, read.curve);
    store.PointCount = read.curve.pointCount;
    ResetGraphFlags(ctx_.data);
    ctx_.form2->PrepareCompositeGraph(true);
    ctx_.data.graph.Zoomed = false;
    ctx_.data.graph.FullCurveShown = true;
    wait.Restore();
    if (!ctx_.form2->PlotFullCurve()) ctx_.dialogs.Message(this, kLoadError);
}

void Form1::mnuOverlay_Click() {
    ui::WaitCursor wait;
    CurveStore& store = ctx_.data.store;
    store.CurveCount = 0;
    const int files = GatherSelection();
    store.CurveTable.Size(files);
    store.SizeHeaderText(files);
    store.CurveCount = files;
    const ReadOptions options =
        OverlayReadOptions(optRetract->isChecked(), CurveMinimaOn->isChecked());
    for (int j = 0; j < files; ++j) {
        const ReadResult read =
            ReadForceFile(SourcePath(lstSelectedFiles->item(j)->text()), options);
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
        store.HeaderText[j] = read.curve.header;
    }
    ResetGraphFlags(ctx_.data);
    ctx_.form2->PrepareCompositeGraph(false);
    ctx_.data.graph.Zoomed = false;
    ctx_.data.graph.FullCurveShown = false;
    wait.Restore();
    if (!ctx_.form2->PlotOverlay()) {
        const bool anyCurve = FirstLoadedColumn(store.CurveTable, store.CurveCount) >= 0;
        ctx_.dialogs.Message(this, kLoadError,
                             files == 0 ? QStringLiteral("No file is selected.")
                             : anyCurve ? QStringLiteral("The curves cannot be drawn.")
                                        : QStringLiteral("None of the selected files is a force curve."));
    }
}

void Form1::mnuProcess_Click() {
    std::optional<ui::WaitCursor> wait;
    wait.emplace();
    ctx_.data.store.CurveCount = 0;
    const int files = GatherSelection();
    ctx_.data.store.CurveCount = files;
    if (files > kMostToConvert) {
        wait.reset();
        ctx_.dialogs.Message(this, kTooManyToConvert);
        lstSelectedFiles->clear();
        return;
    }
    if (files == 0) return;

    ConvertRequest request;
    request.sourceFolder = SourceFolder().toStdString();
    for (const QString& name : SelectedNames()) request.files.push_back(name.toStdString());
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

    const std::string target =
        JoinPath(DestinationFolder().toStdString(), txtConvFileName->text().toStdString());
    if (FileExists(target) && !ctx_.dialogs.YesNo(this, kFileExists)) return;
    const WriteStatus written = WriteFileAtomically(target, outcome.text);
    if (!written) {
        ctx_.dialogs.Message(this, kSaveError,
                             QString::fromStdString(target + ": " + written.reason));
        return;
    }
    FillFileList(destination_);
}

}  // namespace kaldex
