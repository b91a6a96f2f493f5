#include "graph/tools/integrationmarks.h"

#include "graph/readoutspanel.h"
#include "widgets/picturebox.h"

namespace kaldex {

IntegrationMarks::IntegrationMarks(GraphState& state, const ProgramData& data,
                                   ui::PictureBox& picture, ReadoutsPanel& readouts,
                                   std::array<ui::ImageOverlay*, 2> markers,
                                   ui::LineOverlay& baseline)
    : state_(state),
      data_(data),
      picture_(picture),
      readouts_(readouts),
      markers_(markers),
      baseline_(baseline) {
    // The marker's tip is the middle of its bottom edge: the picture sits on the point.
    for (ui::ImageOverlay* m : markers_) m->SetAnchor(0.5, 1.0);
}

int IntegrationMarks::Entries() const {
    return state_.mode.fullCurve ? 2 : data_.store.CurveCount;
}

int IntegrationMarks::Column() const {
    const int entry = state_.mode.highlighted;
    // An entry left from another set is not one of this set's curves.
    if (entry < 0 || entry >= Entries()) return -1;
    return EntryColumn(state_.mode.fullCurve, entry);
}

float IntegrationMarks::ForceConstant() const {
    // Both traces of the full curve are one file's.
    return ForceConstantOf(data_, state_.mode.fullCurve ? 0 : state_.mode.highlighted);
}

std::optional<PickedPoint> IntegrationMarks::Pick(double x) const {
    const int col = Column();
    if (col < 0) return {};
    return NearestPoint(state_.plot, col, PlotColumnPointCount(state_.plot, col), x);
}

float IntegrationMarks::Offset() const {
    const GraphMode& m = state_.mode;
    return DisplayOffset(m.highlighted, m.offsetDisplay,
                         static_cast<float>(state_.flags.OffsetStep));
}

void IntegrationMarks::PlaceFirst(const PickedPoint& raised) {
    GraphFlags& g = state_.flags;
    const MarkerValues v = MarkerAt(raised, Offset());
    g.Point1X = v.x;
    g.Point1Y = v.y;
    markers_[0]->MoveTo(raised.x, raised.y);
    markers_[0]->show();
    readouts_.SetIntegrationEnd(1, v, ForceConstant());
}

void IntegrationMarks::PlaceSecond(const PickedPoint& raised) {
    GraphFlags& g = state_.flags;
    const MarkerValues v = MarkerAt(raised, Offset());
    g.Point2X = v.x;
    g.Point2Y = v.y;
    g.SecondMarkerSet = true;
    markers_[1]->MoveTo(raised.x, raised.y);
    markers_[1]->show();
    readouts_.SetIntegrationEnd(2, v, ForceConstant());
}

void IntegrationMarks::PutBaseline(double y) {
    state_.flags.BaselineY = static_cast<float>(y);
    baseline_.SetLine(picture_.ScaleLeft(), y, picture_.ScaleRight(), y);
    baseline_.show();
}

void IntegrationMarks::UpdateEnergy() {
    GraphFlags& g = state_.flags;
    const int col = Column();
    // Until the second marker is placed the energy spans no rows; a row left from an earlier
    // measurement is not used.
    const int end = g.SecondMarkerSet ? g.EndPoint : g.StartPoint;
    g.IntegratedEnergy = col < 0 ? 0.0f
                                 : IntegrateEnergy(state_.plot, col, g.StartPoint, end, g.BaselineY,
                                                   Offset(), ForceConstant());
    readouts_.SetEnergy(g.IntegratedEnergy);
}

void IntegrationMarks::RefreshTexts() {
    readouts_.SetEndForceConstant(ForceConstant());
    if (state_.flags.FirstMarkerSet) UpdateEnergy();
}

void IntegrationMarks::Hide() {
    for (ui::ImageOverlay* m : markers_) m->hide();
    baseline_.hide();
    state_.flags.FirstMarkerSet = false;
    state_.flags.SecondMarkerSet = false;
    // Values of markers no longer shown are no measurement: they are not logged.
    readouts_.ClearIntegration();
}

void IntegrationMarks::Relayout() {
    baseline_.SetLine(picture_.ScaleLeft(), baseline_.Y1(), picture_.ScaleRight(), baseline_.Y1());
}

}  // namespace kaldex
