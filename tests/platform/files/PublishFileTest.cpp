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

#include "platform/files/ContentDigest.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/HiddenNames.h"
#include "platform/files/NewFile.h"
#include "platform/files/PublishFile.h"
#include "support/NoReadOverride.h"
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

// Steps of publishing that run `act` and go on.
files::PublishSteps Seam(std::function<void(PublishStep, const std::string&)> act) {
    return [act = std::move(act)](PublishStep step, const std::string& target) {
        act(step, target);
        return true;
    };
}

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
std::string Digest(const std::string& bytes) {
    files::ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

void Make(files::NewFile& file, const TempDir& dir, const std::string& bytes, const files::FileSystemLimits& limits = {}) {
    ASSERT_TRUE(file.Create(dir.str() + "/", {}, limits)) << std::strerror(errno);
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
        const files::FileSystemLimits limits = fsCase.limits;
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
            Make(file, dir, "new", limits);
            // The new file has no name in the folder, except where the file system has no unnamed files.
            EXPECT_EQ(AnyHidden(dir), fsCase.limits.NoHardLinks);

            struct stat sheet {};  // the layout's own sheet, where there is one
            if (c.before == Before::Sheet) sheet = Stat(target);
            // The caller knows its sheet by its inode and what it holds.
            const auto ownSheet = [&sheet](const struct stat& st, int fd, bool) {
                return st.st_ino == sheet.st_ino && ReadFile("/proc/self/fd/" + std::to_string(fd)) == "sheet";
            };

            std::vector<PublishStep> steps;
            const files::PublishSteps seam = Seam([&](PublishStep step, const std::string& at) {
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
            files::PublishOutcome outcome;
            EXPECT_EQ(files::PublishFile(file, target, c.replaceSheet ? files::MayReplace(ownSheet) : files::MayReplace(),
                                         &outcome, seam),
                      c.result);
            EXPECT_EQ(outcome.AtTarget, c.result == Published::Done);
            const struct stat& published = outcome.Published;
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
// the name; the sheet is then held hidden, under a name carrying its size and digest, never shown
// beside it as if it were the file that came).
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
        Make(file, dir, "new", c.limits);
        bool movedAside = false;
        const files::PublishSteps seam = Seam([&](PublishStep step, const std::string&) {
            if (step != PublishStep::MovedAside) return;
            movedAside = true;
            EXPECT_FALSE(std::filesystem::exists(target));
            if (c.fileComesIn) WriteFile(target, "lab");
        });
        files::PublishOutcome outcome;
        const Published result = files::PublishFile(
            file, target, [&](const struct stat& st, int, bool) { return st.st_ino == sheet.st_ino; }, &outcome, seam);
        EXPECT_EQ(result, c.result);
        if (result == Published::Failed) {
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_TRUE(movedAside);
        EXPECT_EQ(ReadFile(target), c.left);
        const auto names = Entries(dir);
        EXPECT_EQ(names.size(), c.entries);
        EXPECT_EQ(outcome.KeptBeside, "");
        // The sheet is never dropped: at its name, or held hidden where another file came in, and told.
        const std::string sheetAt = c.fileComesIn ? outcome.HeldAside : target;
        EXPECT_EQ(Stat(sheetAt).st_ino, sheet.st_ino);
        EXPECT_EQ(ReadFile(sheetAt), "sheet");
        if (c.fileComesIn) {
            // The held form, carrying the sheet's size and digest.
            EXPECT_TRUE(sheetAt.ends_with("-held-5-" + Digest("sheet"))) << sheetAt;
        } else {
            EXPECT_EQ(outcome.HeldAside, "");
        }
    }
}

TEST(PublishFile, ANewFileThatWasNeverMadeOrIsNoFileIsRefused) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg");
    files::PublishOutcome published;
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
        const files::FileSystemLimits limits = fsCase.limits;
        TempDir dir;
        {
            files::NewFile file;
            Make(file, dir, "new", limits);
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
            files::FileSystemLimits failing = fsCase.limits;
            failing.FileSyncError = c.failing.FileSyncError;
            failing.FolderSyncError = c.failing.FolderSyncError;
            Make(file, dir, "new", failing);
            files::PublishOutcome published;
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
        const files::FileSystemLimits limits = none;
        files::NewFile file;
        Make(file, dir, "new", limits);
        files::PublishOutcome published;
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

// A file system that keeps no permissions of its own (FAT) refuses to set them: that is no failure
// of a new file; any other refusal is.
TEST(NewFile, AFileSystemThatKeepsNoPermissionsTakesTheFile) {
    for (const int error : {ENOSYS, EPERM, EOPNOTSUPP, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        TempDir dir;
        const files::FileSystemLimits limits{.ModeError = error};
        files::NewFile file;
        const bool made = file.Create(dir.str() + "/", {}, limits);
        EXPECT_EQ(made, error != EIO);
        if (!made) {
            EXPECT_EQ(errno, EIO);
        }
        EXPECT_TRUE(Entries(dir).empty());
    }
}

}  // namespace

namespace {

constexpr char kMark[] = "a1b2c3d4-12-";

// A new file of an owner, written, that knows its digest.
void MakeMarked(files::NewFile& file, const TempDir& dir, const std::string& bytes,
                const files::FileSystemLimits& limits = {}) {
    ASSERT_TRUE(file.Create(dir.str() + "/", kMark, limits)) << std::strerror(errno);
    ASSERT_TRUE(files::WriteAll(file.Fd(), bytes.data(), bytes.size()));
    file.SetDigest(Digest(bytes));
}

// After the exchange a second file comes to the name, so that the exchange back takes that one out:
// it is brought back to sight beside the sheet, which went back to its name, and told.
TEST(PublishFile, AFileThatCameAfterTheExchangeIsBroughtBackBeside) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg"), lab = dir.file("lab");
    ASSERT_TRUE(WriteFile(target, "sheet"));
    const struct stat sheet = Stat(target);
    files::NewFile file;
    MakeMarked(file, dir, "new");
    const auto ownSheetTillItMoved = [&](const struct stat& st, int, bool moved) {
        if (!moved) return st.st_ino == sheet.st_ino;
        WriteFile(lab, "lab");
        std::filesystem::rename(lab, target);
        return false;
    };
    files::PublishOutcome outcome;
    EXPECT_EQ(files::PublishFile(file, target, ownSheetTillItMoved, &outcome), Published::Taken);
    EXPECT_FALSE(outcome.AtTarget);
    const std::string& keptBeside = outcome.KeptBeside;
    EXPECT_EQ(ReadFile(target), "sheet");
    EXPECT_EQ(Stat(target).st_ino, sheet.st_ino);
    EXPECT_EQ(keptBeside, dir.file("X (kept).Jpg"));
    EXPECT_EQ(ReadFile(keptBeside), "lab");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"X (kept).Jpg", "X.Jpg"}));
}

// A publisher that ends at a step of its road (as a killed process would) leaves its files under
// hidden names that tell what they are: the next clean-up removes the new file (under the name it
// was written under, unread; under a name carrying its digest, by its bytes), brings the owner's own
// sheet back to its free name, and brings a lab's file moved aside (under a name carrying the new
// file's digest, which it does not have) back to its name, with a record that it is not the owner's.
TEST(PublishFile, WhatAStoppedPublisherLeftIsToldByItsBytes) {
    struct Case {
        const char* what;
        files::FileSystemLimits limits;
        bool ownSheetBefore;
        bool labFileComes;  // at the act
        PublishStep stop;
        files::HiddenForm newFileForm;  // the hidden name the new file has when stopped
        std::string atTarget;           // what the target holds after the clean-up ("" nothing)
        int removed;
        bool ownBack;
    };
    const Case cases[] = {
        {"the new file, without unnamed files", {.NoExchange = true, .NoHardLinks = true}, false, false,
         PublishStep::Act, files::HiddenForm::Writing, "", 1, false},
        {"the own sheet moved aside", {.NoExchange = true}, true, false, PublishStep::MovedAside,
         files::HiddenForm::Carrying, "sheet", 1, true},
        {"the own sheet moved aside, without unnamed files", {.NoExchange = true, .NoHardLinks = true}, true, false,
         PublishStep::MovedAside, files::HiddenForm::Carrying, "sheet", 1, true},
        {"a lab's file moved aside, at the put-back", {.NoExchange = true}, true, true, PublishStep::PutBack,
         files::HiddenForm::Carrying, "lab", 1, false},
        {"a lab's file moved aside, without unnamed files", {.NoExchange = true, .NoHardLinks = true}, true, true,
         PublishStep::PutBack, files::HiddenForm::Carrying, "lab", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), lab = dir.file("lab");
        if (c.ownSheetBefore) {
            ASSERT_TRUE(WriteFile(target, "sheet"));
        }
        const struct stat sheet = Stat(target);
        const files::FileSystemLimits limits = c.limits;
        {
            files::NewFile file;
            MakeMarked(file, dir, "new", limits);
            const files::PublishSteps stopping = [&](PublishStep step, const std::string&) {
                if (step == PublishStep::Act && c.labFileComes) {
                    WriteFile(lab, "lab");
                    std::filesystem::rename(lab, target);
                }
                return step != c.stop;
            };
            files::PublishOutcome outcome;
            EXPECT_EQ(files::PublishFile(file, target,
                                         c.ownSheetBefore ? files::MayReplace([&](const struct stat& st, int, bool) {
                                             return st.st_ino == sheet.st_ino;
                                         })
                                                          : files::MayReplace(),
                                         &outcome, stopping),
                      Published::Failed);
            EXPECT_TRUE(AnyHidden(dir));
            EXPECT_FALSE(std::filesystem::exists(target));
            const auto parts = files::ParseHiddenName(file.Name().substr(dir.str().size() + 1), kMark);
            ASSERT_TRUE(parts);
            EXPECT_EQ(parts->Form, c.newFileForm);
            if (c.newFileForm == files::HiddenForm::Carrying) {
                EXPECT_EQ(parts->Digest, Digest("new"));
            }
            file.ForgetName();  // a killed process removes nothing
        }
        const files::HiddenLeft left =
            files::ClearHiddenLeft(
                target, kMark,
                [](const struct stat&, const std::function<std::string()>& digestOf) {
                    return digestOf() == Digest("sheet");
                },
                {}, limits);
        std::vector<std::string> entries = Entries(dir);
        if (c.labFileComes) {
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(files::ParseHiddenName(entries[0], kMark).value_or(files::HiddenNameParts{}).Form,
                      files::HiddenForm::Told);
            entries.erase(entries.begin());
        }
        EXPECT_EQ(left.TargetNotOwn, c.labFileComes);
        EXPECT_EQ(entries, c.atTarget.empty() ? std::vector<std::string>{} : std::vector<std::string>{"X.Jpg"});
        if (!c.atTarget.empty()) {
            EXPECT_EQ(ReadFile(target), c.atTarget);
        }
        EXPECT_EQ(left.Removed, c.removed);
        EXPECT_EQ(left.OwnBack, c.ownBack);
        if (c.labFileComes) {
            ASSERT_EQ(left.Others.size(), 1u);
            EXPECT_EQ(left.Others[0].Now, target);
        } else {
            EXPECT_TRUE(left.Others.empty());
        }
    }
}

// A folder that can be written but not read (a drop folder) takes the file on every road: its
// names go to the disk through the file system as a whole.
TEST(PublishFile, AFolderThatCanBeWrittenButNotReadTakesTheFile) {
    for (const FileSystemCase& fsCase : kFileSystems) {
        SCOPED_TRACE(fsCase.what);
        for (const bool ownSheetBefore : {false, true}) {
            SCOPED_TRACE(ownSheetBefore ? "over the own sheet" : "a free name");
            TempDir dir;
            const std::string drop = dir.file("drop"), target = drop + "/X.Jpg";
            ASSERT_TRUE(std::filesystem::create_directory(drop));
            if (ownSheetBefore) {
                ASSERT_TRUE(WriteFile(target, "sheet"));
            }
            const struct stat sheet = Stat(target);
            ASSERT_EQ(::chmod(drop.c_str(), 0300), 0);
            const files::FileSystemLimits limits = fsCase.limits;
            Published result = Published::Failed;
            {
                const testsupport::Unbar unbar({drop});
                const testsupport::NoReadOverride barred(dir.str());
                ASSERT_EQ(testsupport::OpenError(drop), EACCES);
                files::NewFile file;
                ASSERT_TRUE(file.Create(drop + "/", kMark, limits)) << std::strerror(errno);
                ASSERT_TRUE(files::WriteAll(file.Fd(), "new", 3));
                files::PublishOutcome published;
                result = files::PublishFile(file, target,
                                            ownSheetBefore ? files::MayReplace([&](const struct stat& st, int, bool) {
                                                return st.st_ino == sheet.st_ino;
                                            })
                                                           : files::MayReplace(),
                                            &published);
            }
            EXPECT_EQ(result, Published::Done) << std::strerror(errno);
            EXPECT_EQ(ReadFile(target), "new");
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(drop)) names.push_back(e.path().filename());
            EXPECT_EQ(names, std::vector<std::string>{"X.Jpg"});
        }
    }
}

}  // namespace
