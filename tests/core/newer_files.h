// The folder of real newer-layout force files, for tests that read them when they are there.
#pragma once

#include <cstdlib>
#include <filesystem>

/// The folder from the environment's KALDEX_NEWER_DIR, else the build's setting; empty when it
/// does not hold the reference file cr00028.000.
inline std::filesystem::path NewerFilesDir() {
    const char* env = std::getenv("KALDEX_NEWER_DIR");
#ifdef KALDEX_NEWER_DIR
    const std::filesystem::path dir = env && *env ? env : KALDEX_NEWER_DIR;
#else
    const std::filesystem::path dir = env ? env : "";
#endif
    if (dir.empty() || !std::filesystem::exists(dir / "cr00028.000")) return {};
    return dir;
}
