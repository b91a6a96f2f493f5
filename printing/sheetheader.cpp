/*
 * Prints a printout's header through the Printer interface, placing text at character columns
 * mapped by ColumnX and moving the printer's position as it goes. File names fill fixed-width
 * columns from top to bottom. Comments are wrapped by measuring candidate lines with the printer's
 * own TextWidth, so the layout follows whatever metric the printer reports. PrintSheetComment and
 * SheetCommentLines share one layout routine.
 */
#include "printing/sheetheader.h"

#include <algorithm>

#include "core/distributor.h"

namespace kaldex {

namespace {
constexpr int kTitleColumn = 10;
constexpr int kFileColumn = 30;
constexpr int kCommentCaptionColumn = 15;
constexpr int kCommentColumn = 26;
}  // namespace

SheetHeader SheetHeaderFrom(const ProgramData& data) {
    return {data.CurrentDate(), data.source.folder, {}, data.store.CurveComments};
}

std::string SheetMakerLine() {
    return std::string(kMakerName) + ", first released " + std::to_string(kFirstReleaseYear);
}

void PrintSheetTitle(Printer& printer, const Date& date) {
    printer.NewLine();
    printer.SetFontSize(12);
    printer.SetFontBold(true);
    printer.PrintAtColumn(kTitleColumn, kSheetProgramLine);
    printer.SetFontSize(8);
    printer.SetFontBold(false);
    printer.PrintAtColumn(kTitleColumn, SheetMakerLine());
    printer.NewLine();
    printer.PrintAtColumn(kTitleColumn, FormatDate(date, "yy/m/d"));
}

void PrintSheetFiles(Printer& printer, const SheetHeader& header, int rows) {
    printer.PrintAtColumn(kTitleColumn, "Files selected : " + header.folder);
    PrintFileColumns(printer, header.files,
                     rows > 0 ? rows : static_cast<int>(header.files.size()));
}

namespace {

constexpr const char* kColumnGap = "   ";
constexpr const char* kCommentCaption = "Comments : ";

double FileColumnWidth(const Printer& printer, const std::vector<std::string>& files) {
    double widest = 0;
    for (const std::string& file : files) widest = std::max(widest, printer.TextWidth(file));
    // With the recording metric at 8 points, a widest name of 7 characters gives 672 + 288 = 960
    // twips.
    return widest + printer.TextWidth(kColumnGap);
}

/// Bytes of the longest start of text (whole UTF-8 code points, at least one) within width.
std::size_t FittingBytes(const Printer& printer, std::string_view text, double width) {
    std::size_t fit = 0;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        // The first whole code point is always kept, even when it is wider than width, so repeated
        // cutting always advances. Ends that would split a code point are skipped. At 96 twips per
        // character and width 200, "abcd" fits 2 bytes.
        if (fit > 0 && printer.TextWidth(text.substr(0, end)) > width) break;
        fit = end;
    }
    return fit;
}

struct CommentLayout {
    double x;
    std::vector<std::string> lines;
};

/// Leaves the font not bold, as the comment is printed.
CommentLayout LayOutComment(Printer& printer, std::string_view comment) {
    // The caption is measured before the weight changes, because it is printed in the current
    // weight.
    const double captionEnd =
        printer.ColumnX(kCommentCaptionColumn) + printer.TextWidth(kCommentCaption);
    printer.SetFontBold(false);
    // A proportional font can take the caption past the comment's column; the comment still
    // belongs on the caption's line.
    const double x = std::max(captionEnd, printer.ColumnX(kCommentColumn));
    return {x, WrapText(printer, comment, printer.PageWidth() - x)};
}

}  // namespace

void PrintFileColumns(Printer& printer, const std::vector<std::string>& files, int rows) {
    if (files.empty() || rows < 1) return;
    const double left = printer.ColumnX(kFileColumn);
    const double width = FileColumnWidth(printer, files);
    const double top = printer.CurrentY();
    const double line = printer.TextHeight(files.front());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::size_t r = static_cast<std::size_t>(rows);
        // Index i goes to column i / rows and row i % rows; with rows 3, the fifth file (i = 4)
        // lands in column 1, row 1.
        printer.MoveTo(left + static_cast<double>(i / r) * width,
                       top + static_cast<double>(i % r) * line);
        printer.Print(files[i]);
    }
    const std::size_t used = std::min(files.size(), static_cast<std::size_t>(rows));
    // Moving to x 0 below the tallest column, which holds min(files, rows) names, puts the next
    // output under the whole block.
    printer.MoveTo(0, top + static_cast<double>(used) * line);
}

int FileColumnsThatFit(const Printer& printer, const std::vector<std::string>& files) {
    const double room = printer.PageWidth() - printer.ColumnX(kFileColumn);
    // The last column needs no gap after it.
    const double fit = (room + printer.TextWidth(kColumnGap)) / FileColumnWidth(printer, files);
    // Room 3000, gap 288 and column 960 give (3000 + 288) / 960 = 3.4, so 3 columns.
    return std::max(1, static_cast<int>(fit));
}

std::vector<std::string> WrapText(const Printer& printer, std::string_view text, double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        std::string_view word =
            text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
        at = blank == std::string_view::npos ? text.size() : blank + 1;
        const std::string joined =
            line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (printer.TextWidth(joined) <= width) {
            line = joined;
            continue;
        }
        // When the joined line is too wide, the current line is finished. A word still wider than
        // width is then cut into whole-code-point pieces, each on its own line, and the rest
        // starts the next line. At 96 twips per character and width 300, "ab cd" gives "ab" and
        // "cd".
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        while (printer.TextWidth(word) > width) {
            const std::size_t fit = FittingBytes(printer, word, width);
            lines.emplace_back(word.substr(0, fit));
            word.remove_prefix(fit);
        }
        line = std::string(word);
    }
    // An empty text still yields one empty line.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

void PrintSheetComment(Printer& printer, std::string_view comment) {
    // LineEnd::Stay keeps the position on the caption's line, so the first comment line sits
    // beside it.
    printer.PrintAtColumn(kCommentCaptionColumn, kCommentCaption, LineEnd::Stay);
    const CommentLayout layout = LayOutComment(printer, comment);
    for (const std::string& line : layout.lines) {
        printer.SetCurrentX(layout.x);
        printer.Print(line);
    }
}

int SheetCommentLines(Printer& printer, std::string_view comment) {
    const bool bold = printer.FontBold();
    const int lines = static_cast<int>(LayOutComment(printer, comment).lines.size());
    // LayOutComment clears bold, so the caller's weight is put back after counting.
    printer.SetFontBold(bold);
    return lines;
}

bool EndFailedSheet(Printer& printer) {
    // The document is ended even after a failure, so what was drawn is still sent.
    printer.EndDoc();
    return false;
}

}  // namespace kaldex
