// RTF documents: escaped text, group nesting and the embedded PNG's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/rtf.h"

namespace kaldex {
namespace {

// A PNG signature and IHDR header for a width x height image, then every byte value once
// (the reader needs only the header).
std::vector<std::uint8_t> PngBytes(std::uint32_t width, std::uint32_t height) {
    // Eight signature bytes, then the IHDR chunk's four-byte length 13 and its type, so the width
    // must start at offset 16 and the height at offset 20.
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Width, then height, each as four big-endian bytes: 481 = 0x000001E1 pushes 0, 0, 0x01, 0xE1.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xFF);
    // Filler that makes the picture's hex cover 00 through ff, so the round trip in PictureBytes
    // checks every byte value.
    for (int v = 0; v < 256; ++v) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// Depth of braces outside escapes; -1 when a group closes that was never opened or the text
// goes on after the outermost group closed (line ends aside).
int UnclosedGroups(const std::string& rtf) {
    int depth = 0;
    // Set once the depth comes back to zero; from then on only line ends may follow.
    bool closed = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        // Tested before the character is read, so even a new '{' after the outermost group has
        // closed gives -1.
        if (closed && c != '\n') return -1;
        if (c == '\\') {
            ++i;  // the escaped character or the first letter of a control word
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // The depth drops before the test, so a '}' at depth 0 gives -1 at once.
            if (--depth < 0) return -1;
            // Only the outermost close sets this; closing a nested group leaves it false.
            closed = depth == 0;
        }
    }
    return depth;
}

// The hex digits of the first \pict group, as bytes.
std::vector<std::uint8_t> PictureBytes(const std::string& rtf) {
    const std::size_t start = rtf.find("{\\pict");
    // The hex starts on the line after the \pict control words, which the builder ends with '\n'.
    const std::size_t dataAt = rtf.find('\n', start) + 1;
    const std::size_t end = rtf.find('}', dataAt);
    std::string hex;
    // Line ends inside the hex are dropped, so however the builder wraps the digits the bytes come
    // out the same.
    for (std::size_t i = dataAt; i < end; ++i)
        if (rtf[i] != '\n') hex += rtf[i];
    std::vector<std::uint8_t> out;
    // Two digits per byte ("89504e" gives 0x89, 0x50, 0x4e); an odd last digit is left out.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(Rtf, EscapesSpecialsControlsAndNonAscii) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"plain", "Tip 0.25 nm", "Tip 0.25 nm"},
        {"specials", "a\\b{c}", "a\\\\b\\{c\\}"},
        {"tab and line end", "a\tb\nc", "a\\tab b\\line c"},
        {"other controls dropped",
         "a\rb\x01"
         "c\x7f",
         "abc"},
        {"Latin-1 as hex", "\xC3\xA9t\xC3\xA9 \xC2\xB5m \xC2\xA0", "\\'e9t\\'e9 \\'b5m \\'a0"},
        {"C1 control as unicode", "\xC2\x85", "\\u133?"},
        {"BMP as unicode", "\xE2\x82\xAC 5", "\\u8364? 5"},
        {"negative 16-bit value", "\xEF\xBC\x81", "\\u-255?"},
        {"beyond the BMP as a surrogate pair", "\xF0\x9D\x9C\x87", "\\u-10187?\\u-8441?"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a\\u-3?b"},
        {"truncated sequence at the end", "a\xC3", "a\\u-3?"},
        {"overlong encoding", "\xC0\xAF", "\\u-3?\\u-3?"},
        {"encoded surrogate", "\xED\xA0\x80", "\\u-3?\\u-3?\\u-3?"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeRtf(c.in), c.out) << c.name;
}

TEST(Rtf, ReadsThePngSizeOnlyFromAPngHeader) {
    EXPECT_EQ(ReadPngSize(PngBytes(481, 297))->width, 481);
    EXPECT_EQ(ReadPngSize(PngBytes(481, 297))->height, 297);
    std::vector<std::uint8_t> notPng = PngBytes(4, 4);
    notPng[1] = 'J';
    EXPECT_FALSE(ReadPngSize(notPng));
    // A zero width is refused as well as a wrong signature.
    EXPECT_FALSE(ReadPngSize(PngBytes(0, 4)));
    std::vector<std::uint8_t> cut = PngBytes(4, 4);
    // 23 bytes end just before index 23, the height's last byte.
    cut.resize(23);  // the height's last byte missing
    EXPECT_FALSE(ReadPngSize(cut));
}

TEST(Rtf, DocumentHoldsTheTextAndThePictureBytes) {
    RtfDocument doc;
    doc.text = "Comment {1}: \xC3\xA9";
    doc.png = PngBytes(481, 297);
    // Fifteen twips per pixel: 481 x 15 = 7215 and 297 x 15 = 4455, carried as the picture's goal
    // size while picw and pich come from the PNG header.
    doc.widthTwips = 7215;
    doc.heightTwips = 4455;
    const std::optional<std::string> rtf = BuildRtf(doc);
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(UnclosedGroups(*rtf), 0);
    EXPECT_NE(rtf->find("Comment \\{1\\}: \\'e9\\par"), std::string::npos);
    EXPECT_NE(rtf->find("{\\pict\\pngblip\\picw481\\pich297\\picwgoal7215\\pichgoal4455\n"),
              std::string::npos);
    EXPECT_LT(rtf->find("\\par"), rtf->find("{\\pict"));  // the text comes first
    EXPECT_EQ(PictureBytes(*rtf), doc.png);
}

TEST(Rtf, TextAndPictureAreEachOptional) {
    RtfDocument textOnly;
    // The lone '}' must come out escaped, or UnclosedGroups would return -1.
    textOnly.text = "only } text";
    const auto a = BuildRtf(textOnly);
    ASSERT_TRUE(a);
    EXPECT_EQ(UnclosedGroups(*a), 0);
    EXPECT_EQ(a->find("\\pict"), std::string::npos);

    RtfDocument pictureOnly;
    pictureOnly.png = PngBytes(2, 3);
    pictureOnly.widthTwips = 30;
    pictureOnly.heightTwips = 45;
    const auto b = BuildRtf(pictureOnly);
    ASSERT_TRUE(b);
    EXPECT_EQ(UnclosedGroups(*b), 0);
    EXPECT_EQ(PictureBytes(*b), pictureOnly.png);

    const auto empty = BuildRtf({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(UnclosedGroups(*empty), 0);
}

TEST(Rtf, RefusesAPictureThatIsNotPngOrHasNoSize) {
    RtfDocument doc;
    doc.png = PngBytes(2, 3);
    // Breaking the signature's first byte is enough to refuse the document.
    doc.png[0] = 0;
    doc.widthTwips = doc.heightTwips = 100;
    EXPECT_FALSE(BuildRtf(doc));
    doc.png = PngBytes(2, 3);
    // A valid PNG with a zero twip height is also refused.
    doc.heightTwips = 0;
    EXPECT_FALSE(BuildRtf(doc));
}

}  // namespace
}  // namespace kaldex
