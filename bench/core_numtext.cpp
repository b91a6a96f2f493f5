// Number-to-text speed: the conversion writes two numbers per sample of every file.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/numtext.h"

namespace {

// 0: values shaped like stored samples (piezo steps and scaled 16-bit deflections);
// 1: any finite float bit pattern.
std::vector<float> Values(int64_t kind) {
    // A fixed seed gives every benchmark and every run the same 65536 values.
    std::mt19937 rng(42);
    std::vector<float> out;
    const size_t count = 1 << 16;
    out.reserve(count);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    while (out.size() < count) {
        if (kind == 0) {
            const double step = 1200.0 / 512;
            // Each pass pushes a position and then a deflection, so out.size() is always even here
            // and positions run 1, 3, …, 511 steps of 1200/512: 2.34375, then 7.03125.
            out.push_back(float(step * double(out.size() % 512 + 1)));
            // A deflection scales a 16-bit sample by 20 × 0.0123 × 4 / (65536 × 2.5); 32767 gives
            // about 0.1968.
            out.push_back(float(sample(rng) * (20 * 0.0123) * 4 / (65536 * 2.5)));
        } else {
            // Random bits read as a float; NaN and infinities are skipped, so the loop runs until
            // 65536 finite values are kept.
            const float v = std::bit_cast<float>(uint32_t(rng()));
            if (std::isfinite(v)) out.push_back(v);
        }
    }
    return out;
}

void BM_AppendGeneralText(benchmark::State& state) {
    const std::vector<float> values = Values(state.range(0));
    std::string out;
    // Reserved once before timing, at 16 bytes per value including the comma.
    out.reserve(values.size() * 16);
    for (auto _ : state) {
        out.clear();
        for (float v : values) {
            kaldex::AppendGeneralText(out, v);
            out += ',';
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_AppendGeneralText)->Arg(0)->Arg(1);

// The converter's path: text written straight into a large buffer.
void BM_WriteGeneralText(benchmark::State& state) {
    const std::vector<float> values = Values(state.range(0));
    // Sized for every value at its longest text plus a comma, plus kGeneralTextRoom at the end,
    // since the loop writes through p with no bounds check.
    std::vector<char> out(values.size() * (kaldex::kMostGeneralTextChars + 1) +
                          kaldex::kGeneralTextRoom);
    for (auto _ : state) {
        char* p = out.data();
        for (float v : values) {
            p = kaldex::WriteGeneralText(p, v);
            *p++ = ',';
        }
        benchmark::DoNotOptimize(p);
        // Makes the buffer's writes count as observed, so the writes themselves are timed and not
        // only the final pointer.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_WriteGeneralText)->Arg(0)->Arg(1);

void BM_GeneralText(benchmark::State& state) {
    const std::vector<float> values = Values(state.range(0));
    for (auto _ : state) {
        // The form that returns each value's text, set against the append and write-in-place forms
        // above.
        for (float v : values) benchmark::DoNotOptimize(kaldex::GeneralText(v));
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_GeneralText)->Arg(0)->Arg(1);

// Reference point: the standard library's general format with seven digits, before the
// exponent is uppercased.
void BM_ToCharsGeneral7(benchmark::State& state) {
    const std::vector<float> values = Values(state.range(0));
    char buf[32];
    for (auto _ : state) {
        for (float v : values) {
            // Converts through double with seven significant digits, as GeneralText's output is
            // compared against.
            const auto r =
                std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 7);
            benchmark::DoNotOptimize(r.ptr);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_ToCharsGeneral7)->Arg(0)->Arg(1);

void BM_RoundThroughText(benchmark::State& state) {
    const std::vector<float> values = Values(state.range(0));
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(kaldex::RoundThroughText(v));
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_RoundThroughText)->Arg(0)->Arg(1);

void BM_FormatPicture(benchmark::State& state) {
    // Always the sample-shaped values; this benchmark is registered without arguments.
    const std::vector<float> values = Values(0);
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(kaldex::FormatPicture(v, "###.##"));
    }
    state.SetItemsProcessed(int64_t(state.iterations() * values.size()));
}
BENCHMARK(BM_FormatPicture);

}  // namespace
