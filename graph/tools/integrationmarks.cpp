#include "graph/tools/integrationmarks.h"

#include <QString>

#include "graph/readoutspanel.h"
#include "widgets/picturebox.h"

namespace kaldex {

IntegrationMarks::IntegrationMarks(ProgramData& data, ui::PictureBox& picture,
                                   ReadoutsPanel& readouts,
                                   std::array<ui::ImageOverlay*, 2> markers,
                                   ui::LineOverlay& baseline)
    : data_(data), picture_(picture), readouts_(readouts), markers_(markers), baseline_(baseline) {
    // The marker's tip is the middle of its bottom edge: the picture sits on the point.
    for (ui::ImageOverlay* m : markers_) m->SetAnchor(0.5, 1.0);
}

int IntegrationMarks::Entries() const {
    return data_.graph.FullCurveShown ? 2 : data_.store.CurveCount;
}

int IntegrationMarks::Column() const {
    const int entry = data_.graph.HighlightedCurve;
    // An entry left from another set is not one of this set's curves.
    if (entry < 0 || entry >= Entries()) return -1;
    return EntryColumn(data_.graph.FullCurveShown, entry);
}

std::optional<PickedPoint> IntegrationMarks::Pick(double x) const {
    const int col = Column();
    if (col < 0) return {};
    return NearestPoint(data_.plot, col, PlotColumnPointCount(data_.plot, col), x);
}

float IntegrationMarks::Offset() const {
    const GraphFlags& g = data_.graph;
    return DisplayOffset(g.HighlightedCurve, g.OffsetDisplayOn, static_cast<float>(g.OffsetStep));
}

void IntegrationMarks::PlaceFirst(const PickedPoint& raised) {
    GraphFlags& g = data_.graph;
    const MarkerValues v = MarkerAt(raised, Offset());
    g.Point1X = v.x;
    g.Point1Y = v.y;
    markers_[0]->MoveTo(raised.x, raised.y);
    markers_[0]->show();
    readouts_.SetIntegrationEnd(
        1, QString::fromStdString(MarkerText(g.Point1X, g.Point1Y, data_.store.ForceConstant)));
}

void IntegrationMarks::PlaceSecond(const PickedPoint& raised) {
    GraphFlags& g = data_.graph;
    const MarkerValues v = MarkerAt(raised, Offset());
    g.Point2X = v.x;
    g.Point2Y = v.y;
    g.SecondMarkerSet = true;
    markers_[1]->MoveTo(raised.x, raised.y);
    markers_[1]->show();
    readouts_.SetIntegrationEnd(
        2, QString::fromStdString(MarkerText(g.Point2X, g.Point2Y, data_.store.ForceConstant)));
}

void IntegrationMarks::PutBaseline(double y) {
    data_.graph.BaselineY = static_cast<float>(y);
    baseline_.SetLine(picture_.ScaleLeft(), y, picture_.ScaleRight(), y);
    baseline_.show();
}

void IntegrationMarks::UpdateEnergy() {
    GraphFlags& g = data_.graph;
    const int col = Column();
    // Until the second marker is placed the energy spans no rows; a row left from an earlier
    // measurement is not used.
    const int end = g.SecondMarkerSet ? g.EndPoint : g.StartPoint;
    g.IntegratedEnergy = col < 0 ? 0.0f
                                 : IntegrateEnergy(data_.plot, col, g.StartPoint, end, g.BaselineY,
                                                   Offset(), data_.store.ForceConstant);
    readouts_.SetArea(QString::fromStdString(EnergyText(g.IntegratedEnergy)));
}

void IntegrationMarks::RefreshTexts() {
    const GraphFlags& g = data_.graph;
    const float k = data_.store.ForceConstant;
    if (markers_[0]->isVisibleTo(&picture_))
        readouts_.SetIntegrationEnd(1, QString::fromStdString(MarkerText(g.Point1X, g.Point1Y, k)));
    if (markers_[1]->isVisibleTo(&picture_))
        readouts_.SetIntegrationEnd(2, QString::fromStdString(MarkerText(g.Point2X, g.Point2Y, k)));
    if (g.FirstMarkerSet) UpdateEnergy();
}

void IntegrationMarks::Hide() {
    for (ui::ImageOverlay* m : markers_) m->hide();
    baseline_.hide();
    data_.graph.FirstMarkerSet = false;
    data_.graph.SecondMarkerSet = false;
}

void IntegrationMarks::Relayout() {
    baseline_.SetLine(picture_.ScaleLeft(), baseline_.Y1(), picture_.ScaleRight(), baseline_.Y1());
}

}  // namespace kaldex
