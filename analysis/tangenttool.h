// The Tangent tool: a line dragged along the contact part of the curve; its slope is shown
// during the drag and captured at the release.
#pragma once

#include "analysis/rubberbandtool.h"

namespace kaldex {

class TangentTool : public RubberBandTool {
  public:
    explicit TangentTool(AnalysisView& view) : RubberBandTool(view, ui::RubberBand::Shape::Line) {}
    Qt::CursorShape Shape() const override { return Qt::SizeAllCursor; }

  protected:
    void Dragged(double anchorX, double anchorY, double x, double y) override;
    void Finished(double anchorX, double anchorY, double x, double y) override;
};

}  // namespace kaldex
