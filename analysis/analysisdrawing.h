// Drawing of the analysis curve: a function of a picture and the plot state, no window, so the
// screen and the clipboard share it.
#pragma once

#include "core/plotting.h"
#include "core/programdata.h"

namespace kaldex {

namespace ui {
class PictureBox;
}

/// Clears the picture and draws the curve of plot (column 1 the retraction, column 2 the
/// extension, points rows 1..n) under the scale edges: the dashed setpoint line when the plot's
/// bottom lies below 0 and the zero deflection line in the resting invert mode, then both
/// traces in black. False (picture left clear) when the scale cannot be set.
bool DrawAnalysisCurve(ui::PictureBox& picture, const PlotState& plot, int n,
                       const PlotEdges& edges);

}  // namespace kaldex
