// The subtraction panels' Horizontal shift tool: a vertical marker line where the left button
// drags, with its x beside it. The curves do not move.
#pragma once

#include "widgets/pointertool.h"

class QLabel;

namespace kaldex {

namespace ui {
class LineOverlay;
class PictureBox;
}  // namespace ui

class PanelShiftTool : public ui::PointerTool {
  public:
    PanelShiftTool(ui::PictureBox* panel, ui::LineOverlay* marker, QLabel* markerText)
        : panel_(panel), marker_(marker), text_(markerText) {}

    void Press(Qt::MouseButtons buttons, double x, double) override { MoveMarker(buttons, x); }
    void Move(Qt::MouseButtons buttons, double x, double) override { MoveMarker(buttons, x); }
    void Release(Qt::MouseButtons, double, double) override {}
    Qt::CursorShape Shape() const override { return Qt::SizeHorCursor; }

  private:
    void MoveMarker(Qt::MouseButtons buttons, double x);

    ui::PictureBox* panel_;
    ui::LineOverlay* marker_;
    QLabel* text_;
};

}  // namespace kaldex
