#include "core/datalist.h"

#include <algorithm>
#include <string_view>

namespace kaldex {

namespace {

constexpr std::size_t kMaxPartLines = 100;

void AddLine(std::string& out, std::string_view line) {
    out.append(line);
    out += "\r\n";
}

bool Has(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

}  // namespace

std::string DataListText(const DataList& list) {
    std::string out;
    for (const auto& l : list.header) AddLine(out, l);
    AddLine(out, kDataLine);
    for (const auto& l : list.heading) AddLine(out, l);
    for (const auto& l : list.rows) AddLine(out, l);
    AddLine(out, kEndOfDataLine);
    return out;
}

WriteStatus WriteDataList(const std::string& path, const DataList& list) {
    return WriteFileAtomically(path, DataListText(list));
}

AppendPlan PlanDataListAppend(const std::vector<std::string>& fileLines,
                              const std::vector<std::string>& headerLines,
                              const std::vector<std::string>& rows) {
    // Head: up to the first "*Data" line; body: up to the first end line after it; each part
    // at most 100 lines.
    const auto find = [&](std::size_t from, const char* key) {
        const std::size_t stop = std::min(fileLines.size(), from + kMaxPartLines);
        for (std::size_t i = from; i < stop; ++i)
            if (Has(fileLines[i], key)) return i;
        return std::string::npos;
    };
    AppendPlan plan;
    const std::size_t dataAt = find(0, kDataLine);
    if (dataAt == std::string::npos) {
        plan.outcome = AppendPlan::Outcome::NoDataLine;
        return plan;
    }
    const std::size_t endAt = find(dataAt + 1, kEndOfDataLine);
    if (endAt == std::string::npos) {
        plan.outcome = AppendPlan::Outcome::NoEndLine;
        return plan;
    }
    auto& out = plan.lines;
    out.assign(fileLines.begin(), fileLines.begin() + dataAt);
    out.insert(out.end(), headerLines.begin(), headerLines.end());
    out.emplace_back(kDataLine);
    out.insert(out.end(), fileLines.begin() + dataAt + 1, fileLines.begin() + endAt);
    out.insert(out.end(), rows.begin(), rows.end());
    out.emplace_back(kEndOfDataLine);
    return plan;
}

AppendResult AppendDataList(const std::string& path, const std::vector<std::string>& headerLines,
                            const std::vector<std::string>& rows) {
    std::string text;
    if (!ReadWholeFile(path, text)) return AppendResult::CannotRead;
    const AppendPlan plan = PlanDataListAppend(SplitLines(text), headerLines, rows);
    if (plan.outcome == AppendPlan::Outcome::NoDataLine) return AppendResult::NoDataLine;
    if (plan.outcome == AppendPlan::Outcome::NoEndLine) return AppendResult::NoEndLine;
    std::string out;
    for (const auto& l : plan.lines) AddLine(out, l);
    return WriteFileAtomically(path, out) ? AppendResult::Appended : AppendResult::WriteFailed;
}

}  // namespace kaldex
