/*
 * The readouts always follow the pointer. While the left button is held, the baseline also follows
 * the pointer's x.
 */
#include "analysis/horizontalbaselinetool.h"

namespace kaldex {

void HorizontalBaselineTool::Move(Qt::MouseButtons buttons, double x, double y) {
    view_.ShowPointer(x, y);
    if (LeftButton(buttons)) view_.MoveHorizontalBaseline(x);
}

}  // namespace kaldex
