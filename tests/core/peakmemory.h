// How far the resident memory of this process rises while a piece of work runs, from the
// kernel's high-water mark; nothing where the mark cannot be reset.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define KALDEX_TESTS_UNDER_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#define KALDEX_TESTS_UNDER_ASAN 1
#endif

namespace kaldex::testing {

/// Gives back what the address sanitizer holds of freed memory (its quarantine), which would
/// otherwise count as resident; nothing in other builds. For work that frees as it goes.
inline void ReleaseFreedMemory() {
#ifdef KALDEX_TESTS_UNDER_ASAN
    __sanitizer_purge_allocator();
#endif
}

inline std::optional<std::int64_t> StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return std::nullopt;
}

/// Bytes by which the peak resident size passed the size before work ran.
template <typename Work>
std::optional<std::int64_t> PeakGrowth(Work&& work) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5" << std::flush)) return std::nullopt;
    }
    const auto before = StatusKilobytes("VmRSS");
    work();
    const auto peak = StatusKilobytes("VmHWM");
    if (!before || !peak) return std::nullopt;
    return (*peak - *before) * 1024;
}

}  // namespace kaldex::testing
