// Reading one 512-point force-curve file with the overlay's and the browse panel's options.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/forcefile.h"

namespace {

const std::string kFile = std::string(KALDEX_SAMPLES_DIR) + "/silica01.001";

// traces, registerMinima, attenuationTwoChars, keepHeader, maxSamples

std::string FileBytes() {
    std::ifstream in(kFile, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Parse(benchmark::State& state, const kaldex::ReadOptions& options) {
    const std::string bytes = FileBytes();
    for (auto _ : state) {
        kaldex::ReadResult r = kaldex::ParseForceFile(bytes, kFile, options);
        if (r.status != kaldex::ReadStatus::Read) {
            state.SkipWithError("sample file did not read as a force curve");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The file stays in the page cache after the first read, so this measures the reader, not the
// disk.
void Read(benchmark::State& state, const kaldex::ReadOptions& options) {
    for (auto _ : state) {
        kaldex::ReadResult r = kaldex::ReadForceFile(kFile, options);
        if (r.status != kaldex::ReadStatus::Read) {
            state.SkipWithError("sample file did not read as a force curve");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}

void BM_ParseOverlay(benchmark::State& state) {
    Parse(state, kaldex::OverlayReadOptions(true, true));
}
void BM_ParseBrowse(benchmark::State& state) {
    Parse(state, kaldex::BrowseReadOptions());
}
void BM_ReadOverlay(benchmark::State& state) {
    Read(state, kaldex::OverlayReadOptions(true, true));
}
void BM_ReadBrowse(benchmark::State& state) {
    Read(state, kaldex::BrowseReadOptions());
}

BENCHMARK(BM_ParseOverlay);
BENCHMARK(BM_ParseBrowse);
BENCHMARK(BM_ReadOverlay);
BENCHMARK(BM_ReadBrowse);

}  // namespace
