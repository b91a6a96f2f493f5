#include "core/datalist.h"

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

AppendResult AppendDataList(const std::string& path, const std::vector<std::string>& headerLines,
                            const std::vector<std::string>& rows) {
    std::string text;
    if (!ReadWholeFile(path, text)) return AppendResult::CannotRead;
    const std::vector<std::string> lines = SplitLines(text);

    // Head: up to and including the first "*Data" line; body: up to and including the first
    // end line after it; each at most 100 lines.
    std::size_t i = 0;
    std::vector<std::string> head, body;
    bool foundData = false, foundEnd = false;
    for (; i < lines.size() && head.size() < kMaxPartLines; ++i) {
        head.push_back(lines[i]);
        if (Has(lines[i], kDataLine)) {
            foundData = true;
            ++i;
            break;
        }
    }
    if (!foundData) return AppendResult::NoDataLine;
    for (; i < lines.size() && body.size() < kMaxPartLines; ++i) {
        body.push_back(lines[i]);
        if (Has(lines[i], kEndOfDataLine)) {
            foundEnd = true;
            break;
        }
    }
    if (!foundEnd) return AppendResult::NoEndLine;

    std::string out;
    for (std::size_t k = 0; k + 1 < head.size(); ++k) AddLine(out, head[k]);
    for (const auto& l : headerLines) AddLine(out, l);
    AddLine(out, kDataLine);
    for (std::size_t k = 0; k + 1 < body.size(); ++k) AddLine(out, body[k]);
    for (const auto& l : rows) AddLine(out, l);
    AddLine(out, kEndOfDataLine);
    return WriteFileAtomically(path, out) ? AppendResult::Appended : AppendResult::WriteFailed;
}

}  // namespace kaldex
