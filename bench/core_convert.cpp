// Conversion of many 512-point files through the tool's own path: read from disk, written
// to a file (side by side) or to one file each. The curves are made once in the temporary
// folder and kept for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/forcefile_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostFiles = 10000;

std::string FileName(int i) {
    return "bench" + std::to_string(i) + ".001";
}

// The folder of kMostFiles curves; files missing from an earlier, interrupted run are made.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / "kaldex-bench-curves";
        fs::create_directories(dir);
        kaldex::SyntheticCurve curve;
        curve.points = 512;
        for (int i = 0; i < kMostFiles; ++i) {
            const fs::path path = dir / FileName(i);
            if (fs::exists(path) && fs::file_size(path) == kaldex::kSampleOffset + 4 * 512)
                continue;
            kaldex::ForceFileLayout layout;
            curve.seed = static_cast<unsigned>(i);
            curve.adhesion = 0.05 + 0.01 * (i % 20);
            kaldex::MakeSyntheticSamples(curve, layout.retract, layout.extend);
            kaldex::WriteForceFile(path.string(), layout);
        }
        return dir;
    }();
    return folder;
}

fs::path OutputFolder() {
    const fs::path dir = fs::temp_directory_path() / "kaldex-bench-out";
    fs::create_directories(dir);
    return dir;
}

// As `kaldex-convert -o OUT FILE...`.
void BM_ConvertToFile(benchmark::State& state) {
    kaldex::ConvertRequest request;
    request.sourceFolder = Folder().string();
    for (int i = 0; i < state.range(0); ++i) {
        request.files.push_back(FileName(i));
        request.paths.push_back((Folder() / FileName(i)).string());
    }
    const std::string out = (OutputFolder() / "side-by-side.csv").string();
    for (auto _ : state) {
        kaldex::WriteStatus written;
        const kaldex::ConvertOutcome outcome = kaldex::ConvertToFile(request, out, written);
        if (!outcome.HasOutput() || !written ||
            outcome.converted.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
}

// As `kaldex-convert --each -d DIR FILE...`.
void BM_ConvertEach(benchmark::State& state) {
    kaldex::EachRequest request;
    const fs::path out = OutputFolder() / "each";
    fs::create_directories(out);
    request.folder = out.string();
    for (int i = 0; i < state.range(0); ++i)
        request.paths.push_back((Folder() / FileName(i)).string());
    for (auto _ : state) {
        if (!kaldex::ConvertEach(request).empty()) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ConvertToFile)
    ->Arg(1000)
    ->Arg(kMostFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ConvertEach)->Arg(1000)->Arg(kMostFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
