// Lists of text lines as the clipboard takes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldex {

/// Every line followed by carriage return and line feed; no lines give the empty text.
inline std::string CrLfText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

/// A name as a one-line message shows it: line breaks written as \r and \n.
inline std::string LineBreaksShown(std::string_view name) {
    std::string out;
    for (const char c : name) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

}  // namespace kaldex
