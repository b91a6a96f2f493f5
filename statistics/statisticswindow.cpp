/*
 * Shows the statistics table of the average the composite graph drew last, and lets it be copied,
 * put into a report or exported. ShowStatistics reads that average through the window services and
 * rebuilds the list from StatisticsRows only when it differs from the copy kept in listed_, then
 * shows the window modally. Copy and report work from listed_. Export asks the services again for
 * the graph's file list and average. O.K. and Exit only hide the window, so the list and listed_
 * last from one showing to the next.
 */
#include "statistics/statisticswindow.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/average.h"
#include "core/textlines.h"
#include "reports/reportcommands.h"
#include "widgets/controls.h"
#include "widgets/datalistsave.h"
#include "widgets/menushortcuts.h"
#include "widgets/resizer.h"
#include "widgets/twips.h"
#include "widgets/windowkit.h"

namespace kaldex {

StatisticsWindow::StatisticsWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Statistics about Average Force curve"));
    setFont(ui::SansFont(8.25));
    auto* client = new QWidget(this);
    ui::SetBackground(client, ui::kGrey);
    setCentralWidget(client);

    // Each row is one line of StatisticsRows for listed_; the list is filled only by
    // ShowStatistics.
    lstStatistics = ui::Named(new QListWidget(client), "lstStatistics");
    // The rows line up their fields with blanks.
    lstStatistics->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui::Place(lstStatistics, 360, 120, 3375, 1290);
    Command1 = ui::Named(new QPushButton(QStringLiteral("O.K."), client), "Command1");
    Command1->setFont(ui::SansFont(12, true, true));
    ui::Place(Command1, 1560, 2280, 975, 375);
    // Under the list: how the average was taken from curves whose positions differ.
    lblPointsLeftOut = ui::NewLabel(client, "lblPointsLeftOut", QString(), 120, 1440, 3840, 810);
    lblPointsLeftOut->setWordWrap(true);
    lblPointsLeftOut->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QMenu* mnuFile = ui::Named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    mnuExport = ui::NamedAction(mnuFile, QStringLiteral("Export Statistics to &File"), "mnuExport",
                                QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuExit = ui::NamedAction(mnuFile, QStringLiteral("E&xit "), "mnuExit",
                              QKeySequence(Qt::CTRL | Qt::Key_X));
    QMenu* mnuEdit = ui::Named(menuBar()->addMenu(QStringLiteral("&Edit")), "mnuEdit");
    mnuCopy = ui::NamedAction(mnuEdit, QStringLiteral("&Copy Statistics to Clipboard"), "mnuCopy",
                              QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* create = ui::NamedAction(mnuEdit, CreateReportCaption(), "mnuCreateWordPad",
                                      QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction* editExisting = ui::NamedAction(mnuEdit, EditReportCaption(), "mnuEditExisting",
                                            QKeySequence(Qt::CTRL | Qt::Key_E));
    // reports_ is set before either report action is connected, so a triggered action always finds
    // it.
    reports_ = std::make_unique<ReportCommands>(ctx_.reports, ctx_.dialogs, this,
                                                CreateReportFailure(false));
    connect(create, &QAction::triggered, this, &StatisticsWindow::OnCreateReport);
    // Edit Existing needs nothing from this window's data; only Create builds text from listed_.
    connect(editExisting, &QAction::triggered, this, [this] { reports_->EditExisting(); });

    // The list takes the extra room; the note and O.K. stay under it.
    auto* resizer = new ui::Resizer(this, client, 4080, 2730);
    resizer->Follow(lstStatistics, ui::kStretch);
    resizer->Follow(Command1, {0.5, 0, 1, 0});
    resizer->Follow(lblPointsLeftOut, {0, 1, 1, 0});
    move(ui::Px(1140), ui::Px(1800));

    // O.K. and Exit hide rather than close, so listed_ and the rows stay for the next comparison
    // in ShowStatistics.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(mnuExit, &QAction::triggered, this, &QWidget::hide);
    connect(mnuCopy, &QAction::triggered, this, &StatisticsWindow::OnCopy);
    connect(mnuExport, &QAction::triggered, this, &StatisticsWindow::OnExport);
    ui::KeepMenuShortcuts(this);
}

void StatisticsWindow::ShowStatistics() {
    const AverageCurve& avg = ctx_.windows.GraphAverage();
    // The list is rebuilt on the first showing or when the graph's average is not equal to
    // listed_; otherwise its rows stay as they were. An average that yields no rows leaves the
    // list empty, so it is rebuilt at every showing.
    if (lstStatistics->count() == 0 || !(listed_ == avg)) {
        lstStatistics->clear();
        for (const std::string& row : StatisticsRows(avg))
            lstStatistics->addItem(QString::fromStdString(row));
        // Copy, report and the next comparison all use this copy, not the graph's live average.
        listed_ = avg;
    }
    // The note is set at every showing, even when the rows are kept.
    lblPointsLeftOut->setText(QString::fromStdString(AverageNote(avg)));
    ui::ShowModal(this);
}

void StatisticsWindow::OnCopy() {
    ui::WaitCursor wait;
    // Copies the rows of listed_, the average the list shows, joined into one text by CrLfText.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(CrLfText(StatisticsRows(listed_))));
}

void StatisticsWindow::OnCreateReport() {
    // The window has no graph: its report holds the comment line and the statistics table.
    std::string text = ctx_.data.store.CurveComments;
    // The blank line is added only after a non-empty comment. Comment "tip A" with rows r1 and r2
    // gives "tip A\n\nr1\nr2"; with no comment it is "r1\nr2".
    if (!text.empty()) text += "\n\n";
    const std::vector<std::string> rows = StatisticsRows(listed_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are joined by single newlines, with none after the last.
        if (i > 0) text += '\n';
        text += rows[i];
    }
    // An empty QImage goes in place of a picture.
    reports_->Create(QImage(), text);
}

void StatisticsWindow::OnExport() {
    // The graph's file list: the composite set's names, then the average's row.
    const ui::DataListSave save =
        ui::SaveDataListAs(this, ctx_.dialogs, lastExportName_,
                           StatisticsFile(ctx_.data.CurrentDate(), ctx_.windows.GraphFiles(),
                                          ctx_.windows.GraphAverage()));
    // The outcome of the save decides what ReportSaveFailure reports; the label names what was
    // being saved.
    ui::ReportSaveFailure(this, ctx_.dialogs, save, QStringLiteral("The statistics"));
}

}  // namespace kaldex
