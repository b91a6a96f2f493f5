// The curve listing of the composite set, from which the subtraction picks its two curves.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "services/appcontext.h"

class QListWidget;
class QPushButton;

namespace kaldex {

class CurveListingDialog : public QWidget {
    Q_OBJECT
  public:
    explicit CurveListingDialog(AppContext& ctx, QWidget* parent = nullptr);

  private:
    /// One row per column of the composite set shown on the graph.
    void ShowSet();
    /// Exactly two chosen rows fill the subtraction's slots and open the subtraction; any other
    /// choice is cleared and the dialog stays.
    void OnOK();
    void OnCancel();

    AppContext& ctx_;
    /// The rows the list shows: the graph's set as the curve lists name it.
    std::vector<std::string> rows_;
    /// One row per column of the composite set: the file name, or "Not a force curve file".
    QListWidget* lstDataList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace kaldex
