// Fuzzes the force-file reader (both layouts) with the option sets of its callers, from memory
// and from a file (chunked reading with small chunks and a small cap as well as the real ones),
// the browse load's early callback, the store's point-count rule for what was read, force
// volumes read a curve at a time, and the data-list reader. A read result must hold together: sizes
// within the caller's store, finite values, a header that ends before the samples, samples inside
// the file.
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomicfile.h"
#include "core/curvegrid.h"
#include "core/datalist.h"
#include "core/forcefile.h"
#include "core/forcefile_detail.h"
#include "core/forcemap.h"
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

// Scratch files live in a folder of this process's own, made with mkdtemp, so no one else can
// guess or plant their names. The folder goes at exit and on SIGINT, SIGTERM, SIGHUP and SIGABRT
// (a failed check), before the handler found there (the fuzzer's) runs. The handler can reach
// only fixed storage and may only unlink and rmdir.
constexpr const char* kScratchNames[] = {"curve.001", "list.txt"};
constexpr std::size_t kScratchFiles = std::size(kScratchNames);
constexpr int kScratchSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGABRT};
char g_scratchFolder[PATH_MAX];
char g_scratchFiles[kScratchFiles][PATH_MAX];
struct sigaction g_earlierHandlers[std::size(kScratchSignals)];

extern "C" void RemoveScratchFolder() {
    if (g_scratchFolder[0] == '\0') return;
    for (const char* file : g_scratchFiles) ::unlink(file);
    ::rmdir(g_scratchFolder);
}

extern "C" void RemoveScratchThenSignal(int sig, siginfo_t* info, void* context) {
    RemoveScratchFolder();
    for (std::size_t i = 0; i < std::size(kScratchSignals); ++i) {
        if (kScratchSignals[i] != sig) continue;
        const struct sigaction& earlier = g_earlierHandlers[i];
        ::sigaction(sig, &earlier, nullptr);
        if (earlier.sa_flags & SA_SIGINFO)
            earlier.sa_sigaction(sig, info, context);
        else if (earlier.sa_handler == SIG_DFL)
            ::raise(sig);  // blocked here: delivered, and fatal, once this handler returns
        else if (earlier.sa_handler != SIG_IGN)
            earlier.sa_handler(sig);
    }
}

// The scratch file of that name, its folder made on first use; empty when it cannot be made.
const std::string& ScratchFile(std::size_t which) {
    static const std::vector<std::string> paths = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kaldex_fuzz_XXXXXX";
        if (folder.size() + 16 >= PATH_MAX || !::mkdtemp(folder.data()))
            return std::vector<std::string>(kScratchFiles);
        std::vector<std::string> made;
        for (std::size_t i = 0; i < kScratchFiles; ++i) {
            made.push_back(folder + "/" + kScratchNames[i]);
            std::memcpy(g_scratchFiles[i], made.back().c_str(), made.back().size() + 1);
        }
        std::memcpy(g_scratchFolder, folder.c_str(), folder.size() + 1);
        std::atexit(RemoveScratchFolder);
        for (std::size_t i = 0; i < std::size(kScratchSignals); ++i) {
            ::sigaction(kScratchSignals[i], nullptr, &g_earlierHandlers[i]);
            if (!(g_earlierHandlers[i].sa_flags & SA_SIGINFO) &&
                g_earlierHandlers[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction sa {};
            sa.sa_sigaction = RemoveScratchThenSignal;
            sa.sa_flags = SA_SIGINFO | (g_earlierHandlers[i].sa_flags & SA_ONSTACK);
            sigemptyset(&sa.sa_mask);
            ::sigaction(kScratchSignals[i], &sa, nullptr);
        }
        return made;
    }();
    return paths[which];
}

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

// A force volume read a curve at a time: its counts within the file, a height image of the
// grid's size, and its first and last whole curves and the first missing one as the reader's
// other results must be.
void CheckMap(std::string_view bytes, const std::string& path) {
    const kaldex::MapOpenResult open = kaldex::OpenForceMap(path);
    if (open.status == kaldex::MapStatus::Error)
        Require(open.error.Describe().find(open.error.file) == 0);
    if (open.status != kaldex::MapStatus::Map) return;
    const kaldex::ForceMap& m = open.map;
    const auto size = static_cast<std::int64_t>(bytes.size());
    Require(m.rows >= 1 && m.columns >= 1 && m.Curves() > 1);
    Require(m.completeCurves >= 0 && m.completeCurves <= m.Curves());
    Require(m.curveBytes > 0 && m.dataOffset + m.completeCurves * m.curveBytes <= size);
    Require(m.heightNm.empty() || m.heightNm.size() == static_cast<std::size_t>(m.Curves()));
    Require(kaldex::fuzz::AllFinite(m.heightNm));
    Require(std::isfinite(m.scanWidthNm) && std::isfinite(m.scanHeightNm));
    const kaldex::ReadOptions options = kaldex::BrowseReadOptions();
    for (const std::int64_t i : {std::int64_t{0}, m.completeCurves - 1, m.completeCurves}) {
        if (i < 0 || i >= m.Curves()) continue;
        const kaldex::ReadResult r = kaldex::ReadMapCurve(m, i, options);
        Require((r.status == kaldex::ReadStatus::Read) == (i < m.completeCurves));
        Check(bytes, r, options);
        if (r.status == kaldex::ReadStatus::Read) {
            const kaldex::MapPlace p = r.curve.place;
            Require(p.row >= 1 && p.row <= m.rows && p.column >= 1 && p.column <= m.columns);
            Require((p.row - 1) * m.columns + p.column - 1 == i);
        }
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
    const std::string& curveFile = ScratchFile(0);
    const std::string& listFile = ScratchFile(1);
    if (!curveFile.empty() && WriteAll(curveFile, bytes)) {
        CheckFromFile(bytes, curveFile);
        CheckMap(bytes, curveFile);
    }
    if (!listFile.empty()) {
        // The data-list writer makes a temporary file in the folder; a stop waits until it is
        // gone, or the folder could not be removed.
        sigset_t held, old;
        sigemptyset(&held);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
        ::pthread_sigmask(SIG_BLOCK, &held, &old);
        CheckDataList(bytes, listFile);
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    return 0;
}
