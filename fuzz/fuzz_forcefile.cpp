// Fuzzes the force-file reader (both layouts) with the option sets of its callers, from memory
// and from a file (chunked reading with small chunks and a small cap as well as the real ones),
// the browse load's early callback, the store's point-count rule for what was read, and the
// data-list reader. A read result must hold together: sizes within the caller's store, finite
// values, a header that ends before the samples, samples inside the file.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomicfile.h"
#include "core/curvegrid.h"
#include "core/datalist.h"
#include "core/forcefile.h"
#include "core/forcefile_detail.h"
#include "fuzz/readcheck.h"

namespace {

using kaldex::fuzz::Check;
using kaldex::fuzz::Require;

const kaldex::ReadOptions kCallers[] = {
    kaldex::BrowseReadOptions(),
    kaldex::FullCurveReadOptions(),
    kaldex::OverlayReadOptions(true, true),
    kaldex::OverlayReadOptions(false, false),
    kaldex::OverlayReadOptions(false, true),  // extension trace with minima registration
    kaldex::ConversionReadOptions(true),
    kaldex::ConversionReadOptions(false),
};

// Bitwise-equal results (NaN never occurs in a read result; Check aborts on one).
bool Same(const kaldex::ReadResult& a, const kaldex::ReadResult& b) {
    if (a.status != b.status) return false;
    if (a.status == kaldex::ReadStatus::Error) return a.error.code == b.error.code;
    if (a.status == kaldex::ReadStatus::NotForceCurve) return true;
    const kaldex::ForceCurve& x = a.curve;
    const kaldex::ForceCurve& y = b.curve;
    return x.pointCount == y.pointCount && x.positions == y.positions && x.retract == y.retract &&
           x.extend == y.extend && x.header == y.header && x.headerEnd == y.headerEnd &&
           x.dataOffset == y.dataOffset;
}

// Stores what was read as the windows do; a newer-layout curve counts by its rows.
void CheckStore(const kaldex::ReadResult& r) {
    if (r.status != kaldex::ReadStatus::Read || r.curve.pointCount > 256) return;
    kaldex::CurveGrid g;
    g.Size(1);
    kaldex::StoreTwoTrace(g, 0, r.curve);
    if (r.curve.CountedByRows()) {
        Require(kaldex::InferTwoTraceCount(g, 0) == r.curve.pointCount);
        g.CopyRows(g, 0, 1, 1, r.curve.pointCount);
        Require(kaldex::InferOneTraceCount(g, 1) == r.curve.pointCount);
    }
}

// A scratch file of this process, removed when the fuzzer exits.
struct TempFile {
    explicit TempFile(const char* what)
        : path("/tmp/kaldex_fuzz_" + std::to_string(::getpid()) + "_" + what) {}
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

bool WriteAll(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The file read in chunks must give what the same bytes give from memory, cut where the
// reading stops: at the first whole chunk that reaches the cap.
void CheckFromFile(std::string_view bytes, const std::string& path) {
    const kaldex::ReadOptions options = kaldex::BrowseReadOptions();
    const std::size_t chunk = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 97;
    const std::size_t cap =
        bytes.size() < 2 ? 64 : 64 * (1 + static_cast<unsigned char>(bytes[1]) % 128);
    constexpr std::size_t kChunk = 16384, kCap = std::size_t{16} << 20;  // ReadForceFile's
    const struct { std::size_t chunk, cap; } ways[] = {{kChunk, kCap}, {chunk, cap}};
    for (const auto& w : ways) {
        const kaldex::ReadResult fromFile =
            w.chunk == kChunk ? kaldex::ReadForceFile(path, options)
                              : kaldex::detail::ReadForceFileChunked(path, options, w.chunk, w.cap);
        const std::size_t reach = (w.cap + w.chunk - 1) / w.chunk * w.chunk;
        const std::string_view prefix = bytes.substr(0, std::min(bytes.size(), reach));
        Require(Same(fromFile, kaldex::ParseForceFile(prefix, path, options)));
        Check(prefix, fromFile, options);
    }
}

// The browse load learns of a force curve before the rest is read: once, and only for files
// whose first line passes.
void CheckEarlyCallback(std::string_view bytes) {
    int calls = 0;
    kaldex::ReadOptions options = kaldex::BrowseReadOptions();
    options.onForceCurve = [&calls] { ++calls; };
    const kaldex::ReadResult r = kaldex::ParseForceFile(bytes, "fuzz.001", options);
    Require(calls == (r.status == kaldex::ReadStatus::NotForceCurve ? 0 : 1));
}

// The data-list reader of Append: a file it appends to gets what the whole file's lines would
// give, and one it refuses is left as it was.
void CheckDataList(std::string_view bytes, const std::string& path) {
    if (!WriteAll(path, bytes)) return;
    const kaldex::AppendResult a = kaldex::AppendDataList(path, {"fuzz header"}, {"1,2"}).result;
    std::string after;
    Require(kaldex::ReadWholeFile(path, after));
    const kaldex::AppendPlan plan =
        kaldex::PlanDataListAppend(kaldex::SplitLines(bytes), {"fuzz header"}, {"1,2"});
    if (a != kaldex::AppendResult::Appended) {
        Require(after == bytes);
        Require(a == kaldex::AppendResult::TooLarge ||
                (a != kaldex::AppendResult::CannotRead && plan.Refused()));
        return;
    }
    Require(!plan.Refused());
    std::string want;
    for (const std::string& l : plan.lines) want += l + "\r\n";
    Require(after == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const kaldex::ReadOptions& options : kCallers) {
        const kaldex::ReadResult r = kaldex::ParseForceFile(bytes, "fuzz.001", options);
        Check(bytes, r, options);
        if (options.traces == kaldex::TraceChoice::Both && !options.registerMinima) CheckStore(r);
    }
    CheckEarlyCallback(bytes);
    static const TempFile curveFile("curve.001");
    static const TempFile listFile("list.txt");
    if (WriteAll(curveFile.path, bytes)) CheckFromFile(bytes, curveFile.path);
    CheckDataList(bytes, listFile.path);
    return 0;
}
