/*
 * Records each message, question and file request in the order made, and answers questions and
 * file requests from queues the test fills beforehand, taking from the front. Messages and
 * questions go to one list, told apart by their question flag; file requests go to another. Save
 * and open requests share one path that records the request and then takes the next queued name.
 */
#include "tests/support/scripteddialogs.h"

namespace kaldex::ui {

void ScriptedDialogs::Message(QWidget*, const QString& text, const QString& detail, Icon icon) {
    shown.push_back({text, detail, false, icon});
}

bool ScriptedDialogs::YesNo(QWidget*, const QString& text, Icon icon) {
    shown.push_back({text, {}, true, icon});
    // An empty queue answers Yes, so a test only queues answers for the questions it wants
    // refused.
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& title, const QString& startPath,
                                      const QString& filter, int filterIndex) {
    return NextFileName({true, title, startPath, filter, filterIndex});
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& title, const QString& startPath,
                                      const QString& filter, int filterIndex) {
    return NextFileName({false, title, startPath, filter, filterIndex});
}

QString ScriptedDialogs::NextFileName(FileRequest request) {
    fileRequests.push_back(std::move(request));
    // The request is recorded before this check, so it is kept even when an empty name is
    // returned.
    if (fileNames.empty()) return {};
    QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QStringList ScriptedDialogs::Texts() const {
    QStringList texts;
    for (const Shown& s : shown) texts << s.text;
    return texts;
}

}  // namespace kaldex::ui
