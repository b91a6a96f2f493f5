/*
 * Draws the shift marker while the left button is held: a vertical line at x across the panel's
 * scale and, in a label, x as RangeLabel formats it.
 */
#include "subtraction/panelshifttool.h"

#include <QLabel>
#include <cmath>

#include "core/panelplot.h"
#include "core/subtraction.h"
#include "widgets/picturebox.h"

namespace kaldex {

void PanelShiftTool::MoveMarker(Qt::MouseButtons buttons, double x) {
    // A press or move without the left button changes nothing, so the marker stays where the last
    // drag left it.
    if (!buttons.testFlag(Qt::LeftButton)) return;
    const double top = panel_->ScaleTop();
    const double bottom = panel_->ScaleBottom();
    // The marker spans the panel's whole height.
    marker_->SetLine(x, top, x, bottom);
    marker_->show();
    text_->setText(QString::fromStdString(RangeLabel(x)));
    text_->adjustSize();
    // The label goes at x and at the height MarkerLabelY picks between top and bottom, rounded to
    // whole pixels.
    const QPointF at = panel_->ToPixel(x, MarkerLabelY(top, bottom));
    text_->move(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    text_->show();
    text_->raise();
}

}  // namespace kaldex
