// One seam for message boxes and file dialogs, so window tests answer them in code.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kaldex::ui {

class Dialogs {
  public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    virtual ~Dialogs() = default;
    /// A message box with an OK button only; detail (the file and the reason) is shown under
    /// the text.
    virtual void Message(QWidget* parent, const QString& text, const QString& detail = {},
                         Icon icon = Icon::None) = 0;
    /// A message box with Yes and No buttons; true for Yes.
    virtual bool YesNo(QWidget* parent, const QString& text, Icon icon = Icon::Question) = 0;
    /// Save and open dialogs: filter in the "Text (*.txt)|*.txt|All Files (*.*)|*.*" form,
    /// filterIndex 1-based; the chosen path, or an empty text when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                                 const QString& filter, int filterIndex = 1) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& startPath,
                                 const QString& filter, int filterIndex = 1) = 0;
};

/// A "Name (*.x)|*.x|..." filter in Qt's "Name (*.x);;..." form. "*.*" means every file and
/// becomes "*"; pattern lists split by ';' become space-separated.
QString QtFileFilter(const QString& filter);

/// The program's dialogs: Qt's message boxes (title "KALDEX") and file dialogs.
class QtDialogs : public Dialogs {
  public:
    void Message(QWidget* parent, const QString& text, const QString& detail = {},
                 Icon icon = Icon::None) override;
    bool YesNo(QWidget* parent, const QString& text, Icon icon = Icon::Question) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& startPath,
                         const QString& filter, int filterIndex = 1) override;
    QString OpenFileName(QWidget* parent, const QString& title, const QString& startPath,
                         const QString& filter, int filterIndex = 1) override;
};

}  // namespace kaldex::ui
