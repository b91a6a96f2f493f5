#include "core/conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace kaldex {

namespace {

// One file read and its rows formatted as "x D r D e D" groups, one after another.
struct FileGroups {
    ReadResult read;
    std::string text;
    std::vector<std::uint32_t> ends;  // end of each row's group in text
};

void ReadAndFormat(const std::string& path, const ReadOptions& options, char d, FileGroups& f) {
    f.read = ReadForceFile(path, options);
    if (f.read.status != ReadStatus::Read) return;
    const ForceCurve& c = f.read.curve;
    f.text.reserve(static_cast<std::size_t>(c.pointCount) * 36);
    f.ends.resize(c.pointCount);
    for (int i = 0; i < c.pointCount; ++i) {
        AppendGeneralText(f.text, c.positions[i]);
        f.text += d;
        AppendGeneralText(f.text, c.retract[i]);
        f.text += d;
        AppendGeneralText(f.text, c.extend[i]);
        f.text += d;
        f.ends[i] = static_cast<std::uint32_t>(f.text.size());
    }
    f.read.curve = ForceCurve{};  // the numbers are no longer needed
}

}  // namespace

ConvertOutcome ConvertFiles(const ConvertRequest& request) {
    std::string text;
    ConvertOutcome outcome = ConvertFiles(request, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    outcome.text = std::move(text);
    return outcome;
}

ConvertOutcome ConvertFiles(const ConvertRequest& request,
                            const std::function<bool(std::string_view)>& sink) {
    ConvertOutcome outcome;
    const ReadOptions options = ConversionReadOptions(request.registerMinima);
    const char d = request.tab ? '\t' : ',';

    // Files are read and formatted on every core; the results are then taken in list order,
    // so messages, the first error and the columns come out as a one-by-one run gives them.
    const std::size_t count = request.files.size();
    std::vector<FileGroups> files(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            const std::string path = i < request.paths.size()
                                         ? request.paths[i]
                                         : JoinPath(request.sourceFolder, request.files[i]);
            ReadAndFormat(path, options, d, files[i]);
        }
    };
    const unsigned workers =
        count < 64 ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();

    std::vector<const FileGroups*> converted;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = request.files[i];
        const ReadResult& r = files[i].read;
        if (r.status == ReadStatus::Error) {
            outcome.error = r.error;
            outcome.converted.clear();
            return outcome;
        }
        if (r.status == ReadStatus::NotForceCurve) {
            outcome.notForceCurve.push_back(name);
            outcome.notForceCurveIndexes.push_back(i);
            if (request.onNotForceCurve) request.onNotForceCurve(name);
            continue;
        }
        outcome.converted.push_back(name);
        converted.push_back(&files[i]);
    }
    if (converted.empty()) return outcome;

    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string out;
    out.reserve(2 * kPiece);
    const auto line = [&out](std::string_view s) {
        out.append(s);
        out += "\r\n";
    };
    line(FormatDate(request.date, "yy/m/dd"));
    line("Converted Files");
    line(request.sourceFolder);
    for (const auto& name : outcome.converted) line(name);
    for (std::size_t j = 1; j <= converted.size(); ++j) {
        const std::string n = std::to_string(j);
        for (const char* word : {"Piezo", "Retract", "Extend"}) {
            out += word;
            out += n;
            out += d;
        }
    }
    out += "\r\n";

    // Rows are assembled from each file's formatted groups and handed on in pieces.
    std::size_t rows = 0;
    for (const FileGroups* f : converted) rows = std::max(rows, f->ends.size());
    const char empty[3] = {d, d, d};
    for (std::size_t i = 0; i < rows; ++i) {
        for (const FileGroups* f : converted) {
            if (i < f->ends.size()) {
                const std::uint32_t from = i == 0 ? 0 : f->ends[i - 1];
                out.append(f->text, from, f->ends[i] - from);
            } else {
                // Past this file's end: empty fields keep the later files' columns in place.
                out.append(empty, 3);
            }
        }
        out += "\r\n";
        if (out.size() >= kPiece) {
            if (!sink(out)) return outcome;
            out.clear();
        }
    }
    sink(out);
    return outcome;
}

}  // namespace kaldex
