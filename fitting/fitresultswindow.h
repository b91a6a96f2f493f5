// The fits of many files: one sortable row per file in the order given with its flags, flagged
// rows hidden on request, a line counting the rows that are not ok, histograms of the fits'
// modulus and work of adhesion with the doubtful ones stacked apart, CSV export and copy,
// progress and Cancel while the files are fitted; a row opens its curve and fit in a view
// beside the window.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "core/contact.h"
#include "services/appcontext.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kaldex {

class ChartPanel;
class FitRun;
class FitView;

class FitResultsWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum Column {
        kFile,
        kModulus,
        kContact,
        kIndentation,
        kPullOff,
        kAdhesion,
        kSpring,
        kSpringSource,
        kStatus,
        kFlags
    };

    explicit FitResultsWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~FitResultsWindow() override;

    /// Empties the table and fits paths with settings on worker threads, showing each row as
    /// its fit arrives and the window at once.
    void Run(std::vector<std::string> paths, const FitSettings& settings);
    /// Stops taking new files; the rows fitted so far stay.
    void Cancel();
    /// The CSV text of the rows fitted so far, in the order the files were given: what
    /// kaldex-fit writes for them.
    std::string CsvText() const;

    ChartPanel* ModulusChart() const { return chtModulus; }
    ChartPanel* AdhesionChart() const { return chtAdhesion; }
    /// Rows hidden by View > Hide Flagged Rows.
    int HiddenRows() const;
    /// The view of the row opened last; null before one was.
    FitView* RowView() const { return rowView_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  signals:
    /// Every worker has stopped (all files fitted, or cancelled).
    void runFinished(bool cancelled);
    /// A row's file was read again and its curve shown (shown), or could not be (a message
    /// said why).
    void rowOpened(bool shown);

  private:
    void CreateControls();
    void CreateMenus();
    /// Fits the files at indexes (of paths_) with settings on worker threads.
    void StartRun(std::vector<int> indexes, const FitSettings& settings);
    /// Asks for settings (a spring constant of the file's own, say) and fits the selected rows'
    /// files again with them; the other rows stay as they are.
    void OnRefitSelected();
    void Refit(const std::vector<int>& indexes, const FitSettings& settings);
    void AddRow(int index, const FileFit& fit);
    void InsertPendingRows();
    void Finish(bool cancelled);
    void ShowProgress();
    void ShowHistograms();
    void OnExportCsv();
    void OnCopy();
    /// Reads the row's file on a worker thread and shows its curve and fit once read.
    void OnOpenRow(int row);
    void ShowOpened(int index, const FileFit& fit, const ForceCurve& curve);
    void ShowSummary();
    /// Hides the flagged rows while View > Hide Flagged Rows is checked, shows them all else.
    void ApplyFlagFilter();

    AppContext& ctx_;
    std::vector<std::string> paths_;
    /// Per file, once fitted.
    std::vector<std::optional<FileFit>> fits_;
    /// Per file, the settings of its fit.
    std::vector<FitSettings> rowSettings_;
    /// The file (index of paths_) of each path of the run.
    std::vector<int> runIndexes_;
    /// From a run's start until every worker has stopped.
    bool running_ = false;
    int done_ = 0;
    /// Fitted files not yet in the table: rows go in a batch at a time, since inserting one
    /// into a sorted table sorts it again.
    std::vector<int> pendingRows_;
    QTimer* rowTimer_ = nullptr;
    std::unique_ptr<FitRun> run_;
    /// Counts the runs started, run_ the last.
    int runNumber_ = 0;
    /// Reads the file of the row opened last.
    std::unique_ptr<FitRun> openRun_;
    FitView* rowView_ = nullptr;
    /// Draws the histograms again a moment after rows arrive, not for every row.
    QTimer* histogramTimer_ = nullptr;
    QString exportName_;

    QLabel* lblSummary = nullptr;
    QTableWidget* tblResults = nullptr;
    ChartPanel* chtModulus = nullptr;
    ChartPanel* chtAdhesion = nullptr;
    QProgressBar* prgFit = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    QAction* mnuExportCsv = nullptr;
    QAction* mnuExportModulus = nullptr;
    QAction* mnuExportAdhesion = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuRefit = nullptr;
    QAction* mnuLogModulus = nullptr;
    QAction* mnuHideFlagged = nullptr;
};

}  // namespace kaldex
