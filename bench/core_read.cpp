// Reading one 512-point force-curve file with the overlay's and the browse panel's options, one
// 4096-sample file of the newer layout (a 40 KB header, 2-byte data), and hostile headers.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/curvegrid.h"
#include "core/forcefile.h"
#include "core/forcefile_writer.h"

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

// Hostile headers of the newer layout, read with the browse panel's options. Goal: well
// under a second for 100,000 distinct "\@Sens." lines (2.6 MB) or 600,000 empty channel
// sections (15 MB); the time grows with the header's length (compare the counts).
std::string LargeHeaderFile(int lines, bool sections) {
    kaldex::NewerForceFileLayout l;
    l.slotCount = l.validCount = 8;
    l.channels.resize(1);
    l.channels[0].extend.assign(8, 100);
    l.channels[0].retract.assign(8, 100);
    l.headerLength = 0;
    for (int k = 0; k < lines; ++k)
        l.extraLines.push_back(sections ? "\\*Ciao force image list"
                                        : "\\@Sens. S" + std::to_string(k) + ": V 1.5 nm/V");
    // The deflection's soft scale is the last of the distinct ones.
    if (!sections)
        l.channels[0].zScale =
            "V [Sens. S" + std::to_string(lines - 1) + "] (0.0003051758 V/LSB) 2.5 V";
    return kaldex::NewerForceFileBytes(l);
}

void ParseLarge(benchmark::State& state, bool sections) {
    const std::string bytes = LargeHeaderFile(static_cast<int>(state.range(0)), sections);
    for (auto _ : state) {
        kaldex::ReadResult r =
            kaldex::ParseForceFile(bytes, "large.000", kaldex::BrowseReadOptions());
        if (r.status != kaldex::ReadStatus::Read) {
            state.SkipWithError(r.error.Describe().c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ParseDistinctSoftScales(benchmark::State& state) {
    ParseLarge(state, false);
}
void BM_ParseEmptyChannelSections(benchmark::State& state) {
    ParseLarge(state, true);
}

BENCHMARK(BM_ParseDistinctSoftScales)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseEmptyChannelSections)->Arg(60000)->Arg(600000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOverlay);
BENCHMARK(BM_ParseBrowse);
BENCHMARK(BM_ReadOverlay);
BENCHMARK(BM_ReadBrowse);
BENCHMARK(BM_ParseNewerBrowse);
BENCHMARK(BM_ReadNewerBrowse);
BENCHMARK(BM_ReadNewerOverlay);
BENCHMARK(BM_BrowseLoadNewer);

}  // namespace
