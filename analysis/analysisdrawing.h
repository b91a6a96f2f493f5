// Drawing of the analysis curve: a function of a picture and the curve's plot, no window, so
// the screen and the clipboard share it.
#pragma once

#include "core/analysis.h"

namespace kaldex {

namespace ui {
class PictureBox;
}

/// Clears the picture and draws plot under the scale edges: the dashed setpoint line when the
/// plot's bottom lies below 0 and the zero deflection line in the resting invert mode, then the
/// retraction and the extension in black. False (picture left clear) when the scale cannot be
/// set.
bool DrawAnalysisCurve(ui::PictureBox& picture, const AnalysisPlot& plot, const PlotEdges& edges);

}  // namespace kaldex
