/*
 * Opens force-volume files of the newer layout and reads single curves from them. OpenForceMap
 * reads only the header, in growing chunks, and has the detail planner work out the grid, the data
 * offset, the bytes per curve, an optional height image and the fields every curve shares; these
 * are stored in a ForceMap. ReadMapCurve and ReadMapCurvePath then pread one curve's block at
 * dataOffset + index x curveBytes and decode it with ReadNewerTraces. A curve is named by the
 * map's path followed by a 1-based "[row,column]". ReadMapCurvePath keeps the last map it opened
 * on each thread, and its descriptor, while the file's stat is unchanged.
 */
#include "core/forcemap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/atomicfile.h"
#include "core/forcefile_detail.h"

namespace kaldex {

namespace {

// The header's end line; the chunked read stops once it is found with a CR after it.
constexpr std::string_view kHeaderEnd = "\\*File list end";
// The first read tells a force file from others; the header is read on in larger pieces.
constexpr std::size_t kFirstChunk = 16384;

// Owns a descriptor and closes it when destroyed; -1 means none, so a failed open closes nothing.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads count bytes at offset into out; fewer when the file ends first. False on an error.
bool ReadAt(int fd, std::int64_t offset, std::size_t count, std::string& out, std::string& why) {
    // Sizes out to count so pread writes in place, then shrinks it to what arrived, so callers
    // find a short file by comparing out's size with count.
    out.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, out.data() + got, count - got,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        // An interrupted read is retried rather than reported as an error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// The found text carries the system's reason when a call failed.
ReadError ErrorOf(ReadErrorCode code, const std::string& file, std::string found = {}) {
    ReadError e;
    e.code = code;
    e.file = file;
    e.found = std::move(found);
    return e;
}

}  // namespace

// Row-major and 1-based, with x and y at the centre of the cell: 4 columns, 2 rows, a 400 nm width
// and index 5 give row 2, column 2 and x = xOffsetNm + 1.5 x 100 nm. An empty grid gives a default
// MapPlace.
MapPlace ForceMap::Place(std::int64_t index) const {
    MapPlace p;
    if (columns < 1 || rows < 1) return p;
    p.row = index / columns + 1;
    p.column = index % columns + 1;
    p.xNm = xOffsetNm +
            (static_cast<double>(p.column) - 0.5) * scanWidthNm / static_cast<double>(columns);
    p.yNm =
        yOffsetNm + (static_cast<double>(p.row) - 0.5) * scanHeightNm / static_cast<double>(rows);
    return p;
}

MapOpenResult OpenForceMap(const std::string& path) {
    MapOpenResult out;
    struct stat st;
    std::string why;
    Fd f{OpenRegularFile(path, st, why)};
    if (f.fd < 0) {
        out.error = ErrorOf(ReadErrorCode::CannotOpen, path, why);
        return out;
    }
    // The header, a chunk at a time, up to its end line: the curves are not read here.
    std::string bytes, chunk;
    std::size_t searchFrom = 0;
    bool firstLine = false;
    for (;;) {
        // Each read asks for as much as was read before, so the total doubles: 16384, then 32768,
        // then 65536 bytes.
        const std::size_t want = std::max(kFirstChunk, bytes.size());
        // No more than the file held when opened: a read past its end finds nothing.
        const auto known = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
        // A zero size from stat leaves the request uncapped; otherwise an empty remainder asks for
        // 0 bytes, the chunk comes back short and the loop ends.
        const std::size_t asked =
            known == 0 ? want : std::min(want, known - std::min(known, bytes.size()));
        if (!ReadAt(f.fd, static_cast<std::int64_t>(bytes.size()), asked, chunk, why)) {
            out.error = ErrorOf(ReadErrorCode::CannotOpen, path, why);
            return out;
        }
        bytes += chunk;
        // The first line is tested as soon as a CR shows up, so a file that is not a force file
        // costs a single chunk.
        if (!firstLine && bytes.find('\r') != std::string::npos) {
            firstLine = true;
            if (bytes.substr(0, bytes.find('\r')).find("\\*Force") == std::string::npos) {
                out.status = MapStatus::NotMap;
                return out;
            }
        }
        // The loop also stops on a short chunk (the file ended) or once kMostReadBytes have been
        // read.
        const std::size_t end = bytes.find(kHeaderEnd, searchFrom);
        // The end line and its line end within what was read, or the file read through.
        if ((end != std::string::npos && bytes.find('\r', end) != std::string::npos) ||
            chunk.size() < want || bytes.size() >= kMostReadBytes)
            break;
        // The next search starts kHeaderEnd.size() bytes back, so an end line split across two
        // chunks is still found.
        searchFrom = bytes.size() - std::min(bytes.size(), kHeaderEnd.size());
    }
    // The first line is checked again here because the early test runs only once a CR appears; a
    // header without any CR reaches this point unchecked.
    detail::LineReader lines(bytes);
    std::string_view line;
    if (!lines.Next(line) || line.find("\\*Force") == std::string_view::npos ||
        !detail::IsNewerLayout(bytes)) {
        out.status = MapStatus::NotMap;
        return out;
    }
    ReadOptions options;
    options.keepHeader = true;
    detail::NewerPlan plan;
    // keepHeader makes the shared curve keep the header text for the curves read later. Only a
    // grid mismatch is reported as an error; any other planning failure just marks the file as not
    // a map.
    if (auto e = detail::PlanNewerLayout(bytes, lines, path, options, st.st_size, plan)) {
        // A damaged force volume is one all the same: say why it cannot be read.
        if (e->error.code == ReadErrorCode::GridMismatch) {
            out.error = std::move(e->error);
            return out;
        }
        out.status = MapStatus::NotMap;
        return out;
    }
    // A file with a single curve is an ordinary force file, not a map.
    if (plan.Curves() <= 1) {
        out.status = MapStatus::NotMap;
        return out;
    }
    ForceMap& m = out.map;
    m.path = path;
    m.rows = plan.rows;
    m.columns = plan.columns;
    m.scanWidthNm = plan.scanWidthNm;
    m.scanHeightNm = plan.scanHeightNm;
    m.xOffsetNm = plan.xOffsetNm;
    m.yOffsetNm = plan.yOffsetNm;
    m.dataOffset = plan.offset;
    m.curveBytes = plan.CurveBytes();
    m.width = plan.width;
    m.slotCount = plan.slots;
    m.nmPerCount = plan.nmPerCount;
    // Counts the curves whose whole block fit in the file when it was opened: an offset of 40960,
    // 2048 bytes per curve and a size of 40960 + 5000 give 2.
    m.completeCurves = std::min(plan.Curves(), (st.st_size - plan.offset) / m.curveBytes);
    m.heightNote = plan.heightNote;
    // The height image holds one sample per curve; if it is short or unreadable, the map still
    // opens with a note in place of the heights.
    if (plan.heightWidth != 0) {
        const std::int64_t pixels = plan.Curves();
        std::string image;
        const auto count = static_cast<std::size_t>(pixels * plan.heightWidth);
        if (!ReadAt(f.fd, plan.heightOffset, count, image, why) || image.size() != count) {
            m.heightNote = "the height image cannot be read";
        } else {
            m.heightNm.resize(static_cast<std::size_t>(pixels));
            for (std::size_t i = 0; i < m.heightNm.size(); ++i)
                m.heightNm[i] = static_cast<float>(
                    detail::NewerSample(image, i * static_cast<std::size_t>(plan.heightWidth),
                                        static_cast<int>(plan.heightWidth)) *
                    plan.heightNmPerCount);
        }
    }
    // These are the fields common to every curve, which ReadMapCurveFrom copies into each curve it
    // reads.
    m.shared = std::move(plan.curve);
    out.status = MapStatus::Map;
    return out;
}

namespace {

// ReadMapCurve from the map's file open as fd (-1: opened here, for this curve alone).
ReadResult ReadMapCurveFrom(int fd, const ForceMap& map, std::int64_t index,
                            const ReadOptions& options) {
    // Checks run in order: an index outside the grid is named by its index, one past the complete
    // curves by its place, and then the sample count is checked against the options.
    const MapPlace place = map.Place(index);
    const std::string name = map.path;
    const std::string where =
        "[" + std::to_string(place.row) + "," + std::to_string(place.column) + "]";
    if (index < 0 || index >= map.Curves())
        return detail::Fail(ReadErrorCode::CurvePastEnd, name, {},
                            "[" + std::to_string(index) + "]", map.Curves(), map.completeCurves);
    if (index >= map.completeCurves)
        return detail::Fail(ReadErrorCode::CurvePastEnd, name, {}, where, map.Curves(),
                            map.completeCurves);
    if (map.shared.pointCount > options.maxLongSamples)
        return detail::Fail(ReadErrorCode::TooManySamples, name, "\\Samps/line:", {},
                            options.maxLongSamples, map.shared.pointCount);
    struct stat st {};
    std::string why;
    // A descriptor opened here is closed on return; one passed in stays open for the caller.
    Fd own;
    if (fd < 0) {
        own.fd = OpenRegularFile(map.path, st, why);
        if (own.fd < 0) return detail::Fail(ReadErrorCode::CannotOpen, name, {}, why);
        fd = own.fd;
    }
    // One buffer per thread is reused across curves; ReadNewerTraces decodes from it before this
    // returns.
    thread_local std::string block;
    const auto bytes = static_cast<std::size_t>(map.curveBytes);
    if (!ReadAt(fd, map.dataOffset + index * map.curveBytes, bytes, block, why))
        return detail::Fail(ReadErrorCode::CannotOpen, name, {}, why);
    if (block.size() != bytes) {  // the file shrank since its header was read
        // If fstat fails, the size counts as 0, so the reported number of complete curves is 0.
        if (::fstat(fd, &st) != 0) st.st_size = 0;
        return detail::Fail(
            ReadErrorCode::CurvePastEnd, name, {}, where, map.Curves(),
            std::max<std::int64_t>(0, st.st_size - map.dataOffset) / map.curveBytes);
    }
    // The plan is rebuilt from the map's stored fields, so the header is not parsed again for each
    // curve.
    detail::NewerPlan plan;
    plan.width = map.width;
    plan.slots = map.slotCount;
    plan.nmPerCount = map.nmPerCount;
    ReadResult r;
    r.status = ReadStatus::Read;
    ForceCurve& c = r.curve;
    c.layout = FileLayout::Newer;
    c.pointCount = map.shared.pointCount;
    c.travel = map.shared.travel;
    c.step = map.shared.step;
    c.calibration = map.shared.calibration;
    c.headerEnd = map.shared.headerEnd;
    // The curve's own byte offset in the map file.
    c.dataOffset = static_cast<std::size_t>(map.dataOffset + index * map.curveBytes);
    if (options.keepHeader) c.header = map.shared.header;
    c.place = place;
    detail::ReadNewerTraces(block, plan, options, c);
    return r;
}

}  // namespace

ReadResult ReadMapCurve(const ForceMap& map, std::int64_t index, const ReadOptions& options) {
    return ReadMapCurveFrom(-1, map, index, options);
}

// An empty name gives the bare suffix, as MapCurvePlaces uses.
std::string MapCurveName(std::string_view name, std::int64_t row, std::int64_t column) {
    std::string out(name);
    out += "[" + std::to_string(row) + "," + std::to_string(column) + "]";
    return out;
}

// Both numbers must be decimal, start with 1 to 9 and fit in int64: "a.spm[2,10]" gives "a.spm", 2
// and 10, while "a[0,1]", "a[02,1]" and "[1,1]" give nothing.
std::optional<MapCurveRef> SplitMapCurvePath(std::string_view path) {
    if (path.empty() || path.back() != ']') return std::nullopt;
    const std::size_t open = path.rfind('[');
    if (open == std::string_view::npos || open == 0) return std::nullopt;
    const std::string_view inside = path.substr(open + 1, path.size() - open - 2);
    const std::size_t comma = inside.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    MapCurveRef ref;
    const auto number = [](std::string_view t, std::int64_t& v) {
        if (t.empty() || t.front() < '1' || t.front() > '9') return false;
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return ec == std::errc() && p == t.data() + t.size();
    };
    if (!number(inside.substr(0, comma), ref.row) || !number(inside.substr(comma + 1), ref.column))
        return std::nullopt;
    ref.path = std::string(path.substr(0, open));
    return ref;
}

// A path that exists as a file is taken as itself even if it ends in brackets; the base path is
// returned only when the full path is missing and the base exists.
std::optional<std::string> MapFileOf(const std::string& path) {
    auto ref = SplitMapCurvePath(path);
    struct stat st;
    if (!ref || ::stat(path.c_str(), &st) == 0 || ::stat(ref->path.c_str(), &st) != 0)
        return std::nullopt;
    return std::move(ref->path);
}

std::optional<ReadResult> ReadMapCurvePath(const std::string& path, const ReadOptions& options) {
    const auto ref = SplitMapCurvePath(path);
    if (!ref) return std::nullopt;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 || ::stat(ref->path.c_str(), &st) != 0) return std::nullopt;
    // The map of the last curve read on this thread, while its file is unchanged: paging
    // through a map reads its header once and opens its file once.
    thread_local MapOpenResult last;
    thread_local struct stat lastStat {};
    thread_local Fd lastFile;
    // Any change of inode, device, size or modification time makes the map be opened and planned
    // again.
    const bool same = last.status == MapStatus::Map && last.map.path == ref->path &&
                      lastStat.st_ino == st.st_ino && lastStat.st_dev == st.st_dev &&
                      lastStat.st_size == st.st_size &&
                      lastStat.st_mtim.tv_sec == st.st_mtim.tv_sec &&
                      lastStat.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
    if (!same) {
        last = OpenForceMap(ref->path);
        lastStat = st;
        if (lastFile.fd >= 0) ::close(lastFile.fd);
        lastFile.fd = -1;
        struct stat opened;
        std::string why;
        // Kept only while it is the file just read; otherwise each curve opens it.
        if (last.status == MapStatus::Map) {
            lastFile.fd = OpenRegularFile(ref->path, opened, why);
            // A file replaced between the stat and this open has another inode or device; its
            // descriptor is dropped so each curve opens the file by path.
            if (lastFile.fd >= 0 && (opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)) {
                ::close(lastFile.fd);
                lastFile.fd = -1;
            }
        }
    }
    if (last.status == MapStatus::NotMap) return std::nullopt;
    if (last.status == MapStatus::Error) {
        ReadResult r;
        r.status = ReadStatus::Error;
        r.error = last.error;
        return r;
    }
    const ForceMap& m = last.map;
    // Row and column are at least 1 from the split, so only the upper bounds need checking; the
    // message states the grid's size.
    if (ref->row > m.rows || ref->column > m.columns)
        return detail::Fail(ReadErrorCode::CurvePastEnd, path, {},
                            "[" + std::to_string(ref->row) + "," + std::to_string(ref->column) +
                                "] of a " + std::to_string(m.rows) + " x " +
                                std::to_string(m.columns) + " grid",
                            m.Curves(), m.completeCurves);
    // Converts the 1-based place to a row-major index: [2,3] in 4 columns gives 1 x 4 + 2 = 6.
    ReadResult r =
        ReadMapCurveFrom(lastFile.fd, m, (ref->row - 1) * m.columns + (ref->column - 1), options);
    // Errors name the curve's path, not only the map file.
    if (r.status == ReadStatus::Error) r.error.file = path;
    return r;
}

std::vector<std::string> MapCurvePlaces(const std::string& path) {
    std::vector<std::string> places;
    const MapOpenResult m = OpenForceMap(path);
    if (m.status != MapStatus::Map) return places;
    // The whole curves, and the first missing one of a file cut short, whose reading names
    // what is lost; never as many names as a header may claim.
    const std::int64_t listed = std::min(m.map.Curves(), m.map.completeCurves + 1);
    for (std::int64_t i = 0; i < listed; ++i) {
        const MapPlace place = m.map.Place(i);
        places.push_back(MapCurveName("", place.row, place.column));
    }
    return places;
}

std::vector<std::string> ExpandForceMaps(const std::vector<std::string>& paths) {
    std::vector<std::vector<std::string>> places;
    places.reserve(paths.size());
    // Each path is opened once to list its places; a path that is not a map gets an empty list.
    for (const std::string& p : paths) places.push_back(MapCurvePlaces(p));
    return ExpandForceMaps(paths, places);
}

// places runs parallel to paths and needs at least as many entries; a path with no places is kept
// as it is.
std::vector<std::string> ExpandForceMaps(const std::vector<std::string>& paths,
                                         const std::vector<std::vector<std::string>>& places) {
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (places[i].empty()) out.push_back(paths[i]);
        for (const std::string& place : places[i]) out.push_back(paths[i] + place);
    }
    return out;
}

}  // namespace kaldex
