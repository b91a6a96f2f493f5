// kaldex-convert: force-curve files to one comma- or tab-delimited text file, for scripts.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/atomicfile.h"
#include "core/conversion.h"

namespace {

constexpr const char* kUsage =
    "usage: kaldex-convert [--tab] [--no-minima] [-o OUTPUT] FILE...\n"
    "\n"
    "Converts force-curve files into one delimited text file: the date, \"Converted Files\",\n"
    "the folder of the first FILE, the converted file names, a heading and one line per\n"
    "sample row with each file's piezo position, retraction and extension deflection (nm).\n"
    "\n"
    "  --tab        tab-delimited (default: comma-delimited)\n"
    "  --no-minima  keep the piezo positions as read (default: the lowest retraction\n"
    "               deflection of each file is moved to piezo position 0)\n"
    "  -o OUTPUT    write OUTPUT, replacing it only once everything converted\n"
    "               (default: standard output)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 all converted; 1 some FILE is not a force curve (the others are\n"
    "written) or none converted (nothing written); 2 an error (nothing written).\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "kaldex-convert: %s\n%s", problem, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kaldex::ConvertRequest request;
    request.tab = false;
    request.registerMinima = true;
    std::string output;
    bool toFile = false;
    bool optionsDone = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!optionsDone && arg == "--version") {
            std::printf("kaldex-convert %s\n", KALDEX_VERSION);
            return 0;
        } else if (!optionsDone && arg == "--tab") {
            request.tab = true;
        } else if (!optionsDone && arg == "--no-minima") {
            request.registerMinima = false;
        } else if (!optionsDone && arg == "-o") {
            if (i + 1 >= argc) return Usage("-o needs a file name");
            output = argv[++i];
            toFile = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option " + arg).c_str());
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) return Usage("no FILE given");
    if (toFile && output.empty()) return Usage("-o needs a file name");

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path first = fs::absolute(fs::path(paths.front()), ec);
    request.sourceFolder = first.parent_path().string();
    for (const auto& p : paths) {
        request.paths.push_back(p);
        request.files.push_back(fs::path(p).filename().string());
    }
    request.date = kaldex::Today();

    // The text goes out in pieces as it is made: to a temporary file beside OUTPUT, renamed
    // over it once complete, or to standard output.
    std::optional<kaldex::AtomicFileWriter> file;
    if (toFile) file.emplace(output);
    bool written = true;
    const kaldex::ConvertOutcome outcome =
        kaldex::ConvertFiles(request, [&](std::string_view piece) {
            written = file ? file->Write(piece)
                           : std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
            return written;
        });
    if (outcome.error) {
        std::fprintf(stderr, "kaldex-convert: %s\n", outcome.error->Describe().c_str());
        return 2;
    }
    // Paths as given on the command line, so the user finds them.
    for (const std::size_t i : outcome.notForceCurveIndexes)
        std::fprintf(stderr, "kaldex-convert: %s: not a force curve; left out\n",
                     paths[i].c_str());
    if (outcome.converted.empty()) {
        std::fprintf(stderr, "kaldex-convert: nothing converted\n");
        return 1;
    }
    if (file) {
        const kaldex::WriteStatus status = file->Commit();
        if (!status) {
            std::fprintf(stderr, "kaldex-convert: %s: cannot be written (%s)\n", output.c_str(),
                         status.reason.c_str());
            return 2;
        }
    } else if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kaldex-convert: cannot write to standard output\n");
        return 2;
    }
    return outcome.notForceCurve.empty() ? 0 : 1;
}
