// The header both printouts begin with: the program line, the maker line, the date, the files
// and the comment, at text columns of the printer's 8-point font.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/numtext.h"
#include "core/programdata.h"
#include "printing/printer.h"

namespace kaldex {

/// Header values of a printout, copied from program data when the print is asked for.
struct SheetHeader {
    Date date;
    /// The main window's current folder, after "Files selected : ".
    std::string folder;
    /// One line each at column 30.
    std::vector<std::string> files;
    std::string comment;
};

/// The date, the main window's folder and the comment line of the program data; no files.
SheetHeader SheetHeaderFrom(const ProgramData& data);

inline constexpr const char* kSheetProgramLine = "KALDEX Force Curve Conversion Version 1.0";

/// "The KALDEX developers, first released 2026": the maker and the year of the first release.
std::string SheetMakerLine();

/// An empty line, the program line (12 points, bold), the maker line (8 points), an empty line
/// and the date "yy/m/d", all at column 10. Leaves the 8-point font, not bold.
void PrintSheetTitle(Printer& printer, const Date& date);
/// "Files selected : " and the folder at column 10, then the files from column 30 down
/// columns of `rows` lines each (0: one column holding them all).
void PrintSheetFiles(Printer& printer, const SheetHeader& header, int rows = 0);
/// The files from column 30 down columns of `rows` lines, left to right, each column as wide
/// as the widest name and three blanks; the position ends below the longest column.
void PrintFileColumns(Printer& printer, const std::vector<std::string>& files, int rows);
/// How many file columns fit between column 30 and the page's right edge (at least one).
int FileColumnsThatFit(const Printer& printer, const std::vector<std::string>& files);

/// The text in lines no wider than width, broken at blanks, and inside a word only when the
/// word alone is wider; an empty text is one empty line.
std::vector<std::string> WrapText(const Printer& printer, std::string_view text, double width);

/// "Comments : " at column 15 in the current weight, then the comment, not bold, at column 26 of
/// the same line (just after the caption when the caption reaches past that column), wrapped
/// at the page's right edge with its following lines at the same x.
void PrintSheetComment(Printer& printer, std::string_view comment);
/// The number of lines PrintSheetComment prints, with the caption in the current weight.
int SheetCommentLines(Printer& printer, std::string_view comment);

/// Ends the document of a printout the printer failed in, sending what was drawn; false.
bool EndFailedSheet(Printer& printer);

}  // namespace kaldex
