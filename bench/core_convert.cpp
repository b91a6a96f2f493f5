// Converting many 512-point files into one delimited text. The files are made once in the
// temporary folder and kept for later runs.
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

void BM_ConvertFiles(benchmark::State& state) {
    kaldex::ConvertRequest request;
    request.sourceFolder = Folder().string();
    for (int i = 0; i < state.range(0); ++i) request.files.push_back(FileName(i));
    request.registerMinima = true;
    for (auto _ : state) {
        kaldex::ConvertOutcome outcome = kaldex::ConvertFiles(request);
        if (!outcome.HasOutput() ||
            outcome.converted.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("conversion failed");
            break;
        }
        benchmark::DoNotOptimize(outcome.text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ConvertFiles)->Arg(1000)->Arg(kMostFiles)->Unit(benchmark::kMillisecond);

}  // namespace
