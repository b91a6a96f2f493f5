/*
 * Turns an instance request into one text line and back. Encoding writes '%', control bytes and
 * edge spaces as %XX in upper-case hex, so a path stays on a single line; parsing reverses that
 * and returns nothing for any message it refuses.
 */
#include "core/instancemessage.h"

namespace kaldex {

namespace {

constexpr std::string_view kActivateLine = "activate\n";
constexpr std::string_view kOpenWord = "open ";
constexpr char kHex[] = "0123456789ABCDEF";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> EncodeInstanceMessage(const InstanceRequest& request) {
    if (request.kind == InstanceRequestKind::Activate) return std::string(kActivateLine);
    const std::string& path = request.path;
    // A NUL is refused here because the parser refuses %00 as well.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::string message(kOpenWord);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // Edge spaces are escaped so that no reader that trims lines can change the path.
        const bool edgeSpace = c == ' ' && (i == 0 || i + 1 == path.size());
        if (c == '%' || IsControl(c) || edgeSpace) {
            message += '%';
            // High nibble then low: a newline becomes %0A and '%' becomes %25.
            message += kHex[c >> 4];
            message += kHex[c & 0x0F];
        } else {
            message += static_cast<char>(c);
        }
    }
    message += '\n';
    // Checked after escaping, since each escaped byte takes three.
    if (message.size() > kMaxInstanceMessageBytes) return std::nullopt;
    return message;
}

std::optional<InstanceRequest> ParseInstanceMessage(std::string_view message) {
    if (message.size() > kMaxInstanceMessageBytes) return std::nullopt;
    if (message == kActivateLine) return InstanceRequest{};
    if (!message.starts_with(kOpenWord) || !message.ends_with('\n')) return std::nullopt;
    const std::string_view escaped =
        message.substr(kOpenWord.size(), message.size() - kOpenWord.size() - 1);
    // Raw edge spaces are refused because the encoder always escapes them.
    if (escaped.empty() || escaped.front() == ' ' || escaped.back() == ' ') return std::nullopt;
    InstanceRequest request{InstanceRequestKind::Open, {}};
    request.path.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        // Covers a second newline too: every control byte must come escaped.
        if (IsControl(static_cast<unsigned char>(c))) return std::nullopt;
        if (c != '%') {
            request.path += c;
            continue;
        }
        // An escape needs two more bytes, so a message ending in "%4" is refused.
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = HexValue(escaped[i + 1]);
        const int low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Lower-case hex is accepted too, though the encoder writes upper case.
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0') return std::nullopt;
        request.path += decoded;
        i += 2;
    }
    return request;
}

}  // namespace kaldex
