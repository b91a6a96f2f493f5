#include "core/conversion.h"

#include <algorithm>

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

    int rows = 0;
    for (const auto& c : curves) rows = std::max(rows, c.pointCount);
    out.reserve(out.size() + static_cast<std::size_t>(rows) * curves.size() * 36);
    for (int i = 0; i < rows; ++i) {
        for (const auto& c : curves) {
            if (i < c.pointCount) {
                AppendGeneralText(out, c.positions[i]);
                out += d;
                AppendGeneralText(out, c.retract[i]);
                out += d;
                AppendGeneralText(out, c.extend[i]);
                out += d;
            } else {
                // Past this file's end: empty fields keep the later files' columns in place.
                out += d;
                out += d;
                out += d;
            }
        }
        out += "\r\n";
    }
    return outcome;
}

}  // namespace kaldex
