// kaldex-convert: force-curve files to comma- or tab-delimited text, for scripts.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/atomicfile.h"
#include "core/conversion.h"
#include "core/forcemap.h"
#include "core/textlines.h"

namespace {

// Printed whole to standard output for --help, and after the problem message on standard error
// through Usage; its exit-status paragraph describes the values main and Each return.
constexpr const char* kUsage =
    "usage: kaldex-convert [--table] [--tab] [--no-minima] [--quiet] [-o OUTPUT] FILE...\n"
    "       kaldex-convert --each [-d DIR] [--table] [--tab] [--no-minima] [--quiet] FILE...\n"
    "\n"
    "Converts force-curve files into delimited text: the date, \"Converted Files\", the\n"
    "folder, the converted file names, a heading and one line per sample row with each\n"
    "file's piezo position, retraction and extension deflection (nm).\n"
    "\n"
    "With --table, for data tools: one heading line that names each column's file, trace,\n"
    "quantity and unit, then only numbers, with no delimiter after a line's last field:\n"
    "  a.001 retract piezo (nm),a.001 retract deflection (nm),a.001 extend piezo (nm),\n"
    "  a.001 extend deflection (nm),b.001 retract piezo (nm),...\n"
    "\n"
    "  -o OUTPUT    write all FILEs side by side into OUTPUT, replacing it only once\n"
    "               everything converted (default: standard output)\n"
    "  --each       write one text file per FILE, named after it with .csv added (.txt with\n"
    "               --tab), beside it or in DIR\n"
    "  -d DIR       with --each: write the files into the folder DIR\n"
    "  --table      the table layout above\n"
    "  --tab        tab-delimited (default: comma-delimited)\n"
    "  --no-minima  keep the piezo positions as read (default: the lowest retraction\n"
    "               deflection of each file is moved to piezo position 0)\n"
    "  --quiet      no progress line (it is shown on a terminal when a run passes a second)\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Examples:\n"
    "  kaldex-convert -o run.csv run/*.001     all curves side by side in run.csv\n"
    "  kaldex-convert --each --tab -d out run/*  run/a.001 gives out/a.001.txt, ...\n"
    "  kaldex-convert --table -o run.csv run/*.001   the same curves as a table\n"
    "\n"
    "Exit status: 0 all converted; 1 some FILE is not a force curve (the others are\n"
    "written) or none converted; 2 an error: with -o nothing is written, with --each the\n"
    "files that failed are named and the others written.\n";

// Returns 2, the error status, so main can end with return Usage(...) on any command-line problem.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "kaldex-convert: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// "n of m files" on standard error, from the first second on, while a run lasts; only on a
// terminal.
class ProgressLine {
  public:
    // The thread starts only when shown is true; otherwise Stop just sets done_. The progress
    // counters are held by reference, so the caller declares its ConvertProgress before the line,
    // letting it outlive the reading thread.
    ProgressLine(bool shown, const kaldex::ConvertProgress& p, std::size_t files)
        : progress_(p), files_(files) {
        if (shown) thread_ = std::thread([this] { Run(); });
    }
    ~ProgressLine() { Stop(); }
    // done_ is set under the mutex so Run's wait predicate sees it, then the thread is woken and
    // joined. Calling Stop twice is harmless: the second time there is nothing to join, so the
    // destructor can call it after an explicit Stop.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        // The first wait lasts one second; a Stop before then returns at once, so runs shorter
        // than a second never print a line.
        if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) return;
        // Redraws every 200 ms until done_: a carriage return goes back to the line's start and
        // the erase-to-end escape removes what a longer earlier text left. A nonzero allRows
        // switches from a file count to a row count.
        do {
            const std::size_t files = progress_.files.load(), rows = progress_.rows.load();
            const std::size_t allRows = progress_.allRows.load();
            if (allRows > 0)
                std::fprintf(stderr, "\rkaldex-convert: %zu of %zu rows written\x1b[K", rows,
                             allRows);
            else
                std::fprintf(stderr, "\rkaldex-convert: %zu of %zu files\x1b[K", files, files_);
        } while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return done_; }));
        // Clears the line on the way out, so messages printed after Stop start on a clean line.
        std::fputs("\r\x1b[K", stderr);
    }
    // A reference to the caller's counters, read atomically while the conversion updates them.
    const kaldex::ConvertProgress& progress_;
    std::size_t files_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_; read only through the wait predicates.
    bool done_ = false;
    std::thread thread_;
};

// An output name with a line break is refused, as such input names are: no file gets one.
bool LineBreakRefused(const std::string& name) {
    // Either a carriage return or a line feed anywhere counts; an empty name, as for an unset -o
    // or -d, passes.
    if (name.find_first_of("\r\n") == std::string::npos) return false;
    std::fprintf(stderr, "kaldex-convert: %s: cannot be written (a line break in the name)\n",
                 kaldex::LineBreaksShown(name).c_str());
    return true;
}

// The text after the last slash: "run/a.001" gives "a.001"; a path with no slash is returned
// whole.
std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The text before the last slash: "run/a.001" gives "run", "/a.001" keeps the root "/", and
    // "a.001" gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

int Each(std::vector<std::string> paths, const std::string& dir, bool tab, bool table, bool minima,
         bool progressShown) {
    // DIR is checked before any conversion: it must exist, be a folder and allow creating entries
    // (write and search permission). Each failure returns 2 with nothing written.
    if (!dir.empty()) {
        struct stat st;
        const bool found = ::stat(dir.c_str(), &st) == 0;
        if (!found || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "kaldex-convert: %s: %s\n", dir.c_str(),
                         found ? "not a folder" : std::strerror(errno));
            return 2;
        }
        if (::access(dir.c_str(), W_OK | X_OK) != 0) {
            std::fprintf(stderr, "kaldex-convert: %s: cannot be written (%s)\n", dir.c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    kaldex::EachRequest request;
    request.tab = tab;
    request.table = table;
    request.registerMinima = minima;
    request.date = kaldex::Today();
    request.paths = std::move(paths);
    request.folder = dir;
    // The ending is added to each file's name: with --tab, "a.001" becomes "a.001.txt".
    request.ending = tab ? ".txt" : ".csv";
    kaldex::ConvertProgress progress;
    request.progress = &progress;
    // progress is declared first, so it is still alive while the line's thread reads it.
    ProgressLine line(progressShown, progress, request.paths.size());
    const std::vector<kaldex::EachProblem> problems = kaldex::ConvertEach(request);
    // The progress line is cleared before the problems are printed below it.
    line.Stop();

    int status = 0;
    for (const kaldex::EachProblem& p : problems) {
        std::fprintf(stderr, "kaldex-convert: %s; left out\n", p.message.c_str());
        // The worst status wins: one Failed problem among others gives 2; problems that are all of
        // other kinds give 1.
        status = std::max(status, p.status == kaldex::EachStatus::Failed ? 2 : 1);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // minima starts true; only --no-minima turns it off.
    bool tab = false, table = false, minima = true, quiet = false, each = false, toFile = false;
    bool optionsDone = false;
    std::string output, dir;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" or any argument not starting with '-' is a FILE, as is every argument after
        // "--".
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            paths.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("kaldex-convert %s\n", KALDEX_VERSION);
            return 0;
        } else if (arg == "--tab") {
            tab = true;
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--no-minima") {
            minima = false;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--each") {
            each = true;
        } else if (arg == "-o" || arg == "-d") {
            // The option takes the next argument, which must exist and be non-empty: "-o run.csv"
            // sets output and skips past "run.csv".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage(arg + " needs a name");
            (arg == "-o" ? output : dir) = argv[++i];
            // toFile records that -o was given, since output alone cannot be told apart from "not
            // set" once defaults are considered.
            toFile = toFile || arg == "-o";
            if (arg == "-d" && dir.empty()) return Usage("-d needs a folder");
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (paths.empty()) return Usage("no FILE given");
    // These combinations are refused only after every argument is read, so the order of the
    // options does not matter.
    if (each && toFile) return Usage("-o and --each do not go together");
    if (!dir.empty() && !each) return Usage("-d goes with --each");
    if (LineBreakRefused(output) || LineBreakRefused(dir)) return 2;

    // A force volume stands for its curves, in grid order, each named FILE[row,column].
    paths = kaldex::ExpandForceMaps(paths);
    kaldex::RemoveTemporaryFilesOnSignals();
    // The progress line is shown only when standard error is a terminal and --quiet was not given.
    const bool progressShown = !quiet && ::isatty(STDERR_FILENO);
    if (each) return Each(std::move(paths), dir, tab, table, minima, progressShown);

    kaldex::ConvertRequest request;
    request.tab = tab;
    request.table = table;
    request.registerMinima = minima;
    // The folder comes from the first path only; each path is kept whole for reading, while files
    // gets the bare name.
    request.sourceFolder = FolderOf(paths.front());
    for (const auto& p : paths) {
        request.paths.push_back(p);
        request.files.push_back(NameOf(p));
    }
    request.date = kaldex::Today();
    kaldex::ConvertProgress progress;
    request.progress = &progress;

    // The text goes out in pieces as it is made: to a temporary file beside OUTPUT, replacing
    // it once complete, or to standard output.
    ProgressLine line(progressShown, progress, paths.size());
    kaldex::WriteStatus written;
    kaldex::ConvertOutcome outcome;
    // Set by the writer callback to whether the last piece was written in full; the callback also
    // returns it to ConvertFiles.
    bool out = true;
    if (toFile) {
        outcome = kaldex::ConvertToFile(request, output, written);
    } else {
        outcome = kaldex::ConvertFiles(request, [&](std::string_view piece) {
            out = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
            return out;
        });
    }
    // Stopped before any message, so the progress line does not mix with them.
    line.Stop();
    // A conversion error returns 2 before any not-a-force-curve names are reported.
    if (outcome.error) {
        std::fprintf(stderr, "kaldex-convert: %s\n", outcome.error->Describe().c_str());
        return 2;
    }
    // Paths as given on the command line, so the user finds them.
    for (const std::size_t i : outcome.notForceCurveIndexes)
        std::fprintf(stderr, "kaldex-convert: %s: not a force curve; left out\n", paths[i].c_str());
    // Checked before the write status, so a run with nothing converted returns 1 even when OUTPUT
    // could not be written.
    if (outcome.converted.empty()) {
        std::fprintf(stderr, "kaldex-convert: nothing converted\n");
        return 1;
    }
    if (toFile && !written) {
        std::fprintf(stderr, "kaldex-convert: %s: cannot be written (%s)\n", output.c_str(),
                     written.reason.c_str());
        return 2;
    }
    // fflush catches write errors held in stdout's buffer that the fwrite calls could not report.
    if (!toFile && (!out || std::fflush(stdout) != 0)) {
        std::fprintf(stderr, "kaldex-convert: cannot write to standard output\n");
        return 2;
    }
    // Some FILE left out as not a force curve gives 1; otherwise every FILE was converted and
    // written, giving 0.
    return outcome.notForceCurve.empty() ? 0 : 1;
}
