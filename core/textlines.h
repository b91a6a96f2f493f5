// Lists of text lines as the clipboard takes them.
#pragma once

#include <string>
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

}  // namespace kaldex
