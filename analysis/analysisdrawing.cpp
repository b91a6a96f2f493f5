#include "analysis/analysisdrawing.h"

#include <algorithm>

#include "widgets/picturebox.h"

namespace kaldex {

namespace {

void DrawTrace(ui::PictureBox& picture, const std::vector<float>& x, const std::vector<float>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t j = 1; j < n; ++j) picture.Line(x[j - 1], y[j - 1], x[j], y[j], Qt::black);
}

}  // namespace

bool DrawAnalysisCurve(ui::PictureBox& picture, const AnalysisPlot& plot, const PlotEdges& edges) {
    using Mode = ui::PictureBox::DrawMode;
    using Style = ui::PictureBox::LineStyle;
    picture.Cls();
    if (!picture.SetScale(edges.left, edges.top, edges.right, edges.bottom)) return false;

    picture.SetDrawMode(Mode::Invert);
    if (plot.extents.bottom < 0) {
        picture.SetDrawStyle(Style::Dash);
        picture.Line(edges.left, 0, edges.right, 0);
        picture.SetDrawStyle(Style::Solid);
    }
    picture.Line(edges.left, plot.zeroDeflectionLevel, edges.right, plot.zeroDeflectionLevel);

    picture.SetDrawMode(Mode::Copy);
    DrawTrace(picture, plot.x, plot.retract);
    DrawTrace(picture, plot.x, plot.extend);
    picture.SetDrawMode(Mode::Invert);
    return true;
}

}  // namespace kaldex
