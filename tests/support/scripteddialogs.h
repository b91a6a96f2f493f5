// Dialogs for window tests: records what was shown and answers in code.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "widgets/dialogs.h"

namespace kaldex::ui {

/// Dialogs for tests: records what was shown and answers from queues (Yes and empty names
/// when a queue is empty).
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString text;
        QString detail;
        bool question = false;
        Icon icon = Icon::None;
    };
    struct FileRequest {
        bool save = false;
        QString title;
        QString startPath;
        QString filter;
        int filterIndex = 1;
    };
    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;
    std::deque<bool> answers;
    std::deque<QString> fileNames;

    void Message(QWidget* parent, const QString& text, const QString& detail = {},
                 Icon icon = Icon::None) override;
    bool YesNo(QWidget* parent, const QString& text, Icon icon = Icon::Question) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                         const QString& filter, int filterIndex = 1) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& startPath,
                         const QString& filter, int filterIndex = 1) override;
    /// Texts of the messages and questions shown, in order.
    QStringList Texts() const;

  private:
    QString NextFileName(FileRequest request);
};

}  // namespace kaldex::ui
