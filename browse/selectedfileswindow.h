// The selected browse files: the paths of the browse window's selected set.
#pragma once

#include <QWidget>

#include "services/appcontext.h"

class QListWidget;
class QMouseEvent;

namespace kaldex {

class SelectedFilesWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SelectedFilesWindow(AppContext& ctx, QWidget* parent = nullptr);

  protected:
    /// A click on the window, or on the list's rows, hides it; the list's scroll bars scroll.
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Shows the set's full paths in its alphabetical order.
    void ShowSet();

    AppContext& ctx_;
    QListWidget* lstSelected = nullptr;
};

}  // namespace kaldex
