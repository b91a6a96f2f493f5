// The Zoom tool: a box dragged over the curve; its release shows the curve under the box's
// scale, and a click without a drag the full view again.
#pragma once

#include "analysis/rubberbandtool.h"

namespace kaldex {

class ZoomTool : public RubberBandTool {
  public:
    explicit ZoomTool(AnalysisView& view) : RubberBandTool(view, ui::RubberBand::Shape::Box) {}
    Qt::CursorShape Shape() const override { return Qt::SizeFDiagCursor; }

  protected:
    void Dragged(double, double, double, double) override {}
    void Finished(double anchorX, double anchorY, double x, double y) override {
        view_.BoxReleased(anchorX, anchorY, x, y);
    }
};

}  // namespace kaldex
