// Curves taken at another curve's positions, found the long way for checking the windows'
// interpolation: walk the other curve's segments until one holds the position.
#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/programdata.h"

namespace kaldex {

/// The first `count` points of a column of the point tables.
struct ColumnPoints {
    std::vector<float> x, y;
};
inline ColumnPoints PlotColumn(const PlotState& plot, int col, int count) {
    return {{plot.PlotX[col].begin() + 1, plot.PlotX[col].begin() + count + 1},
            {plot.PlotY[col].begin() + 1, plot.PlotY[col].begin() + count + 1}};
}

/// A second curve at a first curve's positions.
struct SecondAtFirst {
    /// The first curve's positions within the second's range, its deflections there and the
    /// second's.
    std::vector<float> x;
    std::vector<double> y1, y2;
    /// Positions of the first outside the second's range.
    int outside = 0;
    /// Some deflection of the second lies between two of its points.
    bool between = false;
};

/// The second curve's deflection at each position of the first: a point's own, or the straight
/// line's between the two points on either side.
inline SecondAtFirst TakeAtFirst(const ColumnPoints& first, const ColumnPoints& second) {
    SecondAtFirst out;
    const std::vector<float>& x2 = second.x;
    const std::vector<float>& y2 = second.y;
    for (std::size_t k = 0; k < first.x.size(); ++k) {
        const float at = first.x[k];
        std::optional<double> y;
        for (std::size_t j = 0; j < x2.size() && !y; ++j)
            if (x2[j] == at) y = y2[j];
        for (std::size_t j = 0; j + 1 < x2.size() && !y; ++j) {
            if (!(std::min(x2[j], x2[j + 1]) < at && at < std::max(x2[j], x2[j + 1]))) continue;
            const double t =
                (static_cast<double>(at) - x2[j]) / (static_cast<double>(x2[j + 1]) - x2[j]);
            y = y2[j] + t * (static_cast<double>(y2[j + 1]) - y2[j]);
            out.between = true;
        }
        if (!y) {
            ++out.outside;
            continue;
        }
        out.x.push_back(at);
        out.y1.push_back(first.y[k]);
        out.y2.push_back(*y);
    }
    return out;
}

/// What a window says of such a curve: `differ` when a deflection lay between points, then the
/// number of positions outside and `outsideText` when there were more than one.
inline QString ExpectedNote(const SecondAtFirst& taken, const QString& differ,
                            const QString& outsideText) {
    QString note = taken.between ? differ : QString();
    if (taken.outside > 1)
        note += (note.isEmpty() ? QString() : QStringLiteral(" ")) +
                QString::number(taken.outside) + QLatin1Char(' ') + outsideText;
    return note;
}

}  // namespace kaldex
