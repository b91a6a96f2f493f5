/*
 * Writes the pointer's x and y, each formatted by RangeLabel, into the panel's two readouts.
 */
#include "subtraction/panelcoordinatestool.h"

#include <QLabel>

#include "core/panelplot.h"

namespace kaldex {

void PanelCoordinatesTool::Show(double x, double y) {
    x_->setText(QString::fromStdString(RangeLabel(x)));
    y_->setText(QString::fromStdString(RangeLabel(y)));
}

}  // namespace kaldex
