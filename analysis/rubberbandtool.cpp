#include "analysis/rubberbandtool.h"

namespace kaldex {

RubberBandTool::RubberBandTool(AnalysisView& view, ui::RubberBand::Shape shape)
    : view_(view), band_(&view.Picture()) {
    band_.SetShape(shape);
}

void RubberBandTool::Press(Qt::MouseButtons buttons, double x, double y) {
    if (!LeftButton(buttons)) return;
    // The finished figure of the last drag goes; the new drag starts here.
    band_.Erase();
    anchorX_ = x;
    anchorY_ = y;
    dragging_ = true;
}

void RubberBandTool::Move(Qt::MouseButtons buttons, double x, double y) {
    view_.ShowPointer(x, y);
    // A drag that began outside the picture has no start here.
    if (!LeftButton(buttons) || !dragging_) return;
    band_.Draw(anchorX_, anchorY_, x, y);
    Dragged(anchorX_, anchorY_, x, y);
}

void RubberBandTool::Release(Qt::MouseButtons buttons, double x, double y) {
    if (!LeftButton(buttons) || !dragging_) return;
    dragging_ = false;
    Finished(anchorX_, anchorY_, x, y);
}

}  // namespace kaldex
