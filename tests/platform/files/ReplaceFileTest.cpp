// Replacing a file as one step, by descriptor or by path, with and without following links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/ReplaceFile.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Writes text through the descriptor, or through the path as a writer of its own would.
files::FileWriter Text(const std::string& text, bool byPath) {
    return [text, byPath](int fd, const std::string& path) {
        if (!byPath) return files::WriteAll(fd, text.data(), text.size());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        return static_cast<bool>(out);
    };
}

std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    return names;
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

TEST(ReplaceFile, NewAndExistingTargetsByDescriptorAndByPath) {
    for (const bool byPath : {false, true}) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(testing::Message() << "by path " << byPath << ", exists " << exists);
            TempDir dir;
            const std::string target = dir.file("settings.ini");
            if (exists) {
                ASSERT_TRUE(WriteFile(target, "old content that is longer than the new"));
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            }
            ASSERT_TRUE(files::ReplaceFile(target, Text("new", byPath)));
            EXPECT_EQ(ReadFile(target), "new");
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"settings.ini"});  // nothing left beside it
            if (exists) {
                EXPECT_EQ(Mode(target) & 0777, 0640u);  // kept
            }
        }
    }
}

TEST(ReplaceFile, AFailedWriteLeavesTheTargetAndNothingElse) {
    for (const bool exists : {false, true}) {
        TempDir dir;
        const std::string target = dir.file("picture.jpg");
        if (exists) {
            ASSERT_TRUE(WriteFile(target, "old"));
        }
        const bool replaced = files::ReplaceFile(target, [](int fd, const std::string&) {
            files::WriteAll(fd, "half", 4);
            return false;
        });
        EXPECT_FALSE(replaced);
        const std::vector<std::string> left = exists ? std::vector<std::string>{"picture.jpg"} : std::vector<std::string>{};
        EXPECT_EQ(Entries(dir), left);
        if (exists) {
            EXPECT_EQ(ReadFile(target), "old");
        }
    }
}

// Settings follow a link to their file; a new picture takes the link's place.
TEST(ReplaceFile, LinksAreFollowedOrReplacedAsAsked) {
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        TempDir dir;
        const std::string real = dir.file("real.ini"), link = dir.file("link.ini");
        ASSERT_TRUE(WriteFile(real, "old"));
        ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
        files::ReplaceOptions options;
        options.FollowLinks = follow;
        ASSERT_TRUE(files::ReplaceFile(link, Text("new", false), options));
        EXPECT_EQ(ReadFile(link), "new");
        EXPECT_EQ(ReadFile(real), follow ? "new" : "old");
        EXPECT_EQ(S_ISLNK(Mode(link)), follow);
    }
}

TEST(ReplaceFile, TargetsThatCannotBeReplacedAreRefused) {
    TempDir dir;
    const std::string folder = dir.file("folder");
    std::filesystem::create_directory(folder);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {folder, fifo, folder + "/", dir.file("missing/file"), std::string(),
                                      dir.file("."), dir.file("..")}) {
        EXPECT_FALSE(files::ReplaceFile(target, Text("x", false))) << target;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(S_ISFIFO(Mode(fifo)));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A name as long as the file system allows still works: the temporary name is short.
TEST(ReplaceFile, LongestNamesWork) {
    TempDir dir;
    const std::string target = dir.file(std::string(255, 'n'));
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(files::ReplaceFile(target, Text(text, true)));
        EXPECT_EQ(ReadFile(target), text);
    }
    EXPECT_EQ(Entries(dir).size(), 1u);
}

// The replaced file's folder is on the disk before the replace counts as done: a folder that cannot
// be synchronised fails it, with the reason; one that can be written but not read is synchronised
// through its file system and takes the file.
TEST(ReplaceFile, TheFolderIsOnTheDiskBeforeItCountsAsDone) {
    {
        TempDir dir;
        const std::string target = dir.file("settings.ini");
        const bool replaced =
            files::ReplaceFile(target, Text("new", false), {.FileSystem = {.FolderSyncError = EIO}});
        const int error = errno;
        EXPECT_FALSE(replaced);
        EXPECT_EQ(error, EIO);
    }
    TempDir dir;
    const std::string drop = dir.file("drop"), target = drop + "/settings.ini";
    ASSERT_TRUE(std::filesystem::create_directory(drop));
    ASSERT_TRUE(WriteFile(target, "old"));
    ASSERT_EQ(::chmod(drop.c_str(), 0300), 0);
    bool replaced = false;
    {
        const testsupport::Unbar unbar({drop});
        const testsupport::NoReadOverride barred(dir.str());
        ASSERT_EQ(testsupport::OpenError(drop), EACCES);
        replaced = files::ReplaceFile(target, Text("new", false));
    }
    EXPECT_TRUE(replaced) << std::strerror(errno);
    EXPECT_EQ(ReadFile(target), "new");
}
