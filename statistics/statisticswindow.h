// The statistics of the average curve: per point the mean piezo position, the mean deflection
// and the deviation; copied to the clipboard or exported as a data-list file.
#pragma once

#include <QMainWindow>
#include <memory>

#include "core/programdata.h"
#include "reports/reportcommands.h"
#include "services/appcontext.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;

namespace kaldex {

class StatisticsWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit StatisticsWindow(AppContext& ctx, QWidget* parent = nullptr);

    /// Lists the statistics of the average on the graph (rebuilt when that average is not the
    /// one listed) and shows the window modally.
    void ShowStatistics();

  private:
    void OnCopy();
    void OnCreateReport();
    void OnExport();

    AppContext& ctx_;
    /// The average the list shows.
    AverageCurve listed_;
    QString lastExportName_;

    QListWidget* lstStatistics = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* lblPointsLeftOut = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuCopy = nullptr;
    std::unique_ptr<ReportCommands> reports_;
};

}  // namespace kaldex
