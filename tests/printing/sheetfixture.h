// Looking up what a recording printer printed, for the printout layout tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "printing/recordingprinter.h"

namespace kaldex {

/// The printed text with exactly this content; a missing one fails the test.
inline PrintedText TextOf(const RecordingPrinter& p, const std::string& text) {
    for (const PrintedText& t : p.Texts())
        if (t.text == text) return t;
    ADD_FAILURE() << "not printed: " << text;
    return {};
}

inline bool Printed(const RecordingPrinter& p, const std::string& text) {
    const auto& texts = p.Texts();
    return std::any_of(texts.begin(), texts.end(),
                       [&text](const PrintedText& t) { return t.text == text; });
}

/// Texts in the order printed.
inline std::vector<std::string> TextsOf(const RecordingPrinter& p) {
    std::vector<std::string> out;
    for (const PrintedText& t : p.Texts()) out.push_back(t.text);
    return out;
}

inline void ExpectAt(const PrintedText& t, double x, double y, double size = 8, bool bold = false) {
    EXPECT_DOUBLE_EQ(t.x, x) << t.text;
    EXPECT_DOUBLE_EQ(t.y, y) << t.text;
    EXPECT_DOUBLE_EQ(t.size, size) << t.text;
    EXPECT_EQ(t.bold, bold) << t.text;
}

inline void ExpectLine(const PrintedLine& l, double x1, double y1, double x2, double y2, int width,
                       PenStyle style) {
    EXPECT_NEAR(l.x1, x1, 1e-6);
    EXPECT_NEAR(l.y1, y1, 1e-6);
    EXPECT_NEAR(l.x2, x2, 1e-6);
    EXPECT_NEAR(l.y2, y2, 1e-6);
    EXPECT_EQ(l.width, width);
    EXPECT_EQ(l.style, style);
}

/// Lines of the given width and style.
inline std::vector<PrintedLine> LinesOf(const RecordingPrinter& p, int width, PenStyle style) {
    std::vector<PrintedLine> out;
    for (const PrintedLine& l : p.Lines())
        if (l.width == width && l.style == style) out.push_back(l);
    return out;
}

/// Every text, line and box lies within the printable page.
inline void ExpectWithinPage(const RecordingPrinter& p) {
    const double w = p.PageWidth(), h = p.PageHeight();
    for (const PrintedText& t : p.Texts()) {
        std::size_t chars = 0;
        for (char c : t.text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const double right = t.x + static_cast<double>(chars) * t.size * 12;
        const double bottom = t.y + t.size * 24;
        EXPECT_TRUE(t.x >= 0 && right <= w && t.y >= 0 && bottom <= h)
            << t.text << " at " << t.x << ", " << t.y << " to " << right << ", " << bottom;
    }
    for (const auto* drawn : {&p.Lines(), &p.Boxes()})
        for (const PrintedLine& l : *drawn)
            EXPECT_TRUE(std::min(l.x1, l.x2) >= 0 && std::max(l.x1, l.x2) <= w &&
                        std::min(l.y1, l.y2) >= 0 && std::max(l.y1, l.y2) <= h)
                << "line " << l.x1 << ", " << l.y1 << " to " << l.x2 << ", " << l.y2;
}

/// A comment of ordinary words and one word longer than a line, about five lines at 8 points.
inline std::string LongComment() {
    std::string comment;
    for (int i = 0; i < 40; ++i) comment += "cantilever" + std::to_string(i) + " ";
    comment += std::string(120, 'x') + " end";
    return comment;
}

/// The comment's lines below one another at the x of the first, all within the page, hold the
/// whole comment (blanks at the breaks aside) and break inside no ordinary word.
inline void ExpectCommentWrapped(const RecordingPrinter& p, const std::string& comment) {
    const PrintedText first = TextOf(p, "Comments : ");
    std::vector<PrintedText> lines;
    for (const PrintedText& t : p.Texts())
        if (t.page == first.page && !t.bold && t.y >= first.y && t.x > first.x &&
            std::abs(t.y - (first.y + static_cast<double>(lines.size()) * 192)) < 1e-6)
            lines.push_back(t);
    ASSERT_GT(lines.size(), 2u);
    std::string joined, expected;
    for (const PrintedText& t : lines) {
        EXPECT_DOUBLE_EQ(t.x, lines[0].x);
        EXPECT_LE(t.x + static_cast<double>(t.text.size()) * 96, p.PageWidth()) << t.text;
        const std::string::size_type word = t.text.find("cantilever");
        if (word != std::string::npos && word > 0) {
            EXPECT_EQ(t.text[word - 1], ' ') << t.text;
        }
        joined += t.text;
    }
    for (char c : comment)
        if (c != ' ') expected += c;
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected);
}

}  // namespace kaldex
