/*
 * Prints the browse sheet. PrintHeader writes the title, lists the titles of the printed panels as
 * the files, and adds the comment. PrintBrowseSheet then centres the block of panel frames on the
 * page, keeping the arrangement they have on screen, and draws each printed panel's curves and,
 * when asked, its range labels. It finishes with the legend. The printer's current y after the
 * header is the top of the panel block. Failure is checked after the header, after the frames and
 * after each panel; on failure the rest is skipped and the result comes from EndFailedSheet.
 */
#include "printing/browsesheet.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"

namespace kaldex {

namespace {

// Blank lines between the comment and the panel block.
constexpr int kEmptyLinesAfterHeader = 6;
constexpr int kPrintedCurveWidth = 1;
constexpr int kLegendWidth = 5;
constexpr double kLegendLineLength = 0.75;  // of a panel's width

void PrintHeader(const BrowseSheet& sheet, Printer& p) {
    PrintSheetTitle(p, sheet.header.date);
    p.NewLine();
    p.PrintAtColumn(10, "FORCE CURVE BROWSE");
    p.NewLine();
    // A copy, so the sheet's own file list is left as given; only the titles of the printed panels
    // are listed.
    SheetHeader header = sheet.header;
    header.files.clear();
    for (const BrowseSheetPanel& panel : sheet.panels)
        if (panel.Printed()) header.files.push_back(panel.title);
    PrintSheetFiles(p, header);
    p.NewLine();
    PrintSheetComment(p, sheet.header.comment);
    for (int i = 0; i < kEmptyLinesAfterHeader; ++i) p.NewLine();
}

/// The curve and reference lines of a frame w by h with its bottom-left at (left, bottom).
void PrintPanelCurve(const PanelCurve& curve, double left, double bottom, double w, double h,
                     Printer& p) {
    const PanelRanges& r = curve.ranges;
    // Twips per data unit. A range of zero width gives an infinite scale and a reversed range a
    // negative one; the next line catches both.
    const double xs = w / (r.maxX - r.minX);
    const double ys = h / (r.maxY - r.minY);
    // A range that cannot be scaled leaves the frame empty.
    if (!std::isfinite(xs) || !std::isfinite(ys) || xs <= 0 || ys <= 0) return;
    // Paper y grows downwards, so the frame's top is h above its bottom.
    const double top = bottom - h;
    auto paperX = [&](double x) { return left + (x - r.minX) * xs; };
    // Only the top edge limits a point; below the frame it prints where it falls.
    auto paperY = [&](double y) { return std::max(bottom - (y - r.minY) * ys, top); };

    p.SetDrawWidth(kPrintedCurveWidth);
    p.SetDrawStyle(PenStyle::Solid);
    const auto& x = curve.x;
    // Both traces share the x values. Each is joined over the points both tables hold, so a trace
    // of fewer than two points draws nothing.
    for (const auto* y : {&curve.y1, &curve.y2}) {
        const std::size_t n = std::min(x.size(), y->size());
        for (std::size_t j = 1; j < n; ++j)
            p.Line(paperX(x[j - 1]), paperY((*y)[j - 1]), paperX(x[j]), paperY((*y)[j]));
    }
    // The dashed y = 0 line, which the legend names Setpoint, is drawn only when HasSetpointLine
    // allows it. The solid zero-level line is drawn in every scaled frame.
    if (HasSetpointLine(r)) {
        p.SetDrawStyle(PenStyle::Dash);
        p.Line(left, paperY(0), left + w, paperY(0));
        p.SetDrawStyle(PenStyle::Solid);
    }
    p.Line(left, paperY(r.zeroLevel), left + w, paperY(r.zeroLevel));
    p.SetDrawWidth(kLegendWidth);
}

void PrintRanges(const PanelRanges& r, double left, double bottom, Printer& p) {
    auto range = [](const char* axis, double low, double high) {
        return std::string(axis) + FormatPicture(low, "0.00") + " to " +
               FormatPicture(high, "0.00");
    };
    p.MoveTo(left, bottom);
    p.Print(range("x ", r.minX, r.maxX));
    p.SetCurrentX(left);
    p.Print(range("y ", r.minY, r.maxY));
}

// Puts the heading 3 text heights below base and the two sample lines at 5 and 6.5 text heights.
// Each line starts past the width of the widest label plus three spaces. Each label is raised half
// a text height so it centres on its line.
void PrintLegend(double x0, double base, double panelWidth, Printer& p) {
    const double th = p.TextHeight("Legend");
    const double tz = p.TextHeight("Zero");
    const double tw = p.TextWidth("Zero Tip Deflection   ");
    const double length = kLegendLineLength * panelWidth;
    p.MoveTo(x0, base + 3 * th);
    p.SetFontBold(true);
    p.Print("Legend");
    p.SetFontBold(false);
    p.Line(x0 + tw, base + 5 * th, x0 + tw + length, base + 5 * th);
    p.MoveTo(x0, base + 5 * th - 0.5 * tz);
    p.Print("Zero Tip Deflection");
    p.SetDrawStyle(PenStyle::Dash);
    p.Line(x0 + tw, base + 6.5 * th, x0 + tw + length, base + 6.5 * th);
    p.MoveTo(x0, base + 6.5 * th - 0.5 * tz);
    p.Print("Setpoint");
    p.SetDrawStyle(PenStyle::Solid);
}

}  // namespace

bool PrintBrowseSheet(const BrowseSheet& sheet, Printer& p) {
    PrintHeader(sheet, p);
    if (p.Failed()) return EndFailedSheet(p);

    const BrowseSheetPanel& first = sheet.panels.front();
    const BrowseSheetPanel& last = sheet.panels.back();
    // The first and last panels are taken as the corners of the arrangement. Example: a first
    // panel at left 300 and a last at left 6300, 2700 wide, give a block 8700 wide; on a page
    // 10466 wide it starts at 5233 - 4350 = 883.
    const double blockWidth = last.left + last.width - first.left;
    const double blockHeight = last.top + last.height - first.top;
    const double x0 = p.PageWidth() / 2 - blockWidth / 2;
    const double y0 = p.CurrentY();
    const double w = first.width, h = first.height;

    // Each frame keeps its screen offset from the first panel and takes the first panel's size. py
    // holds each frame's bottom, from which the curves and range labels are placed.
    std::array<double, kBrowsePanels> px{}, py{};
    const double titleHeight = p.TextHeight("Tip Deflection");
    for (std::size_t i = 0; i < sheet.panels.size(); ++i) {
        const BrowseSheetPanel& panel = sheet.panels[i];
        px[i] = x0 + panel.left - first.left;
        const double top = y0 + panel.top - first.top;
        p.Box(px[i], top, px[i] + w, top + h);
        py[i] = top + h;
        if (panel.Printed()) {
            // The title sits one text line above the frame.
            p.MoveTo(px[i], top - titleHeight);
            p.Print(panel.title);
        }
    }
    if (p.Failed()) return EndFailedSheet(p);

    for (std::size_t i = 0; i < sheet.panels.size(); ++i) {
        if (!sheet.panels[i].Printed()) continue;
        PrintPanelCurve(sheet.panels[i].curve, px[i], py[i], w, h, p);
        // The range labels start at the frame's bottom-left corner, with x on one line and y on
        // the next.
        if (sheet.rangeLabels) PrintRanges(sheet.panels[i].curve.ranges, px[i], py[i], p);
        if (p.Failed()) return EndFailedSheet(p);
    }

    // The legend is measured from the block's bottom, so it falls below every frame.
    PrintLegend(x0, y0 + blockHeight, w, p);
    return p.EndDoc();
}

}  // namespace kaldex
