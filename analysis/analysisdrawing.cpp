/*
 * Draws an analysis curve, and optionally a fit over it, onto a PictureBox without any window of
 * its own. DrawAnalysisCurve clears the picture and sets its scale. It draws the reference lines
 * in invert mode and both traces in copy mode, then ends in invert mode. DrawFitOverlay is called
 * after it on the same picture: it switches to copy mode at width 2 for the fitted curve and the
 * contact cross, then restores width 1 and invert mode.
 */
#include "analysis/analysisdrawing.h"

#include <algorithm>

#include "widgets/picturebox.h"

namespace kaldex {

namespace {

// Joins consecutive points with black segments, using only as many points as the shorter vector
// holds. Fewer than two points draws nothing; with 5 x values and 3 y values it draws segments 0–1
// and 1–2.
void DrawTrace(ui::PictureBox& picture, const std::vector<float>& x, const std::vector<float>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t j = 1; j < n; ++j) picture.Line(x[j - 1], y[j - 1], x[j], y[j], Qt::black);
}

}  // namespace

bool DrawAnalysisCurve(ui::PictureBox& picture, const AnalysisPlot& plot, const PlotEdges& edges) {
    using Mode = ui::PictureBox::DrawMode;
    using Style = ui::PictureBox::LineStyle;
    picture.Cls();
    // A rejected scale returns before any line is drawn, so the picture stays cleared.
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
    // Ends in invert mode, the mode the reference lines used and the mode DrawFitOverlay returns
    // to.
    picture.SetDrawMode(Mode::Invert);
    return true;
}

void DrawFitOverlay(ui::PictureBox& picture, const AnalysisPlot& plot,
                    const ContactGeometry& geometry, const FitResult& fit) {
    // Needs both fit positions and at least one data point, since x.back() is read below.
    if (!fit.fitEndNm || !fit.contactPointNm || plot.x.empty()) return;
    picture.SetDrawMode(ui::PictureBox::DrawMode::Copy);
    picture.SetDrawWidth(2);
    // Finer steps than the data's, so the bend at the contact point shows.
    constexpr int kSteps = 400;
    // From the fit's surface end to the data's far end, both where the data is plotted.
    const double from = PlottedPositionNm(fit, *fit.fitEndNm),
                 span = PlottedPositionNm(fit, plot.x.back()) - from;
    // A segment is drawn only between two consecutive steps that both have a fitted value, so
    // steps without one leave a gap instead of being bridged.
    std::optional<double> last;
    double lastX = from;
    for (int i = 0; i <= kSteps; ++i) {
        // With from 10 and span 200, step 100 gives 10 + 200 * 100 / 400 = 60.
        const double x = from + span * i / kSteps;
        const std::optional<double> y = FittedDeflectionNm(fit, geometry, x);
        if (y && last) picture.Line(lastX, *last, x, *y, Qt::red);
        last = y;
        lastX = x;
    }
    const double x0 = PlottedPositionNm(fit, *fit.contactPointNm);
    if (const auto y0 = FittedDeflectionNm(fit, geometry, x0)) {
        // Each arm reaches 1/60 of the scale's width and 1/30 of its height on either side, so the
        // cross keeps its size on screen at any zoom.
        const double dx = (picture.ScaleRight() - picture.ScaleLeft()) / 60;
        const double dy = (picture.ScaleTop() - picture.ScaleBottom()) / 30;
        picture.Line(x0 - dx, *y0, x0 + dx, *y0, Qt::blue);
        picture.Line(x0, *y0 - dy, x0, *y0 + dy, Qt::blue);
    }
    picture.SetDrawWidth(1);
    picture.SetDrawMode(ui::PictureBox::DrawMode::Invert);
}

}  // namespace kaldex
