#include "core/conversion.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "core/forcemap.h"
#include "core/textlines.h"

namespace kaldex {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockBytes = std::size_t{512} << 10;

unsigned Workers(std::size_t jobs, std::size_t least) {
    if (jobs < least) return 1;
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<std::size_t>(cores, jobs));
}

// Runs work(worker) on `workers` threads, this one included.
template <typename Work>
void OnWorkers(unsigned workers, const Work& work) {
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work, t);
    work(0u);
    for (auto& t : threads) t.join();
}

ReadResult Failure(const std::string& file, std::string why) {
    ReadResult r;
    r.status = ReadStatus::Error;
    r.error.code = ReadErrorCode::CannotOpen;
    r.error.file = file;
    r.error.found = std::move(why);
    return r;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

ReadResult LineBreakRefused(std::string_view name) {
    return Failure(LineBreaksShown(name),
                   "a line break in the name, which the converted file cannot hold");
}

// Reads one input, never the output itself.
ReadResult ReadInput(const std::string& path, ReadOptions options,
                     const std::optional<FileId>& output) {
    options.notThisFile = output;
    return ReadForceFile(path, options);
}

// A converted file's samples, row by row: retraction, extension and, unless they follow from
// the piezo step, the piezo position. Rows of one file lie together.
struct Column {
    int n = 0;
    bool stepped = false;  // positions are float(step * row) - shift, row counted from 1
    double step = 0;
    float shift = 0;
    const float* rows = nullptr;  // 2 or 3 values a row

    std::size_t Stride() const { return stepped ? 2 : 3; }
    void Row(std::size_t i, float* out) const {
        const float* v = rows + Stride() * i;
        if (stepped) {
            out[0] = static_cast<float>(step * static_cast<double>(i + 1));
            out[0] -= shift;
        } else {
            out[0] = v[2];
        }
        out[1] = v[0];
        out[2] = v[1];
    }
};

// Whether the positions are the piezo steps less one shift: then they are not kept, which
// saves a third of the memory. Checked value by value, so the text never changes.
bool Stepped(const ForceCurve& c, float& shift) {
    if (c.pointCount < 1) return false;
    shift = static_cast<float>(c.step) - c.positions[0];
    for (const float candidate : {0.0f, shift}) {
        bool all = true;
        for (int i = 0; i < c.pointCount && all; ++i) {
            float x = static_cast<float>(c.step * static_cast<double>(i + 1));
            x -= candidate;
            all = std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(c.positions[i]);
        }
        if (all) {
            shift = candidate;
            return true;
        }
    }
    // The shift is the step of the lowest retraction sample.
    int lowest = 0;
    for (int i = 1; i < c.pointCount; ++i)
        if (c.retract[i] < c.retract[lowest]) lowest = i;
    shift = static_cast<float>(c.step * static_cast<double>(lowest + 1));
    for (int i = 0; i < c.pointCount; ++i) {
        float x = static_cast<float>(c.step * static_cast<double>(i + 1));
        x -= shift;
        if (std::bit_cast<std::uint32_t>(x) != std::bit_cast<std::uint32_t>(c.positions[i]))
            return false;
    }
    return true;
}

std::size_t FloatsFor(const ForceCurve& c, bool stepped) {
    return (stepped ? 2 : 3) * static_cast<std::size_t>(c.pointCount);
}

Column Keep(const ForceCurve& c, bool stepped, float shift, float* p) {
    Column col{c.pointCount, stepped, c.step, shift, p};
    const std::size_t stride = col.Stride();
    for (int i = 0; i < c.pointCount; ++i, p += stride) {
        p[0] = c.retract[i];
        p[1] = c.extend[i];
        if (!stepped) p[2] = c.positions[i];
    }
    return col;
}

// Samples of many files in large blocks: no heap allocation per file.
class SampleArena {
  public:
    float* Take(std::size_t count) {
        if (used_ + count > size_) {
            size_ = std::max(count, kChunkFloats);
            blocks_.push_back(std::make_unique_for_overwrite<float[]>(size_));
            used_ = 0;
        }
        float* p = blocks_.back().get() + used_;
        used_ += count;
        return p;
    }

  private:
    static constexpr std::size_t kChunkFloats = std::size_t{1} << 18;
    std::vector<std::unique_ptr<float[]>> blocks_;
    std::size_t used_ = 0, size_ = 0;
};

Column Keep(const ForceCurve& c, SampleArena& arena) {
    float shift = 0;
    const bool stepped = Stepped(c, shift);
    return Keep(c, stepped, shift, arena.Take(FloatsFor(c, stepped)));
}

void AddLine(std::string& out, std::string_view s) {
    out.append(s);
    out += "\r\n";
}

void AppendHead(std::string& out, const Date& date, const std::string& folder,
                const std::vector<std::string>& names, char d) {
    AddLine(out, FormatDate(date, "yy/m/dd"));
    AddLine(out, "Converted Files");
    AddLine(out, folder);
    for (const auto& name : names) AddLine(out, name);
    for (std::size_t j = 1; j <= names.size(); ++j) {
        const std::string n = std::to_string(j);
        for (const char* word : {"Piezo", "Retract", "Extend"}) {
            out += word;
            out += n;
            out += d;
        }
    }
    out += "\r\n";
}

// A heading field as RFC 4180 has it: quoted when it holds the delimiter or a quote.
void AppendField(std::string& out, std::string_view field, char d) {
    if (field.find_first_of(std::string{d, '"'}) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendTableHead(std::string& out, const std::vector<std::string>& names, char d) {
    bool first = true;
    for (const auto& name : names) {
        for (const char* column : {" retract piezo (nm)", " retract deflection (nm)",
                                   " extend piezo (nm)", " extend deflection (nm)"}) {
            if (!first) out += d;
            first = false;
            AppendField(out, name + column, d);
        }
    }
    out += "\r\n";
}

// A text buffer written through a pointer, kept between blocks.
class TextBlock {
  public:
    char* Room(std::size_t bytes) {
        if (capacity_ < bytes) {
            capacity_ = std::max(bytes, 2 * capacity_);
            data_ = std::make_unique_for_overwrite<char[]>(capacity_);
        }
        return data_.get();
    }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
};

// Files that share a ramp share their piezo positions, or have a few of them when their
// positions are shifted to their minima: a position met before repeats its text.
class PositionTexts {
  public:
    char* Write(char* p, float v) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        const unsigned slot = (bits * 0x9E3779B1u) >> (32 - kSlotBits);
        Entry& e = entries_[slot];
        if ((known_ >> slot & 1) && e.bits == bits) {
            std::memcpy(p, e.text, sizeof e.text);
            return p + e.length;
        }
        char* const end = WriteGeneralText(p, v);
        // Whole words: the text is followed by room the writer may use anyway.
        std::memcpy(e.text, p, sizeof e.text);
        e.bits = bits;
        e.length = static_cast<std::uint8_t>(end - p);
        known_ |= std::uint64_t{1} << slot;
        return end;
    }

  private:
    static constexpr unsigned kSlotBits = 6;
    struct Entry {
        std::uint32_t bits;
        std::uint8_t length;
        char text[16];
    };
    static_assert(kMostGeneralTextChars <= 16 && kGeneralTextRoom >= 16);
    std::uint64_t known_ = 0;  // one bit a slot
    Entry entries_[1u << kSlotBits];
};

// Rows from..to of the columns into block; staged holds their samples row by row: for each
// row, each column's three values. Returns the text. The table layout repeats each file's
// piezo position before its extension and puts no delimiter after a line's last field.
std::string_view FormatRows(TextBlock& block, const std::vector<Column>& columns,
                            const float* staged, std::size_t from, std::size_t to, char d,
                            bool table) {
    const std::size_t fields = table ? 4 : 3;
    const std::size_t rowRoom = columns.size() * fields * (kMostGeneralTextChars + 1) + 2;
    char* const start = block.Room((to - from) * rowRoom + kGeneralTextRoom);
    char* p = start;
    PositionTexts positions;
    for (std::size_t i = from; i < to; ++i) {
        for (const Column& c : columns) {
            if (i < static_cast<std::size_t>(c.n)) {
                char* const piezo = p;
                p = positions.Write(p, staged[0]);
                const std::size_t piezoLength = static_cast<std::size_t>(p - piezo);
                *p++ = d;
                p = WriteGeneralText(p, staged[1]);
                *p++ = d;
                if (table) {
                    std::memcpy(p, piezo, piezoLength);
                    p += piezoLength;
                    *p++ = d;
                }
                p = WriteGeneralText(p, staged[2]);
                *p++ = d;
            } else {
                // Past this file's end: empty fields keep the later files' columns in place.
                std::memset(p, d, fields);
                p += fields;
            }
            staged += 3;
        }
        if (table) --p;
        p[0] = '\r';
        p[1] = '\n';
        p += 2;
    }
    return {start, static_cast<std::size_t>(p - start)};
}

void AppendHead(std::string& out, const Date& date, const std::string& folder,
                const std::vector<std::string>& names, char d, bool table) {
    if (table)
        AppendTableHead(out, names, d);
    else
        AppendHead(out, date, folder, names, d);
}

// Copies rows from..to of every column into staged, row by row, so formatting reads memory
// in order instead of one page per file and row.
void Stage(const std::vector<Column>& columns, std::size_t from, std::size_t to,
           std::vector<float>& staged) {
    const std::size_t k = columns.size();
    staged.resize((to - from) * k * 3);
    for (std::size_t j = 0; j < k; ++j) {
        const Column& c = columns[j];
        const std::size_t end = std::min(to, static_cast<std::size_t>(c.n));
        for (std::size_t i = from; i < end; ++i) c.Row(i, staged.data() + ((i - from) * k + j) * 3);
    }
}

// Formats the rows in blocks on every core and hands them to sink in order; false when the
// sink refused a block.
bool WriteRows(const std::vector<Column>& columns, std::size_t rows, char d, bool table,
               const std::function<bool(std::string_view)>& sink, ConvertProgress* progress) {
    const std::size_t rowBytes = 36 * columns.size() + 2;
    const std::size_t perBlock = std::max<std::size_t>(8, kBlockBytes / rowBytes);
    const std::size_t blocks = (rows + perBlock - 1) / perBlock;
    const unsigned workers = Workers(blocks, 2);
    // Blocks go to the sink in order: each worker waits for its turn (a condition variable,
    // as a spinning wait gives the core away on a busy machine).
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::size_t turn = 0;
    std::atomic<bool> stopped{false};
    OnWorkers(workers, [&](unsigned worker) {
        TextBlock block;
        std::vector<float> staged;
        for (std::size_t b = worker; b < blocks; b += workers) {
            std::string_view out;
            const std::size_t from = b * perBlock, to = std::min(rows, from + perBlock);
            if (!stopped.load()) {
                Stage(columns, from, to, staged);
                out = FormatRows(block, columns, staged.data(), from, to, d, table);
            }
            {
                std::unique_lock lock(mutex);
                turnChanged.wait(lock, [&] { return turn == b; });
            }
            if (!stopped.load() && !sink(out)) stopped.store(true);
            if (progress) progress->rows.fetch_add(to - from);
            {
                std::lock_guard lock(mutex);
                turn = b + 1;
            }
            turnChanged.notify_all();
        }
    });
    return !stopped.load();
}

// One file's read result, kept until the rows are written.
struct Slot {
    ReadStatus status = ReadStatus::Error;
    Column column;
    std::unique_ptr<ReadError> error;
};

ConvertOutcome Convert(const ConvertRequest& request, const std::optional<FileId>& output,
                       const std::function<bool(std::string_view)>& sink) {
    ConvertOutcome outcome;
    const ReadOptions options = ConversionReadOptions(request.registerMinima);
    const char d = request.tab ? '\t' : ',';
    const std::string folder = CleanFolder(request.sourceFolder);

    // Files are read on every core, each worker keeping its samples in its own arena; the
    // results are then taken in list order, so messages, the first error and the columns come
    // out as a one-by-one run gives them.
    const std::size_t count = request.files.size();
    std::vector<Slot> slots(count);
    const unsigned workers = Workers(count, 64);
    std::vector<SampleArena> arenas(workers);
    std::atomic<std::size_t> next{0};
    OnWorkers(workers, [&](unsigned worker) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            const std::string& name = request.files[i];
            ReadResult r =
                HasLineBreak(name) || HasLineBreak(folder)
                    ? LineBreakRefused(HasLineBreak(name) ? name : folder)
                    : ReadInput(i < request.paths.size() ? request.paths[i]
                                                         : JoinPath(request.sourceFolder, name),
                                options, output);
            Slot& s = slots[i];
            s.status = r.status;
            if (r.status == ReadStatus::Read) s.column = Keep(r.curve, arenas[worker]);
            if (r.status == ReadStatus::Error) s.error = std::make_unique<ReadError>(r.error);
            if (request.progress) request.progress->files.fetch_add(1);
        }
    });

    std::vector<Column> columns;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = request.files[i];
        const Slot& s = slots[i];
        if (s.status == ReadStatus::Error) {
            outcome.error = *s.error;
            outcome.converted.clear();
            return outcome;
        }
        if (s.status == ReadStatus::NotForceCurve) {
            outcome.notForceCurve.push_back(name);
            outcome.notForceCurveIndexes.push_back(i);
            if (request.onNotForceCurve) request.onNotForceCurve(name);
            continue;
        }
        outcome.converted.push_back(name);
        columns.push_back(s.column);
    }
    if (columns.empty()) return outcome;

    std::string head;
    AppendHead(head, request.date, folder, outcome.converted, d, request.table);
    if (!sink(head)) return outcome;
    std::size_t rows = 0;
    for (const Column& c : columns) rows = std::max(rows, static_cast<std::size_t>(c.n));
    if (request.progress) request.progress->allRows.store(rows);
    WriteRows(columns, rows, d, request.table, sink, request.progress);
    return outcome;
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string CleanFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path absolute = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
    if (ec) return folder;
    fs::path clean = absolute.lexically_normal();
    const bool goesUp = std::any_of(absolute.begin(), absolute.end(),
                                    [](const fs::path& part) { return part == ".."; });
    if (goesUp) {
        const fs::path real = fs::canonical(absolute, ec);
        if (!ec) clean = real;
    }
    std::string s = clean.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

ConvertOutcome ConvertFiles(const ConvertRequest& request) {
    std::string text;
    ConvertOutcome outcome = Convert(request, std::nullopt, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    outcome.text = std::move(text);
    return outcome;
}

ConvertOutcome ConvertFiles(const ConvertRequest& request,
                            const std::function<bool(std::string_view)>& sink) {
    return Convert(request, std::nullopt, sink);
}

ConvertOutcome ConvertToFile(const ConvertRequest& request, const std::string& path,
                             WriteStatus& written) {
    AtomicFileWriter file(path);
    ConvertOutcome outcome = Convert(request, file.TargetId(),
                                     [&file](std::string_view piece) { return file.Write(piece); });
    written = outcome.HasOutput() ? file.Commit() : WriteStatus{false, "nothing converted"};
    return outcome;
}

std::optional<std::string> InputAt(const ConvertRequest& request, const std::string& output) {
    const std::optional<FileId> target = IdOf(output);
    if (!target) return std::nullopt;
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        const std::string path = i < request.paths.size()
                                     ? request.paths[i]
                                     : JoinPath(request.sourceFolder, request.files[i]);
        if (IdOf(MapFileOf(path).value_or(path)) == target) return request.files[i];
    }
    return std::nullopt;
}

std::string EachOutputPath(const EachRequest& request, const std::string& path) {
    return (request.folder.empty() ? path : JoinPath(request.folder, NamePart(path))) +
           request.ending;
}

std::vector<EachProblem> ConvertEach(const EachRequest& request) {
    const std::size_t count = request.paths.size();
    const ReadOptions options = ConversionReadOptions(request.registerMinima);
    const char d = request.tab ? '\t' : ',';
    std::vector<EachProblem> problems;
    std::mutex problemsMutex;
    const auto report = [&](std::size_t i, EachStatus status, std::string message) {
        std::lock_guard lock(problemsMutex);
        problems.push_back({i, status, std::move(message)});
    };

    // Into one folder, inputs of the same name would write one output: the later ones are
    // left out.
    std::unordered_set<std::size_t> clashes;
    if (!request.folder.empty()) {
        std::unordered_set<std::string_view> names;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& p = request.paths[i];
            const std::size_t slash = p.rfind('/');
            if (!names
                     .insert(std::string_view(p).substr(slash == std::string::npos ? 0 : slash + 1))
                     .second)
                clashes.insert(i);
        }
    }

    // The inputs' identities, gathered only if some output already exists.
    std::once_flag gathered;
    std::unordered_set<std::uint64_t> inputs;  // device and inode mixed
    const auto mix = [](const FileId& id) { return id.inode * 0x9E3779B97F4A7C15ull ^ id.device; };
    const auto isInput = [&](const FileId& id) {
        std::call_once(gathered, [&] {
            for (const auto& p : request.paths)
                if (const auto i = IdOf(p)) inputs.insert(mix(*i));
        });
        return inputs.count(mix(id)) > 0;
    };

    std::atomic<std::size_t> next{0};
    OnWorkers(Workers(count, 2), [&](unsigned) {
        std::string text, folderPart, folder;
        std::vector<std::string> names(1);
        std::vector<Column> one(1);
        std::vector<float> samples, staged;
        TextBlock block;
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            const std::string& path = request.paths[i];
            if (request.progress) request.progress->files.fetch_add(1);
            if (clashes.count(i)) {
                report(i, EachStatus::Failed,
                       path + ": another FILE has the same name, and so the same output");
                continue;
            }
            const std::string outputPath = EachOutputPath(request, path);
            // Inputs mostly share a folder: it is cleaned once.
            if (std::string part = FolderPart(path); part != folderPart || folder.empty()) {
                folder = CleanFolder(part);
                folderPart = std::move(part);
            }
            names[0] = NamePart(path);
            AtomicFileWriter file(outputPath);
            const std::optional<FileId> output = file.TargetId();
            const ReadResult r =
                HasLineBreak(path) ? LineBreakRefused(path)
                : output && isInput(*output)
                    ? Failure(path, "its output " + outputPath + " is one of the inputs")
                    : ReadInput(path, options, output);
            if (r.status == ReadStatus::NotForceCurve) {
                report(i, EachStatus::NotForceCurve, path + ": not a force curve");
                continue;
            }
            if (r.status == ReadStatus::Error) {
                report(i, EachStatus::Failed, r.error.Describe());
                continue;
            }
            text.clear();
            AppendHead(text, request.date, folder, names, d, request.table);
            const std::size_t n = static_cast<std::size_t>(r.curve.pointCount);
            samples.resize(FloatsFor(r.curve, false));
            one[0] = Keep(r.curve, false, 0, samples.data());
            Stage(one, 0, n, staged);
            file.Write(text);
            file.Write(FormatRows(block, one, staged.data(), 0, n, d, request.table));
            const WriteStatus written = file.Commit();
            if (!written)
                report(i, EachStatus::Failed,
                       outputPath + ": cannot be written (" + written.reason + ")");
        }
    });
    std::sort(problems.begin(), problems.end(),
              [](const EachProblem& a, const EachProblem& b) { return a.index < b.index; });
    return problems;
}

}  // namespace kaldex
