// The subtraction panels' Cursor tool: the arrow pointer, nothing else.
#pragma once

#include "widgets/pointertool.h"

namespace kaldex {

class PanelCursorTool : public ui::PointerTool {
  public:
    void Press(Qt::MouseButtons, double, double) override {}
    void Move(Qt::MouseButtons, double, double) override {}
    void Release(Qt::MouseButtons, double, double) override {}
    Qt::CursorShape Shape() const override { return Qt::ArrowCursor; }
};

}  // namespace kaldex
