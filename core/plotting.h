// Extents, reference levels and point tables of the composite graph, from the curve store.
#pragma once

#include "core/programdata.h"

namespace kaldex {

/// Point count of a one-trace column of a composite set: 128 if row 129 is empty, else 256 if
/// row 257 is empty, else 512; a long curve's filled rows (InferOneTraceCount).
int CurvePointCount(const CurveGrid& grid, int col);

/// Widening of an edge by the sign of its own value (zero is not negative).
double WidenLeft(double xMin);    // x 1.2 when negative, else x 0.5
double WidenRight(double xMax);   // x 0.5 when negative, else x 1.2
double WidenBottom(double yMin);  // x 1.2 when negative, else x 0.5
double WidenTop(double yMax);     // x 1.2

/// A picture cannot take a scale whose two edges coincide: when low equals high (a flat curve,
/// a single piezo position), both move half a unit away from that value, so the range becomes
/// the unit span around it. Any other range, reversed ones included, is left as it is.
void SpanFlatRange(double& low, double& high);

/// v rounded to the nearest whole number, a half to the even neighbour (2.5 -> 2, -0.5 -> 0).
/// NaN gives 0; magnitudes beyond 9e18 are clamped to it.
long long RoundHalfEven(double v);

/// The four edges of a picture's user scale.
struct PlotEdges {
    double left = 0, top = 0, right = 0, bottom = 0;
};
/// Both axes of edges through SpanFlatRange.
PlotEdges SpanFlatEdges(PlotEdges edges);

/// The edges around points whose lowest and highest values are given: the left and bottom
/// edges widened as WidenLeft does, the right and top ones as WidenRight does, so that each
/// moves away from the points whatever its sign and every point lies inside; then
/// SpanFlatEdges.
PlotEdges EnvelopeEdges(double xMin, double xMax, double yMin, double yMax);

enum class PlotStatus {
    Ok,
    /// No column of the set holds a force curve.
    NoForceCurve,
    /// A row the curve's point count covers does not hold a point (x,y), or the point count
    /// does not fit the table.
    BadCell,
};

/// The overlay of CurveTable columns 0..CurveCount-1 (one trace each; "*" columns skipped):
/// the zero deflection level (mean of the last deflections), the neutral piezo position
/// (retraction sets only), the extents around every point drawn (EnvelopeEdges), and PlotX/PlotY
/// (rows 0..1024, or to the longest curve's count when that is more; columns 0..CurveCount+1;
/// column k holds curve k). In an extension set each curve is shifted so that its last deflection
/// sits on the zero deflection level. store.PointCount takes each valid column's count in turn, so
/// it ends with the last one's. Nothing in plot changes unless the result is Ok.
PlotStatus PlanOverlay(CurveStore& store, bool retraction, PlotState& plot);

/// One full curve in CurveTable column 0 (rows 1..N the first trace, N+1..2N the second,
/// N = store.PointCount, 2N within the column's rows): the extents around every point of both
/// traces (EnvelopeEdges) and PlotX/PlotY with rows 0..N and columns 0..2 (column 1 the first
/// trace, column 2 the second on the same x). Nothing in plot changes unless the result is Ok.
PlotStatus PlanFullCurve(const CurveStore& store, PlotState& plot);

}  // namespace kaldex
