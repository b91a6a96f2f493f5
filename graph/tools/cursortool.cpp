/*
 * Press and move both show the pointer's coordinates in the readouts.
 */
#include "graph/tools/cursortool.h"

#include "graph/readoutspanel.h"

namespace kaldex {

void CursorTool::Press(Qt::MouseButtons, double x, double y) {
    readouts_.ShowCoordinates(x, y);
}

void CursorTool::Move(Qt::MouseButtons, double x, double y) {
    readouts_.ShowCoordinates(x, y);
}

}  // namespace kaldex
