// The integration markers and the baseline over the composite graph's picture, and the energy
// they bound.
#pragma once

#include <array>
#include <optional>

#include "core/measure.h"
#include "core/programdata.h"
#include "graph/graphstate.h"

namespace kaldex {

class ReadoutsPanel;

namespace ui {
class ImageOverlay;
class LineOverlay;
class PictureBox;
}  // namespace ui

/// The marker pictures imgPointer1(0), imgPointer1(1) and the line lnBaseLine, placed from
/// the graph's marker values (GraphFlags); the tools of Integrate and Relative_Offset share
/// them. Points in picture units carry the highlighted curve's display offset.
class IntegrationMarks {
  public:
    IntegrationMarks(GraphState& state, const ProgramData& data, ui::PictureBox& picture,
                     ReadoutsPanel& readouts, std::array<ui::ImageOverlay*, 2> markers,
                     ui::LineOverlay& baseline);

    /// The point of the highlighted curve that the pointer's x picks (NearestPoint), its y
    /// without display offset. Nothing when the highlighted entry is not one of the set shown,
    /// holds no points, or its first and last piezo positions coincide.
    std::optional<PickedPoint> Pick(double x) const;
    /// The highlighted curve's display offset.
    float Offset() const;

    /// Shows the first marker on a point (picture units) and takes it as Point1X, Point1Y and
    /// the first end point readout.
    void PlaceFirst(const PickedPoint& raised);
    /// The same for the second marker (Point2X, Point2Y, the second end point); sets
    /// SecondMarkerSet.
    void PlaceSecond(const PickedPoint& raised);
    /// Shows the baseline across the picture at level y (picture units); BaselineY = y.
    void PutBaseline(double y);
    /// The energy between the markers (0 until the second marker is placed) into its readout.
    void UpdateEnergy();
    /// The end points and the energy again, after a new force constant.
    void RefreshTexts();
    /// Hides both markers and the baseline and empties the integration readouts;
    /// FirstMarkerSet and SecondMarkerSet cleared.
    void Hide();
    /// After a new scale: the baseline spans the picture again.
    void Relayout();

  private:
    int Entries() const;
    int Column() const;
    /// The force constant of the highlighted curve's file.
    float ForceConstant() const;

    GraphState& state_;
    const ProgramData& data_;
    ui::PictureBox& picture_;
    ReadoutsPanel& readouts_;
    std::array<ui::ImageOverlay*, 2> markers_;
    ui::LineOverlay& baseline_;
};

}  // namespace kaldex
