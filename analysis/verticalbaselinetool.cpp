/*
 * The readouts always follow the pointer. While the left button is held, the baseline also follows
 * the pointer's y.
 */
#include "analysis/verticalbaselinetool.h"

namespace kaldex {

void VerticalBaselineTool::Move(Qt::MouseButtons buttons, double x, double y) {
    view_.ShowPointer(x, y);
    if (LeftButton(buttons)) view_.MoveVerticalBaseline(y);
}

}  // namespace kaldex
