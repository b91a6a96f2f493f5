// kaldex-fit: a contact model fitted to every force curve given, one CSV row per file.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/atomicfile.h"
#include "core/contact.h"
#include "core/contact_csv.h"
#include "core/contactmodel.h"
#include "core/fitreport.h"
#include "core/fitsettings.h"
#include "core/forcemap.h"
#include "core/textlines.h"

namespace {

// The models' names follow from their registry.
constexpr const char* kSynopsisAfterModels =
    "                  [--half-angle DEG] [--poisson NU]\n"
    "                  [--spring-constant K | --default-spring-constant K]\n"
    "                  [--trace extension|retraction] [--contact fit|threshold]\n"
    "                  [--threshold NM] [--no-tilt] [--max-indentation NM] [--max-force NN]\n"
    "                  [--sensitivity NM_PER_V | --sensitivity-reference FILE] [--quiet]\n"
    "                  [--depth-profile PROFILE] [-o OUTPUT] FILE...\n"
    "\n"
    "Fits a contact model to each force curve and writes CSV: a header row, then one row per\n"
    "FILE in the order given, with Young's modulus, the contact point, the indentation and\n"
    "force reached, the fit's residual, the pull-off force and work of adhesion of the\n"
    "retraction, the calibration used and a status (ok, or why not). A force volume gives\n"
    "one row per curve in grid order, named FILE[row,column], with its map_row, map_column,\n"
    "x_nm and y_nm (the last columns, empty for single curves).\n"
    "\n";

constexpr const char* kOtherOptions =
    "  -o OUTPUT          write to OUTPUT, replaced only once every row is written\n"
    "                     (default: standard output)\n"
    "  --depth-profile PROFILE\n"
    "                     also write the modulus against depth to PROFILE, a second CSV:\n"
    "                     file, window, depth_nm, points, youngs_modulus_pa,\n"
    "                     youngs_modulus_se_pa; for each fitted FILE 10 windows of\n"
    "                     indentation from 0 up to 1/10, 2/10 ... of the deepest fitted,\n"
    "                     the contact point held; replaced only once complete\n"
    "  --quiet            no progress line (it is shown on a terminal after a second)\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Without --spring-constant each file's own spring constant is used, and without\n"
    "--sensitivity its own deflection sensitivity; a FILE that records one outside the range\n"
    "above gets a row saying so.\n"
    "When some row is not ok, one line on standard error counts them by status.\n"
    "Exit status: 0 every FILE fitted; 1 some row's status is not ok (not a force curve,\n"
    "or a fit that failed); 2 an error: a FILE that cannot be read (its row says \"read\n"
    "error\"), OUTPUT cannot be written (it is left as it was), or a wrong option.\n";

// The options of the settings come from their table, with their ranges and defaults.
std::string UsageText() {
    return "usage: kaldex-fit [--model " + kaldex::ModelNamesText() + "] [--radius NM]\n" +
           kSynopsisAfterModels + kaldex::FitOptionsHelp() + kOtherOptions;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "kaldex-fit: %s\n%s", problem.c_str(), UsageText().c_str());
    return 2;
}

// What to do about the rows of a status, for the line that counts them.
std::string Hint(std::string_view status) {
    if (status == kaldex::StatusText(kaldex::FitStatus::NoSpringConstant))
        return "give --default-spring-constant";
    if (status == kaldex::StatusText(kaldex::FitStatus::SpringConstantOutOfRange))
        return "give --spring-constant";
    if (status == kaldex::StatusText(kaldex::FitStatus::NoSensitivity))
        return "they record none to rescale; leave out --sensitivity";
    return {};
}

// Rows go out in input order while the files are fitted on every core: a worker waits while
// its file is more than kWindow ahead of the last row written, so memory stays flat however
// many files there are.
class OrderedRows {
  public:
    // Ring size for rows held back. Each index held lies in [written_, written_ + kWindow), so
    // index % kWindow never hits a slot still waiting to be written. For example, with written_ =
    // 10, index 265 may go in slot 9, since row 9 has already gone out.
    static constexpr std::size_t kWindow = 256;
    using Sink = std::function<void(std::size_t index, const std::string& row)>;
    // Both vectors have one slot per window position from the start, so Put never resizes them.
    explicit OrderedRows(Sink sink) : sink_(std::move(sink)), rows_(kWindow), ready_(kWindow) {}
    // Must come before Put for the same index, or Put could overwrite a slot that is still
    // unwritten. Indices are handed out in increasing order, so the worker holding index written_
    // always passes this wait. The rows still missing can therefore always arrive, and no deadlock
    // follows.
    void WaitForRoom(std::size_t index) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return index < written_ + kWindow; });
    }
    // The sink runs under the lock, so its calls never overlap and always come in index order. A
    // sink must not call back into this object, because the mutex is not recursive.
    void Put(std::size_t index, std::string row) {
        std::lock_guard lock(mutex_);
        rows_[index % kWindow] = std::move(row);
        ready_[index % kWindow] = 1;
        // Flushes the longest run of ready slots from written_ onward. With rows 0 and 1 written
        // and row 3 arriving, slot 2 is not ready and nothing goes out. When row 2 then arrives,
        // rows 2 and 3 go out together.
        for (std::size_t at = written_ % kWindow; ready_[at]; at = written_ % kWindow) {
            sink_(written_, rows_[at]);
            ready_[at] = 0;
            ++written_;
        }
        // Each waiter has its own index to test against the new written_, so all of them are
        // woken, not just one.
        room_.notify_all();
    }

  private:
    Sink sink_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::vector<std::string> rows_;
    // One flag per slot: 1 while the slot holds a row not yet passed to the sink.
    std::vector<char> ready_;
    // Number of rows passed to the sink so far, which is also the index of the next row to write.
    std::size_t written_ = 0;
};

// "kaldex-fit: n of m files" on standard error, from the first second on; only on a terminal.
class Progress {
  public:
    // The one-second grace period is timed from construction.
    Progress(bool shown, std::size_t files) : shown_(shown), files_(files) {}
    // Here only from the rows' sink, which runs under OrderedRows' lock, so this needs no lock of
    // its own. last_ starts at the clock's epoch, so the first call after the first second always
    // prints. After that it prints at most once every 200 ms.
    void Done(std::size_t done) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        printed_ = true;
        // "\r" returns to the line's start and "\x1b[K" clears the rest of it, so a shorter count
        // leaves no trailing digits.
        std::fprintf(stderr, "\rkaldex-fit: %zu of %zu files\x1b[K", done, files_);
    }
    void End() {
        // The line is cleared only if something was printed, so later messages on standard error
        // start at column 0.
        if (printed_) std::fputs("\r\x1b[K", stderr);
    }

  private:
    bool shown_;
    std::size_t files_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_{};
};

// Runs work() on up to eight cores at once (as many as there are, no more than tasks), this
// thread one of them.
void OnEveryCore(std::size_t tasks, const std::function<void()>& work) {
    // hardware_concurrency may report 0; the max keeps at least one core, and the min caps the
    // count at eight.
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Never more workers than tasks: 3 tasks on 16 cores gives 3 workers, that is two threads plus
    // this one. With 0 tasks no thread starts, but work() still runs once here.
    const auto workers = static_cast<unsigned>(std::min<std::size_t>(cores, tasks));
    std::vector<std::thread> threads;
    // Counting from 1 because this thread is also a worker.
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

// paths with each force volume replaced by its curves' paths, as ExpandForceMaps gives them;
// the files are opened on every core, since each must be looked at.
std::vector<std::string> ExpandOnEveryCore(const std::vector<std::string>& paths) {
    // One slot per input path, so each worker writes only its own slot and no lock is needed.
    std::vector<std::vector<std::string>> places(paths.size());
    std::atomic<std::size_t> next{0};
    OnEveryCore(paths.size(), [&] {
        // fetch_add gives each index to exactly one worker.
        for (std::size_t i; (i = next.fetch_add(1)) < paths.size();)
            places[i] = kaldex::MapCurvePlaces(paths[i]);
    });
    // Run once on this thread, after every worker has joined.
    return kaldex::ExpandForceMaps(paths, places);
}

}  // namespace

int main(int argc, char** argv) {
    kaldex::FitSettings settings;
    // optionsDone turns true after "--"; every later argument is a path, even one starting with
    // '-'.
    bool quiet = false, toFile = false, optionsDone = false;
    std::string output, reference, profilePath;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" or any argument not starting with '-' is taken as a FILE.
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--help") {
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("kaldex-fit %s\n", KALDEX_VERSION);
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (const kaldex::FitSettingDef* def = kaldex::SettingWithOption(arg)) {
            if (def->kind == kaldex::SettingKind::Flag) {
                // A flag sets the opposite of its default: nonzero becomes 0, zero becomes 1.
                // Repeating it sets the same value again rather than toggling it back.
                def->set(settings, def->defaultValue != 0 ? 0 : 1);
                continue;
            }
            // Every other option of the settings table takes the next argument as its value.
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            const std::string value = argv[++i];
            // A setting is left off by not giving its option, so 0 is no value of one.
            const kaldex::SettingValue parsed = kaldex::ParseSetting(*def, value, false);
            // A number out of range reports the range problem; one that does not parse reports the
            // value with its line breaks shown.
            if (parsed.outOfRange) return Usage(arg + " " + value + ": " + parsed.problem);
            if (!parsed.value)
                return Usage("bad value for " + arg + ": \"" + kaldex::LineBreaksShown(value) +
                             "\" (" + parsed.problem + ")");
            // A File setting keeps only its path; the file is read once every option is parsed,
            // and a later one replaces an earlier one.
            if (def->kind == kaldex::SettingKind::File)
                reference = value;
            else
                def->set(settings, *parsed.value);
        } else if (arg == "--depth-profile") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            profilePath = argv[++i];
            if (profilePath.empty()) return Usage("bad value for --depth-profile: \"\"");
        } else if (arg == "-o") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            output = argv[++i];
            if (output.empty()) return Usage("bad value for -o: \"\"");
            toFile = true;
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (paths.empty()) return Usage("no FILE given");
    // Conflicts are checked only after the loop, so the options may come in either order.
    if (!reference.empty() && settings.sensitivityNmPerV > 0)
        return Usage("--sensitivity and --sensitivity-reference do not go together");
    if (settings.springConstant > 0 && settings.defaultSpringConstant > 0)
        return Usage("--spring-constant and --default-spring-constant do not go together");
    // As kaldex-convert: no file gets a name with a line break.
    for (const std::string* name : {&output, &profilePath})
        if (name->find_first_of("\r\n") != std::string::npos) {
            std::fprintf(stderr, "kaldex-fit: %s: cannot be written (a line break in the name)\n",
                         kaldex::LineBreaksShown(*name).c_str());
            return 2;
        }
    // Two names for one file, such as a hard link, are caught by file identity. IdOf must give a
    // value, so two files that do not exist yet are not taken as the same.
    if (toFile && !profilePath.empty() &&
        (output == profilePath ||
         (kaldex::IdOf(output) && kaldex::IdOf(output) == kaldex::IdOf(profilePath))))
        return Usage("-o and --depth-profile name the same file");

    // The reference file's contact slope gives the sensitivity, which then stands in settings
    // exactly as --sensitivity would.
    if (!reference.empty()) {
        const kaldex::FileSensitivityReference ref =
            kaldex::SensitivityFromHardSurfaceFile(reference);
        if (ref.read != kaldex::ReadStatus::Read) {
            std::fprintf(stderr, "kaldex-fit: %s\n",
                         ref.read == kaldex::ReadStatus::Error
                             ? ref.error.Describe().c_str()
                             : (reference + ": not a force curve").c_str());
            return 2;
        }
        const auto& taken = ref.reference.sensitivityNmPerV;
        const std::string range = kaldex::RangeText(kaldex::kSensitivityRange, "nm/V");
        // With a slope value, it is that value that lies out of range; without one, it is the
        // sensitivity the file itself records.
        if (ref.reference.status == kaldex::FitStatus::SensitivityOutOfRange) {
            if (taken)
                std::fprintf(stderr,
                             "kaldex-fit: %s: its contact slope gives %g nm/V, outside %s\n",
                             reference.c_str(), *taken, range.c_str());
            else
                std::fprintf(stderr,
                             "kaldex-fit: %s: its own deflection sensitivity, %g nm/V, lies "
                             "outside %s\n",
                             reference.c_str(), ref.calibration.deflectionSensitivityNmPerV.value,
                             range.c_str());
            return 2;
        }
        // Any other status, or Ok without a value, leaves no sensitivity to use.
        if (ref.reference.status != kaldex::FitStatus::Ok || !taken) {
            std::fprintf(stderr, "kaldex-fit: %s: no sensitivity from its contact slope (%s)\n",
                         reference.c_str(), kaldex::StatusText(ref.reference.status));
            return 2;
        }
        settings.sensitivityNmPerV = *ref.reference.sensitivityNmPerV;
    }

    // Set up before any AtomicFileWriter exists.
    kaldex::RemoveTemporaryFilesOnSignals();
    std::optional<kaldex::AtomicFileWriter> file, profileFile;
    // Replacing an input would lose it.
    const auto isInput = [&](const kaldex::AtomicFileWriter& writer, const std::string& name) {
        if (const auto out = writer.TargetId())
            for (const std::string& p : paths)
                if (kaldex::IdOf(p) == out) {
                    std::fprintf(stderr, "kaldex-fit: %s: is one of the inputs\n", name.c_str());
                    return true;
                }
        return false;
    };
    // The writers are made before any fitting, so an output that names an input fails at once.
    if (toFile) {
        file.emplace(output);
        if (isInput(*file, output)) return 2;
    }
    if (!profilePath.empty()) {
        profileFile.emplace(profilePath);
        if (isInput(*profileFile, profilePath)) return 2;
    }
    bool profileFailed = false;
    if (profileFile) profileFailed = !profileFile->Write(kaldex::DepthProfileCsvHeader());
    bool writeFailed = false;
    // After the first failure nothing more is written. On standard output a short fwrite counts as
    // a failure; a file's failure is kept for Commit.
    const auto write = [&](const std::string& text) {
        if (writeFailed) return;
        writeFailed = file ? !file->Write(text)
                           : std::fwrite(text.data(), 1, text.size(), stdout) != text.size();
    };
    write(kaldex::FitCsvHeader());

    // A force volume stands for its curves, one row each in grid order, named FILE[row,column].
    paths = ExpandOnEveryCore(paths);
    const std::size_t count = paths.size();
    // The progress line appears only when standard error is a terminal and --quiet is not given.
    Progress progress(!quiet && ::isatty(STDERR_FILENO), count);
    bool anyUnread = false;
    kaldex::StatusTally tally;
    // Runs under rows' lock in index order, so write() and Done() are never called at once; Done
    // gets the count of rows written.
    OrderedRows rows([&](std::size_t index, const std::string& row) {
        write(row);
        progress.Done(index + 1);
    });
    // Each file's profile goes out before its row, so it never falls a window behind.
    OrderedRows profileRows([&](std::size_t, const std::string& text) {
        if (!profileFailed && !text.empty()) profileFailed = !profileFile->Write(text);
    });
    std::atomic<std::size_t> next{0};
    std::mutex messages;
    const auto work = [&] {
        // Each worker takes the next unclaimed index until all count are taken.
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            // Waiting before the fit, not after it, keeps a fast worker from fitting files far
            // ahead of the output. profileRows needs no wait of its own: its Put for an index
            // always precedes rows' Put, so its written_ is never below rows'.
            rows.WaitForRoom(i);
            kaldex::ForceCurve curve;
            // The curve is filled only when a depth profile is wanted.
            const kaldex::FileFit fit =
                kaldex::FitForceFile(paths[i], settings, profileFile ? &curve : nullptr);
            {
                // Guards anyUnread, tally and the error lines on standard error, which every
                // worker touches.
                std::lock_guard lock(messages);
                if (fit.read == kaldex::ReadStatus::Error) {
                    anyUnread = true;
                    std::fprintf(stderr, "kaldex-fit: %s\n", fit.error.Describe().c_str());
                }
                tally.Add(fit);
            }
            // A file that was not read still puts an empty string. Without it the index sequence
            // would have a gap, and no later profile would ever be flushed.
            if (profileFile)
                profileRows.Put(
                    i, fit.read == kaldex::ReadStatus::Read
                           ? kaldex::DepthProfileCsvRows(
                                 paths[i], kaldex::ModulusAgainstDepth(curve, settings, fit.fit))
                           : std::string());
            // Every index gets a row, failures included, so the output has one row per FILE.
            rows.Put(i, kaldex::FitCsvRow(paths[i], settings, fit));
        }
    };
    OnEveryCore(count, work);
    // Called once every worker has joined, so no Done can follow it.
    progress.End();

    // A failed Write keeps its reason for Commit, which then replaces nothing.
    const auto committed = [](kaldex::AtomicFileWriter& writer, const std::string& name) {
        // Commit replaces the target only if every Write succeeded; otherwise done carries the
        // kept reason.
        const kaldex::WriteStatus done = writer.Commit();
        if (!done)
            std::fprintf(stderr, "kaldex-fit: %s: cannot be written (%s)\n", name.c_str(),
                         done.reason.c_str());
        return static_cast<bool>(done);
    };
    if (file) {
        if (!committed(*file, output)) return 2;
    } else if (writeFailed || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kaldex-fit: cannot write to standard output\n");
        return 2;
    }
    // The rows first: a profile is only replaced beside them.
    if (profileFile && !committed(*profileFile, profilePath)) return 2;
    // Printed even when the exit status will be 2, so unread files still show in the count.
    if (const std::string summary = tally.Summary(Hint); !summary.empty())
        std::fprintf(stderr, "kaldex-fit: %s\n", summary.c_str());
    // A read error outranks rows that are merely not ok.
    if (anyUnread) return 2;
    return tally.NotOk() > 0 ? 1 : 0;
}
