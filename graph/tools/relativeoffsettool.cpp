#include "graph/tools/relativeoffsettool.h"

#include "core/measure.h"
#include "graph/readoutspanel.h"
#include "graph/tools/integrationmarks.h"

namespace kaldex {

void RelativeOffsetTool::Press(Qt::MouseButtons, double, double y) {
    Measure(y);
}

void RelativeOffsetTool::Move(Qt::MouseButtons, double, double y) {
    Measure(y);
    readouts_.SetTipDeflection(y);
}

void RelativeOffsetTool::Release(Qt::MouseButtons, double, double y) {
    Measure(y);
    readouts_.SetTipDeflection(y);
}

void RelativeOffsetTool::Measure(double y) {
    marks_.PutBaseline(y);
    const double level = state_.flags.BaselineY;
    // A distance, never converted to force when it is made.
    readouts_.SetRelativeTip(Readout::Of(RelativeLevel(state_.plot, level)));
    // At exactly 0 (or without two traces) the piezo distance keeps what it holds.
    if (const auto distance = MeasureRelativeOffset(state_.plot, store_.PointCount, level))
        readouts_.SetRelativePiezo(*distance);
}

}  // namespace kaldex
