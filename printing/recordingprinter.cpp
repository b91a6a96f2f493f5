/*
 * Records each drawing call, with its page and the current font or pen, instead of drawing. It
 * measures text with the fixed per-point metric and refuses new pages after EndDoc.
 */
#include "printing/recordingprinter.h"

namespace kaldex {

double RecordingPrinter::TextWidth(std::string_view text) const {
    std::size_t codePoints = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each code point counts once; at 8 points "ab"
    // is 2 × 96 = 192 twips.
    for (char c : text) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return static_cast<double>(codePoints) * AverageCharWidth();
}

double RecordingPrinter::TextHeight(std::string_view) const {
    return FontSize() * kLineHeightPerPoint;
}

void RecordingPrinter::DrawText(double x, double y, std::string_view text) {
    texts_.push_back({page_, x, y, std::string(text), FontName(), FontSize(), FontBold()});
}

void RecordingPrinter::DrawLine(double x1, double y1, double x2, double y2) {
    lines_.push_back({page_, x1, y1, x2, y2, DrawWidth(), DrawStyle()});
}

void RecordingPrinter::DrawBox(double x1, double y1, double x2, double y2) {
    boxes_.push_back({page_, x1, y1, x2, y2, DrawWidth(), DrawStyle()});
}

bool RecordingPrinter::DoNewPage() {
    if (ended_) return false;
    ++page_;
    return true;
}

bool RecordingPrinter::DoEndDoc() {
    if (ended_) return false;
    ended_ = true;
    return true;
}

}  // namespace kaldex
