// Drawing of the analysis curve: a function of a picture and the curve's plot, no window, so
// the screen and the clipboard share it.
#pragma once

#include "core/analysis.h"
#include "core/contact.h"

namespace kaldex {

namespace ui {
class PictureBox;
}

/// Clears the picture and draws plot under the scale edges: the dashed setpoint line when the
/// plot's bottom lies below 0 and the zero deflection line in the resting invert mode, then the
/// retraction and the extension in black. False (picture left clear) when the scale cannot be
/// set.
bool DrawAnalysisCurve(ui::PictureBox& picture, const AnalysisPlot& plot, const PlotEdges& edges);

/// Draws a fit over the curve drawn: the fitted curve in red over the fit's range and the
/// contact point as a blue cross on the baseline. Nothing for a fit without a modulus.
void DrawFitOverlay(ui::PictureBox& picture, const AnalysisPlot& plot,
                    const ContactGeometry& geometry, const FitResult& fit);

}  // namespace kaldex
