/*
 * Keeps the current position, font and pen state. Text, lines and boxes reach the Draw hooks only
 * while the printer has not failed.
 */
#include "printing/printer.h"

#include <cmath>

namespace kaldex {

void Printer::Print(std::string_view text, LineEnd end) {
    // The position advances even when nothing is drawn, so the layout stays the same after a
    // failure.
    if (!text.empty() && !Failed()) DrawText(x_, y_, text);
    if (end == LineEnd::NewLine) {
        x_ = 0;
        y_ += TextHeight(text);
    } else {
        x_ += TextWidth(text);
    }
}

void Printer::NewLine() {
    Print({});
}

double Printer::ColumnX(int column) const {
    // Columns below 1 count as the left edge; column 10 is nine average widths in.
    return (column < 1 ? 0 : column - 1) * AverageCharWidth();
}

void Printer::PrintAtColumn(int column, std::string_view text, LineEnd end) {
    const double x = ColumnX(column);
    if (x_ > x) NewLine();
    x_ = x;
    Print(text, end);
}

void Printer::SetFontName(const std::string& name) {
    fontName_ = name;
    FontChanged();
}

void Printer::SetFontSize(double points) {
    // Sizes that are not positive or not finite are ignored.
    if (!(points > 0) || !std::isfinite(points)) return;
    fontSize_ = points;
    FontChanged();
}

void Printer::SetFontBold(bool bold) {
    fontBold_ = bold;
    FontChanged();
}

void Printer::Line(double x1, double y1, double x2, double y2) {
    if (!Failed()) DrawLine(x1, y1, x2, y2);
    x_ = x2;
    y_ = y2;
}

void Printer::Box(double x1, double y1, double x2, double y2) {
    if (!Failed()) DrawBox(x1, y1, x2, y2);
    x_ = x2;
    y_ = y2;
}

bool Printer::NewPage() {
    // The position resets before the failure check.
    x_ = 0;
    y_ = 0;
    return !Failed() && DoNewPage();
}

bool Printer::EndDoc() {
    // The document is closed even after a failure, so what was drawn is released.
    const bool ended = DoEndDoc();
    x_ = 0;
    y_ = 0;
    return ended && !Failed();
}

}  // namespace kaldex
