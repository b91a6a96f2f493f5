// Integrate, endpoint adjust: the two markers on the highlighted curve and the baseline
// through the first.
#pragma once

#include <functional>

#include "graph/graphstate.h"
#include "widgets/pointertool.h"

namespace kaldex {

class IntegrationMarks;
class ReadoutsPanel;

/// Press and drag place the first marker, the release fixes it and draws the baseline through
/// it; the next press or drag places the second marker (a drag only below the baseline, never
/// left of the first marker) and shows the energy between them.
class EndpointsTool : public ui::PointerTool {
  public:
    /// highlightFirst highlights the first entry of the graph's list, as a click on it would.
    EndpointsTool(GraphState& state, IntegrationMarks& marks, ReadoutsPanel& readouts,
                  std::function<void()> highlightFirst);

    void Press(Qt::MouseButtons, double x, double y) override;
    void Move(Qt::MouseButtons, double x, double y) override;
    void Release(Qt::MouseButtons, double x, double y) override;
    Qt::CursorShape Shape() const override { return Qt::CrossCursor; }

  private:
    GraphState& state_;
    IntegrationMarks& marks_;
    ReadoutsPanel& readouts_;
    std::function<void()> highlightFirst_;
};

}  // namespace kaldex
