// Arithmetic of the curve subtraction: slots, the scaled difference, panel ranges, the factor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datalist.h"
#include "core/numtext.h"
#include "core/plotting.h"
#include "core/programdata.h"

namespace kaldex {

/// The message shown when more than two curves are chosen.
inline constexpr const char* kOnlyTwoCurvesMessage = "Please select only 2 curves for subtraction";

/// The outcome of O.K. in the curve listing: the first two chosen rows in list order.
struct CurveChoice {
    enum class Outcome {
        Chosen,   // exactly two rows: first and second
        TooFew,   // none or one: the dialog stays open, silently
        TooMany,  // a third row: kOnlyTwoCurvesMessage, the dialog stays open
    };
    Outcome outcome = Outcome::TooFew;
    int first = -1, second = -1;
};
/// Which rows of the listing (selected[i] for row i) the subtraction takes.
CurveChoice ChooseTwoCurves(const std::vector<bool>& selected);

/// The points of column col of the point tables, rows 1 to the column's own point count
/// (PlotColumnPointCount), named `name`. A file that is not a force curve (hasPoints false), or a
/// column outside the tables, gives a slot without points.
SubtractionSlot SlotFromPlot(const PlotState& plot, int col, std::string name, bool hasPoints);

/// Exchanges the two slots whole (names and points).
void SwapSlots(SubtractionTable& table);

/// The result at the top curve's piezo positions, y = y1 - f x y2 in double precision.
struct SubtractionResult {
    std::vector<float> x;
    std::vector<double> y;
    /// Some deflection of the middle curve was taken between two of its points.
    bool interpolated = false;
    /// Points of the top curve outside the middle curve's range, which have no result.
    int pointsLeftOut = 0;
};
/// Slot 1 minus f times slot 2. Curves with the very same piezo positions are paired point by
/// point; otherwise slot 2 is taken at slot 1's positions by linear interpolation, over the
/// range both cover. A slot without points gives a result without points (and nothing left
/// out).
SubtractionResult Subtract(const SubtractionTable& table, double f);
/// What the window says of a result taken at interpolated positions (how many points it left
/// out); empty for curves paired point by point.
std::string SubtractionNote(const SubtractionResult& result);

/// The scale of one panel and its labels.
struct SubtractionPanel {
    PlotEdges edges;
    /// The dashed setpoint line is drawn (bottom below 0).
    bool setpointLine = false;
    /// lblMinY, lblMaxY, lblMinX, lblMaxX: "###.##".
    std::string minYText, maxYText, minXText, maxXText;
};
/// Ranges of a panel from its points: left x(1) x 1.2, right x(N) x 1.2, top y(1) x 1.2,
/// bottom the least y x 1.2 when below 0 else x 0.5; an edge that misses a point moves out to
/// hold it (HoldPoints); a flat range widened to a unit span, its labels the value itself.
/// Nothing for a slot without points: its panel stays empty.
std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<float>& y);
std::optional<SubtractionPanel> PanelOf(const std::vector<float>& x, const std::vector<double>& y);

/// The user y at which the shift marker's label sits: the panel's middle.
double MarkerLabelY(double top, double bottom);

/// The scroll bar: 1000 (factor 1) at the top, -1000 at the bottom, small and large steps.
inline constexpr int kScrollTop = 1000;
inline constexpr int kScrollBottom = -1000;
inline constexpr int kScrollSmallStep = 10;
inline constexpr int kScrollLargeStep = 100;
/// A scroll value moved by delta and held to the bar's range.
int ScrollBy(int value, int delta);

/// txtFactor for a scroll value: value / 1000 with the picture "#.###" (1000 -> "1.",
/// 500 -> ".5", -250 -> "-.25", 0 -> "."): the text's normal form.
std::string FactorText(int scrollValue);
/// The factor of a scroll value: value / 1000.
double ScrollFactor(int scrollValue);
/// The scroll value a typed text asks for: its value x 1000 rounded half to even, held to the
/// bar's range (2 asks for the top, -5 for the bottom). Nothing while the text is not a number
/// ("", "-", ".", "0.5x"): the bar stays where it is.
std::optional<int> TypedScroll(std::string_view text);

/// A saved result: "Subtraction Result Data File", "Date : " + date, "File1 : " + name1,
/// "File2 : " + name2, "Scaling Factor : " + factorText, then the heading and one row
/// "x,y" per point (x single, y double general text form) in the data-list frame.
DataList SubtractionFile(const Date& date, std::string_view name1, std::string_view name2,
                         std::string_view factorText, const SubtractionResult& result);

}  // namespace kaldex
