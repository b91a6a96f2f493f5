// Relative offset (full-curve display): a level across both traces of one force curve.
#pragma once

#include "graph/graphstate.h"
#include "widgets/pointertool.h"

namespace kaldex {

class IntegrationMarks;
class ReadoutsPanel;

/// The baseline follows the pointer; the relative piezo readout shows the piezo distance
/// between the two traces at its level ("----" outside the first trace's range) and the
/// relative tip readout the level's distance below the first trace's first deflection.
class RelativeOffsetTool : public ui::PointerTool {
  public:
    RelativeOffsetTool(const GraphState& state, const CurveStore& store, IntegrationMarks& marks,
                       ReadoutsPanel& readouts)
        : state_(state), store_(store), marks_(marks), readouts_(readouts) {}

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::SizeVerCursor; }

  private:
    void Measure(double y);

    const GraphState& state_;
    const CurveStore& store_;
    IntegrationMarks& marks_;
    ReadoutsPanel& readouts_;
};

}  // namespace kaldex
