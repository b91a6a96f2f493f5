/*
 * Press and drag slide the baseline; a press also sets FirstMarkerSet.
 */
#include "graph/tools/baselinetool.h"

#include "core/measure.h"
#include "graph/tools/integrationmarks.h"

namespace kaldex {

void BaselineTool::Press(Qt::MouseButtons, double, double y) {
    Slide(y);
    flags_.FirstMarkerSet = true;
}

void BaselineTool::Move(Qt::MouseButtons, double, double y) {
    Slide(y);
}

void BaselineTool::Slide(double y) {
    // Level comes from pointer, Point1Y and offset; energy then follows.
    marks_.PutBaseline(BaselineDragLevel(static_cast<float>(y), flags_.Point1Y, marks_.Offset()));
    marks_.UpdateEnergy();
}

}  // namespace kaldex
