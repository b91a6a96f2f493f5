/*
 * Works out the two-curve subtraction apart from any window: which two listing rows are taken, how
 * a slot is filled from the plot's point tables, the scaled difference, each panel's ranges and
 * labels, the factor's scroll bar and its text, and the saved file. Subtract pairs points directly
 * when both curves share their positions and otherwise goes through AlignToFirst, whose counts
 * SubtractionNote turns into text. Scroll values are thousandths of the factor, held between -1000
 * and 1000.
 */
#include "core/subtraction.h"

#include <algorithm>
#include <utility>

#include "core/measure.h"
#include "core/panelplot.h"
#include "core/pointrange.h"
#include "core/resample.h"

namespace kaldex {

CurveChoice ChooseTwoCurves(const std::vector<bool>& selected) {
    CurveChoice c;
    int chosen = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i]) continue;
        ++chosen;
        // Rows are counted in list order: selected {F, T, F, T} gives first 1, second 3 and
        // Chosen; a third selected row ends the scan with TooMany, leaving first and second as
        // set.
        if (chosen == 1) c.first = static_cast<int>(i);
        if (chosen == 2) c.second = static_cast<int>(i);
        if (chosen == 3) {
            c.outcome = CurveChoice::Outcome::TooMany;
            return c;
        }
    }
    c.outcome = chosen == 2 ? CurveChoice::Outcome::Chosen : CurveChoice::Outcome::TooFew;
    return c;
}

SubtractionSlot SlotFromPlot(const PlotState& plot, int col, std::string name, bool hasPoints) {
    SubtractionSlot s;
    s.name = std::move(name);
    // Rows past the column's own end read 0 and are none of its points.
    const int pointCount = PlotColumnPointCount(plot, col);
    if (!hasPoints || pointCount < 1) return s;
    // Row 0 of each column is skipped: a count of 3 copies rows 1 to 3.
    s.x.assign(plot.PlotX[col].begin() + 1, plot.PlotX[col].begin() + pointCount + 1);
    s.y.assign(plot.PlotY[col].begin() + 1, plot.PlotY[col].begin() + pointCount + 1);
    return s;
}

void SwapSlots(SubtractionTable& table) {
    std::swap(table.slot1, table.slot2);
}

SubtractionResult Subtract(const SubtractionTable& table, double f) {
    const SubtractionSlot& a = table.slot1;
    const SubtractionSlot& b = table.slot2;
    SubtractionResult r;
    const std::vector<CurvePoints> curves{{a.x, a.y}, {b.x, b.y}};
    // Same positions: point k of one curve pairs with point k of the other, with nothing
    // interpolated and nothing left out.
    if (SamePositions(curves)) {
        const std::size_t n = std::min(a.x.size(), a.y.size());
        r.x.assign(b.x.begin(), b.x.begin() + n);
        r.y.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            r.y[k] = static_cast<double>(a.y[k]) - f * static_cast<double>(b.y[k]);
        return r;
    }
    // A curve without points leaves nothing to subtract, and nothing to say.
    if (a.x.empty() || a.y.empty() || b.x.empty() || b.y.empty()) return r;
    // Slot 1 is curve 0, so slot 2 is taken at slot 1's positions and aligned.y[0] holds slot 1's
    // own deflections.
    AlignedCurves aligned = AlignToFirst(curves);
    r.interpolated = aligned.interpolated;
    r.pointsLeftOut = aligned.pointsOutside;
    r.x = std::move(aligned.x);
    r.y.resize(r.x.size());
    // x and both counts come straight from AlignToFirst; each position gives y1 - f y2 from the
    // aligned pair.
    for (std::size_t k = 0; k < r.x.size(); ++k) r.y[k] = aligned.y[0][k] - f * aligned.y[1][k];
    return r;
}

std::string SubtractionNote(const SubtractionResult& result) {
    return AlignmentNote(result.interpolated, result.pointsLeftOut,
                         "the middle curve is taken at the top curve's positions", "the top curve",
                         "the middle curve's range");
}

namespace {

template <typename Y>
std::optional<SubtractionPanel> PanelFrom(const std::vector<float>& x, const std::vector<Y>& y) {
    if (x.empty() || y.empty()) return {};
    PlotEdges rule;
    // The edges start from the first and last x and the first y, each scaled by 1.2, so they
    // follow the order the points come in rather than their extremes.
    rule.left = static_cast<double>(x.front()) * 1.2;
    rule.right = static_cast<double>(x.back()) * 1.2;
    rule.top = static_cast<double>(y.front()) * 1.2;
    rule.bottom = WidenBottom(*std::min_element(y.begin(), y.end()));
    PointBounds points;
    points.AddX(x);
    points.AddY(y);
    // held keeps the real range for the labels, while SpanFlatEdges may widen a flat one for
    // drawing.
    const PlotEdges held = HoldPoints(rule, points);
    SubtractionPanel p;
    p.edges = SpanFlatEdges(held);
    // Decided on the drawn edges, after any widening.
    p.setpointLine = p.edges.bottom < 0;
    // A flat axis is drawn on a unit span but labelled by the value it really has.
    p.minYText = RangeLabel(held.bottom);
    p.maxYText = RangeLabel(held.top);
    p.minXText = RangeLabel(held.left);
    p.maxXText = RangeLabel(held.right);
    return p;
}

}  // namespace

std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<float>& y) {
    return PanelFrom(x, y);
}

std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<double>& y) {
    return PanelFrom(x, y);
}

// The average of the two: top 10 and bottom -30 give -10.
double MarkerLabelY(double top, double bottom) {
    // Top minus half the absolute height where top is above bottom, as every panel has it.
    return (top + bottom) / 2;
}

int ScrollBy(int value, int delta) {
    // Small and large steps both end here: 995 + 10 stays at 1000, and -995 - 100 stays at -1000.
    return std::clamp(value + delta, kScrollBottom, kScrollTop);
}

std::string FactorText(int scrollValue) {
    // Float division, then the picture drops the leading and trailing zeros.
    return FormatPicture(static_cast<float>(scrollValue) / 1000.0f, "#.###");
}

double ScrollFactor(int scrollValue) {
    return scrollValue / 1000.0;
}

std::optional<int> TypedScroll(std::string_view text) {
    const std::optional<double> v = StrictNumber(text);
    if (!v) return {};
    // Clamped before scaling, so 2 gives 1000; a product of exactly 2.5 rounds to 2.
    return static_cast<int>(RoundHalfEven(std::clamp(*v, -1.0, 1.0) * 1000));
}

DataList SubtractionFile(const Date& date, std::string_view name1, std::string_view name2,
                         std::string_view factorText, const SubtractionResult& result) {
    DataList list;
    list.header = {"Subtraction Result Data File", "Date : " + FormatDate(date, "yy/m/d"),
                   "File1 : " + std::string(name1), "File2 : " + std::string(name2),
                   "Scaling Factor : " + std::string(factorText)};
    list.heading = {"Piezo Position (nm) , Tip Deflection (nm)"};
    list.rows.reserve(result.x.size());
    // Rows stop at the shorter of x and y.
    for (std::size_t k = 0; k < result.x.size() && k < result.y.size(); ++k)
        list.rows.push_back(GeneralText(result.x[k]) + "," + GeneralText(result.y[k]));
    return list;
}

}  // namespace kaldex
