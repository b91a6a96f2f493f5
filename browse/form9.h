// The parameter listing: the kept header lines of one force-curve file.
#pragma once

#include <QString>
#include <QWidget>

#include "app/appcontext.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kaldex {

class Form9 : public QWidget {
    Q_OBJECT
  public:
    explicit Form9(AppContext& ctx, QWidget* parent = nullptr);

    /// Shows the listing of one file modally; text holds lines ended by CR LF.
    void ShowListing(const QString& fileName, const QString& text);

    QLabel* lblFileName = nullptr;
    QPlainTextEdit* txtParameters = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCopy = nullptr;

  private:
    void createControls();
    void cmdOK_Click();
    void cmdCopy_Click();

    AppContext& ctx_;
    QString listing_;
};

}  // namespace kaldex
