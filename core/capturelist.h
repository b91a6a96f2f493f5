// The lines captured in the full curve analysis window: program data for the whole run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kaldex {

/// The captured lines of the whole run, oldest first.
class CaptureList {
  public:
    /// Appends a capture line; nothing for an empty capture.
    void Add(const std::optional<std::string>& line);
    /// Removes the last line; false when there is none.
    bool DeleteLast();
    /// Removes every line; false when there is none.
    bool DeleteAll();
    const std::vector<std::string>& Lines() const { return lines_; }
    /// The clipboard text: every line followed by CR LF.
    std::string CopyText() const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace kaldex
