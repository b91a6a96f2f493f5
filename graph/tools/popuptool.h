// The right-button popup of a picture, as a pointer tool the dispatch can name.
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "widgets/pointertool.h"

namespace kaldex {

/// A press opens the menu at the pointer; moves and releases do nothing.
class PopupTool : public ui::PointerTool {
  public:
    explicit PopupTool(QMenu* menu) : menu_(menu) {}

    void Press(Qt::MouseButtons, double, double) override {
        if (menu_) menu_->popup(QCursor::pos());
    }
    void Move(Qt::MouseButtons, double, double) override {}
    void Release(Qt::MouseButtons, double, double) override {}

  private:
    QPointer<QMenu> menu_;
};

}  // namespace kaldex
