#include "core/subtraction.h"

#include <algorithm>
#include <utility>

#include "core/panelplot.h"

namespace kaldex {

CurveChoice ChooseTwoCurves(const std::vector<bool>& selected) {
    CurveChoice c;
    int chosen = 0;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i]) continue;
        ++chosen;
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

SubtractionSlot SlotFromPlot(const PlotState& plot, int col, int pointCount, std::string name,
                             bool hasPoints) {
    SubtractionSlot s;
    s.name = std::move(name);
    const bool inTables = col >= 0 && col < static_cast<int>(plot.PlotX.size()) &&
                          col < static_cast<int>(plot.PlotY.size()) && pointCount >= 1 &&
                          pointCount < static_cast<int>(plot.PlotX[col].size()) &&
                          pointCount < static_cast<int>(plot.PlotY[col].size());
    if (!hasPoints || !inTables) return s;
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
    const std::size_t n = std::min({a.x.size(), a.y.size(), b.x.size(), b.y.size()});
    SubtractionResult r;
    r.x.assign(b.x.begin(), b.x.begin() + n);
    r.y.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        r.y[k] = static_cast<double>(a.y[k]) - f * static_cast<double>(b.y[k]);
    return r;
}

namespace {

template <typename Y>
std::optional<SubtractionPanel> PanelFrom(const std::vector<float>& x, const std::vector<Y>& y) {
    if (x.empty() || y.empty()) return {};
    const double bottom = *std::min_element(y.begin(), y.end());
    PlotEdges e;
    e.left = static_cast<double>(x.front()) * 1.2;
    e.right = static_cast<double>(x.back()) * 1.2;
    e.top = static_cast<double>(y.front()) * 1.2;
    e.bottom = WidenBottom(bottom);
    SubtractionPanel p;
    p.edges = SpanFlatEdges(e);
    p.setpointLine = p.edges.bottom < 0;
    p.minYText = RangeLabel(p.edges.bottom);
    p.maxYText = RangeLabel(p.edges.top);
    p.minXText = RangeLabel(p.edges.left);
    p.maxXText = RangeLabel(p.edges.right);
    return p;
}

}  // namespace

std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<float>& y) {
    return PanelFrom(x, y);
}

std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<double>& y) {
    return PanelFrom(x, y);
}

double MarkerLabelY(double top, double bottom) {
    // Top minus half the absolute height where top is above bottom, as every panel has it.
    return (top + bottom) / 2;
}

int ScrollBy(int value, int delta) {
    return std::clamp(value + delta, kScrollBottom, kScrollTop);
}

std::string FactorText(int scrollValue) {
    return FormatPicture(static_cast<float>(scrollValue) / 1000.0f, "#.###");
}

double FactorValue(std::string_view text) {
    return LeadingNumber(text);
}

FactorEdit EditFactor(std::string_view text) {
    FactorEdit edit;
    const std::optional<double> v = StrictNumber(text);
    if (!v) return edit;
    if (*v > 1) {
        edit.action = FactorEdit::Action::ReplaceText;
        edit.text = std::string("1");
    } else if (*v < -1) {
        edit.action = FactorEdit::Action::ReplaceText;
        edit.text = std::string("-1");
    } else {
        edit.action = FactorEdit::Action::SetScroll;
        edit.scroll = static_cast<int>(RoundHalfEven(*v * 1000));
    }
    return edit;
}

DataList SubtractionFile(const Date& date, std::string_view name1, std::string_view name2,
                         std::string_view factorText, const SubtractionResult& result) {
    DataList list;
    list.header = {"Subtraction Result Data File", "Date : " + FormatDate(date, "yy/m/d"),
                   "File1 : " + std::string(name1), "File2 : " + std::string(name2),
                   "Scaling Factor : " + std::string(factorText)};
    list.heading = {"Piezo Position (nm) , Tip Deflection (nm)"};
    list.rows.reserve(result.x.size());
    for (std::size_t k = 0; k < result.x.size() && k < result.y.size(); ++k)
        list.rows.push_back(GeneralText(result.x[k]) + "," + GeneralText(result.y[k]));
    return list;
}

}  // namespace kaldex
