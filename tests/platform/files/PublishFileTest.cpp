// Publishing a complete new file only over what was last seen at its name, with something put there
// at the very moment before the act, on file systems that exchange names, that do not, and that
// have no hard links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/NewFile.h"
#include "platform/files/PublishFile.h"
#include "platform/files/ReplaceFile.h"
#include "support/TempDir.h"

namespace {

using files::Published;
using files::PublishStep;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool AnyHidden(const TempDir& dir) {
    const auto names = Entries(dir);
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".qv"); });
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes over a file in place, as a copying program does: the same inode, truncated and written.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(files::WriteAll(fd, bytes.data(), bytes.size()));
    ::close(fd);
}

// The seam and the file system's limits hold for one publication only.
class Seam {
public:
    explicit Seam(std::function<void(PublishStep, const std::string&)> act) {
        files::SetBeforePublishForTests(std::move(act));
    }
    ~Seam() { files::SetBeforePublishForTests(nullptr); }
};

class FileSystem {
public:
    explicit FileSystem(const files::FileSystemLimits& limits) { files::SetFileSystemForTests(limits); }
    ~FileSystem() { files::SetFileSystemForTests({}); }
};

struct FileSystemCase {
    const char* what;
    files::FileSystemLimits limits;
};
const FileSystemCase kFileSystems[] = {
    {"names exchanged", {}},
    {"no exchange (moved aside)", {.NoExchange = true}},
    {"no hard links, no exchange", {.NoExchange = true, .NoHardLinks = true}},
};

// The new file, written.
void Make(files::NewFile& file, const TempDir& dir, const std::string& bytes) {
    ASSERT_TRUE(file.Create(dir.str() + "/")) << std::strerror(errno);
    ASSERT_TRUE(files::WriteAll(file.Fd(), bytes.data(), bytes.size()));
}

TEST(PublishFile, OnlyWhatWasLastSeenIsReplacedAndNothingIsLeftBeside) {
    enum class Before { Nothing, Sheet, LabFile, Folder, Link };
    enum class AtTheMoment {
        Nothing,
        LabFileCopied,
        SheetSwappedForLabFile,
        SheetWrittenInPlace,
        SheetWrittenInPlaceWithItsTimesBack,
        SheetRemoved
    };
    struct Case {
        const char* what;
        Before before;
        bool replaceSheet;  // the last check found the layout's own sheet
        AtTheMoment moment;
        Published result;
        std::string left;  // what the name holds afterwards
    };
    const Case cases[] = {
        {"a free name", Before::Nothing, false, AtTheMoment::Nothing, Published::Done, "new"},
        {"a free name taken at the moment", Before::Nothing, false, AtTheMoment::LabFileCopied, Published::Taken,
         "lab"},
        {"the own sheet", Before::Sheet, true, AtTheMoment::Nothing, Published::Done, "new"},
        {"the own sheet swapped for a lab's file at the moment", Before::Sheet, true,
         AtTheMoment::SheetSwappedForLabFile, Published::Taken, "lab"},
        {"the own sheet written over in place at the moment", Before::Sheet, true, AtTheMoment::SheetWrittenInPlace,
         Published::Taken, "the lab's picture, copied over it"},
        {"the own sheet written over in place at the moment, its size and times put back", Before::Sheet, true,
         AtTheMoment::SheetWrittenInPlaceWithItsTimesBack, Published::Taken, "SHEET"},
        {"the own sheet removed at the moment", Before::Sheet, true, AtTheMoment::SheetRemoved, Published::Done,
         "new"},
        {"a file while the name must be free", Before::Sheet, false, AtTheMoment::Nothing, Published::Taken,
         "sheet"},
        {"a lab's file where the own sheet was", Before::LabFile, true, AtTheMoment::Nothing, Published::Taken,
         "lab"},
        {"a folder", Before::Folder, true, AtTheMoment::Nothing, Published::Taken, ""},
        {"a dangling link", Before::Link, false, AtTheMoment::Nothing, Published::Taken, ""},
    };
    for (const FileSystemCase& fsCase : kFileSystems) {
        SCOPED_TRACE(fsCase.what);
        FileSystem limits(fsCase.limits);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            const std::string target = dir.file("X.Jpg"), lab = dir.file("lab");
            switch (c.before) {
                case Before::Nothing: break;
                case Before::Sheet: ASSERT_TRUE(WriteFile(target, "sheet")); break;
                case Before::LabFile: ASSERT_TRUE(WriteFile(target, "lab")); break;
                case Before::Folder: ASSERT_TRUE(std::filesystem::create_directory(target)); break;
                case Before::Link: ASSERT_EQ(::symlink("nowhere", target.c_str()), 0); break;
            }
            files::NewFile file;
            Make(file, dir, "new");
            // The new file has no name in the folder, except where the file system has no unnamed files.
            EXPECT_EQ(AnyHidden(dir), fsCase.limits.NoHardLinks);

            struct stat sheet {};  // the layout's own sheet, where there is one
            if (c.before == Before::Sheet) sheet = Stat(target);
            // The caller knows its sheet by its inode and what it holds.
            const auto ownSheet = [&sheet](const struct stat& st, int fd, bool) {
                return st.st_ino == sheet.st_ino && ReadFile("/proc/self/fd/" + std::to_string(fd)) == "sheet";
            };

            std::vector<PublishStep> steps;
            Seam seam([&](PublishStep step, const std::string& at) {
                EXPECT_EQ(at, target);
                steps.push_back(step);
                if (step != PublishStep::Act) return;
                switch (c.moment) {
                    case AtTheMoment::Nothing: break;
                    case AtTheMoment::LabFileCopied: WriteFile(target, "lab"); break;
                    case AtTheMoment::SheetSwappedForLabFile:
                        WriteFile(lab, "lab");
                        std::filesystem::rename(lab, target);
                        break;
                    case AtTheMoment::SheetWrittenInPlace: WriteInPlace(target, c.left); break;
                    case AtTheMoment::SheetWrittenInPlaceWithItsTimesBack: {
                        WriteInPlace(target, c.left);
                        const struct timespec times[2] = {sheet.st_atim, sheet.st_mtim};
                        ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
                        break;
                    }
                    case AtTheMoment::SheetRemoved: std::filesystem::remove(target); break;
                }
            });
            struct stat made {};
            ASSERT_EQ(::fstat(file.Fd(), &made), 0);
            struct stat published {};
            EXPECT_EQ(files::PublishFile(file, target, c.replaceSheet ? files::MayReplace(ownSheet) : files::MayReplace(),
                                         &published),
                      c.result);
            if (!c.left.empty()) {
                EXPECT_EQ(ReadFile(target), c.left);
            }
            EXPECT_EQ(c.before == Before::Folder, std::filesystem::is_directory(target));
            EXPECT_EQ(c.before == Before::Link, std::filesystem::is_symlink(target));
            // Nothing beside the name: no temporary file, no replaced sheet.
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"X.Jpg"});
            // A replaced sheet went through the road of the file system.
            const bool movedAside = std::count(steps.begin(), steps.end(), PublishStep::MovedAside) > 0;
            const bool replaced = c.before == Before::Sheet && c.replaceSheet && c.moment == AtTheMoment::Nothing;
            if (replaced) {
                EXPECT_EQ(movedAside, fsCase.limits.NoExchange);
            }
            if (c.result == Published::Done) {
                // The published file as its publisher's descriptor saw it after the last change of its names.
                const struct stat now = Stat(target);
                EXPECT_TRUE(Same(now, made));
                EXPECT_EQ(now.st_ctim.tv_sec, published.st_ctim.tv_sec);
                EXPECT_EQ(now.st_ctim.tv_nsec, published.st_ctim.tv_nsec);
                EXPECT_EQ(now.st_nlink, 1u);
            }
        }
    }
}

// Where the replaced sheet is moved aside (no exchange), a new file that cannot take the name puts
// the sheet back instead of dropping it: the disk was full, or a file came in meanwhile (which keeps
// the name; the sheet then waits beside it).
TEST(PublishFile, AMovedAsideSheetGoesBackWhenTheNewFileCannotTakeItsName) {
    struct Case {
        const char* what;
        files::FileSystemLimits limits;
        bool fileComesIn;
        Published result;
        std::string left;
        std::size_t entries;
    };
    const Case cases[] = {
        {"a full disk", {.NoExchange = true, .PlaceError = ENOSPC}, false, Published::Failed, "sheet", 1},
        {"a full disk, no hard links", {.NoExchange = true, .NoHardLinks = true, .PlaceError = ENOSPC}, false,
         Published::Failed, "sheet", 1},
        {"a file came in", {.NoExchange = true}, true, Published::Taken, "lab", 2},
        {"a file came in, no hard links", {.NoExchange = true, .NoHardLinks = true}, true, Published::Taken, "lab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.file("X.Jpg");
        ASSERT_TRUE(WriteFile(target, "sheet"));
        const struct stat sheet = Stat(target);
        files::NewFile file;
        {
            FileSystem limits({.NoExchange = true, .NoHardLinks = c.limits.NoHardLinks});
            Make(file, dir, "new");
        }
        FileSystem limits(c.limits);
        bool movedAside = false;
        Seam seam([&](PublishStep step, const std::string&) {
            if (step != PublishStep::MovedAside) return;
            movedAside = true;
            EXPECT_FALSE(std::filesystem::exists(target));
            if (c.fileComesIn) WriteFile(target, "lab");
        });
        struct stat published {};
        const Published result = files::PublishFile(
            file, target, [&](const struct stat& st, int, bool) { return st.st_ino == sheet.st_ino; }, &published);
        EXPECT_EQ(result, c.result);
        if (result == Published::Failed) {
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_TRUE(movedAside);
        EXPECT_EQ(ReadFile(target), c.left);
        const auto names = Entries(dir);
        EXPECT_EQ(names.size(), c.entries);
        // The sheet is never dropped: at its name, or beside what came in.
        bool sheetKept = false;
        for (const auto& n : names) sheetKept |= Stat(dir.file(n)).st_ino == sheet.st_ino && ReadFile(dir.file(n)) == "sheet";
        EXPECT_TRUE(sheetKept);
    }
}

TEST(PublishFile, ANewFileThatWasNeverMadeOrIsNoFileIsRefused) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg");
    struct stat published {};
    files::NewFile never;
    EXPECT_EQ(files::PublishFile(never, target, {}, &published), Published::Failed);
    files::NewFile inGoneFolder;
    EXPECT_FALSE(inGoneFolder.Create(dir.file("gone/")));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(files::PublishFile(inGoneFolder, target, {}, &published), Published::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(Entries(dir).empty());
}

// A new file that is never published leaves nothing behind, named or not.
TEST(PublishFile, ANewFileNeverPublishedLeavesNothing) {
    for (const FileSystemCase& fsCase : kFileSystems) {
        SCOPED_TRACE(fsCase.what);
        FileSystem limits(fsCase.limits);
        TempDir dir;
        {
            files::NewFile file;
            Make(file, dir, "new");
        }
        EXPECT_TRUE(Entries(dir).empty());
    }
}

}  // namespace

namespace {

// The new file's content and the folder's names are on the disk before it counts as published: a
// synchronisation that fails is a failure that leaves the name as it was found, on every road.
TEST(PublishFile, ASynchronisationThatFailsLeavesTheNameAsItWas) {
    struct Case {
        const char* what;
        bool ownSheetBefore;
        files::FileSystemLimits failing;
    };
    const Case cases[] = {
        {"the file, a free name", false, {.FileSyncError = EIO}},
        {"the file, the own sheet", true, {.FileSyncError = EIO}},
        {"the folder, a free name", false, {.FolderSyncError = EIO}},
        {"the folder, the own sheet", true, {.FolderSyncError = EIO}},
    };
    for (const FileSystemCase& fsCase : kFileSystems) {
        SCOPED_TRACE(fsCase.what);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TempDir dir;
            const std::string target = dir.file("X.Jpg");
            if (c.ownSheetBefore) {
                ASSERT_TRUE(WriteFile(target, "sheet"));
            }
            const struct stat sheet = Stat(target);
            files::NewFile file;
            FileSystem limits(fsCase.limits);
            Make(file, dir, "new");
            files::FileSystemLimits failing = fsCase.limits;
            failing.FileSyncError = c.failing.FileSyncError;
            failing.FolderSyncError = c.failing.FolderSyncError;
            files::SetFileSystemForTests(failing);
            struct stat published {};
            EXPECT_EQ(files::PublishFile(
                          file, target,
                          c.ownSheetBefore ? files::MayReplace([&](const struct stat& st, int, bool) {
                              return st.st_ino == sheet.st_ino;
                          })
                                           : files::MayReplace(),
                          &published),
                      Published::Failed);
            EXPECT_EQ(errno, EIO);
            if (c.ownSheetBefore) {
                EXPECT_EQ(ReadFile(target), "sheet");
                EXPECT_EQ(Stat(target).st_ino, sheet.st_ino);
                EXPECT_EQ(Entries(dir), std::vector<std::string>{"X.Jpg"});
            } else {
                EXPECT_TRUE(Entries(dir).empty());
            }
        }
    }
}

// Where the file system can neither rename to a name only while it is free nor link, the new file
// does not take the name (a file could come to it meanwhile and be lost): that is said as such, and
// a sheet moved aside goes back.
TEST(PublishFile, AFileSystemThatCannotRefuseATakenNameIsSaidToBeSo) {
    const files::FileSystemLimits none{.NoExchange = true, .NoHardLinks = true, .NoRenameNoReplace = true};
    for (const bool ownSheetBefore : {false, true}) {
        SCOPED_TRACE(ownSheetBefore ? "the own sheet" : "a free name");
        TempDir dir;
        const std::string target = dir.file("X.Jpg");
        if (ownSheetBefore) {
            ASSERT_TRUE(WriteFile(target, "sheet"));
        }
        const struct stat sheet = Stat(target);
        FileSystem limits(none);
        files::NewFile file;
        Make(file, dir, "new");
        struct stat published {};
        EXPECT_EQ(files::PublishFile(file, target,
                                     ownSheetBefore ? files::MayReplace([&](const struct stat& st, int, bool) {
                                         return st.st_ino == sheet.st_ino;
                                     })
                                                    : files::MayReplace(),
                                     &published),
                  Published::Unsupported);
        if (ownSheetBefore) {
            EXPECT_EQ(ReadFile(target), "sheet");
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"X.Jpg"});
        } else {
            EXPECT_TRUE(Entries(dir).empty());
        }
    }
}

// The hidden names of one owner carry its mark: what it left behind is removed, and nothing else,
// neither another owner's hidden file nor a lab's file of a like name, a folder or a link.
TEST(HiddenNames, OnlyRegularFilesWithTheOwnersMarkAreRemoved) {
    TempDir dir;
    const std::string folder = dir.str() + "/";
    files::NewFile named;
    {
        FileSystem limits({.NoHardLinks = true});
        ASSERT_TRUE(named.Create(folder, "12-"));
    }
    const std::string made = named.Name().substr(folder.size());
    EXPECT_TRUE(made.starts_with(".qv12-")) << made;
    EXPECT_EQ(made.size(), std::string(".qv12-").size() + 10);
    ASSERT_TRUE(WriteFile(dir.file(".qv12-0123456789"), "left"));
    ASSERT_TRUE(WriteFile(dir.file(".qv12-abcdefghij"), "left"));
    // Other owners' marks, other lengths, other letters, no mark: a lab's files.
    const std::vector<std::string> kept = {".qv1-0123456789",  ".qv112-0123456789", ".qv13-0123456789",
                                           ".qv0123456789ab",  ".qv12-012345678",   ".qv12-0123456789a",
                                           ".qv12-ABCDEFGHIJ", ".qv12-01234.6789",  "12-0123456789"};
    for (const std::string& name : kept) ASSERT_TRUE(WriteFile(dir.file(name), "lab"));
    ASSERT_TRUE(std::filesystem::create_directory(dir.file(".qv12-dirabcdefg")));
    ASSERT_EQ(::symlink(".qv12-0123456789", dir.file(".qv12-linkabcdef").c_str()), 0);
    EXPECT_EQ(files::RemoveHiddenLeft(folder, "12-"), 3);  // the two left and the open one's name
    std::vector<std::string> expected = kept;
    expected.push_back(".qv12-dirabcdefg");
    expected.push_back(".qv12-linkabcdef");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir), expected);
    EXPECT_EQ(files::RemoveHiddenLeft(folder, ""), 0);
}

// A file system that keeps no permissions of its own (FAT) refuses to set them: that is no failure
// of a new file; any other refusal is.
TEST(NewFile, AFileSystemThatKeepsNoPermissionsTakesTheFile) {
    for (const int error : {ENOSYS, EPERM, EOPNOTSUPP, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        TempDir dir;
        FileSystem limits({.ModeError = error});
        files::NewFile file;
        const bool made = file.Create(dir.str() + "/");
        EXPECT_EQ(made, error != EIO);
        if (!made) {
            EXPECT_EQ(errno, EIO);
        }
        EXPECT_TRUE(Entries(dir).empty());
    }
}

}  // namespace
