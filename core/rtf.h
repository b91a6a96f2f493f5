// Rich Text Format documents: a text paragraph and an embedded PNG picture, built as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldex {

struct PngSize {
    int width = 0;
    int height = 0;
};

/// The pixel size in a PNG's header; nothing when the bytes do not start a PNG image.
std::optional<PngSize> ReadPngSize(const std::vector<std::uint8_t>& png);

/// UTF-8 text as RTF text: \ { } escaped, tab and line ends as \tab and \line, other control
/// characters dropped, U+00A0..U+00FF as \'hh, other non-ASCII as \uN? (UTF-16 units, signed);
/// invalid UTF-8 bytes become U+FFFD.
std::string EscapeRtf(std::string_view utf8);

struct RtfDocument {
    /// A paragraph before the picture; left out when empty.
    std::string text;
    /// PNG bytes; left out when empty.
    std::vector<std::uint8_t> png;
    /// Size the picture is shown at, in twips (1440 per inch).
    int widthTwips = 0;
    int heightTwips = 0;
};

/// The whole document; nothing when the picture is not a PNG or its shown size is not positive.
std::optional<std::string> BuildRtf(const RtfDocument& doc);

}  // namespace kaldex
