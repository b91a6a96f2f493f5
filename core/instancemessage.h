// The one-line request a later start of the program sends to the running one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldex {

/// The longest request, newline included: an escaped path of 4096 bytes fits.
inline constexpr std::size_t kMaxInstanceMessageBytes = 16384;

enum class InstanceRequestKind { Activate, Open };

/// Activate: come forward. Open: come forward and show the file at path (raw bytes, no NUL).
struct InstanceRequest {
    InstanceRequestKind kind = InstanceRequestKind::Activate;
    std::string path;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

/// "activate\n", or "open " + the path + "\n" with '%', control bytes (0x01 to 0x1F, 0x7F) and
/// a leading or trailing space written as %XX; other bytes stay as they are. Empty when the
/// request cannot be sent: an Open with an empty path or a NUL, or longer than the limit.
std::optional<std::string> EncodeInstanceMessage(const InstanceRequest& request);

/// Reads one whole message (its final newline included). Anything else is refused: an unknown
/// word, a second line, a raw control byte or edge space, a bad or NUL escape, an empty path, a
/// message over
/// kMaxInstanceMessageBytes.
std::optional<InstanceRequest> ParseInstanceMessage(std::string_view message);

}  // namespace kaldex
