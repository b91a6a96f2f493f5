// Fuzzes the reader of the request a later start sends to the running program: a request it
// accepts must hold a sendable path and survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/instancemessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<kaldex::InstanceRequest> request = kaldex::ParseInstanceMessage(bytes);
    if (!request) return 0;
    if (bytes.size() > kaldex::kMaxInstanceMessageBytes) std::abort();
    if (request->kind == kaldex::InstanceRequestKind::Open) {
        if (request->path.empty() || request->path.find('\0') != std::string::npos) std::abort();
        // Escapes only ever shrink a path.
        if (request->path.size() > bytes.size()) std::abort();
    }
    const std::optional<std::string> again = kaldex::EncodeInstanceMessage(*request);
    if (!again || kaldex::ParseInstanceMessage(*again) != request) std::abort();
    return 0;
}
