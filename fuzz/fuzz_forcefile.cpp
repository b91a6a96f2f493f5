// Fuzzes the force-file reader with the option sets of its four callers; a read result must
// also hold together (sizes within the caller's store).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/forcefile.h"

namespace {


// traces, registerMinima, attenuationTwoChars, keepHeader, maxSamples
const kaldex::ReadOptions kCallers[] = {
    kaldex::BrowseReadOptions(),
    kaldex::FullCurveReadOptions(),
    kaldex::OverlayReadOptions(true, true),
    kaldex::OverlayReadOptions(false, false),
    kaldex::ConversionReadOptions(true),
};

void Check(std::string_view bytes, const kaldex::ReadOptions& options) {
    const kaldex::ReadResult r = kaldex::ParseForceFile(bytes, "fuzz.001", options);
    if (r.status != kaldex::ReadStatus::Read) return;
    const kaldex::ForceCurve& c = r.curve;
    const auto n = static_cast<std::size_t>(c.pointCount);
    if (c.pointCount < 1 || c.pointCount > options.maxSamples) std::abort();
    if (c.positions.size() != n) std::abort();
    const bool wantRetract = options.traces != kaldex::TraceChoice::Extend;
    const bool wantExtend = options.traces != kaldex::TraceChoice::Retract;
    if (c.retract.size() != (wantRetract ? n : 0)) std::abort();
    if (c.extend.size() != (wantExtend ? n : 0)) std::abort();
    // The samples read must lie inside the file.
    if (bytes.size() < kaldex::kSampleOffset + (wantExtend ? 4 : 2) * n) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const kaldex::ReadOptions& options : kCallers) Check(bytes, options);
    return 0;
}
