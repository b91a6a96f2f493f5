#include "core/rtf.h"

#include <array>

namespace kaldex {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char32_t kReplacement = 0xFFFD;

// Reads four bytes starting at at, most significant first; the caller keeps at + 3 inside b. Bytes
// 00 00 01 F4 give 500.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

// Decodes one code point at text[i] and advances i; a malformed sequence yields U+FFFD and
// skips one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // extra counts the continuation bytes, cp starts from the lead byte's payload bits, and min is
    // the least value that needs this many bytes, so an overlong form such as C0 80 (cp 0, below
    // 0x80) is refused.
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or a byte from F8 up cannot start a sequence, so each
        // stray continuation byte becomes its own U+FFFD.
        ++i;
        return kReplacement;
    }
    // The last continuation byte would be text[i + extra]; a sequence cut short by the end of the
    // text gives U+FFFD, and the bytes after the lead are read again one at a time.
    if (i + extra >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Six payload bits per continuation byte: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        cp = cp << 6 | (c & 0x3F);
    }
    // UTF-16 surrogates and values past U+10FFFF are not code points, so they are refused like
    // overlong forms.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

void AppendUnicodeUnit(std::string& out, unsigned unit) {
    // \uN takes a signed 16-bit number; '?' is what a reader without Unicode shows.
    out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
}

// value must be below 256: 0xE9 gives "e9".
void AppendHexByte(std::string& out, unsigned value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += kHex[value >> 4];
    out += kHex[value & 0xF];
}

}  // namespace

std::optional<PngSize> ReadPngSize(const std::vector<std::uint8_t>& png) {
    // Signature, then the IHDR chunk: length (4), type (4), width (4), height (4).
    if (png.size() < 24) return std::nullopt;
    for (std::size_t k = 0; k < kPngSignature.size(); ++k)
        if (png[k] != kPngSignature[k]) return std::nullopt;
    // Bytes 12 to 15 are the first chunk's type; a PNG must open with IHDR, whose data starts with
    // width at 16 and height at 20.
    if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
    const std::uint32_t w = BigEndian32(png, 16), h = BigEndian32(png, 20);
    // The sizes become int, so zero and anything past the int range are refused.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
    return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

std::string EscapeRtf(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp == '\n') {
            out += "\\line ";
        } else if (cp < 0x20 || cp == 0x7F) {
            // other control characters (CR included) have no place in a paragraph
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0xA0 && cp <= 0xFF) {
            out += "\\'";
            AppendHexByte(out, cp);
        } else if (cp <= 0xFFFF) {
            AppendUnicodeUnit(out, cp);
        } else {
            // Above U+FFFF a surrogate pair: U+1F600 gives v = 0xF600, a high unit of 0xD83D and a
            // low unit of 0xDE00.
            const char32_t v = cp - 0x10000;
            AppendUnicodeUnit(out, 0xD800 + (v >> 10));
            AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::optional<std::string> BuildRtf(const RtfDocument& doc) {
    std::optional<PngSize> size;
    if (!doc.png.empty()) {
        size = ReadPngSize(doc.png);
        // The picture is checked before anything is written, so a bad PNG or size gives no
        // document rather than one without its picture.
        if (!size || doc.widthTwips <= 0 || doc.heightTwips <= 0) return std::nullopt;
    }
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
        "{\\fonttbl{\\f0\\fswiss Arial;}}\n"
        "\\viewkind4\\pard\\f0\\fs20 ";
    if (!doc.text.empty()) out += EscapeRtf(doc.text) + "\\par\n";
    if (size) {
        // picw and pich are the PNG's own pixels; picwgoal and pichgoal are the shown size in
        // twips, 1440 to the inch.
        out += "{\\pict\\pngblip\\picw" + std::to_string(size->width) + "\\pich" +
               std::to_string(size->height) + "\\picwgoal" + std::to_string(doc.widthTwips) +
               "\\pichgoal" + std::to_string(doc.heightTwips) + "\n";
        // Two hex characters per byte, one line break per 64 bytes and a little room for the
        // closing.
        out.reserve(out.size() + doc.png.size() * 2 + doc.png.size() / 64 + 16);
        for (std::size_t k = 0; k < doc.png.size(); ++k) {
            AppendHexByte(out, doc.png[k]);
            // A line break after every 64 bytes, that is every 128 hex characters.
            if (k % 64 == 63) out += '\n';
        }
        out += "}\\par\n";
    }
    out += "}\n";
    return out;
}

}  // namespace kaldex
