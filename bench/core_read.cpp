// Reading one 512-point force-curve file with the overlay's and the browse panel's options, and
// one 4096-sample file of the newer layout (a 40 KB header, 2-byte data).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/curvegrid.h"
#include "core/forcefile.h"

namespace {

const std::string kFile = std::string(KALDEX_SAMPLES_DIR) + "/silica01.001";
const std::string kNewerFile = std::string(KALDEX_SAMPLES_DIR) + "/bead07.001";

std::string FileBytes(const std::string& file = kFile) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Parse(benchmark::State& state, const kaldex::ReadOptions& options,
           const std::string& file = kFile) {
    const std::string bytes = FileBytes(file);
    for (auto _ : state) {
        kaldex::ReadResult r = kaldex::ParseForceFile(bytes, file, options);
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
void Read(benchmark::State& state, const kaldex::ReadOptions& options,
          const std::string& file = kFile) {
    for (auto _ : state) {
        kaldex::ReadResult r = kaldex::ReadForceFile(file, options);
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

// Goal: well under 100 us for the 4096-sample file, header lines kept (the browse load).
void BM_ParseNewerBrowse(benchmark::State& state) {
    Parse(state, kaldex::BrowseReadOptions(), kNewerFile);
}
void BM_ReadNewerBrowse(benchmark::State& state) {
    Read(state, kaldex::BrowseReadOptions(), kNewerFile);
}
void BM_ReadNewerOverlay(benchmark::State& state) {
    Read(state, kaldex::OverlayReadOptions(true, true), kNewerFile);
}

// What the browse load does per file besides drawing: read, store both traces, copy them to
// the page's table. Six of these make a page change.
void BM_BrowseLoadNewer(benchmark::State& state) {
    kaldex::CurveGrid table, page;
    page.Size(5);
    for (auto _ : state) {
        table.Size(1);
        const kaldex::ReadResult r = kaldex::ReadForceFile(kNewerFile, kaldex::BrowseReadOptions());
        if (r.status != kaldex::ReadStatus::Read) {
            state.SkipWithError("sample file did not read as a force curve");
            break;
        }
        kaldex::StoreTwoTrace(table, 0, r.curve);
        page.CopyRows(table, 0, 0, 1, 2 * r.curve.pointCount);
        benchmark::DoNotOptimize(page);
    }
}

BENCHMARK(BM_ParseOverlay);
BENCHMARK(BM_ParseBrowse);
BENCHMARK(BM_ReadOverlay);
BENCHMARK(BM_ReadBrowse);
BENCHMARK(BM_ParseNewerBrowse);
BENCHMARK(BM_ReadNewerBrowse);
BENCHMARK(BM_ReadNewerOverlay);
BENCHMARK(BM_BrowseLoadNewer);

}  // namespace
