/*
 * Checks clsSearchPath::search, which lists a start folder and the folders below it in pre-order,
 * each path ending in "/", down to a depth set by Config. The fixture builds trees under a folder
 * P in a temporary directory, and P() yields the expected path strings with their trailing slash.
 * The tests cover depth, name order, what is skipped, a missing start, repeated searches on one
 * object and an unreadable subfolder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/clsSearchPath.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

class FolderSearch : public ::testing::Test {
protected:
    // Makes the folders (relative to the root P) and returns the root's path without "/".
    std::string Tree(const std::vector<std::string>& folders) {
        for (const auto& f : folders) fs::create_directories(root_ / f);
        return root_.string();
    }
    std::string P(const std::string& rel = "") const { return root_.string() + "/" + rel; }

    testsupport::TempDir dir_;
    fs::path root_ = dir_.path() / "P";
};

// A depth of 0 leaves the object's default. paths starts as {"old"}, and no expected list contains
// it, so a fresh object's search replaces what it was given.
Paths Search(const std::string& start, int16_t depth = 0) {
    clsSearchPath s;
    if (depth) s.Config(depth);
    Paths paths{"old"};
    EXPECT_TRUE(s.search(start, paths));
    return paths;
}

}  // namespace

TEST_F(FolderSearch, DepthLimitsThePreOrderList) {
    const std::string root = Tree({"a/x/y", "b"});
    struct Case {
        int16_t depth;  // 0: the default
        Paths expected;
    };
    // Depth 1 lists only the start folder, and each further level adds one level of subfolders.
    const std::vector<Case> cases{
        {1, {P()}},
        {2, {P(), P("a/"), P("b/")}},
        {3, {P(), P("a/"), P("a/x/"), P("b/")}},
        {0, {P(), P("a/"), P("a/x/"), P("a/x/y/"), P("b/")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Search(root, c.depth), c.expected) << "depth " << c.depth;
        // A start with or without a trailing slash gives the same list.
        EXPECT_EQ(Search(root + "/", c.depth), c.expected) << "depth " << c.depth << " with /";
    }
}

TEST_F(FolderSearch, DefaultDepthIsFiveLevels) {
    const std::string root = Tree({"1/2/3/4/5"});
    // With the default depth, the fifth level "1/2/3/4/5/" is not listed.
    EXPECT_EQ(Search(root), (Paths{P(), P("1/"), P("1/2/"), P("1/2/3/"), P("1/2/3/4/")}));
}

TEST_F(FolderSearch, NamesInStableOrder) {
    const std::string root = Tree({"b", "A", "c", "a2", "a", "B", "10", "9"});
    // Names sort character by character without case, uppercase first on a tie, so "10" precedes
    // "9" and "A" precedes "a".
    EXPECT_EQ(Search(root, 2),
              (Paths{P(), P("10/"), P("9/"), P("A/"), P("a/"), P("a2/"), P("B/"), P("b/"), P("c/")}));
}

TEST_F(FolderSearch, CacheHiddenLinksAndFilesAreSkippedWithEverythingBelow) {
    const std::string root = Tree({"@P$%#/inner", ".hidden/inner", "a/@P$%#", "z", "elsewhere/deep"});
    testsupport::WriteFile(P("file.jpg"), "x");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "link");
    fs::create_directory_symlink(root_, root_ / "a" / "loop");
    // The cache folders, the hidden folder, the file and both symlinks are left out with
    // everything beneath them. "elsewhere" is still found through its own entry.
    EXPECT_EQ(Search(root), (Paths{P(), P("a/"), P("elsewhere/"), P("elsewhere/deep/"), P("z/")}));
}

TEST_F(FolderSearch, MissingStartFolderFailsWithTheStartFolderAlone) {
    clsSearchPath s;
    Paths paths{"old", "older"};
    EXPECT_FALSE(s.search(P("missing"), paths));
    // Failure replaces the list with the start folder alone, with a slash added.
    EXPECT_EQ(paths, (Paths{P("missing/")}));
}

TEST_F(FolderSearch, SecondSearchOnTheSameObjectAppends) {
    const std::string root = Tree({"a", "b/c"});
    clsSearchPath s;
    s.Config(2);
    Paths paths;
    ASSERT_TRUE(s.search(P("a"), paths));
    EXPECT_EQ(paths, (Paths{P("a/")}));  // nothing found: the next search starts afresh
    ASSERT_TRUE(s.search(P("b"), paths));
    EXPECT_EQ(paths, (Paths{P("b/"), P("b/c/")}));
    ASSERT_TRUE(s.search(P("a"), paths));
    // After a search that found subfolders, a search of a folder with none leaves the list
    // unchanged.
    EXPECT_EQ(paths, (Paths{P("b/"), P("b/c/")}));
}

// An unreadable folder stays listed alone and its later siblings are still searched. Root reads
// every folder, so the search runs as an ordinary user in a child process.
TEST_F(FolderSearch, UnreadableSubfolderDoesNotEndTheSearch) {
    const std::string root = Tree({"a/x", "b/y", "c"});
    // Every folder is made 0755 first, so b is the only unreadable one.
    for (const auto& d : {dir_.path(), root_, root_ / "a", root_ / "a" / "x", root_ / "b", root_ / "b" / "y", root_ / "c"})
        ::chmod(d.c_str(), 0755);
    ::chmod((root_ / "b").c_str(), 0000);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Root could read b anyway, so the child switches to a non-root group and user, exiting 3
        // if it cannot.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        clsSearchPath s;
        Paths paths;
        const bool ok = s.search(root, paths);
        std::string out;
        for (const auto& p : paths) out += p + "\n";
        // _exit skips atexit handlers and stdio flushing, so the forked copy of the test process
        // ends without running the framework's shutdown. Codes 4 and 5 mark a short write and a
        // failed search.
        if (::write(pipeFds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(4);
        ::_exit(ok ? 0 : 5);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[512];
    // Reads until end of file, which comes once the child has exited and its write end is closed.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod((root_ / "b").c_str(), 0755);
    // b's mode was restored above before these assertions, which may return early.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // b is listed but its subfolder y is not, and c after it is still searched.
    EXPECT_EQ(out, P() + "\n" + P("a/") + "\n" + P("a/x/") + "\n" + P("b/") + "\n" + P("c/") + "\n");
}
