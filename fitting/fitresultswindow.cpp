/*
 * Fits a list of files on a FitRun and shows one table row per file, with histograms of modulus
 * and work of adhesion. Results are kept in fits_, with the settings used for each in
 * rowSettings_, both by the file's index into paths_. Each table row records that index, so rows
 * can be sorted freely and still be mapped back to their file. Results from the run come through
 * AddRow into a queue that a 100 ms timer flushes in batches, and the histograms are redrawn on a
 * 300 ms timer. Finish flushes whatever is left and draws the final state. Selected rows can be
 * refit with new settings, and a double-clicked row is read again on its own run and shown in a
 * FitView.
 */
#include "fitting/fitresultswindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/contact_csv.h"
#include "core/fitreport.h"
#include "fitting/fitcharts.h"
#include "fitting/fitview.h"
#include "services/fitrun.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/menushortcuts.h"

namespace kaldex {

namespace {

const QString kSaveError = QStringLiteral("Sorry - Error saving file");
// The file's index into paths_ is stored on each row's File cell, and NumberItem's sort key is
// stored under the role after it.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// A cell that sorts by its number; in ascending order cells without one come after every
// number, among themselves by their text.
class NumberItem : public QTableWidgetItem {
  public:
    // Values that are not finite get no sort key, so NaN and infinities sort with the blank cells.
    NumberItem(const QString& text, std::optional<double> v) : QTableWidgetItem(text) {
        if (v && std::isfinite(*v)) setData(kSortRole, *v);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // For example, the cells 3, blank and 1 sort ascending as 1, 3, blank.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(kSortRole), b = other.data(kSortRole);
        if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
        if (a.isValid() != b.isValid()) return a.isValid();
        return text() < other.text();
    }
};

// What to do about the rows of a status, for the line above the table.
std::string Hint(std::string_view status) {
    if (status == StatusText(FitStatus::NoSpringConstant))
        return "enter one for the files without one with Edit > Refit Selected Files";
    if (status == StatusText(FitStatus::SpringConstantOutOfRange))
        return "enter one for every file with Edit > Refit Selected Files";
    if (status == StatusText(FitStatus::NoSensitivity))
        return "they record none to rescale; refit them with each file's sensitivity";
    // Statuses other than these three get no hint.
    return {};
}

}  // namespace

FitResultsWindow::FitResultsWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmFitResults"));
    setWindowTitle(QStringLiteral("Fit Results"));
    CreateControls();
    CreateMenus();
    // The widgets and actions have to exist before any connection to them is made.
    ui::KeepMenuShortcuts(this);
    resize(980, 640);
    histogramTimer_ = new QTimer(this);
    // Both timers are single-shot and started only when idle, so rows arriving one by one are
    // inserted at most about every 100 ms and histograms redrawn at most about every 300 ms.
    histogramTimer_->setSingleShot(true);
    histogramTimer_->setInterval(300);
    connect(histogramTimer_, &QTimer::timeout, this, &FitResultsWindow::ShowHistograms);
    rowTimer_ = new QTimer(this);
    rowTimer_->setSingleShot(true);
    rowTimer_->setInterval(100);
    connect(rowTimer_, &QTimer::timeout, this, &FitResultsWindow::InsertPendingRows);
    connect(cmdCancel, &QPushButton::clicked, this, &FitResultsWindow::Cancel);
    connect(tblResults, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OnOpenRow(row); });
    connect(mnuExportCsv, &QAction::triggered, this, &FitResultsWindow::OnExportCsv);
    connect(mnuCopy, &QAction::triggered, this, &FitResultsWindow::OnCopy);
    connect(mnuRefit, &QAction::triggered, this, &FitResultsWindow::OnRefitSelected);
    connect(tblResults->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Refit stays disabled during a run, whatever is selected.
        mnuRefit->setEnabled(!running_ && tblResults->selectionModel()->hasSelection());
    });
    connect(mnuExportModulus, &QAction::triggered, this, [this] {
        chtModulus->ExportAsked(ctx_.dialogs, QStringLiteral("modulus histogram.png"));
    });
    connect(mnuExportAdhesion, &QAction::triggered, this, [this] {
        chtAdhesion->ExportAsked(ctx_.dialogs, QStringLiteral("adhesion histogram.png"));
    });
    connect(mnuClose, &QAction::triggered, this, &QWidget::close);
    connect(mnuLogModulus, &QAction::toggled, this, [this] { ShowHistograms(); });
    connect(mnuHideFlagged, &QAction::toggled, this, &FitResultsWindow::ApplyFlagFilter);
}

FitResultsWindow::~FitResultsWindow() = default;

void FitResultsWindow::closeEvent(QCloseEvent* event) {
    // Closing the window stops the run; the rows fitted so far stay for the next showing.
    Cancel();
    QMainWindow::closeEvent(event);
}

void FitResultsWindow::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    lblSummary = ui::NewLabel(client, QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->hide();
    // kFlags is the last column, so the header labels must be listed in the same order as the
    // column constants, kFile through kFlags.
    tblResults = ui::Named(new QTableWidget(0, kFlags + 1, client), "tblResults");
    tblResults->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Young's modulus"),
         QStringLiteral("Contact point (nm)"), QStringLiteral("Max indentation (nm)"),
         QStringLiteral("Pull-off force (nN)"), QStringLiteral("Work of adhesion (aJ)"),
         QStringLiteral("Spring constant (N/m)"), QStringLiteral("Spring constant from"),
         QStringLiteral("Status"), QStringLiteral("Flags")});
    tblResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblResults->setSortingEnabled(true);
    // The rows stay in the order the files were given until a heading is clicked.
    tblResults->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tblResults->verticalHeader()->hide();
    tblResults->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblResults->horizontalHeader()->setStretchLastSection(true);

    chtModulus = ui::Named(new ChartPanel(client), "chtModulus");
    chtAdhesion = ui::Named(new ChartPanel(client), "chtAdhesion");
    for (ChartPanel* chart : {chtModulus, chtAdhesion}) chart->setMinimumSize(300, 200);
    // Empty histograms give the axes and titles before any fit arrives.
    ShowHistogram(chtModulus->chart(), {}, QStringLiteral("Young's modulus"), QStringLiteral("Pa"));
    ShowHistogram(chtAdhesion->chart(), {}, QStringLiteral("Work of adhesion"),
                  QStringLiteral("aJ"), {.prefixed = false});

    prgFit = ui::Named(new QProgressBar(client), "prgFit");
    lblProgress = ui::NewLabel(client, QStringLiteral("lblProgress"));
    cmdCancel = ui::Named(new QPushButton(QStringLiteral("Cancel"), client), "cmdCancel");
    cmdCancel->setEnabled(false);

    auto* charts = new QHBoxLayout;
    charts->addWidget(chtModulus);
    charts->addWidget(chtAdhesion);
    auto* progress = new QHBoxLayout;
    progress->addWidget(prgFit, 1);
    progress->addWidget(lblProgress);
    progress->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(client);
    all->addWidget(lblSummary);
    // The table gets three parts of the height and the charts two.
    all->addWidget(tblResults, 3);
    all->addLayout(charts, 2);
    all->addLayout(progress);
}

void FitResultsWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* mnuFile = ui::Named(bar->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExportCsv = ui::NamedAction(mnuFile, QStringLiteral("&Export CSV..."), "mnuExportCsv",
                                   QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuExportModulus = ui::NamedAction(mnuFile, QStringLiteral("Export &Modulus Histogram..."),
                                       "mnuExportModulus");
    mnuExportAdhesion = ui::NamedAction(mnuFile, QStringLiteral("Export &Adhesion Histogram..."),
                                        "mnuExportAdhesion");
    mnuFile->addSeparator();
    mnuClose = ui::NamedAction(mnuFile, QStringLiteral("&Close"), "mnuClose");
    QMenu* mnuEdit = ui::Named(bar->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    // Ctrl+C copies the full CSV of every fitted file, not the selected cells.
    mnuCopy = ui::NamedAction(mnuEdit, QStringLiteral("&Copy Results to Clipboard"), "mnuCopy",
                              QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuRefit = ui::NamedAction(mnuEdit, QStringLiteral("&Refit Selected Files..."), "mnuRefit",
                               QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuRefit->setEnabled(false);
    QMenu* mnuView = ui::Named(bar->addMenu(QStringLiteral("&View")), "mnuView");
    mnuLogModulus =
        ui::NamedAction(mnuView, QStringLiteral("&Logarithmic Modulus Axis"), "mnuLogModulus");
    mnuLogModulus->setCheckable(true);
    // Checked from the start, so the modulus histogram is first drawn on a logarithmic axis.
    mnuLogModulus->setChecked(true);
    mnuHideFlagged =
        ui::NamedAction(mnuView, QStringLiteral("&Hide Flagged Rows"), "mnuHideFlagged");
    mnuHideFlagged->setCheckable(true);
}

void FitResultsWindow::Run(std::vector<std::string> paths, const FitSettings& settings) {
    // The previous run, if any, is dropped before paths_ and fits_, which its callbacks index, are
    // replaced.
    run_.reset();
    paths_ = std::move(paths);
    fits_.assign(paths_.size(), std::nullopt);
    rowSettings_.assign(paths_.size(), settings);
    done_ = 0;
    // Clears the queue and stops its timer, so results from a previous run are never inserted
    // against the new paths.
    pendingRows_.clear();
    rowTimer_->stop();
    tblResults->setRowCount(0);
    std::vector<int> all(paths_.size());
    // Three files give the indexes 0, 1, 2.
    std::iota(all.begin(), all.end(), 0);
    StartRun(std::move(all), settings);
    ShowOnScreen(this);
    activateWindow();
}

void FitResultsWindow::StartRun(std::vector<int> indexes, const FitSettings& settings) {
    std::vector<std::string> paths;
    paths.reserve(indexes.size());
    // runIndexes_ maps the run's own position to the file's index. For example, refitting {2, 5}
    // makes run positions 0 and 1 mean files 2 and 5.
    for (const int i : indexes) paths.push_back(paths_[static_cast<std::size_t>(i)]);
    runIndexes_ = std::move(indexes);
    running_ = true;
    // The range is the whole file list, not this run's count, because done_ counts every fitted
    // file.
    prgFit->setRange(0, static_cast<int>(paths_.size()));
    cmdCancel->setEnabled(true);
    mnuRefit->setEnabled(false);
    ShowProgress();
    ShowHistograms();
    // The number is raised before the new run exists, so Finish's deferred reset can tell the old
    // run from this one.
    ++runNumber_;
    run_ = std::make_unique<FitRun>(
        std::move(paths), settings,
        [this](int i, const FileFit& fit, const ForceCurve&) {
            if (i >= 0 && i < static_cast<int>(runIndexes_.size()))
                AddRow(runIndexes_[static_cast<std::size_t>(i)], fit);
        },
        [this](bool cancelled) { Finish(cancelled); });
    run_->Start();
}

void FitResultsWindow::OnRefitSelected() {
    if (running_) return;
    std::vector<int> indexes;
    // selectedRows gives one index per selected row, read from its File cell.
    for (const QModelIndex& row : tblResults->selectionModel()->selectedRows(kFile))
        indexes.push_back(row.data(kIndexRole).toInt());
    // Refit looks indexes up with binary_search, so they must be sorted and unique.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::erase_if(indexes, [&](int i) { return i < 0 || i >= static_cast<int>(paths_.size()); });
    if (indexes.empty()) return;
    // One file's own constant is offered for it to be changed.
    double offered = 0;
    // A constant is offered only when a single file is selected and its constant came from the
    // file itself.
    if (indexes.size() == 1) {
        const auto& fit = fits_[static_cast<std::size_t>(indexes.front())];
        if (fit && fit->fit.springSource == CalibrationSource::File && fit->fit.springConstant)
            offered = *fit->fit.springConstant;
    }
    ctx_.windows.AskFitSettings(
        offered, [this, indexes](const FitSettings& settings) { Refit(indexes, settings); });
}

void FitResultsWindow::Refit(const std::vector<int>& indexes, const FitSettings& settings) {
    if (running_) return;
    // Sorting is switched off so rows do not move while they are removed. Going from the bottom up
    // means a removal never shifts a row not yet visited.
    tblResults->setSortingEnabled(false);
    for (int row = tblResults->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem* file = tblResults->item(row, kFile);
        if (file &&
            std::binary_search(indexes.begin(), indexes.end(), file->data(kIndexRole).toInt()))
            tblResults->removeRow(row);
    }
    tblResults->setSortingEnabled(true);
    for (const int i : indexes) {
        auto& fit = fits_[static_cast<std::size_t>(i)];
        // For example, with 10 done, refitting 3 fitted files takes the progress back to 7, and it
        // climbs again as they arrive.
        if (fit) --done_;
        fit.reset();
        // Each file's new settings are stored, so CSV export and reopening the file use them.
        rowSettings_[static_cast<std::size_t>(i)] = settings;
    }
    StartRun(indexes, settings);
}

void FitResultsWindow::Cancel() {
    // The button is disabled at once. running_ stays true until Finish runs.
    if (run_) run_->Cancel();
    cmdCancel->setEnabled(false);
}

void FitResultsWindow::AddRow(int index, const FileFit& fit) {
    if (index < 0 || index >= static_cast<int>(fits_.size())) return;
    fits_[static_cast<std::size_t>(index)] = fit;
    ++done_;
    pendingRows_.push_back(index);
    // The first result of a batch starts the timer, and later ones wait for the same flush.
    if (!rowTimer_->isActive()) rowTimer_->start();
}

void FitResultsWindow::InsertPendingRows() {
    rowTimer_->stop();
    if (pendingRows_.empty()) return;
    // Sorting would move the rows while they are filled.
    const int sortedBy = tblResults->horizontalHeader()->sortIndicatorSection();
    const bool givenOrder = sortedBy < 0 || sortedBy >= tblResults->columnCount();
    tblResults->setSortingEnabled(false);
    for (const int index : pendingRows_) {
        const FileFit& fit = *fits_[static_cast<std::size_t>(index)];
        const FitResult& r = fit.fit;
        const bool read = fit.read == ReadStatus::Read;
        // Files that could not be read show blank cells rather than values.
        const auto value = [&](std::optional<double> v) { return read ? v : std::nullopt; };
        // Unsorted, a row goes after the files given before it.
        int row = tblResults->rowCount();
        // Moves up past rows with larger indexes. For example, with rows 0, 1, 4, index 3 goes
        // between 1 and 4. Every row has a File cell, since each insert sets one.
        while (givenOrder && row > 0 &&
               tblResults->item(row - 1, kFile)->data(kIndexRole).toInt() > index)
            --row;
        tblResults->insertRow(row);
        const QString path = QString::fromStdString(paths_[static_cast<std::size_t>(index)]);
        auto* file = new QTableWidgetItem(QFileInfo(path).fileName());
        file->setToolTip(path);
        file->setData(kIndexRole, index);
        tblResults->setItem(row, kFile, file);
        tblResults->setItem(
            row, kModulus,
            new NumberItem(QString::fromStdString(MetricErrorText(
                               value(r.youngsModulusPa), value(r.youngsModulusSePa), "Pa")),
                           value(r.youngsModulusPa)));
        const auto fixed = [&](int column, std::optional<double> v) {
            tblResults->setItem(row, column,
                                new NumberItem(v ? QString::number(*v, 'f', 2) : QString(), v));
        };
        const std::optional<double> contact = value(r.contactPointNm);
        const std::optional<double> contactSe = value(r.contactPointSeNm);
        tblResults->setItem(
            row, kContact,
            new NumberItem(
                contact ? QString::number(*contact, 'f', 2) +
                              (contactSe ? QStringLiteral(" \u00b1 %1").arg(*contactSe, 0, 'f', 2)
                                         : QString())
                        : QString(),
                contact));
        fixed(kIndentation, value(r.maxIndentationNm));
        // Cell-scale adhesion reads in hundredths: three significant digits.
        const auto significant = [&](int column, std::optional<double> v) {
            tblResults->setItem(row, column,
                                new NumberItem(QString::fromStdString(SignificantText(v)), v));
        };
        significant(kPullOff, value(r.pullOffForceNn));
        significant(kAdhesion, value(r.adhesionWorkAj));
        const std::optional<double> spring = value(r.springConstant);
        tblResults->setItem(row, kSpring,
                            new NumberItem(spring ? QString::number(*spring) : QString(), spring));
        tblResults->setItem(
            row, kSpringSource,
            new QTableWidgetItem(read ? SpringSourceText(r.springSource) : QString()));
        tblResults->setItem(row, kStatus,
                            new QTableWidgetItem(QString::fromLatin1(FileFitStatusText(fit))));
        auto* flags =
            new QTableWidgetItem(read ? QString::fromStdString(FlagsText(r.flags))
                                            .replace(QLatin1Char(';'), QStringLiteral(", "))
                                      : QString());
        QStringList meaning;
        if (read)
            for (const std::string& sentence : FlagSentences(r.flags))
                meaning << QString::fromStdString(sentence);
        flags->setToolTip(meaning.join(QLatin1Char('\n')));
        tblResults->setItem(row, kFlags, flags);
    }
    pendingRows_.clear();
    // Turning sorting back on re-sorts by the current indicator, so rows appended at the end move
    // to their place.
    tblResults->setSortingEnabled(true);
    // Applied to all rows, because the new ones may be flagged.
    ApplyFlagFilter();

    ShowSummary();
    ShowProgress();
    if (!histogramTimer_->isActive()) histogramTimer_->start();
}

void FitResultsWindow::Finish(bool cancelled) {
    // Queued rows are inserted first, so the final summary, progress and histograms include every
    // result.
    InsertPendingRows();
    running_ = false;
    cmdCancel->setEnabled(false);
    mnuRefit->setEnabled(tblResults->selectionModel()->hasSelection());
    // The pending redraw is dropped in favour of an immediate one.
    histogramTimer_->stop();
    ShowHistograms();
    ShowProgress();
    // Added after ShowProgress, which would otherwise overwrite it.
    if (cancelled) lblProgress->setText(lblProgress->text() + QStringLiteral(" (cancelled)"));
    // The run is deleted from outside its own call, unless a new one has taken its place (a
    // new run may be made at the old one's address: runs are told apart by their number).
    QTimer::singleShot(0, this, [this, finished = runNumber_] {
        if (runNumber_ == finished) run_.reset();
    });
    emit runFinished(cancelled);
}

void FitResultsWindow::ShowProgress() {
    // For example, "7 of 10 files".
    prgFit->setValue(done_);
    lblProgress->setText(
        QStringLiteral("%1 of %2 files").arg(done_).arg(static_cast<int>(paths_.size())));
}

void FitResultsWindow::ShowSummary() {
    // Tallies every file fitted so far, and passes Hint so each status can carry its advice. An
    // empty summary hides the line.
    StatusTally tally;
    for (const auto& fit : fits_)
        if (fit) tally.Add(*fit);
    const std::string line = tally.Summary(Hint);
    lblSummary->setText(QString::fromStdString(line));
    lblSummary->setVisible(!line.empty());
}

void FitResultsWindow::ShowHistograms() {
    // Flagged fits are doubtful: shown apart from the others. Any flag puts the modulus in
    // doubt; the work of adhesion only those about the retraction.
    std::vector<double> moduli, flaggedModuli, adhesion, flaggedAdhesion;
    for (const auto& fit : fits_) {
        // Files that could not be read contribute to neither histogram.
        if (!fit || fit->read != ReadStatus::Read) continue;
        const FitResult& r = fit->fit;
        if (r.youngsModulusPa)
            (r.flags != 0 ? flaggedModuli : moduli).push_back(*r.youngsModulusPa);
        if (r.adhesionWorkAj)
            (AdhesionDoubtful(r) ? flaggedAdhesion : adhesion).push_back(*r.adhesionWorkAj);
    }
    // Moduli span decades (a cell and a polymer): logarithmic unless chosen otherwise.
    ShowHistogram(chtModulus->chart(), moduli, QStringLiteral("Young's modulus"),
                  QStringLiteral("Pa"), {.logarithmic = mnuLogModulus->isChecked()}, flaggedModuli);
    // In the table's unit.
    ShowHistogram(chtAdhesion->chart(), adhesion, QStringLiteral("Work of adhesion"),
                  QStringLiteral("aJ"), {.prefixed = false}, flaggedAdhesion);
}

void FitResultsWindow::ApplyFlagFilter() {
    // A row is hidden only when the option is on and its file was read and carries a flag. Blank
    // and unread rows always stay visible.
    const bool hide = mnuHideFlagged->isChecked();
    for (int row = 0; row < tblResults->rowCount(); ++row) {
        const QTableWidgetItem* file = tblResults->item(row, kFile);
        // The row is mapped through its File cell because sorting may have moved it.
        const int index = file ? file->data(kIndexRole).toInt() : -1;
        bool flagged = false;
        if (index >= 0 && index < static_cast<int>(fits_.size())) {
            const auto& fit = fits_[static_cast<std::size_t>(index)];
            flagged = fit && fit->read == ReadStatus::Read && fit->fit.flags != 0;
        }
        tblResults->setRowHidden(row, hide && flagged);
    }
}

int FitResultsWindow::HiddenRows() const {
    int hidden = 0;
    // Each hidden row adds one to the count.
    for (int row = 0; row < tblResults->rowCount(); ++row) hidden += tblResults->isRowHidden(row);
    return hidden;
}

std::string FitResultsWindow::CsvText() const {
    std::string text = FitCsvHeader();
    // Rows come in paths_ order, not table order, and include rows the filter hides. Files not yet
    // fitted are left out, and each row is written with its own settings.
    for (std::size_t i = 0; i < fits_.size(); ++i)
        if (fits_[i]) text += FitCsvRow(paths_[i], rowSettings_[i], *fits_[i]);
    return text;
}

void FitResultsWindow::OnExportCsv() {
    const QString path =
        ctx_.dialogs.SaveFileName(this, QStringLiteral("Export Fit Results"),
                                  exportName_.isEmpty() ? QStringLiteral("fits.csv") : exportName_,
                                  QStringLiteral("CSV (*.csv)|*.csv|All Files (*.*)|*.*"));
    if (path.isEmpty()) return;
    // Remembered even if writing fails, so the next export starts from this name.
    exportName_ = path;
    const WriteStatus done = WriteFileAtomically(QFile::encodeName(path).toStdString(), CsvText());
    if (!done)
        ctx_.dialogs.Message(this, kSaveError,
                             path + QStringLiteral(": ") + QString::fromStdString(done.reason));
}

void FitResultsWindow::OnCopy() {
    // The same text as the CSV export.
    QGuiApplication::clipboard()->setText(QString::fromStdString(CsvText()));
}

void FitResultsWindow::OnOpenRow(int row) {
    const QTableWidgetItem* file = tblResults->item(row, kFile);
    if (!file) return;
    // The index comes from the row's File cell, so sorting does not matter.
    const int index = file->data(kIndexRole).toInt();
    if (index < 0 || index >= static_cast<int>(paths_.size())) return;
    const auto at = static_cast<std::size_t>(index);
    // Read off this thread: a file swapped for something slow or a FIFO freezes nothing.
    openRun_ = std::make_unique<FitRun>(
        std::vector<std::string>{paths_[at]}, rowSettings_[at],
        [this, index](int, const FileFit& fit, const ForceCurve& curve) {
            ShowOpened(index, fit, curve);
        },
        [](bool) {});
    // The view needs the curve, so the run is asked to keep curves before it starts.
    openRun_->KeepCurves();
    openRun_->Start();
}

void FitResultsWindow::ShowOpened(int index, const FileFit& fit, const ForceCurve& curve) {
    if (index < 0 || index >= static_cast<int>(paths_.size())) return;
    const auto at = static_cast<std::size_t>(index);
    const QString path = QString::fromStdString(paths_[at]);
    if (fit.read != ReadStatus::Read) {
        ctx_.dialogs.Message(
            this, QStringLiteral("%1 cannot be shown.").arg(QFileInfo(path).fileName()),
            fit.read == ReadStatus::Error ? QString::fromStdString(fit.error.Describe())
                                          : path + QStringLiteral(": it is not a force curve"),
            ui::Dialogs::Icon::Exclamation);
        emit rowOpened(false);
        return;
    }
    const bool made = !rowView_;
    // A window of its own beside this one; neither blocks the other.
    if (made) rowView_ = new FitView(ctx_, this);
    rowView_->ShowFit(paths_[at], curve, rowSettings_[at], fit.fit, true);
    if (made) {
        // Sized after ShowFit, so it fits its content, and placed at this window's top-right
        // corner.
        rowView_->adjustSize();
        ShowOnScreen(rowView_, frameGeometry().topRight());
    } else {
        rowView_->show();
        rowView_->raise();
    }
    emit rowOpened(true);
}

}  // namespace kaldex
