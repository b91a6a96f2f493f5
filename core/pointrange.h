// A picture's range that holds every point it draws.
#pragma once

#include <algorithm>
#include <limits>
#include <vector>

#include "core/plotting.h"

namespace kaldex {

/// The least and greatest x and y of a picture's points; empty until a value is added.
struct PointBounds {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    template <typename T>
    void AddX(const std::vector<T>& xs) {
        for (const T v : xs) Add(minX, maxX, static_cast<double>(v));
    }
    template <typename T>
    void AddY(const std::vector<T>& ys) {
        for (const T v : ys) Add(minY, maxY, static_cast<double>(v));
    }
    bool Empty() const { return minX > maxX || minY > maxY; }

  private:
    static void Add(double& least, double& most, double v) {
        least = std::min(least, v);
        most = std::max(most, v);
    }
};

/// Edges of a range rule moved out until they hold every point. The rules that widen the first
/// and last points by fixed factors lose points: all of a curve whose deflections are all
/// negative, and any point beyond the first one's. An edge that already holds its side stays as
/// the rule put it; one that does not goes a tenth of the points' span beyond the outermost
/// point (a tenth of the value itself where all points share it). The x axis keeps the rule's
/// direction: where left lies right of right, left holds the greatest x.
PlotEdges HoldPoints(PlotEdges rule, const PointBounds& points);

}  // namespace kaldex
