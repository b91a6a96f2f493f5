/*
 * Lists the shared measurement log and offers saving it to a new file, appending it to an existing
 * one, copying it to the clipboard, and deleting all lines or the last one. The log lives in
 * ctx_.data.log; each edit here ends in Changed(), which emits the notifier's
 * measurementLogChanged, and the constructor connects that signal to ShowLines, so the list
 * refills from the log after every change, from this window or another. ShowLines and showEvent
 * call FitWidth to widen the window for the longest row. Save and Append write FileRows and mark
 * the log saved only once the file is written.
 */
#include "measurelog/measurementlogwindow.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "core/atomicfile.h"
#include "core/datalist.h"
#include "core/measure.h"
#include "core/textlines.h"
#include "widgets/controls.h"
#include "widgets/datalistsave.h"
#include "widgets/dialogs.h"
#include "widgets/menushortcuts.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

namespace {

const QString kFilter = QStringLiteral("All Files (*.*)|*.*");

std::string LocalPath(const QString& path) {
    // Converts to the file system's local 8-bit encoding, so names with non-ASCII characters reach
    // AppendDataList as the bytes the system expects.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

MeasurementLogWindow::MeasurementLogWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Measurements"));
    setFont(ui::SansFont(8.25, true));
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kGrey);
    setCentralWidget(client);

    // The heading and the rows in one fixed-width font, so the right-aligned columns line up.
    lblListMeasure = ui::NewLabel(client, "lblListMeasure", QString(), 240, 120, 3975, 255);
    lblListMeasure->setFont(ui::FixedFont(8.25, true));
    lstListMeasure = ui::Named(new QListWidget(client), "lstListMeasure");
    lstListMeasure->setFont(ui::FixedFont(8.25));
    ui::Place(lstListMeasure, 120, 360, 4095, 1785);
    Command1 = ui::Named(new QPushButton(QStringLiteral("O.K."), client), "Command1");
    Command1->setFont(ui::SansFont(12, true, true));
    ui::Place(Command1, 1800, 2280, 855, 375);
    txtMeasure = ui::Named(new QPlainTextEdit(client), "txtMeasure");
    // Never shown; Copy fills it with the same text it puts on the clipboard.
    txtMeasure->setEnabled(false);
    txtMeasure->hide();

    CreateMenus();
    ui::KeepMenuShortcuts(this);
    // The list takes the extra room; the heading widens with it and O.K. stays under it.
    auto* resizer = new ui::Resizer(this, client, 4365, 2760);
    resizer->Follow(lblListMeasure, ui::kStretchWidth);
    resizer->Follow(lstListMeasure, ui::kStretch);
    resizer->Follow(Command1, {0.5, 0, 1, 0});

    connect(mnuSave, &QAction::triggered, this, &MeasurementLogWindow::Save);
    connect(mnuAppend, &QAction::triggered, this, &MeasurementLogWindow::Append);
    // Hidden rather than closed, so the window and lastFileName_ remain for the next ShowLog.
    connect(mnuReturn, &QAction::triggered, this, &QWidget::hide);
    connect(mnuCopy, &QAction::triggered, this, &MeasurementLogWindow::Copy);
    connect(mnuDeleteAll, &QAction::triggered, this, &MeasurementLogWindow::DeleteAll);
    connect(mnuDeleteLast, &QAction::triggered, this, &MeasurementLogWindow::DeleteLast);
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    // Connected before the first fill, so every later change to the log refreshes the list.
    connect(&ctx_.notifier, &Notifier::measurementLogChanged, this,
            &MeasurementLogWindow::ShowLines);
    ShowLines();
}

void MeasurementLogWindow::CreateMenus() {
    QMenu* mnuFile = ui::Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuSave = ui::NamedAction(mnuFile, QStringLiteral("&Save"), "mnuSave",
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuAppend = ui::NamedAction(mnuFile, QStringLiteral("Append &To Existing Data File"),
                                "mnuAppend", QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSeparator1"));
    mnuReturn = ui::NamedAction(mnuFile, QStringLiteral("&Return to Overlay Window"), "mnuReturn",
                                QKeySequence(Qt::CTRL | Qt::Key_X));
    QMenu* mnuMeasurements =
        ui::Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuMeasurements");
    mnuCopy = ui::NamedAction(mnuMeasurements, QStringLiteral("&Copy Measurements to Clipboard"),
                              "mnuCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuDeleteAll = ui::NamedAction(mnuMeasurements, QStringLiteral("&Delete All Measurements"),
                                   "mnuDeleteAll", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuDeleteLast = ui::NamedAction(mnuMeasurements, QStringLiteral("Delete &Last Measurement"),
                                    "mnuDeleteLast", QKeySequence(Qt::CTRL | Qt::Key_L));
}

void MeasurementLogWindow::ShowLog() {
    // Refilled before showing, so the list matches the log even when no change signal came while
    // hidden.
    ShowLines();
    ui::ShowModal(this);
}

void MeasurementLogWindow::showEvent(QShowEvent* event) {
    // Every activation offers Save and Append only for a log that holds a line.
    const bool any = !ctx_.data.log.lines.empty();
    mnuSave->setEnabled(any);
    mnuAppend->setEnabled(any);
    QMainWindow::showEvent(event);
    // After the size remembered from the last run is restored.
    FitWidth();
}

void MeasurementLogWindow::ShowLines() {
    const MeasurementLog& log = ctx_.data.log;
    lblListMeasure->setText(QString::fromStdString(log.heading));
    lstListMeasure->clear();
    for (const std::string& row : log.Rows(log.heading))
        lstListMeasure->addItem(QString::fromStdString(row));
    // A hidden log is fitted when it is shown.
    if (isVisible()) FitWidth();
}

// needed is the largest overrun of any text past its room: the heading against the label's width,
// each row against the list less its frames, a scroll bar and eight spare pixels. Example: a
// 300-wide list with a 1-pixel frame and 16-pixel scroll bar leaves 274; a 320-wide row needs 46
// more.
void MeasurementLogWindow::FitWidth() {
    int needed = QFontMetrics(lblListMeasure->font()).horizontalAdvance(lblListMeasure->text()) -
                 lblListMeasure->width();
    const QFontMetrics rowMetrics(lstListMeasure->font());
    const int rowRoom = lstListMeasure->width() - 2 * lstListMeasure->frameWidth() -
                        lstListMeasure->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
    for (int i = 0; i < lstListMeasure->count(); ++i)
        needed = std::max(needed,
                          rowMetrics.horizontalAdvance(lstListMeasure->item(i)->text()) - rowRoom);
    // Nothing overruns; the window never shrinks here.
    if (needed <= 0) return;
    // Wider, up to the screen's width; the list scrolls past that.
    int want = width() + needed;
    if (const QScreen* screen = this->screen())
        want = std::min(want, screen->availableGeometry().width());
    // Guards against a screen narrower than the window, which would otherwise shrink it.
    if (want > width()) resize(want, height());
}

std::vector<std::string> MeasurementLogWindow::FileRows() const {
    const MeasurementLog& log = ctx_.data.log;
    // Files take the heading that ctx_.windows gives when it gives one, else the log's own; the
    // list and Copy always use the log's heading.
    return log.Rows(ctx_.windows.MeasurementLogHeading().value_or(log.heading));
}

void MeasurementLogWindow::Changed() {
    // Through the shared notifier, so this window's ShowLines and any other listener refresh.
    emit ctx_.notifier.measurementLogChanged();
}

QString MeasurementLogWindow::ChooseFile() {
    const QString chosen =
        ctx_.dialogs.SaveFileName(this, QStringLiteral("Measurements"), lastFileName_, kFilter, 1);
    // A cancelled dialog returns empty and keeps the previous name as the next default.
    if (!chosen.isEmpty()) lastFileName_ = chosen;
    return chosen;
}

void MeasurementLogWindow::ReportAppendFailure(const QString& path, QString reason,
                                               bool unchanged) {
    // Example: "Disk full" and "Disk full." both become "Disk full. The file is unchanged."
    if (unchanged)
        reason += (reason.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                  QStringLiteral("The file is unchanged.");
    ctx_.dialogs.Message(this,
                         QStringLiteral("The measurements could not be appended to %1.").arg(path),
                         reason, ui::Dialogs::Icon::Exclamation);
}

void MeasurementLogWindow::Save() {
    const ProgramData& d = ctx_.data;
    const std::vector<std::string> heading = ctx_.windows.MeasurementFileHeading();
    const ui::DataListSave save =
        ui::SaveDataListAs(this, ctx_.dialogs, lastFileName_,
                           MeasurementLogFile(d.CurrentDate(), d.set.folder,
                                              ctx_.windows.GraphFiles(), heading, FileRows()),
                           QStringLiteral("Measurements"));
    ui::ReportSaveFailure(this, ctx_.dialogs, save, QStringLiteral("The measurements"));
    // ReportSaveFailure is called for every outcome; only a written file marks the log saved and
    // notifies.
    if (!save.Written()) return;
    ctx_.data.log.MeasurementsSaved = true;
    Changed();
}

void MeasurementLogWindow::Append() {
    const QString path = ChooseFile();
    if (path.isEmpty()) return;
    // Append only extends an existing file; a missing one is reported without claiming it is
    // unchanged.
    if (!QFileInfo::exists(path)) {
        ReportAppendFailure(path, QStringLiteral("It does not exist (Save writes a new file)."),
                            false);
        return;
    }
    if (!ctx_.dialogs.YesNo(this, QStringLiteral("File exists - Append?"))) return;
    ui::WaitCursor wait;
    MeasurementLog& log = ctx_.data.log;
    const AppendOutcome appended =
        AppendDataList(LocalPath(path), ctx_.windows.GraphFiles(), FileRows());
    // Restored before any message, so the dialog shows the normal cursor.
    wait.Restore();
    // Whatever kept the lines out of the file is said, with the file and the reason; only a
    // file written in place (one with other hard links) can have changed.
    if (appended.result != AppendResult::Appended) {
        ReportAppendFailure(path, QString::fromStdString(appended.reason),
                            appended.result != AppendResult::WriteFailed);
        return;
    }
    // Changed is sent although the lines are the same, so listeners see the saved state.
    log.MeasurementsSaved = true;
    Changed();
}

void MeasurementLogWindow::Copy() {
    ui::WaitCursor wait;
    const MeasurementLog& log = ctx_.data.log;
    // Copies the rows under the log's own heading, not FileRows.
    const QString text = QString::fromStdString(CrLfText(log.Rows(log.heading)));
    txtMeasure->setPlainText(text);
    QGuiApplication::clipboard()->setText(text);
}

void MeasurementLogWindow::DeleteAll() {
    if (!ctx_.dialogs.YesNo(this, QStringLiteral("Clear existing measurements?"))) return;
    MeasurementLog& log = ctx_.data.log;
    // The question is asked even for an empty log; answering Yes then changes nothing and sends no
    // notification.
    if (log.lines.empty()) return;
    log.Clear();
    // Disabled at once, since showEvent only updates these when the window is next shown.
    mnuSave->setEnabled(false);
    mnuAppend->setEnabled(false);
    // The now-empty log counts as saved.
    log.MeasurementsSaved = true;
    Changed();
}

void MeasurementLogWindow::DeleteLast() {
    if (!ctx_.dialogs.YesNo(this, QStringLiteral("Clear last measurement?"))) return;
    MeasurementLog& log = ctx_.data.log;
    if (log.lines.empty()) return;
    // Save and Append stay as they are, even when this was the only line, until the next show
    // updates them.
    log.RemoveLast();
    log.MeasurementsSaved = true;
    Changed();
}

}  // namespace kaldex
