/*
 * Keeps captured lines in order and turns them into clipboard text through CrLfText; both delete
 * calls say whether anything was removed.
 */
#include "core/capturelist.h"

#include "core/textlines.h"

namespace kaldex {

void CaptureList::Add(const std::optional<std::string>& line) {
    if (line) lines_.push_back(*line);
}

bool CaptureList::DeleteLast() {
    if (lines_.empty()) return false;
    lines_.pop_back();
    return true;
}

bool CaptureList::DeleteAll() {
    if (lines_.empty()) return false;
    lines_.clear();
    return true;
}

std::string CaptureList::CopyText() const {
    return CrLfText(lines_);
}

}  // namespace kaldex
