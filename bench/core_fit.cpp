// Contact fits a second: one curve of each tip model with 512 and 4096 points, 0.5 nm of noise,
// the contact point free; and a whole file, read and fitted, as kaldex-fit does for each input.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/contact.h"
#include "core/forcefile.h"
#include "core/forcefile_writer.h"

namespace {

// Builds the test curve; only the sphere model differs, so for 512 or 4096 points a sphere gets a
// 100 nm radius, 50e3 Pa and a 0.01 spring constant, while paraboloid and cone get 5000 nm, 10e3
// Pa and 0.05. The contact sits at 650 of 1500 nm of travel.
kaldex::ModelCurve Curve(kaldex::ContactModel model, int points) {
    kaldex::ModelCurve m;
    m.geometry.model = model;
    m.geometry.radiusNm = model == kaldex::ContactModel::Sphere ? 100 : 5000;
    m.geometry.halfAngleDeg = 35;
    m.modulusPa = model == kaldex::ContactModel::Sphere ? 50e3 : 10e3;
    m.springConstant = model == kaldex::ContactModel::Sphere ? 0.01 : 0.05;
    m.travelNm = 1500;
    m.contactNm = 650;
    m.points = points;
    m.noiseNm = 0.5;
    m.tilt = 0.005;
    // Pull-off is 3 × k × 20, so 0.6 for the sphere and 3.0 for the other two models.
    m.pullOffNn = 3 * m.springConstant * 20;
    return m;
}

// Only the geometry is copied, so the fit uses the tip model the curve was made with; every other
// setting keeps the FitSettings defaults.
kaldex::FitSettings Settings(const kaldex::ModelCurve& m) {
    kaldex::FitSettings s;
    s.geometry = m.geometry;
    return s;
}

// args: points, model
void BM_FitCurve(benchmark::State& state) {
    // The second argument carries the model as an int, cast back here; the ArgsProduct below gives
    // 2 point counts × 3 models, six runs.
    const auto model = static_cast<kaldex::ContactModel>(state.range(1));
    const kaldex::ModelCurve m = Curve(model, static_cast<int>(state.range(0)));
    // The curve goes through newer-layout bytes and the parser, as a real file would, and this is
    // done before the loop so only FitCurve is timed.
    const std::string bytes = kaldex::NewerForceFileBytes(kaldex::ModelNewerLayout(m, 4));
    const kaldex::ReadResult r = kaldex::ParseForceFile(bytes, "bench.000", {});
    const kaldex::FitSettings s = Settings(m);
    for (auto _ : state) {
        const kaldex::FitResult f = kaldex::FitCurve(r.curve, s);
        // A failed fit ends the run with an error instead of timing the failure path.
        if (f.status != kaldex::FitStatus::Ok) {
            state.SkipWithError("the curve did not fit");
            break;
        }
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kaldex::ModelName(model));
}
BENCHMARK(BM_FitCurve)
    ->ArgsProduct({{512, 4096},
                   {static_cast<int>(kaldex::ContactModel::Paraboloid),
                    static_cast<int>(kaldex::ContactModel::Sphere),
                    static_cast<int>(kaldex::ContactModel::Cone)}});

// The same with the contact point by threshold: one least-squares step, no search.
void BM_FitCurveThreshold(benchmark::State& state) {
    const kaldex::ModelCurve m =
        Curve(kaldex::ContactModel::Paraboloid, static_cast<int>(state.range(0)));
    const std::string bytes = kaldex::NewerForceFileBytes(kaldex::ModelNewerLayout(m, 4));
    const kaldex::ReadResult r = kaldex::ParseForceFile(bytes, "bench.000", {});
    kaldex::FitSettings s = Settings(m);
    // Only the contact-point method differs from BM_FitCurve, so the two show what the search
    // costs over this single step.
    s.contact = kaldex::ContactPointMethod::Threshold;
    for (auto _ : state) benchmark::DoNotOptimize(kaldex::FitCurve(r.curve, s));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FitCurveThreshold)->Arg(512)->Arg(4096);

// Read from the page cache and fitted: a 512-point old-layout file and a 4096-point newer one.
void BM_FitFile(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    const kaldex::ModelCurve m = Curve(kaldex::ContactModel::Paraboloid, points);
    // The process id in the name keeps concurrent benchmark processes from writing the same file.
    const std::string path = "/tmp/kaldex-bench-fit-" + std::to_string(::getpid()) + ".000";
    // The layout follows the point count: the 512 argument writes the old layout, the 4096
    // argument writes the newer one.
    const bool written = points <= 512
                             ? kaldex::WriteForceFile(path, kaldex::ModelForceFileLayout(m))
                             : kaldex::WriteNewerForceFile(path, kaldex::ModelNewerLayout(m, 4));
    if (!written) {
        state.SkipWithError("cannot write the file");
        return;
    }
    kaldex::FitSettings s = Settings(m);
    // Unlike the in-memory benchmarks, the file fit is handed the model's spring constant, 0.05
    // for the paraboloid.
    s.springConstant = m.springConstant;
    for (auto _ : state) {
        const kaldex::FileFit f = kaldex::FitForceFile(path, s);
        if (f.fit.status != kaldex::FitStatus::Ok) {
            state.SkipWithError("the file did not fit");
            break;
        }
        benchmark::DoNotOptimize(f);
    }
    // The file is removed after timing, also after a failed fit; a failed write returns earlier,
    // before it exists.
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FitFile)->Arg(512)->Arg(4096);

}  // namespace
