// The subtraction panels' Coordinates tool: the pointer's position in the panel's readouts.
#pragma once

#include "widgets/pointertool.h"

class QLabel;

namespace kaldex {

class PanelCoordinatesTool : public ui::PointerTool {
  public:
    /// The panel's x and y readouts.
    PanelCoordinatesTool(QLabel* xReadout, QLabel* yReadout) : x_(xReadout), y_(yReadout) {}

    void Press(Qt::MouseButtons, double x, double y) override { Show(x, y); }
    void Move(Qt::MouseButtons, double x, double y) override { Show(x, y); }
    void Release(Qt::MouseButtons, double, double) override {}
    Qt::CursorShape Shape() const override { return Qt::CrossCursor; }

  private:
    void Show(double x, double y);

    QLabel* x_;
    QLabel* y_;
};

}  // namespace kaldex
