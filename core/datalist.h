// Data-list text files: header lines, "*Data", heading, rows, "*End of data list".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/atomicfile.h"

namespace kaldex {

inline constexpr const char* kDataLine = "*Data";
inline constexpr const char* kEndOfDataLine = "*End of data list";

struct DataList {
    std::vector<std::string> header;
    std::vector<std::string> heading;
    std::vector<std::string> rows;
};

/// The file's text, every line ended by CR LF.
std::string DataListText(const DataList& list);
/// Writes a new data-list file (replacing any), all or nothing.
WriteStatus WriteDataList(const std::string& path, const DataList& list);

enum class AppendResult {
    Appended,
    CannotRead,   // the file cannot be read
    NoDataLine,   // no line containing "*Data" within the first 100 lines
    NoEndLine,    // no line containing "*End of data list" within the next 100 lines
    TooLarge,     // a line, or the lines up to the end line, longer than Append reads
    WriteFailed,  // the file could not be replaced; it is unchanged
};

/// Longest line, and most bytes of lines up to the end line, that Append reads.
inline constexpr std::size_t kMostDataListLineBytes = std::size_t{64} << 10;
inline constexpr std::size_t kMostDataListFrameBytes = std::size_t{1} << 20;

struct AppendOutcome {
    AppendResult result = AppendResult::Appended;
    /// Why not, for people (the system's reason when it has one).
    std::string reason;
};

/// What appending to a data-list file comes to.
struct AppendPlan {
    enum class Outcome {
        Write,       // replace the file with `lines`
        NoDataLine,  // no "*Data" within the first 100 lines: leave the file unchanged
        NoEndLine,   // no end line within the next 100 lines: leave the file unchanged
    };
    Outcome outcome = Outcome::Write;
    std::vector<std::string> lines;
    bool Refused() const { return outcome != Outcome::Write; }
};
/// Appending to a file of fileLines: its head up to the first line containing "*Data" (at most
/// 100 lines) less that line, headerLines, "*Data", its body up to the first line containing
/// "*End of data list" (at most 100 lines) less that line, rows, and "*End of data list". Lines
/// after the old end line are dropped.
AppendPlan PlanDataListAppend(const std::vector<std::string>& fileLines,
                              const std::vector<std::string>& headerLines,
                              const std::vector<std::string>& rows);

/// Appends to an existing data-list file: its head (less "*Data"), then headerLines, "*Data",
/// its body (less the end line), rows, "*End of data list". Lines after the old end line are
/// neither read nor kept, so the file's size does not matter; memory stays within the limits
/// above. The file is replaced all or nothing.
AppendOutcome AppendDataList(const std::string& path, const std::vector<std::string>& headerLines,
                             const std::vector<std::string>& rows);

}  // namespace kaldex
