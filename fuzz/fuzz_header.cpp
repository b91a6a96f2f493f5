// Fuzzes the reader with large headers of the newer layout, which the fuzzer's short inputs
// cannot spell out: an input is a recipe. Its first byte gives a repeat count (a power of two,
// up to 2^17), its second which of its lines is repeated; the rest are lines, each taken once,
// except the repeated one, which is written that many times, every copy made distinct by its
// number in place of '#' (or after the line). The header starts with "\*Force file list" and
// is cut at 2 MiB, then padded with blanks to a multiple of 4 KiB, where samples begin: a '$'
// in a line stands for that offset, so a recipe may name it.
// Reading time must grow with the header's length, not its square: libFuzzer's -timeout
// catches a header that takes seconds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/forcefile.h"
#include "fuzz/readcheck.h"

namespace {

using kaldex::fuzz::Check;
using kaldex::fuzz::Require;

constexpr std::size_t kMostHeader = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kDataBytes = 4096;
// The data offset's text, written in its place once the header's length is known.
constexpr std::string_view kOffsetMark = "$";
constexpr std::size_t kOffsetDigits = 8;

std::vector<std::string_view> Lines(std::string_view s) {
    std::vector<std::string_view> lines;
    while (!s.empty()) {
        const std::size_t end = s.find('\n');
        lines.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end + 1);
    }
    return lines;
}

// A line with each '$' written as the data offset's place.
void AddLine(std::string& out, std::string_view line) {
    for (const char c : line) {
        if (c == kOffsetMark[0])
            out.append(kOffsetDigits, '$');
        else
            out += c;
    }
    out += "\r\n";
}

// The copy numbered k of a repeated line.
void AddNumbered(std::string& out, std::string_view line, std::size_t k) {
    const std::size_t mark = line.find('#');
    if (mark == std::string_view::npos) {
        AddLine(out, std::string(line) + std::to_string(k));
    } else {
        AddLine(out, std::string(line.substr(0, mark)) + std::to_string(k) +
                         std::string(line.substr(mark + 1)));
    }
}

std::string FileOf(std::string_view recipe) {
    std::string out;
    AddLine(out, "\\*Force file list");
    if (recipe.size() < 2) return out;
    const std::size_t repeats = std::size_t{1} << (static_cast<unsigned char>(recipe[0]) % 18);
    const auto lines = Lines(recipe.substr(2));
    const std::size_t repeated =
        lines.empty() ? 0 : static_cast<unsigned char>(recipe[1]) % lines.size();
    for (std::size_t i = 0; i < lines.size() && out.size() < kMostHeader; ++i) {
        if (i != repeated) {
            AddLine(out, lines[i]);
            continue;
        }
        for (std::size_t k = 0; k < repeats && out.size() < kMostHeader; ++k)
            AddNumbered(out, lines[i], k);
    }
    out.resize(std::min(out.size(), kMostHeader));
    // Blanks up to the data, then samples of every size.
    const std::size_t dataAt = (out.size() / kPage + 1) * kPage;
    std::string offset = std::to_string(dataAt);
    offset.insert(0, kOffsetDigits - offset.size(), '0');
    for (std::size_t at = out.find('$'); at != std::string::npos; at = out.find('$', at))
        out.replace(at, kOffsetDigits, offset);
    out.resize(dataAt, ' ');
    for (std::size_t k = 0; k < kDataBytes; ++k)
        out += static_cast<char>((k * 37 + k / 256) & 0xFF);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = FileOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const kaldex::ReadOptions kept = kaldex::BrowseReadOptions();
    const kaldex::ReadResult r = kaldex::ParseForceFile(file, "header.000", kept);
    Check(file, r, kept);
    // Keeping the header lines changes nothing else of the reading.
    const kaldex::ReadOptions bare = kaldex::FullCurveReadOptions();
    const kaldex::ReadResult s = kaldex::ParseForceFile(file, "header.000", bare);
    Check(file, s, bare);
    Require(r.status == s.status);
    if (r.status == kaldex::ReadStatus::Error) Require(r.error.Describe() == s.error.Describe());
    if (r.status == kaldex::ReadStatus::Read)
        Require(r.curve.extend == s.curve.extend && r.curve.retract == s.curve.retract &&
                r.curve.positions == s.curve.positions && s.curve.header.empty());
    return 0;
}
