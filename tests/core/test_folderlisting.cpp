/*
 * Checks that RegularFileNames lists entries as raw bytes and keeps only those that resolve to
 * regular files. The Latin-1 name, the plain file and the symlink to it are listed. The hidden
 * file, the folder, the dangling link and the FIFO are not. A folder that does not exist gives an
 * empty list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/atomicfile.h"
#include "core/folderlisting.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

TEST(FolderListing, ListsRegularFilesByTheirBytes) {
    const fs::path dir = fs::temp_directory_path() / "kaldex_folderlisting";
    // Clears what an earlier run may have left, so the listing sees only the entries made here.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub.001");
    const std::string latin1 = "caf\xe9.001";  // not valid UTF-8
    for (const std::string& name : {latin1, std::string("a.001"), std::string(".hidden.001")})
        std::ofstream((dir / name).string()) << "x";
    fs::create_symlink(dir / "a.001", dir / "link.001");
    fs::create_symlink(dir / "missing", dir / "dangling.001");
    ASSERT_EQ(::mkfifo((dir / "fifo.001").c_str(), 0600), 0);

    std::vector<std::string> names = RegularFileNames(dir.string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.001", latin1, "link.001"}));
    std::string text;
    // After sorting, names[1] is the Latin-1 name ('a' < 'c' < 'l'), so the returned bytes must
    // open the file itself.
    EXPECT_TRUE(ReadWholeFile((dir / names[1]).string(), text)) << "the bytes open the file";
    EXPECT_EQ(text, "x");

    EXPECT_TRUE(RegularFileNames((dir / "nothing").string()).empty());
    fs::remove_all(dir);
}

}  // namespace
