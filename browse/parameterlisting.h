// The parameter listing: the kept header lines of one force-curve file.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kaldex::ui {
class ElidedLabel;
}  // namespace kaldex::ui

namespace kaldex {

class ParameterListing : public QWidget {
    Q_OBJECT
  public:
    explicit ParameterListing(QWidget* parent = nullptr);

    /// Shows the listing of one file modally; text holds lines ended by CR LF.
    void ShowListing(const QString& fileName, const QString& text);

  private:
    void CreateControls();
    void OnOK();
    void OnCopy();

    QString listing_;
    ui::ElidedLabel* lblFileName = nullptr;
    QPlainTextEdit* txtParameters = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCopy = nullptr;
};

}  // namespace kaldex
