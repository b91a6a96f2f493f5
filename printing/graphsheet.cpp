/*
 * Lays out the composite graph sheet. LayOutFiles first measures what the header and the frame
 * need, then decides whether the file list goes in header columns or on sheets after the graph.
 * PrintHeader prints to match that choice. PrintGraphSheet then draws the frame and, when the
 * extents scale, the reference lines, curves and axis labels, all through one Mapping from data to
 * paper. The legend and any file sheets follow before the document is ended. On a normal return,
 * the helpers leave the pen solid and thin.
 */
#include "printing/graphsheet.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"

namespace kaldex {

namespace {

constexpr int kThinWidth = 1;
constexpr int kThickWidth = 5;
constexpr int kAxisLabels = 6;
constexpr double kLegendLineLength = 0.1;  // of the frame's width

// The gap between neighbouring labels: a fifth of the range for six labels, in single precision.
// For example, 0 to 500 gives 100.
float AxisStep(double low, double high) {
    return static_cast<float>((high - low) / (kAxisLabels - 1));
}

/// Below the frame the axis labels and the legend reach 8.5 text heights down.
constexpr double kLinesBelowFrame = 8.5;
constexpr int kEmptyLinesAfterHeader = 3;

/// How the file list is laid out: in the header's columns, or on sheets after the graph.
struct FileListLayout {
    int rows = 0;  // per column in the header
    bool onLaterSheets = false;
};

/// The file list stays in one column at column 30 while the graph fits the page below it; else
/// it flows into as many columns as the page's width holds, and when even those push the graph
/// off the page it goes onto sheets of its own after the graph.
FileListLayout LayOutFiles(const GraphSheet& s, Printer& p) {
    // Heights are taken in order: a line in the printer's current font, the 12-point title line,
    // then an 8-point line and the comment's line count in bold. The printer is left in 8-point
    // regular type.
    const double top = p.CurrentY();
    const double first = p.TextHeight("");
    p.SetFontSize(12);
    const double title = p.TextHeight(kSheetProgramLine);
    p.SetFontSize(8);
    const double line = p.TextHeight("");
    p.SetFontBold(true);
    const int commentLines = SheetCommentLines(p, s.header.comment);
    p.SetFontBold(false);
    // The lines of PrintHeader besides the files.
    const int lines =
        3 + 1 + 1 + 1 + 1 + (s.offsetDisplay ? 1 : 0) + 1 + commentLines + kEmptyLinesAfterHeader;
    // Room left for the file list once the header's other lines, the frame and the 8.5 lines below
    // it are taken. With no offset line and a two-line comment, lines = 13.
    const double room =
        p.PageHeight() - top - first - title - lines * line - s.height - kLinesBelowFrame * line;
    const int fit = static_cast<int>(std::floor(room / line));
    const int n = static_cast<int>(s.header.files.size());
    // Example: room for 10 rows and 25 files. If 3 columns fit, rows = 9 and the list stays in the
    // header. With only 2 columns, rows = 13 does not fit, so the list goes to later sheets.
    if (n <= fit) return {n, false};
    const int columns = FileColumnsThatFit(p, s.header.files);
    const int rows = (n + columns - 1) / columns;
    if (rows <= fit) return {rows, false};
    return {1, true};
}

/// The file list on sheets of its own: the title, the folder and the files in columns.
void PrintFileSheets(const GraphSheet& s, Printer& p) {
    const std::vector<std::string>& files = s.header.files;
    std::size_t next = 0;
    // Each pass fills one sheet; the loop stops early once the printer fails.
    while (next < files.size() && !p.Failed()) {
        p.NewPage();
        PrintSheetTitle(p, s.header.date);
        p.NewLine();
        p.PrintAtColumn(10, "Files selected : " + s.header.folder);
        // Rows are the text lines left below the folder line, never fewer than one.
        const int rows = std::max(
            1, static_cast<int>(std::floor((p.PageHeight() - p.CurrentY()) / p.TextHeight(""))));
        const std::vector<std::string> rest(files.begin() + static_cast<std::ptrdiff_t>(next),
                                            files.end());
        // The columns that fit for all remaining files bound this sheet's share. The columns are
        // then counted again for just that share, and rows per column are rounded up. Example: 100
        // files left, 50 rows and 3 columns put all 100 here in 3 columns of 34.
        const std::size_t count =
            std::min(rest.size(), static_cast<std::size_t>(rows * FileColumnsThatFit(p, rest)));
        const std::vector<std::string> page(rest.begin(),
                                            rest.begin() + static_cast<std::ptrdiff_t>(count));
        const int columns = FileColumnsThatFit(p, page);
        PrintFileColumns(p, page, static_cast<int>((count + columns - 1) / columns));
        next += count;
    }
}

void PrintHeader(const GraphSheet& sheet, const FileListLayout& files, Printer& p) {
    PrintSheetTitle(p, sheet.header.date);
    p.NewLine();
    // With the list on later sheets, the header carries one line giving the file count instead.
    if (files.onLaterSheets) {
        SheetHeader header = sheet.header;
        header.files = {std::to_string(sheet.header.files.size()) +
                        " files, listed on the following sheet"};
        PrintSheetFiles(p, header);
    } else {
        // rows is the rows per column chosen by LayOutFiles.
        PrintSheetFiles(p, sheet.header, files.rows);
    }
    p.NewLine();
    p.SetFontBold(true);
    p.PrintAtColumn(15, TracesHeading(sheet.traces));
    if (sheet.offsetDisplay) p.PrintAtColumn(15, "Offset");
    p.NewLine();
    PrintSheetComment(p, sheet.header.comment);
    for (int i = 0; i < kEmptyLinesAfterHeader; ++i) p.NewLine();
}

/// Maps data to paper for a frame with its top-left at (x0, y0).
struct Mapping {
    // Paper y grows downwards, so Y flips the data. With yMin -10, yMax 40 and height 4455, ys =
    // 89.1: y = -10 lands on the frame's bottom and y = 40 on y0.
    const GraphSheet& s;
    double x0, y0, xs, ys;
    double X(double x) const { return x0 + (x - s.xMin) * xs; }
    double Y(double y) const { return y0 + s.height - (y - s.yMin) * ys; }
};

void PrintReferenceLines(const Mapping& m, Printer& p) {
    const GraphSheet& s = m.s;
    const double left = m.x0, right = m.x0 + s.width;
    if (!s.offsetDisplay) {
        // The dashed y = 0 line, the legend's Setpoint, is drawn only when 0 lies above the bottom
        // of the range. The offset display shows neither this line nor the zero-level line.
        if (s.yMin < 0) {
            p.SetDrawStyle(PenStyle::Dash);
            p.Line(left, m.Y(0), right, m.Y(0));
            p.SetDrawStyle(PenStyle::Solid);
        }
        p.Line(left, m.Y(s.zeroLevel), right, m.Y(s.zeroLevel));
    }
    // A thick vertical line from the frame's bottom up to yMax, the frame's top.
    if (s.neutralLine) {
        p.SetDrawWidth(kThickWidth);
        p.Line(m.X(s.neutralPosition), m.y0 + s.height, m.X(s.neutralPosition), m.Y(s.yMax));
    }
    p.SetDrawWidth(kThinWidth);
}

void PrintCurves(const Mapping& m, Printer& p) {
    const GraphSheet& s = m.s;
    p.SetDrawStyle(PenStyle::Solid);
    for (const GraphSheetCurve& c : s.curves) {
        p.SetDrawWidth(c.thick ? kThickWidth : kThinWidth);
        auto y = [&](float v) {
            // In the offset display a lifted y is held at yMax. Otherwise a point outside the
            // extents is drawn where it maps, beyond the frame.
            const double raised = v + c.lift;
            return m.Y(s.offsetDisplay ? std::min(raised, s.yMax) : raised);
        };
        const std::size_t n = std::min(c.x.size(), c.y.size());
        for (std::size_t j = 1; j < n; ++j)
            p.Line(m.X(c.x[j - 1]), y(c.y[j - 1]), m.X(c.x[j]), y(c.y[j]));
        // Stops after a curve once the printer fails, leaving the pen as it is; the caller ends
        // the sheet.
        if (p.Failed()) return;
    }
    p.SetDrawWidth(kThinWidth);
}

void PrintAt(Printer& p, double x, double y, const std::string& text) {
    p.MoveTo(x, y);
    p.Print(text);
}

void PrintAxes(const Mapping& m, Printer& p) {
    const GraphSheet& s = m.s;
    const double x0 = m.x0, bottom = m.y0 + s.height;
    const std::string xTitle = "Piezo Travel (nm)";
    // The x title is centred under the frame, 1.75 text heights below it and below the value
    // labels at 0.8.
    PrintAt(p, x0 + s.width / 2 - p.TextWidth(xTitle) / 2, bottom + 1.75 * p.TextHeight(xTitle),
            xTitle);

    const double deflection = p.TextWidth("Deflection");
    const double line = p.TextHeight("Tip Deflection");
    // Stacks Tip, Deflection and (nm) on three lines from one line above the frame's middle, left
    // of the frame by Deflection's width. Deflection moves further left by half of how much wider
    // it is than (nm).
    const double yTitleTop = bottom - s.height / 2 - line;
    PrintAt(p, x0 - deflection, yTitleTop, "Tip");
    PrintAt(p, x0 - deflection - (deflection - p.TextWidth("(nm)")) / 2, yTitleTop + line,
            "Deflection");
    PrintAt(p, x0 - deflection, yTitleTop + 2 * line, "(nm)");

    const float dx = AxisStep(s.xMin, s.xMax);
    const std::vector<std::string> xLabels = AxisValueLabels(s.xMin, s.xMax);
    // Label i is centred i steps from the left edge. With 0 to 500 on a 7215-twip frame, xs =
    // 14.43, so label 2 is centred 2886 twips in.
    for (int i = 0; i < kAxisLabels; ++i) {
        const std::string& text = xLabels[i];
        PrintAt(p, x0 + i * dx * m.xs - p.TextWidth(text) / 2, bottom + 0.8 * p.TextHeight(text),
                text);
    }
    const float dy = AxisStep(s.yMin, s.yMax);
    const std::vector<std::string> yLabels = AxisValueLabels(s.yMin, s.yMax);
    for (int i = 0; i < kAxisLabels; ++i) {
        const std::string& text = yLabels[i];
        // A label starts 1.2 of its widths left of the frame, so it ends a fifth of its width
        // short of the frame. It is centred vertically on its level.
        PrintAt(p, x0 - 1.2 * p.TextWidth(text), bottom - i * dy * m.ys - p.TextHeight(text) / 2,
                text);
    }
}

void PrintLegend(const GraphSheet& s, double x0, double bottom, Printer& p) {
    const double th = p.TextHeight("Legend");
    const double tz = p.TextHeight("Zero");
    const double xl = x0 + s.width / 2;
    const double length = kLegendLineLength * s.width;
    p.SetFontBold(true);
    PrintAt(p, x0 + 0.35 * s.width, bottom + 3 * th, "Legend");
    p.SetFontBold(false);
    struct Entry {
        double lines;  // below the frame, in text heights
        const char* label;
        PenStyle style;
        int width;
    };
    // Entries sit 5, 6.5 and 8 text heights below the frame. Each sample line starts at the
    // frame's middle and runs a tenth of its width. Its label ends three spaces short of the line
    // and is raised half a text height.
    for (const Entry& e : {Entry{5, "Zero Tip Deflection", PenStyle::Solid, kThinWidth},
                           Entry{6.5, "Setpoint", PenStyle::Dash, kThinWidth},
                           Entry{8, "Neutral Piezo Position", PenStyle::Solid, kThickWidth}}) {
        const double y = bottom + e.lines * th;
        p.SetDrawStyle(e.style);
        p.SetDrawWidth(e.width);
        p.Line(xl, y, xl + length, y);
        PrintAt(p, xl - p.TextWidth(std::string(e.label) + "   "), y - 0.5 * tz, e.label);
    }
    p.SetDrawStyle(PenStyle::Solid);
    p.SetDrawWidth(kThinWidth);
}

}  // namespace

// Extension, and any value other than Retraction or FullCurve, gives Extension Curves.
const char* TracesHeading(GraphTraces traces) {
    switch (traces) {
        case GraphTraces::Retraction:
            return "Retraction Curves";
        case GraphTraces::FullCurve:
            return "Full Curve";
        case GraphTraces::Extension:
            break;
    }
    return "Extension Curves";
}

std::vector<std::string> AxisValueLabels(double low, double high) {
    const float step = AxisStep(low, high);
    std::vector<std::string> labels;
    // Each label is low plus i steps with two decimals; 0 to 1 gives 0.00, 0.20, 0.40, 0.60, 0.80
    // and 1.00.
    for (int i = 0; i < kAxisLabels; ++i) labels.push_back(FormatPicture(low + i * step, "0.00"));
    return labels;
}

bool PrintGraphSheet(const GraphSheet& s, Printer& p) {
    // Measured from the current position, before the header moves it; the printer is left in
    // 8-point regular type.
    const FileListLayout files = LayOutFiles(s, p);
    PrintHeader(s, files, p);
    if (p.Failed()) return EndFailedSheet(p);

    const double x0 = p.PageWidth() / 2 - s.width / 2;
    const double y0 = p.CurrentY();
    p.Box(x0, y0, x0 + s.width, y0 + s.height);
    // Either scale being infinite, zero or negative skips the curves, lines and axes.
    const Mapping m{s, x0, y0, s.width / (s.xMax - s.xMin), s.height / (s.yMax - s.yMin)};
    const bool scaled = std::isfinite(m.xs) && std::isfinite(m.ys) && m.xs > 0 && m.ys > 0;
    if (scaled) {
        PrintReferenceLines(m, p);
        PrintCurves(m, p);
        if (p.Failed()) return EndFailedSheet(p);
        PrintAxes(m, p);
    }
    // The legend and any later file sheets are printed whether or not the graph scaled.
    PrintLegend(s, x0, y0 + s.height, p);
    if (files.onLaterSheets) PrintFileSheets(s, p);
    return p.EndDoc();
}

}  // namespace kaldex
