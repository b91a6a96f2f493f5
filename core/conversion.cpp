#include "core/conversion.h"

#include <algorithm>
#include <cstdint>

namespace kaldex {

ConvertOutcome ConvertFiles(const ConvertRequest& request) {
    ConvertOutcome outcome;
    ReadOptions options;
    options.traces = TraceChoice::Both;
    options.registerMinima = request.registerMinima;
    options.maxSamples = 512;

    std::vector<ForceCurve> curves;
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        const std::string& name = request.files[i];
        const std::string path = i < request.paths.size() ? request.paths[i]
                                                          : JoinPath(request.sourceFolder, name);
        ReadResult r = ReadForceFile(path, options);
        if (r.status == ReadStatus::Error) {
            outcome.error = std::move(r.error);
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
        curves.push_back(std::move(r.curve));
    }
    if (curves.empty()) return outcome;

    const char d = request.tab ? '\t' : ',';
    std::string& out = outcome.text;
    const auto line = [&out](std::string_view s) {
        out.append(s);
        out += "\r\n";
    };
    line(FormatDate(request.date, "yy/m/dd"));
    line("Converted Files");
    line(request.sourceFolder);
    for (const auto& name : outcome.converted) line(name);
    for (std::size_t j = 1; j <= curves.size(); ++j) {
        const std::string n = std::to_string(j);
        for (const char* word : {"Piezo", "Retract", "Extend"}) {
            out += word;
            out += n;
            out += d;
        }
    }
    out += "\r\n";

    // Each file's groups are formatted once into a buffer of its own, then the rows are
    // assembled from the buffers: the row-major output would otherwise touch every file's
    // arrays for every row.
    int rows = 0;
    std::size_t total = out.size();
    std::vector<std::string> groups(curves.size());
    std::vector<std::vector<std::uint32_t>> ends(curves.size());
    for (std::size_t f = 0; f < curves.size(); ++f) {
        const ForceCurve& c = curves[f];
        rows = std::max(rows, c.pointCount);
        std::string& g = groups[f];
        g.reserve(static_cast<std::size_t>(c.pointCount) * 36);
        ends[f].resize(c.pointCount);
        for (int i = 0; i < c.pointCount; ++i) {
            AppendGeneralText(g, c.positions[i]);
            g += d;
            AppendGeneralText(g, c.retract[i]);
            g += d;
            AppendGeneralText(g, c.extend[i]);
            g += d;
            ends[f][i] = static_cast<std::uint32_t>(g.size());
        }
        total += g.size();
        curves[f] = ForceCurve{};  // the numbers are no longer needed
    }
    const char empty[3] = {d, d, d};
    total += static_cast<std::size_t>(rows) * 2 + curves.size() * 3 * rows;
    out.reserve(total);
    for (int i = 0; i < rows; ++i) {
        for (std::size_t f = 0; f < groups.size(); ++f) {
            if (i < static_cast<int>(ends[f].size())) {
                const std::uint32_t from = i == 0 ? 0 : ends[f][i - 1];
                out.append(groups[f], from, ends[f][i] - from);
            } else {
                // Past this file's end: empty fields keep the later files' columns in place.
                out.append(empty, 3);
            }
        }
        out += "\r\n";
    }
    return outcome;
}

}  // namespace kaldex
