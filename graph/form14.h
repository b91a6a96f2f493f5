// The curve listing of the composite set, from which the subtraction picks its two curves.
#pragma once

#include <QWidget>

#include "app/appcontext.h"

class QListWidget;

namespace kaldex {

class Form14 : public QWidget {
    Q_OBJECT
  public:
    explicit Form14(AppContext& ctx, QWidget* parent = nullptr);

    /// One row per column of the composite set: the file name, or "Not a force curve file".
    QListWidget* lstDataList = nullptr;

  private:
    AppContext& ctx_;
};

}  // namespace kaldex
