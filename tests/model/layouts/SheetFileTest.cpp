// What a layout may replace at its sheet's path: only the thing whose identity it keeps.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/SheetFile.h"
#include "platform/files/ContentDigest.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using SheetFile::Standing;

std::string Digest(const std::string& bytes) {
    files::ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

TEST(SheetFile, OnlyTheKeptThingIsTheLayoutsOwn) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg"), other = tmp.file("other.Jpg"), link = tmp.file("link.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    ASSERT_TRUE(testsupport::WriteFile(other, "the lab's file"));
    ASSERT_EQ(::symlink(sheet.c_str(), link.c_str()), 0);
    ASSERT_TRUE(fs::create_directory(tmp.file("folder.Jpg")));
    const std::string kept = SheetFile::IdentityOf(sheet);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(SheetFile::IdentityOf(tmp.file("none.Jpg")), "");
    EXPECT_NE(SheetFile::IdentityOf(link), kept);  // the link itself, not what it names

    struct Case {
        const char* what;
        std::string path, kept;
        Standing standing;
    };
    const Case cases[] = {
        {"nothing there", tmp.file("none.Jpg"), kept, Standing::Nothing},
        {"nothing there, nothing kept", tmp.file("none.Jpg"), "", Standing::Nothing},
        {"the kept sheet", sheet, kept, Standing::Own},
        {"a file while nothing is kept", sheet, "", Standing::Other},
        {"another file", other, kept, Standing::Other},
        {"a link to the kept sheet", link, kept, Standing::Other},
        {"the kept link", link, SheetFile::IdentityOf(link), Standing::Own},
        {"a folder", tmp.file("folder.Jpg"), "", Standing::Folder},
        {"a folder whose identity is kept", tmp.file("folder.Jpg"), SheetFile::IdentityOf(tmp.file("folder.Jpg")),
         Standing::Folder},
        {"a file in a folder that is not there", tmp.file("gone/X.Jpg"), kept, Standing::Nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetFile::Check(c.path, c.kept), c.standing) << c.what;

    // The kept sheet changed since: written in place (same inode, other size), or replaced by
    // another file renamed over it.
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's file, copied over the sheet"));
    EXPECT_EQ(SheetFile::Check(sheet, kept), Standing::Changed);
    const std::string again = SheetFile::IdentityOf(sheet);
    fs::rename(other, sheet);
    EXPECT_EQ(SheetFile::Check(sheet, again), Standing::Other);
}

// A file written in place at the same size with its modification time put back is no longer the
// kept one: the change time tells, and what it holds where the digest is kept.
TEST(SheetFile, AChangeInPlaceWithItsTimePutBackIsCaught) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    struct stat before {};
    ASSERT_EQ(::lstat(sheet.c_str(), &before), 0);
    const std::string kept = SheetFile::IdentityOf(sheet);
    ASSERT_EQ(SheetFile::Check(sheet, kept), Standing::Own);
    // The change time moves on a clock tick that a fast machine may not have reached yet.
    for (int i = 0; i < 200 && SheetFile::IdentityOf(sheet) == kept; ++i) {
        ::usleep(5000);
        ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's picture!"));  // as long as the sheet
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, sheet.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    struct stat after {};
    ASSERT_EQ(::lstat(sheet.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(SheetFile::Check(sheet, kept), Standing::Changed);
    EXPECT_EQ(SheetFile::Check(sheet, SheetFile::IdentityOf(before, Digest("the layout's sheet"))), Standing::Changed);
}

// An identity an earlier version kept (device, inode, size, modification time) still names the sheet,
// also when the disk or share came back under another device number; one changed since does not.
TEST(SheetFile, IdentitiesKeptByTheEarlierVersionAreStillRecognised) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    struct stat st {};
    ASSERT_EQ(::lstat(sheet.c_str(), &st), 0);
    const auto earlier = [&st](uint64_t device, uint64_t inode, int64_t size) {
        return std::to_string(device) + ":" + std::to_string(inode) + ":" + std::to_string(size) + ":" +
               std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    };
    EXPECT_EQ(SheetFile::Check(sheet, earlier(st.st_dev, st.st_ino, st.st_size)), Standing::Own);
    EXPECT_EQ(SheetFile::Check(sheet, earlier(st.st_dev + 7, st.st_ino, st.st_size)), Standing::Own);  // remounted
    EXPECT_EQ(SheetFile::Check(sheet, earlier(st.st_dev, st.st_ino + 1, st.st_size)), Standing::Other);
    EXPECT_EQ(SheetFile::Check(sheet, earlier(st.st_dev, st.st_ino, st.st_size + 1)), Standing::Changed);
    for (const std::string broken : {"1:2:3", "x:y:z:w", "::::", ":", "i"})
        EXPECT_EQ(SheetFile::Check(sheet, broken), Standing::Other) << broken;
}

// Only the attributes of the sheet changed (a mode set again, the access time set by a backup, a hard
// link made and removed): the change time moved, and what the sheet holds decides. With the digest
// of what the worker wrote it is the layout's own; the same bytes written anew with the times put
// back are too, while other bytes are not. An identity without a digest cannot tell: changed.
TEST(SheetFile, ASheetWhoseAttributesAloneChangedIsKnownByWhatItHolds) {
    const std::string bytes = "the layout's sheet";
    struct Case {
        const char* what;
        std::function<void(const std::string& sheet)> act;
        bool contentKept;
    };
    const Case cases[] = {
        {"its mode set again", [](const std::string& s) { ASSERT_EQ(::chmod(s.c_str(), 0644), 0); }, true},
        {"another mode", [](const std::string& s) { ASSERT_EQ(::chmod(s.c_str(), 0600), 0); }, true},
        {"its access time set",
         [](const std::string& s) {
             const struct timespec times[2] = {{1000, 0}, {0, UTIME_OMIT}};
             ASSERT_EQ(::utimensat(AT_FDCWD, s.c_str(), times, 0), 0);
         },
         true},
        {"a hard link made and removed",
         [](const std::string& s) {
             ASSERT_EQ(::link(s.c_str(), (s + ".bak").c_str()), 0);
             ASSERT_EQ(::unlink((s + ".bak").c_str()), 0);
         },
         true},
        {"other bytes written with the times put back", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir tmp;
        const std::string sheet = tmp.file("X.Jpg");
        ASSERT_TRUE(testsupport::WriteFile(sheet, bytes));
        ASSERT_EQ(::chmod(sheet.c_str(), 0644), 0);
        struct stat written {};
        ASSERT_EQ(::lstat(sheet.c_str(), &written), 0);
        const std::string kept = SheetFile::IdentityOf(written, Digest(bytes));
        const std::string keptWithoutDigest = SheetFile::IdentityOf(written);
        ASSERT_EQ(SheetFile::Check(sheet, kept), Standing::Own);
        // The change time moves on a clock tick that a fast machine may not have reached yet.
        for (int i = 0; i < 200 && SheetFile::IdentityOf(sheet) == keptWithoutDigest; ++i) {
            ::usleep(5000);
            if (c.act) {
                c.act(sheet);
            } else {
                ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's picture!"));  // as long as the sheet
                const struct timespec times[2] = {written.st_atim, written.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, sheet.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
            }
        }
        ASSERT_NE(SheetFile::IdentityOf(sheet), keptWithoutDigest);
        EXPECT_EQ(SheetFile::Check(sheet, kept), c.contentKept ? Standing::Own : Standing::Changed);
        EXPECT_EQ(SheetFile::Check(sheet, SheetFile::Unconfirmed(kept)), c.contentKept ? Standing::Own : Standing::Changed);
        EXPECT_EQ(SheetFile::Check(sheet, keptWithoutDigest), Standing::Changed);
    }
}

// A regular file of the sheet's size that holds exactly the bytes the layout's sheet held is the
// layout's own wherever it stands: a copy put back over the name (with or without its times), a card
// mounted again under other inode numbers. The file is read only where a digest is kept, the size
// matches and the inode or times differ; a file that cannot be read is told as such, not as changed.
TEST(SheetFile, TheSheetsBytesAreItsOwnUnderAnyInode) {
    const std::string bytes = "the layout's sheet";
    struct Case {
        const char* what;
        std::function<void(const std::string& sheet, const std::string& beside)> act;
        bool upperCaseDigest;
        Standing withDigest, withoutDigest;
        bool read;  // the file is read to tell
    };
    const auto copyOver = [](const std::string& content, bool keepTimes) {
        return [content, keepTimes](const std::string& sheet, const std::string& beside) {
            struct stat was {};
            ASSERT_EQ(::lstat(sheet.c_str(), &was), 0);
            ASSERT_TRUE(testsupport::WriteFile(beside, content));
            if (keepTimes) {
                const struct timespec times[2] = {was.st_atim, was.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, beside.c_str(), times, 0), 0);
            }
            fs::rename(beside, sheet);
        };
    };
    const Case cases[] = {
        {"untouched", nullptr, false, Standing::Own, Standing::Own, false},
        {"its bytes copied over it", copyOver(bytes, false), false, Standing::Own, Standing::Other, true},
        {"its bytes copied over it with its times", copyOver(bytes, true), false, Standing::Own, Standing::Other, true},
        {"the digest kept in capitals", copyOver(bytes, false), true, Standing::Own, Standing::Other, true},
        {"other bytes of its size", copyOver("the lab's picture!", true), false, Standing::Other, Standing::Other,
         true},
        {"its bytes and more", copyOver(bytes + "!", true), false, Standing::Other, Standing::Other, false},
        {"a link to a copy of it",
         [](const std::string& sheet, const std::string& beside) {
             ASSERT_TRUE(testsupport::WriteFile(beside, "the layout's sheet"));
             ASSERT_EQ(::symlink(beside.c_str(), (beside + ".link").c_str()), 0);
             fs::rename(beside + ".link", sheet);
         },
         false, Standing::Other, Standing::Other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir tmp;
        const std::string sheet = tmp.file("X.Jpg");
        ASSERT_TRUE(testsupport::WriteFile(sheet, bytes));
        struct stat written {};
        ASSERT_EQ(::lstat(sheet.c_str(), &written), 0);
        std::string digest = Digest(bytes);
        if (c.upperCaseDigest) std::transform(digest.begin(), digest.end(), digest.begin(), ::toupper);
        const std::string kept = SheetFile::IdentityOf(written, digest);
        if (c.act) c.act(sheet, tmp.file("copy"));
        EXPECT_EQ(SheetFile::Check(sheet, kept), c.withDigest);
        EXPECT_EQ(SheetFile::Check(sheet, SheetFile::Unconfirmed(kept)), c.withDigest);
        EXPECT_EQ(SheetFile::Check(sheet, SheetFile::IdentityOf(written)), c.withoutDigest);
        struct stat now {};
        ASSERT_EQ(::lstat(sheet.c_str(), &now), 0);
        int reads = 0;
        SheetFile::Judge(kept, now, [&] {
            ++reads;
            return std::string();
        });
        EXPECT_EQ(reads, c.read ? 1 : 0);
    }
}

TEST(SheetFile, ASheetThatCannotBeReadWhileItIsCheckedIsToldAsSuch) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    struct stat written {};
    ASSERT_EQ(::lstat(sheet.c_str(), &written), 0);
    const std::string kept = SheetFile::IdentityOf(written, Digest("the layout's sheet"));
    struct stat copied = written;
    copied.st_ino += 1;
    // A share's I/O error.
    EXPECT_EQ(SheetFile::Judge(kept, copied,
                               [] {
                                   errno = EIO;
                                   return std::string();
                               }),
              Standing::Unreadable);
    // A copy of it that may not be read.
    ASSERT_TRUE(testsupport::WriteFile(tmp.file("copy"), "the layout's sheet"));
    ASSERT_EQ(::chmod(tmp.file("copy").c_str(), 0200), 0);
    fs::rename(tmp.file("copy"), sheet);
    const testsupport::NoReadOverride guard(tmp.str());
    ASSERT_EQ(testsupport::OpenError(sheet), EACCES);
    const SheetFile::Look look = SheetFile::LookAt(sheet, kept);
    EXPECT_EQ(look.Standing, Standing::Unreadable);
    EXPECT_EQ(look.Error, EACCES);
    EXPECT_EQ(look.Identity, SheetFile::IdentityOf(sheet));
}

// What a move of the sheet's own took out (its change time moved by the move) is judged by its
// inode, size and modification time and, where the digest is kept, by what it holds.
TEST(SheetFile, AfterAMoveOfItsOwnTheSheetIsKnownByWhatItHolds) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    struct stat st {};
    ASSERT_EQ(::lstat(sheet.c_str(), &st), 0);
    const auto holds = [](const std::string& bytes) { return [bytes] { return Digest(bytes); }; };
    struct stat moved = st;
    moved.st_ctim.tv_sec += 5;  // as a rename leaves it
    struct Case {
        const char* what;
        std::string kept;
        std::function<std::string()> content;
        Standing standing;
    };
    const Case cases[] = {
        {"the same bytes", SheetFile::IdentityOf(st, Digest("the layout's sheet")), holds("the layout's sheet"),
         Standing::Own},
        {"other bytes of its size", SheetFile::IdentityOf(st, Digest("the layout's sheet")), holds("the lab's picture!"),
         Standing::Changed},
        {"no digest kept", SheetFile::IdentityOf(st), nullptr, Standing::Own},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SheetFile::Judge(c.kept, moved, c.content, true), c.standing) << c.what;
        // Not after a move of its own, the moved change time says it changed unless the bytes tell.
        EXPECT_EQ(SheetFile::Judge(c.kept, moved, c.content), c.content ? c.standing : Standing::Changed) << c.what;
    }
}

// A kept identity marked unconfirmed still names its own sheet; the mark comes off only with a new one.
TEST(SheetFile, AnUnconfirmedIdentityStillNamesItsSheet) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    const std::string kept = SheetFile::IdentityOf(sheet);
    const std::string marked = SheetFile::Unconfirmed(kept);
    EXPECT_TRUE(SheetFile::IsUnconfirmed(marked));
    EXPECT_FALSE(SheetFile::IsUnconfirmed(kept));
    EXPECT_EQ(SheetFile::Unconfirmed(marked), marked);
    EXPECT_EQ(SheetFile::Confirmed(marked), kept);
    EXPECT_EQ(SheetFile::Check(sheet, marked), Standing::Own);
    EXPECT_TRUE(SheetFile::IsUnconfirmed(SheetFile::Unconfirmed("")));
    EXPECT_EQ(SheetFile::Check(sheet, SheetFile::Unconfirmed("")), Standing::Other);
}

// The rule of one job: what the act took out is compared with what the first look accepted. A kept
// identity without a digest (the file the operator agreed to) gets the digest of the regular file
// accepted, which the layout keeps once the act found that very file; what cannot be read, and what is
// no regular file, is compared by what lstat shows. Removed from under a hidden name is only the kept
// thing, known by its bytes or, without a digest, by its inode, size and modification time.
TEST(SheetFile, ThePublishingRuleOfOneJob) {
    testsupport::TempDir tmp;
    const std::string file = tmp.file("X.Jpg"), link = tmp.file("link.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(file, "the lab's agreed file"));
    ASSERT_EQ(::symlink("nowhere", link.c_str()), 0);
    struct stat st {}, linkSt {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    ASSERT_EQ(::lstat(link.c_str(), &linkSt), 0);
    const auto at = [](const std::string& path) { return ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); };
    const auto moved = [](struct stat s) {
        s.st_ctim.tv_sec += 5;
        return s;
    };

    // Agreed, readable: read, confirmed by the act, kept by its bytes.
    {
        SheetFile::Replacing rule(SheetFile::IdentityOf(st));
        const int fd = at(file);
        ASSERT_TRUE(rule.MayReplace(st, fd, false));
        EXPECT_EQ(rule.ToKeep(), "");  // not before the act took it out
        ASSERT_TRUE(rule.MayReplace(moved(st), fd, true));
        EXPECT_EQ(rule.ToKeep(), SheetFile::SeenIdentityOf(st, Digest("the lab's agreed file")));
        EXPECT_EQ(rule.Refusal().Standing, Standing::Nothing);
        ::close(fd);
    }
    // Agreed, written in place at its size with its times put back before the act took it out.
    {
        SheetFile::Replacing rule(SheetFile::IdentityOf(st));
        const int fd = at(file);
        ASSERT_TRUE(rule.MayReplace(st, fd, false));
        ASSERT_TRUE(testsupport::WriteFile(file, "the lab's edited file"));
        EXPECT_FALSE(rule.MayReplace(moved(st), fd, true));
        EXPECT_EQ(rule.Refusal().Standing, Standing::Changed);
        EXPECT_EQ(rule.ToKeep(), "");
        ::close(fd);
    }
    // Agreed, unreadable, and a link: by what lstat shows; nothing learned.
    {
        ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
        const testsupport::NoReadOverride barred(tmp.str());
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        for (const auto& [path, s] : {std::pair{file, st}, std::pair{link, linkSt}}) {
            SheetFile::Replacing rule(SheetFile::IdentityOf(s));
            const int fd = at(path);
            EXPECT_TRUE(rule.MayReplace(s, fd, false)) << path;
            EXPECT_TRUE(rule.MayReplace(moved(s), fd, true)) << path;
            struct stat other = moved(s);
            other.st_mtim.tv_sec += 1;
            EXPECT_FALSE(rule.MayReplace(other, fd, true)) << path;
            EXPECT_EQ(rule.ToKeep(), "") << path;
            ::close(fd);
        }
    }
    // The layout's own sheet with its digest: what may be removed.
    const std::string kept = SheetFile::IdentityOf(st, Digest("the layout's sheet"));
    struct stat copy = moved(st);
    copy.st_ino += 1;
    const auto holds = [](const std::string& bytes) { return [bytes] { return Digest(bytes); }; };
    EXPECT_TRUE(SheetFile::Replacing(kept).MayRemove(copy, holds("the layout's sheet")));
    EXPECT_FALSE(SheetFile::Replacing(kept).MayRemove(copy, holds("the lab's picture!")));
    EXPECT_TRUE(SheetFile::Replacing(SheetFile::IdentityOf(st)).MayRemove(moved(st), nullptr));
    EXPECT_FALSE(SheetFile::Replacing(SheetFile::IdentityOf(st)).MayRemove(copy, nullptr));
    EXPECT_FALSE(SheetFile::Replacing("").MayRemove(moved(st), holds("the layout's sheet")));
}

// The operator agrees to replace the file at the path of a layout whose job was interrupted as it
// published: the file agreed to is kept, as a seen one, and beside it everything the layout knew, so
// that its earlier sheet, taken out under a hidden name, is still its own. Agreeing again to the same
// file changes nothing; the mark of the interrupted job goes.
TEST(SheetFile, AnAgreedFileIsKeptBesideWhatTheLayoutKnew) {
    testsupport::TempDir tmp;
    const std::string sheet = tmp.file("X.Jpg"), hidden = tmp.file(".qvX-hidden"), lab = tmp.file("lab.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's earlier sheet"));
    ASSERT_TRUE(testsupport::WriteFile(lab, "another file"));
    struct stat earlier {};
    ASSERT_EQ(::lstat(sheet.c_str(), &earlier), 0);
    const std::string written = SheetFile::IdentityOf(earlier, Digest("the layout's earlier sheet"));
    // The earliest form too: a value an earlier version stored keeps its meaning beside the agreed file.
    const std::string earliest = std::to_string(earlier.st_dev) + ":" + std::to_string(earlier.st_ino) + ":" +
                                 std::to_string(earlier.st_size) + ":" + std::to_string(earlier.st_mtim.tv_sec) + "." +
                                 std::to_string(earlier.st_mtim.tv_nsec);
    // The interrupted job: the earlier sheet taken out under a hidden name, a new sheet at the path.
    ::usleep(20000);
    fs::rename(sheet, hidden);
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the sheet the job published"));
    struct stat taken {}, published {};
    ASSERT_EQ(::lstat(hidden.c_str(), &taken), 0);
    ASSERT_EQ(::lstat(sheet.c_str(), &published), 0);
    const auto holds = [](const std::string& bytes) { return [bytes] { return Digest(bytes); }; };

    for (const std::string& known : {written, earliest}) {
        SCOPED_TRACE(known);
        const std::string marked = SheetFile::Unconfirmed(known);
        const SheetFile::Look look = SheetFile::LookAt(sheet, marked);
        ASSERT_EQ(look.Standing, Standing::Other);
        const std::string agreed = SheetFile::Agreed(look.Identity, marked);
        EXPECT_FALSE(SheetFile::IsUnconfirmed(agreed));
        EXPECT_TRUE(SheetFile::IsSeen(agreed));
        EXPECT_FALSE(SheetFile::IsWritten(agreed));
        EXPECT_EQ(SheetFile::Agreed(look.Identity, agreed), agreed);
        EXPECT_EQ(SheetFile::Check(sheet, agreed), Standing::Own);
        EXPECT_EQ(SheetFile::LookAt(sheet, agreed).Kept, SheetFile::Agreed(look.Identity, ""));
        EXPECT_EQ(SheetFile::Check(lab, agreed), Standing::Other);
        // The earlier sheet under its hidden name is the layout's own, and known as what it is.
        const SheetFile::Replacing rule(agreed);
        EXPECT_TRUE(rule.MayRemove(taken, holds("the layout's earlier sheet")));
        EXPECT_EQ(rule.OwnAs(taken, holds("the layout's earlier sheet")), known);
        EXPECT_FALSE(SheetFile::IsSeen(rule.OwnAs(taken, holds("the layout's earlier sheet"))));
        EXPECT_EQ(rule.OwnAs(published, nullptr), SheetFile::Agreed(look.Identity, ""));
        // Where the earlier sheet comes back to the path, it is replaced as the layout's own.
        EXPECT_EQ(SheetFile::Judge(agreed, taken, holds("the layout's earlier sheet"), true), Standing::Own);
    }

    // A job reads the agreed file as it replaces it and the act is undone: the layout keeps what it
    // read first, and the rest beside it.
    const std::string agreed = SheetFile::Agreed(SheetFile::IdentityOf(sheet), SheetFile::Unconfirmed(written));
    SheetFile::Replacing rule(agreed);
    const int fd = ::open(sheet.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(rule.MayReplace(published, fd, false));
    struct stat moved = published;
    moved.st_ctim.tv_sec += 5;
    ASSERT_TRUE(rule.MayReplace(moved, fd, true));
    ::close(fd);
    const std::string learned = SheetFile::SeenIdentityOf(published, Digest("the sheet the job published"));
    EXPECT_EQ(rule.ToKeep(), learned + "|" + written);
    EXPECT_TRUE(SheetFile::IsSeen(rule.ToKeep()));
    EXPECT_TRUE(SheetFile::Replacing(rule.ToKeep()).MayRemove(taken, holds("the layout's earlier sheet")));

    // The agreed file written over in place: changed, and told as the file agreed to.
    ::usleep(20000);
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab wrote over it"));
    const SheetFile::Look changed = SheetFile::LookAt(sheet, agreed);
    EXPECT_EQ(changed.Standing, Standing::Changed);
    EXPECT_TRUE(SheetFile::IsSeen(changed.Kept));
}

// Only a sheet the layout wrote is known as written; a seen identity is judged alike, by its bytes.
TEST(SheetFile, ASeenIdentityIsJudgedByItsBytesButWasNotWritten) {
    testsupport::TempDir tmp;
    const std::string file = tmp.file("X.Jpg");
    ASSERT_TRUE(testsupport::WriteFile(file, "the lab's agreed file"));
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    const std::string seen = SheetFile::SeenIdentityOf(st, Digest("the lab's agreed file"));
    EXPECT_TRUE(SheetFile::IsSeen(seen));
    EXPECT_TRUE(SheetFile::IsSeen(SheetFile::Unconfirmed(seen)));
    EXPECT_TRUE(SheetFile::HasDigest(seen));
    EXPECT_FALSE(SheetFile::IsWritten(seen));
    EXPECT_TRUE(SheetFile::IsWritten(SheetFile::IdentityOf(st, Digest("x"))));
    EXPECT_FALSE(SheetFile::IsWritten(SheetFile::IdentityOf(st)));
    EXPECT_FALSE(SheetFile::IsSeen(SheetFile::IdentityOf(st, Digest("x"))));
    EXPECT_FALSE(SheetFile::IsSeen(""));
    EXPECT_EQ(SheetFile::Check(file, seen), Standing::Own);
    ::usleep(20000);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);  // the change time moves
    EXPECT_EQ(SheetFile::Check(file, seen), Standing::Own);
    ASSERT_TRUE(testsupport::WriteFile(file, "the lab's edited file"));
    EXPECT_EQ(SheetFile::Check(file, seen), Standing::Changed);
}

}  // namespace
