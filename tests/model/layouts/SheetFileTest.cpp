// What a layout may replace at its sheet's path: only the thing whose identity it keeps.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/SheetFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using SheetFile::Standing;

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
    EXPECT_EQ(SheetFile::Check(sheet, kept), Standing::Other);
    const std::string again = SheetFile::IdentityOf(sheet);
    fs::rename(other, sheet);
    EXPECT_EQ(SheetFile::Check(sheet, again), Standing::Other);
}

// A file written in place at the same size with its modification time put back is no longer the
// kept one: the change time tells.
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
    EXPECT_EQ(SheetFile::Check(sheet, kept), Standing::Other);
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
    EXPECT_EQ(SheetFile::Check(sheet, earlier(st.st_dev, st.st_ino, st.st_size + 1)), Standing::Other);
    for (const std::string broken : {"1:2:3", "x:y:z:w", "::::", ":", "i"})
        EXPECT_EQ(SheetFile::Check(sheet, broken), Standing::Other) << broken;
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

}  // namespace
