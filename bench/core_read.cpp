// Reading one 512-point force-curve file with the overlay's and the browse panel's options.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/forcefile.h"

namespace {

const std::string kFile = std::string(KALDEX_SAMPLES_DIR) + "/silica01.001";

// traces, registerMinima, attenuationTwoChars, keepHeader, maxSamples
kaldex::ReadOptions OverlayOptions() {
    return {kaldex::TraceChoice::Retract, true, true, true, 1024, {}};
}
kaldex::ReadOptions BrowseOptions() {
    return {kaldex::TraceChoice::Both, false, false, true, 512, {}};
}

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
    Parse(state, OverlayOptions());
}
void BM_ParseBrowse(benchmark::State& state) {
    Parse(state, BrowseOptions());
}
void BM_ReadOverlay(benchmark::State& state) {
    Read(state, OverlayOptions());
}
void BM_ReadBrowse(benchmark::State& state) {
    Read(state, BrowseOptions());
}

BENCHMARK(BM_ParseOverlay);
BENCHMARK(BM_ParseBrowse);
BENCHMARK(BM_ReadOverlay);
BENCHMARK(BM_ReadBrowse);

}  // namespace
