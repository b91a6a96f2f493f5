/*
 * Loads named files into a CurveSet and writes a set into a CurveGrid. LoadCurveSet reads names in
 * order through ReadForceFile and wraps onForceCurve so it receives the file's index. It ends at
 * the first read error or when onRead returns false. ReplayLoad runs the same callbacks over an
 * outcome already read, and StoreCurveSet sizes the table to the set and places each file in its
 * column.
 */
#include "core/curveset.h"

#include <algorithm>

namespace kaldex {

int CurveSet::ForceCurveCount() const {
    return static_cast<int>(std::count_if(curves.begin(), curves.end(),
                                          [](const LoadedCurve& c) { return c.isForceCurve; }));
}

std::vector<std::string> CurveSet::NamesWithoutSpringConstant() const {
    std::vector<std::string> names;
    // The test is written as "not > 0", so zero, negative and NaN spring constants all count as
    // none.
    for (const LoadedCurve& c : curves)
        if (c.isForceCurve && !(c.curve.calibration.springConstant.value > 0))
            names.push_back(c.name);
    return names;
}

std::vector<std::string> CurveSet::Names() const {
    std::vector<std::string> names;
    names.reserve(curves.size());
    for (const LoadedCurve& c : curves) names.push_back(c.name);
    return names;
}

int CurveSet::LastPointCount() const {
    // Scans from the end and skips files that are not force curves.
    for (auto c = curves.rbegin(); c != curves.rend(); ++c)
        if (c->isForceCurve) return c->curve.pointCount;
    return 0;
}

std::vector<std::string> CurveSet::NotForceCurveNames() const {
    std::vector<std::string> names;
    for (const LoadedCurve& c : curves)
        if (!c.isForceCurve) names.push_back(c.name);
    return names;
}

namespace {
bool Absolute(const std::string& name) {
    // Only a leading '/' makes a name absolute; an empty name is joined to the folder.
    return !name.empty() && name.front() == '/';
}
}  // namespace

std::string LoadRequest::PathOf(int k) const {
    const std::string& given = names.at(static_cast<std::size_t>(k));
    return Absolute(given) ? given : JoinPath(folder, given);
}

std::string LoadRequest::NameOf(int k) const {
    const std::string& given = names.at(static_cast<std::size_t>(k));
    // An absolute name is shown relative to the folder only when a folder is set; otherwise it is
    // shown as given.
    return Absolute(given) && !folder.empty() ? NameInFolder(given, folder) : given;
}

LoadOutcome LoadCurveSet(const LoadRequest& request) {
    LoadOutcome outcome;
    outcome.set.folder = request.folder;
    outcome.set.traces = request.options.traces;
    const int files = static_cast<int>(request.names.size());
    for (int k = 0; k < files; ++k) {
        LoadedCurve loaded;
        loaded.path = request.PathOf(k);
        loaded.name = request.NameOf(k);
        ReadOptions options = request.options;
        // Options are copied per file so the wrapper can capture that file's index k.
        if (request.onForceCurve) options.onForceCurve = [&request, k] { request.onForceCurve(k); };
        ReadResult read = ReadForceFile(loaded.path, options);
        if (read.status == ReadStatus::Error) {
            // The failing file is not pushed, so the set holds files 0..k-1.
            outcome.error = std::move(read.error);
            return outcome;
        }
        // Any status other than Read or Error counts as a file that is not a force curve.
        loaded.isForceCurve = read.status == ReadStatus::Read;
        if (loaded.isForceCurve) loaded.curve = std::move(read.curve);
        outcome.set.curves.push_back(std::move(loaded));
        if (request.onRead && !request.onRead(k, outcome.set.curves.back())) {
            outcome.stopped = true;
            return outcome;
        }
    }
    return outcome;
}

LoadOutcome ReplayLoad(const LoadRequest& request, LoadOutcome loaded) {
    std::vector<LoadedCurve>& curves = loaded.set.curves;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const int index = static_cast<int>(k);
        // onForceCurve comes before onRead, the same order LoadCurveSet gives them.
        if (curves[k].isForceCurve && request.onForceCurve) request.onForceCurve(index);
        if (request.onRead && !request.onRead(index, curves[k])) {
            // Stopping drops the files after k along with any error the load had recorded.
            curves.resize(k + 1);
            loaded.error.reset();
            loaded.stopped = true;
            break;
        }
    }
    return loaded;
}

void StoreCurveSet(const CurveSet& set, CurveGrid& table) {
    // An empty set gives Size(-1), which leaves a table with no columns.
    table.Size(set.Count() - 1);
    for (int k = 0; k < set.Count(); ++k) {
        const LoadedCurve& c = set.curves[static_cast<std::size_t>(k)];
        if (!c.isForceCurve) {
            table.SetCell(0, k, kNotForceCurveMarker);
            continue;
        }
        if (set.traces == TraceChoice::Both)
            StoreTwoTrace(table, k, c.curve);
        else
            StoreOneTrace(table, k, c.curve);
        // Written after the curve, so row 0 holds the path in place of an empty marker.
        if (set.pathsInMarkerRow) table.SetCell(0, k, c.path);
    }
}

}  // namespace kaldex
