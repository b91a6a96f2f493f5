// The files of a folder by the bytes of their names, which need not be valid UTF-8.
#pragma once

#include <string>
#include <vector>

namespace kaldex {

/// Names of the regular files in folder (links followed), hidden names (starting with '.')
/// left out, in no particular order. Each name is the file's own bytes, so that joined to the
/// folder it opens that file. Empty when the folder cannot be read.
std::vector<std::string> RegularFileNames(const std::string& folder);

}  // namespace kaldex
