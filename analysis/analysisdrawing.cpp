#include "analysis/analysisdrawing.h"

#include <algorithm>

#include "widgets/picturebox.h"

namespace kaldex {

namespace {

void DrawTrace(ui::PictureBox& picture, const PlotState& p, int column, int n) {
    const auto& x = p.PlotX[column];
    const auto& y = p.PlotY[column];
    n = std::min(n, static_cast<int>(std::min(x.size(), y.size())) - 1);
    for (int j = 2; j <= n; ++j) picture.Line(x[j - 1], y[j - 1], x[j], y[j], Qt::black);
}

}  // namespace

bool DrawAnalysisCurve(ui::PictureBox& picture, const PlotState& plot, int n,
                       const PlotEdges& edges) {
    using Mode = ui::PictureBox::DrawMode;
    using Style = ui::PictureBox::LineStyle;
    picture.Cls();
    if (!picture.SetScale(edges.left, edges.top, edges.right, edges.bottom)) return false;

    picture.SetDrawMode(Mode::Invert);
    if (plot.PlotYMin < 0) {
        picture.SetDrawStyle(Style::Dash);
        picture.Line(edges.left, 0, edges.right, 0);
        picture.SetDrawStyle(Style::Solid);
    }
    picture.Line(edges.left, plot.ZeroDeflectionLevel, edges.right, plot.ZeroDeflectionLevel);

    picture.SetDrawMode(Mode::Copy);
    if (plot.PlotX.size() > 2 && plot.PlotY.size() > 2) {
        DrawTrace(picture, plot, 1, n);
        DrawTrace(picture, plot, 2, n);
    }
    picture.SetDrawMode(Mode::Invert);
    return true;
}

}  // namespace kaldex
