// What the package tells a user before the program runs: the man page, the desktop entry, the
// AppStream description and the Debian package's description all name the fitting and its tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opens in binary mode so the text comes back byte for byte. A file that cannot be opened gives an
// empty string, and the ASSERT_FALSE checks catch that.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The part of text from the line starting with `from` up to the next line starting with `to`.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    // Markers are found anywhere in the text, not only at line starts. The result keeps `from`
    // itself.
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return {};
    // The search for `to` starts past `from`, so "\n.SH" after ".SH SEE ALSO" finds the next
    // section rather than an earlier one. A missing `to` runs the part to the end of the text.
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Packaging, EveryDescriptionNamesFittingAndTheFitTool) {
    const fs::path packaging = fs::path(KALDEX_SAMPLES_DIR) / ".." / "packaging";
    const std::string man = Read(packaging / "kaldex.1");
    const std::string desktop = Read(packaging / "kaldex.desktop");
    const std::string metainfo = Read(packaging / "org.kaldex.kaldex.metainfo.xml");
    const std::string cmake = Read(packaging / "CMakeLists.txt");
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(desktop.empty());
    ASSERT_FALSE(metainfo.empty());
    ASSERT_FALSE(cmake.empty());
    // An empty `fitting` or `tool` always matches, since find("") returns 0. Such an entry checks
    // only the other string.
    struct Case {
        const char* where;
        std::string text;
        std::string fitting;
        std::string tool;
    };
    const Case cases[] = {
        {"man page description", Between(man, ".SH DESCRIPTION", ".SH OPTIONS"), "fit",
         "kaldex\\-fit"},
        {"man page see also", Between(man, ".SH SEE ALSO", "\n.SH"), "", "kaldex\\-fit (1)"},
        {"desktop comment", Between(desktop, "Comment=", "\n"), " fit", ""},
        {"desktop keywords", Between(desktop, "Keywords=", "\n"), "fit;", "kaldex-fit;"},
        {"AppStream description", Between(metainfo, "<description>", "</description>"),
         "contact models", "kaldex-fit"},
        {"AppStream binaries", Between(metainfo, "<provides>", "</provides>"), "",
         "<binary>kaldex-fit</binary>"},
        {"Debian description", Between(cmake, "CPACK_PACKAGE_DESCRIPTION\n", "\")\n"),
         "contact models", "kaldex-fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Asserting here stops on an empty section, so a missing marker is reported as such
        // instead of as two failed searches.
        ASSERT_FALSE(c.text.empty());
        EXPECT_NE(c.text.find(c.fitting), std::string::npos) << c.text;
        EXPECT_NE(c.text.find(c.tool), std::string::npos) << c.text;
    }
}

TEST(Packaging, DebianDescriptionLinesStayShort) {
    const fs::path packaging = fs::path(KALDEX_SAMPLES_DIR) / ".." / "packaging";
    const std::string block =
        Between(Read(packaging / "CMakeLists.txt"), "CPACK_PACKAGE_DESCRIPTION\n", "\")\n");
    ASSERT_FALSE(block.empty());
    std::istringstream lines(block);
    std::string line;
    int quoted = 0;
    while (std::getline(lines, line)) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        // Lines with no quote, or a single one, are skipped.
        if (open == std::string::npos || close == open) continue;
        ++quoted;
        // This counts the characters between the first and last quote on the line: `"abc"` gives 4
        // - 0 - 1 = 3.
        EXPECT_LT(close - open - 1, 80u) << line;
    }
    // This requires at least six quoted lines, so the check cannot pass on a block that was cut
    // short.
    EXPECT_GE(quoted, 6);
}

}  // namespace
