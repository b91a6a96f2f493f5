// Integrate, baseline adjust: the baseline slides with the pointer, never below the first
// marker, and the energy follows.
#pragma once

#include "graph/graphstate.h"
#include "widgets/pointertool.h"

namespace kaldex {

class IntegrationMarks;

/// Press and drag put the baseline at the pointer's level, held at the first marker's level
/// when the pointer is below it, and recompute the energy between the same markers.
class BaselineTool : public ui::PointerTool {
  public:
    BaselineTool(GraphFlags& flags, IntegrationMarks& marks) : flags_(flags), marks_(marks) {}

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double, double) override {}
    Qt::CursorShape Shape() const override { return Qt::SizeVerCursor; }

  private:
    void Slide(double y);

    GraphFlags& flags_;
    IntegrationMarks& marks_;
};

}  // namespace kaldex
