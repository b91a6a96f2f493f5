/*
 * Tests writing files atomically, each in a fresh folder named after the test, by checking the
 * folder's sorted listing and file contents after each write. Writes go through
 * WriteFileAtomically, which returns a WriteStatus with ok and reason, or through an
 * AtomicFileWriter whose temporary file appears only once text is written. Tests that need a
 * signal run the writer in a forked child, so only the child dies. Tests that need another user's
 * files use chown or lchown, which need root. Without root, those tests check fewer cases or skip.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/atomicfile.h"
#include "tests/core/otheruser.h"

using namespace kaldex;
namespace fs = std::filesystem;

namespace {

class AtomicWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named after the test and emptied before use, so leftovers from an earlier
        // aborted run can't count as files this test made.
        dir_ = fs::temp_directory_path() /
               (std::string("kaldex_aw_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    // Lists only the folder's top level, sorted, so it can be compared with an expected vector
    // whatever order the directory returns.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::string& name) const {
        std::string s;
        // EXPECT rather than ASSERT: a failed read is recorded but the test goes on, comparing an
        // empty string.
        EXPECT_TRUE(ReadWholeFile(P(name), s));
        return s;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(AtomicWriteTest, NamesUpToTheSystemLimit) {
    // 255 characters is the longest accepted name; one more must fail without leaving any file,
    // temporary or not, beside the first.
    const std::string name(255, 'n');
    const WriteStatus s = WriteFileAtomically(P(name), "text");
    ASSERT_TRUE(s.ok) << s.reason;
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    EXPECT_FALSE(WriteFileAtomically(P(name + "x"), "text").ok);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
}

TEST_F(AtomicWriteTest, TemporaryFileOnlyOnceTextIsWrittenAndGoneWithoutCommit) {
    {
        // Constructing the writer alone must create nothing; its destructor without a commit must
        // remove the temporary made by the first Write.
        AtomicFileWriter w(P("out.txt"));
        EXPECT_TRUE(Names().empty()) << "nothing is made before the first text";
        ASSERT_TRUE(w.Write("row\r\n"));
        EXPECT_EQ(Names().size(), 1u);
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicWriteTest, SignalsRemoveTheTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // Each signal gets its own child, which installs the clean-up handlers and then kills
        // itself with 1 MiB written. The _exit(0) runs only if the handler fails to end the
        // process, and the parent's check catches that.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporaryFilesOnSignals();
            AtomicFileWriter w(P("out.txt"));
            w.Write(std::string(1 << 20, 'x'));
            ::kill(::getpid(), sig);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The handler must end the child by the same signal, not by a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(Names().empty());
    }
}

// Writers on several threads keep making temporary files while a signal's clean-up runs: none
// may be made after it, nor escape it while being made.
TEST_F(AtomicWriteTest, SignalsAmongBusyWritersLeaveNoTemporaryFile) {
    // Twelve runs alternate between SIGTERM on even runs and SIGINT on odd ones. The sleep before
    // the kill varies from 0 to 6 ms, so the signal lands at different points in the writers'
    // loops.
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        const int sig = run % 2 ? SIGINT : SIGTERM;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporaryFilesOnSignals();
            std::vector<std::thread> writers;
            // Six threads each cycle over 16 names, so at most 96 finished outputs can exist.
            for (int w = 0; w < 6; ++w)
                writers.emplace_back([this, w] {
                    for (unsigned k = 0;; ++k)
                        WriteFileAtomically(
                            P("out" + std::to_string(w) + "_" + std::to_string(k % 16)), "row\r\n");
                });
            // The main thread only waits, so the signal's clean-up runs while all six writers are
            // mid-loop.
            for (;;) ::pause();
        }
        // Into the thick of it: after the first outputs, at a moment that varies.
        for (int i = 0; i < 2000 && Names().size() < 8; ++i) ::usleep(1000);
        ::usleep(static_cast<useconds_t>(1000 * (run % 7)));
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // Any name that does not start with "out" fails the test, because only finished outputs
        // carry that prefix.
        for (const std::string& name : Names()) ASSERT_EQ(name.rfind("out", 0), 0u) << name;
        // The folder is emptied before the next run, so the early wait for 8 outputs measures only
        // that run.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
}

// A file the user may not write is not replaced though its folder is writable, as a shell's
// redirection would not: the write fails with the system's reason and the file stays.
TEST_F(AtomicWriteTest, RefusesAnExistingFileTheUserMayNotWrite) {
    using kaldex::testing::kOtherUser;
    // Changing owners needs root. Without root, the root-owned file is not made and the test
    // checks two refusals instead of three.
    const bool root = ::geteuid() == 0;
    fs::permissions(dir_, fs::perms::all);
    ASSERT_TRUE(WriteFileAtomically(P("readonly"), "read-only"));
    ASSERT_TRUE(WriteFileAtomically(P("writable"), "writable"));
    if (root) {
        // The user's own files, and one of root's (0644).
        for (const char* own : {"readonly", "writable"})
            ASSERT_EQ(::chown(P(own).c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_TRUE(WriteFileAtomically(P("roots"), "root's"));
        fs::permissions(P("roots"), fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(P("readonly"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The link is relative, so it resolves to the read-only file in the same folder.
    fs::create_symlink("readonly", P("link"));
    std::vector<std::string> refused{"readonly", "link"};
    if (root) refused.push_back("roots");

    const int wrong = kaldex::testing::AsOrdinaryUser([&] {
        int bits = 0;
        for (std::size_t i = 0; i < refused.size(); ++i) {
            const WriteStatus s = WriteFileAtomically(P(refused[i]), "replaced");
            // Bit i is set when refused[i] was replaced, or was refused with a reason other than
            // the system's text for EACCES.
            if (s.ok || s.reason != std::strerror(EACCES)) bits |= 1 << i;
        }
        // Bit 3 (value 8) flags a writable file being refused.
        if (!WriteFileAtomically(P("writable"), "replaced")) bits |= 8;
        return bits;
    });
    EXPECT_EQ(wrong, 0) << "bit i: refused[i] was replaced or refused for another reason; "
                           "bit 3: a writable file was refused";
    EXPECT_EQ(Read("readonly"), "read-only");
    EXPECT_EQ(Read("writable"), "replaced");
    if (root) {
        EXPECT_EQ(Read("roots"), "root's");
        struct stat st;
        ASSERT_EQ(::stat(P("roots").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
    }
    // The expected files are readonly, writable and link, plus roots under root. Any extra entry
    // is a leftover temporary file.
    EXPECT_EQ(Names().size(), root ? 4u : 3u) << "a temporary file was left behind";
}

TEST_F(AtomicWriteTest, ReplacingKeepsLinksModeAndOwner) {
    ASSERT_TRUE(WriteFileAtomically(P("target"), "old"));
    fs::permissions(P("target"), fs::perms::owner_read | fs::perms::owner_write);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(P("target").c_str(), 1234, 2345), 0);
    }
    fs::create_symlink("target", P("link"));
    // The hard link shares the target's inode. Writing through either name must change that same
    // file, so fs::equivalent still holds after each write.
    fs::create_hard_link(P("target"), P("hard"));

    struct Case {
        const char* written;  // the name written to
        const char* text;
    };
    for (const Case& c : {Case{"link", "through the link"}, Case{"hard", "through the hard link"},
                          Case{"target", "the target itself"}}) {
        SCOPED_TRACE(c.written);
        const WriteStatus s = WriteFileAtomically(P(c.written), c.text);
        ASSERT_TRUE(s.ok) << s.reason;
        EXPECT_TRUE(fs::is_symlink(P("link")));
        EXPECT_EQ(Read("target"), c.text);
        EXPECT_EQ(Read("hard"), c.text);
        EXPECT_TRUE(fs::equivalent(P("hard"), P("target")));
        struct stat st;
        ASSERT_EQ(::stat(P("target").c_str(), &st), 0);
        // The 07777 mask also keeps setuid, setgid and sticky bits, so the mode must be exactly
        // 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (root) {
            EXPECT_TRUE(st.st_uid == 1234u && st.st_gid == 2345u);
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"hard", "link", "target"}));

    // A lone file keeps its mode when replaced by a rename.
    fs::remove(P("hard"));
    // With the hard link removed, the target has one link. The write must still keep mode 0600
    // and, under root, owner 1234 and group 2345.
    ASSERT_TRUE(WriteFileAtomically(P("link"), "renamed over"));
    struct stat st;
    ASSERT_EQ(::stat(P("target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_nlink, 1u);
    if (root) {
        EXPECT_TRUE(st.st_uid == 1234u && st.st_gid == 2345u);
    }
    EXPECT_EQ(Read("link"), "renamed over");

    // A dangling link makes its target.
    fs::create_symlink("made", P("dangling"));
    // Writing through a link whose target is missing creates the target and leaves the link in
    // place.
    ASSERT_TRUE(WriteFileAtomically(P("dangling"), "new"));
    EXPECT_TRUE(fs::is_symlink(P("dangling")));
    EXPECT_EQ(Read("made"), "new");
}

TEST_F(AtomicWriteTest, AFifoIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    std::string s;
    // A FIFO must be refused at once rather than blocking the open until a writer appears;
    // FileExists must also be false for it.
    EXPECT_FALSE(ReadWholeFile(P("fifo"), s)) << "returns at once instead of waiting for a writer";
    EXPECT_FALSE(FileExists(P("fifo")));
}

// A link in a sticky world-writable folder is followed only where the kernel's protection of
// such links would follow it: when it is the user's own or the folder owner's. Another user's
// link there, pointing at the user's file, must not get that file replaced.
TEST_F(AtomicWriteTest, LinksOfOtherUsersInSharedFoldersAreNotFollowed) {
    using kaldex::testing::kOtherUser;
    // Making a link owned by another user needs lchown, which needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    const std::string victim = P("victim");
    ASSERT_TRUE(WriteFileAtomically(victim, "secret"));
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);

    struct Folder {
        const char* name;
        mode_t mode;
        uid_t owner;
    };
    const Folder folders[] = {
        {"sticky", 01777, 0},           // like /tmp, the user's own
        {"theirs", 01777, kOtherUser},  // sticky, world-writable, the other user's
        {"open", 0777, 0},              // world-writable without the sticky bit
        {"stickyclosed", 01755, 0},     // sticky, not world-writable
    };
    for (const Folder& f : folders) {
        fs::create_directory(P(f.name));
        ASSERT_EQ(::chmod(P(f.name).c_str(), f.mode), 0);
        ASSERT_EQ(::chown(P(f.name).c_str(), f.owner, f.owner), 0);
    }
    // lchown changes the owner of the link itself, not of what it points to.
    const auto link = [&](const std::string& name, const std::string& to, uid_t owner) {
        fs::create_symlink(to, P(name));
        ASSERT_EQ(::lchown(P(name).c_str(), owner, owner), 0);
    };
    link("sticky/others", victim, kOtherUser);
    link("sticky/mine", victim, 0);
    link("sticky/chain", P("sticky/others"), 0);  // the user's link to the other's
    link("chain", P("sticky/others"), 0);         // from a private folder into the shared one
    link("theirs/owners", victim, kOtherUser);
    link("open/others", victim, kOtherUser);
    link("stickyclosed/others", victim, kOtherUser);

    struct Case {
        const char* written;
        const char* refusedLink;  // nullptr: followed
    };
    // refusedLink names the link the reason must mention. For chains this is the other user's link
    // inside the shared folder, not the link written to.
    const Case cases[] = {
        {"sticky/others", "sticky/others"}, {"sticky/chain", "sticky/others"},
        {"chain", "sticky/others"},         {"sticky/mine", nullptr},
        {"theirs/owners", nullptr},         {"open/others", nullptr},
        {"stickyclosed/others", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The victim is reset before each case, so text from an earlier followed case can't be
        // mistaken for this one's.
        ASSERT_TRUE(WriteFileAtomically(victim, "secret"));
        const std::string text = std::string("through ") + c.written;
        const WriteStatus s = WriteFileAtomically(P(c.written), text);
        if (c.refusedLink) {
            EXPECT_FALSE(s.ok);
            EXPECT_NE(s.reason.find(P(c.refusedLink)), std::string::npos) << s.reason;
            EXPECT_EQ(Read("victim"), "secret");
        } else {
            EXPECT_TRUE(s.ok) << s.reason;
            EXPECT_EQ(Read("victim"), text);
        }
        // Whether followed or refused, the name written to stays a link and is never replaced by a
        // regular file.
        EXPECT_TRUE(fs::is_symlink(P(c.written)));
    }
    // Nothing but the links was ever made in the folders: no target, no temporary file.
    for (const Folder& f : folders)
        for (const auto& e : fs::directory_iterator(P(f.name)))
            EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path();
}
