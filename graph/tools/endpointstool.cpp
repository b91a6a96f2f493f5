#include "graph/tools/endpointstool.h"

#include "graph/readoutspanel.h"
#include "graph/tools/integrationmarks.h"

namespace kaldex {

namespace {

PickedPoint Raised(PickedPoint p, float offset) {
    p.y += offset;
    return p;
}

}  // namespace

EndpointsTool::EndpointsTool(GraphState& state, IntegrationMarks& marks, ReadoutsPanel& readouts,
                             std::function<void()> highlightFirst)
    : state_(state),
      marks_(marks),
      readouts_(readouts),
      highlightFirst_(std::move(highlightFirst)) {}

void EndpointsTool::Press(Qt::MouseButtons, double x, double) {
    GraphFlags& g = state_.flags;
    // Only when nothing is highlighted yet: the list's click handling starts the integration
    // again, which would take back a first marker already placed on curve 0.
    if (state_.mode.highlighted == 0 && !state_.mode.curveHighlighted && highlightFirst_)
        highlightFirst_();
    // An entry without points to pick places nothing.
    const auto pick = marks_.Pick(x);
    if (!pick) return;
    const PickedPoint raised = Raised(*pick, marks_.Offset());
    if (g.FirstMarkerSet) {
        g.EndPoint = pick->row;
        marks_.PlaceSecond(raised);
        marks_.UpdateEnergy();
    } else {
        g.StartPoint = pick->row;
        marks_.PlaceFirst(raised);
    }
}

void EndpointsTool::Move(Qt::MouseButtons, double x, double) {
    GraphFlags& g = state_.flags;
    const auto pick = marks_.Pick(x);
    if (!pick) return;
    readouts_.ShowCoordinates(pick->x, pick->y);
    const float offset = marks_.Offset();
    const PickedPoint raised = Raised(*pick, offset);
    if (!g.FirstMarkerSet) {
        g.StartPoint = pick->row;
        marks_.PlaceFirst(raised);
        return;
    }
    const auto second = SecondMarkerCandidate(raised, x, g.Point1X, g.Point1Y, g.BaselineY, offset);
    // A point above the baseline changes nothing, its row included.
    if (!second) return;
    g.EndPoint = g.Point1X > x ? g.StartPoint : pick->row;
    marks_.PlaceSecond(*second);
    marks_.UpdateEnergy();
}

void EndpointsTool::Release(Qt::MouseButtons, double x, double) {
    GraphFlags& g = state_.flags;
    if (g.FirstMarkerSet) return;
    const auto pick = marks_.Pick(x);
    if (!pick) return;
    const PickedPoint raised = Raised(*pick, marks_.Offset());
    g.StartPoint = pick->row;
    marks_.PlaceFirst(raised);
    marks_.PutBaseline(raised.y);
    g.FirstMarkerSet = true;
    marks_.UpdateEnergy();
}

}  // namespace kaldex
