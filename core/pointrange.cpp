#include "core/pointrange.h"

#include <cmath>

namespace kaldex {

namespace {

double Margin(double least, double most) {
    const double span = most - least;
    return span > 0 ? span / 10 : std::fabs(most) / 10;
}

// low must lie at or below least, high at or above most.
void Hold(double& low, double& high, double least, double most) {
    const double margin = Margin(least, most);
    if (!(low <= least)) low = least - margin;
    if (!(high >= most)) high = most + margin;
}

}  // namespace

PlotEdges HoldPoints(PlotEdges e, const PointBounds& points) {
    if (points.Empty()) return e;
    if (e.left <= e.right)
        Hold(e.left, e.right, points.minX, points.maxX);
    else
        Hold(e.right, e.left, points.minX, points.maxX);
    Hold(e.bottom, e.top, points.minY, points.maxY);
    return e;
}

}  // namespace kaldex
