// The selected browse files: the paths of the browse window's selected set.
#pragma once

#include <QWidget>

#include "app/appcontext.h"

class QListWidget;
class QMouseEvent;

namespace kaldex {

class Form10 : public QWidget {
    Q_OBJECT
  public:
    explicit Form10(AppContext& ctx, QWidget* parent = nullptr);

    /// Full paths of the set in alphabetical order; entry k goes with column k of
    /// SelectedTable. Kept in order by the browse window, which inserts at the sorted place.
    QListWidget* lstSelected = nullptr;

  protected:
    /// A click on the window, or on the (disabled) list, which passes it on, hides it.
    void mousePressEvent(QMouseEvent* e) override;

  private:
    AppContext& ctx_;
};

}  // namespace kaldex
