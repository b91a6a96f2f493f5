// Looking up what a recording printer printed, for the printout layout tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace kaldex
