#include "core/plotting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaldex {

int CurvePointCount(const CurveGrid& grid, int col) {
    return InferOneTraceCount(grid, col);
}

double WidenLeft(double xMin) {
    return xMin < 0 ? xMin * 1.2 : xMin * 0.5;
}
double WidenRight(double xMax) {
    return xMax < 0 ? xMax * 0.5 : xMax * 1.2;
}
double WidenBottom(double yMin) {
    return yMin < 0 ? yMin * 1.2 : yMin * 0.5;
}
double WidenTop(double yMax) {
    return yMax * 1.2;
}

long long RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);  // inside 64 bits
    const double f = std::floor(v);
    const double d = v - f;  // exact for every double
    const double r = d < 0.5 ? f : d > 0.5 ? f + 1 : (std::fmod(f, 2.0) == 0 ? f : f + 1);
    return static_cast<long long>(r);
}

void SpanFlatRange(double& low, double& high) {
    if (low != high) return;
    const double v = low;
    low = v - 0.5;
    high = v + 0.5;
}

PlotEdges SpanFlatEdges(PlotEdges e) {
    SpanFlatRange(e.left, e.right);
    SpanFlatRange(e.bottom, e.top);
    return e;
}

PlotEdges EnvelopeEdges(double xMin, double xMax, double yMin, double yMax) {
    // The top is an upper edge like the right one: a negative top moves towards zero.
    return SpanFlatEdges(
        PlotEdges{WidenLeft(xMin), WidenRight(yMax), WidenRight(xMax), WidenBottom(yMin)});
}

namespace {

// One valid column of an overlay, read out of its cells once.
struct Curve {
    int col = 0;
    std::vector<float> x, y;  // index 0 is row 1
};

bool ReadRows(const CurveGrid& grid, int col, int firstRow, int count, std::vector<float>& x,
              std::vector<float>& y) {
    x.resize(count);
    y.resize(count);
    for (int j = 0; j < count; ++j)
        if (!grid.Split(firstRow + j, col, x[j], y[j])) return false;
    return true;
}

void SetExtents(PlotState& plot, const PlotEdges& e) {
    plot.PlotXMin = e.left;
    plot.PlotXMax = e.right;
    plot.PlotYMin = e.bottom;
    plot.PlotYMax = e.top;
}

}  // namespace

PlotStatus PlanOverlay(CurveStore& store, bool retraction, PlotState& plot) {
    const CurveGrid& table = store.CurveTable;
    std::vector<Curve> curves;
    for (int col = 0; col < store.CurveCount && col < table.ColumnCount(); ++col) {
        if (table.IsNotForceCurve(col)) continue;
        Curve c;
        c.col = col;
        const int p = CurvePointCount(table, col);
        store.PointCount = p;
        // A column counted by its rows may hold none.
        if (p < 1 || !ReadRows(table, col, 1, p, c.x, c.y)) return PlotStatus::BadCell;
        curves.push_back(std::move(c));
    }
    if (curves.empty()) return PlotStatus::NoForceCurve;

    double zero = 0;
    for (const Curve& c : curves) zero += c.y.back();
    const double n = static_cast<double>(curves.size());
    zero /= n;

    double neutral = 0;
    if (retraction) {
        for (const Curve& c : curves) {
            // A curve that never comes down to the zero deflection level contributes its
            // last point, the nearest it gets to that level along the scan.
            std::size_t j = 0;
            while (j + 1 < c.y.size() && !(c.y[j] <= zero)) ++j;
            neutral += c.x[j];
        }
        neutral /= n;
    }

    // Extension traces are lifted or lowered so their free ends meet on the zero line; the
    // extents hold every point as it is drawn.
    double xMin = curves.front().x.front(), xMax = xMin;
    double yMin = curves.front().y.front(), yMax = yMin;
    for (Curve& c : curves) {
        const double shift = retraction ? 0.0 : zero - c.y.back();
        for (float& y : c.y) y = static_cast<float>(y + shift);
        const auto [xLow, xHigh] = std::minmax_element(c.x.begin(), c.x.end());
        const auto [yLow, yHigh] = std::minmax_element(c.y.begin(), c.y.end());
        xMin = std::min(xMin, static_cast<double>(*xLow));
        xMax = std::max(xMax, static_cast<double>(*xHigh));
        yMin = std::min(yMin, static_cast<double>(*yLow));
        yMax = std::max(yMax, static_cast<double>(*yHigh));
    }
    SetExtents(plot, EnvelopeEdges(xMin, xMax, yMin, yMax));
    plot.ZeroDeflectionLevel = zero;
    plot.NeutralPiezoPosition = neutral;

    // Long curves of the newer file layout need more rows than the old bound.
    int rows = kLastRow;
    for (const Curve& c : curves) rows = std::max(rows, static_cast<int>(c.x.size()));
    plot.SizeTables(rows, store.CurveCount + 1);
    for (const Curve& c : curves) {
        std::copy(c.x.begin(), c.x.end(), plot.PlotX[c.col].begin() + 1);
        std::copy(c.y.begin(), c.y.end(), plot.PlotY[c.col].begin() + 1);
    }
    return PlotStatus::Ok;
}

PlotStatus PlanFullCurve(const CurveStore& store, PlotState& plot) {
    const int n = store.PointCount;
    if (store.CurveTable.ColumnCount() < 1 || store.CurveTable.IsNotForceCurve(0))
        return n < 1 || 2 * n > kLastRow ? PlotStatus::BadCell : PlotStatus::NoForceCurve;
    if (n < 1 || 2 * n > store.CurveTable.LastRow(0)) return PlotStatus::BadCell;
    std::vector<float> x, y;
    if (!ReadRows(store.CurveTable, 0, 1, 2 * n, x, y)) return PlotStatus::BadCell;

    // Both traces lie on the first trace's positions (rows 1..N).
    const auto [xLow, xHigh] = std::minmax_element(x.begin(), x.begin() + n);
    const auto [yLow, yHigh] = std::minmax_element(y.begin(), y.end());
    SetExtents(plot, EnvelopeEdges(*xLow, *xHigh, *yLow, *yHigh));
    plot.ZeroDeflectionLevel = y[n - 1];

    plot.SizeTables(n, 2);
    for (int j = 1; j <= n; ++j) {
        plot.PlotX[1][j] = plot.PlotX[2][j] = x[j - 1];
        plot.PlotY[1][j] = y[j - 1];
        plot.PlotY[2][j] = y[n + j - 1];
    }
    return PlotStatus::Ok;
}

}  // namespace kaldex
