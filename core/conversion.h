// Conversion of force-curve files into one comma- or tab-delimited text file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/forcefile.h"
#include "core/numtext.h"

namespace kaldex {

struct ConvertRequest {
    std::string sourceFolder;          // shown on line 3; files are read from here
    std::vector<std::string> files;    // names as written on the name lines, in list order
    /// Paths to read, one per name; empty: each name is read from the source folder.
    std::vector<std::string> paths;
    bool tab = false;                  // tab-delimited instead of comma-delimited
    bool registerMinima = true;        // shift piezo positions to the retraction minimum
    Date date;                         // for line 1
    /// Called for each file that is not a force curve, as it is met.
    std::function<void(const std::string& name)> onNotForceCurve;
};

struct ConvertOutcome {
    std::vector<std::string> converted;      // names of the files written
    std::vector<std::string> notForceCurve;  // names left out
    std::vector<std::size_t> notForceCurveIndexes;  // their places in the request
    std::optional<ReadError> error;          // set: nothing is to be written
    std::string text;                        // the file's contents when something converted
    bool HasOutput() const { return !error && !converted.empty(); }
};

/// Reads the files and builds the converted text: date "yy/m/dd", "Converted Files", the
/// folder, the converted names, the heading and one line per sample row, CR LF line ends.
/// Files that are not force curves are left out of names, heading and data. Rows past a
/// shorter file's end carry empty fields, so columns stay aligned.
ConvertOutcome ConvertFiles(const ConvertRequest& request);
/// The same conversion, handing the text to sink in pieces as it is made (outcome.text stays
/// empty), so a large conversion is never held whole. The sink is called only once every file
/// has been read without error; it returns false to stop (a failed write).
ConvertOutcome ConvertFiles(const ConvertRequest& request,
                            const std::function<bool(std::string_view)>& sink);

}  // namespace kaldex
