// What a layout may replace at its sheet's path: only the thing whose identity it keeps.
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

}  // namespace
