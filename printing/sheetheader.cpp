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

void PrintSheetFiles(Printer& printer, const SheetHeader& header) {
    printer.PrintAtColumn(kTitleColumn, "Files selected : " + header.folder);
    for (const std::string& file : header.files) printer.PrintAtColumn(kFileColumn, file);
}

void PrintSheetComment(Printer& printer, std::string_view comment) {
    printer.PrintAtColumn(kCommentCaptionColumn, "Comments : ", LineEnd::Stay);
    printer.SetFontBold(false);
    // A proportional font can take the caption past the comment's column; the comment still
    // belongs on the caption's line.
    printer.SetCurrentX(std::max(printer.CurrentX(), printer.ColumnX(kCommentColumn)));
    printer.Print(comment);
}

bool EndFailedSheet(Printer& printer) {
    printer.EndDoc();
    return false;
}

}  // namespace kaldex
