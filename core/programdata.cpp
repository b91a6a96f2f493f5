/*
 * Fills and reads the program-wide data. StoreCompositeSet copies a loaded curve set into the
 * curve table and the current set. The name listings, the force constant lookup and the spring
 * constant check then read the current set's names against the table's force curve columns, name k
 * matching column k. The measurement log keeps each line with its own heading, so Rows can put a
 * heading wherever the units change. Reset returns every part to its start-up values.
 */
#include "core/programdata.h"

#include <cstdio>
#include <utility>

namespace kaldex {

std::string ShortDateText(const Date& d) {
    char text[16];
    // The 16-character buffer holds the ten characters a four-digit year gives; snprintf truncates
    // a longer text rather than writing past the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::vector<std::string> ListedNames(const ProgramData& data) {
    std::vector<std::string> rows;
    rows.reserve(data.set.names.size());
    for (std::size_t k = 0; k < data.set.names.size(); ++k)
        rows.push_back(data.store.CurveTable.IsNotForceCurve(static_cast<int>(k))
                           ? "Not a force curve file"
                           : data.set.names[k]);
    return rows;
}

void MeasurementLog::Add(std::string line, std::string lineHeading) {
    // Only the first line logged into an empty log sets the log's heading; later lines keep theirs
    // in lineHeadings only.
    if (lines.empty()) heading = lineHeading;
    lines.push_back(std::move(line));
    lineHeadings.push_back(std::move(lineHeading));
}

void MeasurementLog::RemoveLast() {
    if (lines.empty()) return;
    lines.pop_back();
    // Headings are trimmed only when they outnumber the lines, so removing a line never leaves a
    // heading without its line.
    if (lineHeadings.size() > lines.size()) lineHeadings.resize(lines.size());
}

void MeasurementLog::Clear() {
    lines.clear();
    lineHeadings.clear();
}

std::vector<std::string> MeasurementLog::Rows(const std::string& above) const {
    std::vector<std::string> rows;
    rows.reserve(lines.size());
    const std::string* over = &above;
    // over tracks the heading last put out. A line under the same heading follows directly, and a
    // line under another heading gets that heading first. Example: with above "A" and headings A,
    // B, B, the rows are line0, B, line1, line2.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < lineHeadings.size() && lineHeadings[i] != *over) {
            over = &lineHeadings[i];
            rows.push_back(*over);
        }
        rows.push_back(lines[i]);
    }
    return rows;
}

std::vector<std::string> GraphListNames(const ProgramData& data) {
    std::vector<std::string> rows = data.set.names;
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (data.store.CurveTable.IsNotForceCurve(static_cast<int>(k)))
            rows[k] += " (not a force curve)";
    return rows;
}

float ForceConstantOf(const ProgramData& data, int k) {
    // A recorded constant counts only when it is above 0; a zero or missing entry falls back to
    // the entered store.ForceConstant.
    return data.set.RecordsSpringConstant(k)
               ? static_cast<float>(data.set.springConstants[static_cast<std::size_t>(k)])
               : data.store.ForceConstant;
}

std::vector<std::string> NamesWithoutSpringConstant(const ProgramData& data) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < data.set.names.size(); ++k) {
        const int col = static_cast<int>(k);
        if (!data.store.CurveTable.IsNotForceCurve(col) && !data.set.RecordsSpringConstant(col))
            names.push_back(data.set.names[k]);
    }
    return names;
}

std::vector<std::string> SelectedSet::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(curves.size());
    for (const LoadedCurve& c : curves) paths.push_back(c.path);
    return paths;
}

void StoreCompositeSet(const CurveSet& set, ProgramData& data) {
    StoreCurveSet(set, data.store.CurveTable);
    data.store.CurveCount = set.Count();
    // A set with no force curve gives 0 here, and the previous PointCount then stays in place.
    if (const int n = set.LastPointCount(); n > 0) data.store.PointCount = n;
    CurrentSet& current = data.set;
    current.folder = set.folder;
    current.names = set.Names();
    current.retraction = set.traces == TraceChoice::Retract;
    // Count entries, all blank. Files that are not force curves keep an empty header and 0, which
    // RecordsSpringConstant reads as no constant.
    current.SizeHeaders(set.Count() - 1);
    for (int k = 0; k < set.Count(); ++k) {
        const LoadedCurve& c = set.curves[static_cast<std::size_t>(k)];
        if (!c.isForceCurve) continue;
        current.headers[static_cast<std::size_t>(k)] = c.curve.header;
        current.springConstants[static_cast<std::size_t>(k)] =
            c.curve.calibration.springConstant.value;
    }
}

void ProgramData::Reset() {
    store = CurveStore{};
    set = CurrentSet{};
    selected = SelectedSet{};
    log = MeasurementLog{};
    subtraction = SubtractionTable{};
    ConvertAsCsv = true;
    // Labels show the comment date as "yy/m/d".
    store.CurveComments = ShortDateText(CurrentDate());
}

}  // namespace kaldex
