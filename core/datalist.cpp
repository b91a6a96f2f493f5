/*
 * Writes and appends data-list text files. Such a file holds header lines, a line holding
 * kDataLine, heading lines, rows and a line holding kEndOfDataLine, each ending in CR LF.
 * Appending first reads only the lines from the start through the end line, using FrameReader.
 * PlanDataListAppend then splices the new header lines in before the data line and the new rows in
 * before the end line, and the result is written whole through WriteFileAtomically. The rewritten
 * file ends at the end line.
 */
#include "core/datalist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace kaldex {

namespace {

// The most lines searched for each marker: the data line among the first 100 lines, then the end
// line among the 100 lines after it.
constexpr std::size_t kMaxPartLines = 100;

void AddLine(std::string& out, std::string_view line) {
    out.append(line);
    out += "\r\n";
}

bool Has(const std::string& line, const char* key) {
    // A plain substring match, so a line such as "x *Data y" counts as holding the key.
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
    // Every line before the old data line is kept, followed by the new header lines. The data line
    // is then written as kDataLine itself, so any other text on the old line is not kept.
    out.assign(fileLines.begin(), fileLines.begin() + dataAt);
    out.insert(out.end(), headerLines.begin(), headerLines.end());
    out.emplace_back(kDataLine);
    out.insert(out.end(), fileLines.begin() + dataAt + 1, fileLines.begin() + endAt);
    out.insert(out.end(), rows.begin(), rows.end());
    out.emplace_back(kEndOfDataLine);
    return plan;
}

namespace {

// Reads the lines that appending looks at: up to the first end line after the first "*Data"
// line, or until a part has gone 100 lines without its line. Lines end as SplitLines has them.
class FrameReader {
  public:
    /// Appended once the lines are read; otherwise why not.
    AppendOutcome Read(const std::string& path, std::vector<std::string>& lines) {
        // Not blocking, and only regular files: a FIFO or a device would never end.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return {AppendResult::CannotRead, std::strerror(errno)};
        // Closes the descriptor on every return path below.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st;
        if (::fstat(fd, &st) != 0) return {AppendResult::CannotRead, std::strerror(errno)};
        if (!S_ISREG(st.st_mode)) return {AppendResult::CannotRead, "not a regular file"};
        // Held as a pointer so EndLine can add to the caller's vector.
        lines_ = &lines;
        std::vector<char> chunk(kChunk);
        for (;;) {
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            // A read interrupted by a signal is retried.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {AppendResult::CannotRead, std::strerror(errno)};
            if (got == 0) {
                // A last line with no line end is still kept. open_ stops a file that ends in a
                // line end from gaining an empty line.
                if (open_) EndLine();
                return {};
            }
            for (const char c : std::string_view(chunk.data(), static_cast<std::size_t>(got))) {
                // CR LF counts as one line end, while CR CR gives an empty line. The exchange
                // clears afterCr_ on every character.
                if (std::exchange(afterCr_, false) && c == '\n') continue;
                if (c == '\r' || c == '\n') {
                    afterCr_ = c == '\r';
                    // Reading stops as soon as EndLine reports the frame complete, so the rest of
                    // the file is never read.
                    if (EndLine()) return {};
                    continue;
                }
                // Checked before the byte is added, so a line may hold exactly
                // kMostDataListLineBytes bytes.
                if (line_.size() == kMostDataListLineBytes)
                    return {AppendResult::TooLarge, "line " + std::to_string(lines.size() + 1) +
                                                        " is longer than the " +
                                                        std::to_string(kMostDataListLineBytes) +
                                                        " bytes a data-list line may have"};
                // Only bytes other than line ends count toward the frame limit.
                if (++bytes_ > kMostDataListFrameBytes)
                    return {AppendResult::TooLarge,
                            "its lines up to \"*End of data list\" hold more than the " +
                                std::to_string(kMostDataListFrameBytes) + " bytes Append reads"};
                line_ += c;
                open_ = true;
            }
        }
    }

  private:
    static constexpr std::size_t kChunk = std::size_t{64} << 10;

    // Takes the line; true once appending has seen all it looks at.
    bool EndLine() {
        std::vector<std::string>& lines = *lines_;
        lines.push_back(std::move(line_));
        line_.clear();
        open_ = false;
        const std::size_t at = lines.size() - 1;
        // This stops in the same places the search in PlanDataListAppend looks. It stops after 100
        // lines with no data line, or, with the data line at index 3, on the end line or at index
        // 103.
        if (!dataAt_) {
            if (Has(lines[at], kDataLine)) dataAt_ = at;
            return !dataAt_ && lines.size() >= kMaxPartLines;
        }
        return Has(lines[at], kEndOfDataLine) || at - *dataAt_ >= kMaxPartLines;
    }

    std::vector<std::string>* lines_ = nullptr;
    std::string line_;
    bool open_ = false, afterCr_ = false;
    std::size_t bytes_ = 0;
    // Index of the first line holding kDataLine; unset until one is read.
    std::optional<std::size_t> dataAt_;
};

}  // namespace

AppendOutcome AppendDataList(const std::string& path, const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    // Any read failure, or a line or frame too large, is returned before anything is planned or
    // written.
    if (AppendOutcome read = FrameReader().Read(path, lines); read.result != AppendResult::Appended)
        return read;
    const AppendPlan plan = PlanDataListAppend(lines, headerLines, rows);
    if (plan.outcome == AppendPlan::Outcome::NoDataLine)
        return {AppendResult::NoDataLine,
                "It is not a data-list file: none of its first 100 lines holds \"*Data\"."};
    if (plan.outcome == AppendPlan::Outcome::NoEndLine)
        return {AppendResult::NoEndLine,
                "None of the 100 lines after its \"*Data\" line holds "
                "\"*End of data list\"."};
    std::string out;
    // Every line is rejoined with CR LF, so the file's old line ends are rewritten as CR LF.
    for (const auto& l : plan.lines) AddLine(out, l);
    const WriteStatus written = WriteFileAtomically(path, out);
    if (!written) return {AppendResult::WriteFailed, written.reason};
    return {};
}

}  // namespace kaldex
