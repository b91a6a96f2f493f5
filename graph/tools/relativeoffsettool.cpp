#include "graph/tools/relativeoffsettool.h"

#include <QString>

#include "core/measure.h"
#include "graph/readoutspanel.h"
#include "graph/tools/integrationmarks.h"

namespace kaldex {

void RelativeOffsetTool::Press(Qt::MouseButtons, double, double y) {
    Measure(y);
}

void RelativeOffsetTool::Move(Qt::MouseButtons, double, double y) {
    Measure(y);
    readouts_.SetTipDeflection(QString::fromStdString(CoordinateReadout(y)));
}

void RelativeOffsetTool::Release(Qt::MouseButtons, double, double y) {
    Measure(y);
    readouts_.SetTipDeflection(QString::fromStdString(CoordinateReadout(y)));
}

void RelativeOffsetTool::Measure(double y) {
    marks_.PutBaseline(y);
    const double level = data_.graph.BaselineY;
    readouts_.SetRelativeTip(QString::fromStdString(RelativeLevelText(data_.plot, level)));
    // At exactly 0 (or without two traces) lblRelPiezo keeps what it shows.
    if (const auto distance = MeasureRelativeOffset(data_.plot, data_.store.PointCount, level))
        readouts_.SetRelativePiezo(QString::fromStdString(*distance));
}

}  // namespace kaldex
