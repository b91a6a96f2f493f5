/*
 * Lists the names of the regular files in a folder, or in the current directory when the name is
 * empty, in the order readdir returns them, leaving out every name that starts with a dot.
 */
#include "core/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace kaldex {

std::vector<std::string> RegularFileNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  &::closedir);
    // A folder that cannot be opened gives an empty list.
    if (!dir) return names;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        struct stat st;
        // Flag 0 follows symbolic links, so a link to a regular file is listed; entries whose stat
        // fails are skipped.
        if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    return names;
}

}  // namespace kaldex
