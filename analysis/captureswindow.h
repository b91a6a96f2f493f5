// The list of full curve captures (Form21): shows the lines captured in the analysis window.
#pragma once

#include <QWidget>

#include "core/capturelist.h"

class QListWidget;
class QPushButton;

namespace kaldex {

class CapturesWindow : public QWidget {
    Q_OBJECT
  public:
    /// Shows the lines of captures, which the window only reads.
    explicit CapturesWindow(const CaptureList& captures, QWidget* parent = nullptr);

    /// Fills the list again from the captures.
    void ShowLines();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const CaptureList& captures_;
    QListWidget* lstMeasure = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace kaldex
