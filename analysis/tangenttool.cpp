/*
 * The slope of the dragged line is shown live. At release only the drag's starting point goes to
 * the view, and the release point is dropped.
 */
#include "analysis/tangenttool.h"

#include "core/analysis.h"

namespace kaldex {

void TangentTool::Dragged(double anchorX, double anchorY, double x, double y) {
    view_.ShowTangentSlope(TangentSlope(anchorX, anchorY, x, y));
}

void TangentTool::Finished(double anchorX, double anchorY, double, double) {
    view_.TangentReleased(anchorX, anchorY);
}

}  // namespace kaldex
