// Conversion of force-curve files into comma- or tab-delimited text files.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/atomicfile.h"
#include "core/forcefile.h"
#include "core/numtext.h"

namespace kaldex {

/// Counters a caller may watch from another thread while a conversion runs.
struct ConvertProgress {
    std::atomic<std::size_t> files{0};    // files read (one text) or done (one text each)
    std::atomic<std::size_t> rows{0};     // rows written (one text)
    std::atomic<std::size_t> allRows{0};  // rows to write, once known (one text)
};

struct ConvertRequest {
    std::string sourceFolder;        // shown on line 3; files are read from here
    std::vector<std::string> files;  // names as written on the name lines, in list order
    /// Paths to read, one per name; empty: each name is read from the source folder.
    std::vector<std::string> paths;
    bool tab = false;            // tab-delimited instead of comma-delimited
    bool registerMinima = true;  // shift piezo positions to the retraction minimum
    bool table = false;          // the table layout (see ConvertFiles) instead of the usual one
    Date date;                   // for line 1
    /// Called for each file that is not a force curve, in list order.
    std::function<void(const std::string& name)> onNotForceCurve;
    ConvertProgress* progress = nullptr;
};

struct ConvertOutcome {
    std::vector<std::string> converted;             // names of the files written
    std::vector<std::string> notForceCurve;         // names left out
    std::vector<std::size_t> notForceCurveIndexes;  // their places in the request
    std::optional<ReadError> error;                 // set: nothing is to be written
    std::string text;                               // the file's contents when something converted
    bool HasOutput() const { return !error && !converted.empty(); }
};

/// Reads the files and builds the converted text: date "yy/m/dd", "Converted Files", the
/// folder (cleaned, see CleanFolder), the converted names, the heading and one line per
/// sample row, CR LF line ends. Files that are not force curves are left out of names,
/// heading and data. Rows past a shorter file's end carry empty fields, so columns stay
/// aligned. Only regular files are read (a FIFO or a device is an error naming it), and a name
/// or folder holding CR or LF is an error, as the layout cannot hold it.
/// The table layout, for data tools: one heading line naming each column's file, trace,
/// quantity and unit ("a.001 retract piezo (nm)", then retract deflection, extend piezo and
/// extend deflection of each file; a name holding the delimiter or a double quote is quoted
/// as in RFC 4180), then the rows, with no delimiter after a line's last field.
ConvertOutcome ConvertFiles(const ConvertRequest& request);
/// The same conversion, handing the text to sink in pieces as it is made (outcome.text stays
/// empty): only the samples are held, rows are formatted in blocks on every core as they are
/// written. The sink is called, from one thread at a time and in order, only once every file
/// has been read without error; it returns false to stop (a failed write).
ConvertOutcome ConvertFiles(const ConvertRequest& request,
                            const std::function<bool(std::string_view)>& sink);
/// The same conversion into the file at path, replaced by the rules of AtomicFileWriter once
/// complete. An output that is one of the inputs (same device and inode) is an error naming
/// it. written holds the write's outcome when the outcome has output.
ConvertOutcome ConvertToFile(const ConvertRequest& request, const std::string& path,
                             WriteStatus& written);

/// The name of the request's input that the file at output is (same device and inode, links
/// followed); nothing when output is none of them or does not exist. Writing there would
/// replace an input.
std::optional<std::string> InputAt(const ConvertRequest& request, const std::string& output);

/// The folder as line 3 shows it: absolute, without "." or ".." parts or a closing
/// separator ("" is the current folder). ".." is resolved on the disk, as a link may lie
/// before it.
std::string CleanFolder(const std::string& folder);

/// One text file per input, each laid out as the one-file conversion of that input.
struct EachRequest {
    std::vector<std::string> paths;  // the inputs
    std::string folder;              // where the outputs go; empty: each beside its input
    std::string ending = ".csv";     // added to the input's name
    bool tab = false;
    bool registerMinima = true;
    bool table = false;
    Date date;
    ConvertProgress* progress = nullptr;
};
/// The file written for an input: its name plus the ending, in the folder or beside it.
std::string EachOutputPath(const EachRequest& request, const std::string& path);
enum class EachStatus { NotForceCurve, Failed };
struct EachProblem {
    std::size_t index = 0;  // in request.paths
    EachStatus status = EachStatus::Failed;
    std::string message;  // why it failed: a read error or a write failure, naming the file
};
/// Converts every input on every core, one file at a time per core: memory does not grow with
/// the number of files beyond their names. A file that fails is reported and the others
/// written. Refused: an output that is one of the inputs, and a second input whose output
/// would replace an earlier one's. Returns the inputs not written, in list order.
std::vector<EachProblem> ConvertEach(const EachRequest& request);

}  // namespace kaldex
