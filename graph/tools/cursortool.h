// The Cursor tool: the coordinates under the pointer.
#pragma once

#include "widgets/pointertool.h"

namespace kaldex {

class ReadoutsPanel;

/// The coordinate readout: lblPiezoPos and lblTipDefl show the pointer's x and y (picture
/// units, nm, whatever units option is selected) on a press and a move; a release does nothing.
class CursorTool : public ui::PointerTool {
  public:
    explicit CursorTool(ReadoutsPanel& readouts) : readouts_(readouts) {}

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double, double) override {}

  private:
    ReadoutsPanel& readouts_;
};

}  // namespace kaldex
