// The curve listing of the composite set, from which the subtraction picks its two curves.
#pragma once

#include <QWidget>

#include "services/appcontext.h"

class QListWidget;

namespace kaldex {

class CurveListingDialog : public QWidget {
    Q_OBJECT
  public:
    explicit CurveListingDialog(AppContext& ctx, QWidget* parent = nullptr);

  private:
    /// One row per column of the composite set shown on the graph.
    void ShowSet();

    AppContext& ctx_;
    /// One row per column of the composite set: the file name, or "Not a force curve file".
    QListWidget* lstDataList = nullptr;
};

}  // namespace kaldex
