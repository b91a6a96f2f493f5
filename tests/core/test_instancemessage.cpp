// The request line a later start sends to the running program.
#include <gtest/gtest.h>

#include <string>

#include "core/instancemessage.h"

namespace kaldex {
namespace {

// Builds the Open request for a path, so that each test compares encoded and parsed results
// against one value.
InstanceRequest Open(std::string path) {
    return {InstanceRequestKind::Open, std::move(path)};
}

// A default-built request is the one that encodes to the bare word and a newline, and parsing that
// line gives the same default request back.
TEST(InstanceMessageTest, ActivateIsOneWordLine) {
    EXPECT_EQ(EncodeInstanceMessage({}), std::optional<std::string>("activate\n"));
    EXPECT_EQ(ParseInstanceMessage("activate\n"),
              std::optional<InstanceRequest>(InstanceRequest{}));
}

TEST(InstanceMessageTest, PathsTravelByteForByte) {
    struct Case {
        std::string path;
        std::string message;
    };
    // Inner spaces and bytes above 0x7F, alone or in UTF-8 pairs, pass raw; leading and trailing
    // spaces, CR, LF, TAB, DEL (0x7F) and the percent sign itself become %XX with upper-case hex.
    const Case cases[] = {
        {"/data/run/a.001", "open /data/run/a.001\n"},
        {"/data/my run/b 2.001", "open /data/my run/b 2.001\n"},
        {" lead and trail ", "open %20lead and trail%20\n"},
        {"/a\nb\rc\td", "open /a%0Ab%0Dc%09d\n"},
        {"100%.001", "open 100%25.001\n"},
        {"/caf\xe9\x7f.001", "open /caf\xe9%7F.001\n"},
        {"/x/\xc3\xa9t\xc3\xa9.001", "open /x/\xc3\xa9t\xc3\xa9.001\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<std::string> message = EncodeInstanceMessage(Open(c.path));
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message, c.message);
        // Each message must parse back to the very path it was made from.
        EXPECT_EQ(ParseInstanceMessage(*message), std::optional<InstanceRequest>(Open(c.path)));
    }
}

TEST(InstanceMessageTest, EscapesInEitherCaseAreRead) {
    // Lower-case and upper-case hex digits both decode: %2f and %2F each give a slash.
    EXPECT_EQ(ParseInstanceMessage("open %2f%2Fa\n"), std::optional<InstanceRequest>(Open("//a")));
}

TEST(InstanceMessageTest, UnsendablePathsAreRefused) {
    EXPECT_FALSE(EncodeInstanceMessage(Open("")));
    EXPECT_FALSE(EncodeInstanceMessage(Open(std::string("/a\0b", 4))));
    // Every byte of this path is escaped to three: the message outgrows the limit.
    const std::string fits(kMaxInstanceMessageBytes - 6, 'a');
    EXPECT_TRUE(EncodeInstanceMessage(Open(fits)));
    EXPECT_FALSE(EncodeInstanceMessage(Open(fits + "a")));
    EXPECT_FALSE(EncodeInstanceMessage(Open(std::string(kMaxInstanceMessageBytes / 3, '\n'))));
}

// Refused: no or extra newline, a wrong-case or unknown verb, extra words, an empty path, a
// missing or doubled space, raw CR, TAB or NUL, a trailing space, a bad or short escape, an
// escaped NUL, and a message one byte over the limit.
TEST(InstanceMessageTest, MalformedMessagesAreRefused) {
    const std::string refused[] = {
        "",
        "activate",
        "activate\n\n",
        "Activate\n",
        "activate now\n",
        "open \n",
        "open /a",
        "open/a\n",
        "open /a\nopen /b\n",
        "open /a\rb\n",
        "open /a\tb\n",
        "open  /a\n",
        "open /a \n",
        "open /a%\n",
        "open /a%4\n",
        "open /a%4G\n",
        "open /a%00b\n",
        std::string("open /a\0b\n", 10),
        "close /a\n",
        "open " + std::string(kMaxInstanceMessageBytes - 5, 'a') + "\n",
    };
    for (const std::string& message : refused) {
        // Only the first 40 bytes go into the trace, which keeps the over-long case readable.
        SCOPED_TRACE(message.substr(0, 40));
        EXPECT_FALSE(ParseInstanceMessage(message).has_value());
    }
}

}  // namespace
}  // namespace kaldex
