// The measurement log: the lines logged on the composite graph, saved to or appended to
// data-list files, copied, deleted.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "services/appcontext.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kaldex {

class MeasurementLogWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MeasurementLogWindow(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the log under its heading, modally; Save and Append are offered when it holds a
    /// line.
    void ShowLog();

    void Save();
    void Append();
    void Copy();
    void DeleteAll();
    void DeleteLast();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateMenus();
    /// The list and heading as the program data holds them.
    void ShowLines();
    /// Widens the window, up to the screen's width, so that the heading and every row show
    /// whole.
    void FitWidth();
    /// The rows under the heading the graph would give a line measured now.
    std::vector<std::string> FileRows() const;
    /// The file dialog of a data-list file; it starts at the name chosen last time.
    QString ChooseFile();
    /// Tells of a file the lines could not be appended to; the log stays unsaved.
    /// unchanged: the file is known to be as it was, which the message adds.
    void ReportAppendFailure(const QString& path, QString reason, bool unchanged);
    void Changed();

    AppContext& ctx_;
    QString lastFileName_;

    QLabel* lblListMeasure = nullptr;
    QListWidget* lstListMeasure = nullptr;
    QPushButton* Command1 = nullptr;
    QPlainTextEdit* txtMeasure = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuAppend = nullptr;
    QAction* mnuReturn = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuDeleteAll = nullptr;
    QAction* mnuDeleteLast = nullptr;
};

}  // namespace kaldex
