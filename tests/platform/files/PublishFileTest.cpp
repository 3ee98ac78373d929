// Publishing a complete file only over what was last seen at its name, with something put there
// at the very moment before the act.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/PublishFile.h"
#include "support/TempDir.h"

namespace {

using files::Published;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The seam runs for one publication only.
class Seam {
public:
    explicit Seam(std::function<void(const std::string&)> act) { files::SetBeforePublishForTests(std::move(act)); }
    ~Seam() { files::SetBeforePublishForTests(nullptr); }
};

TEST(PublishFile, OnlyWhatWasLastSeenIsReplacedAndNothingIsLeftBeside) {
    enum class Before { Nothing, Sheet, LabFile, Folder, Link };
    enum class AtTheMoment { Nothing, LabFileCopied, SheetSwappedForLabFile, SheetRemoved };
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
        {"the own sheet removed at the moment", Before::Sheet, true, AtTheMoment::SheetRemoved, Published::Done,
         "new"},
        {"a file while the name must be free", Before::Sheet, false, AtTheMoment::Nothing, Published::Taken,
         "sheet"},
        {"a lab's file where the own sheet was", Before::LabFile, true, AtTheMoment::Nothing, Published::Taken,
         "lab"},
        {"a folder", Before::Folder, true, AtTheMoment::Nothing, Published::Taken, ""},
        {"a dangling link", Before::Link, false, AtTheMoment::Nothing, Published::Taken, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), temp = dir.file(".qvnew"), lab = dir.file("lab");
        ASSERT_TRUE(WriteFile(temp, "new"));
        switch (c.before) {
            case Before::Nothing: break;
            case Before::Sheet: ASSERT_TRUE(WriteFile(target, "sheet")); break;
            case Before::LabFile: ASSERT_TRUE(WriteFile(target, "lab")); break;
            case Before::Folder: ASSERT_TRUE(std::filesystem::create_directory(target)); break;
            case Before::Link: ASSERT_EQ(::symlink("nowhere", target.c_str()), 0); break;
        }
        struct stat sheet {};  // the layout's own sheet, where there is one
        if (c.before == Before::Sheet) sheet = Stat(target);
        const auto ownSheet = [&sheet](const struct stat& st) { return st.st_ino == sheet.st_ino; };

        Seam seam([&](const std::string& at) {
            EXPECT_EQ(at, target);
            switch (c.moment) {
                case AtTheMoment::Nothing: break;
                case AtTheMoment::LabFileCopied: WriteFile(target, "lab"); break;
                case AtTheMoment::SheetSwappedForLabFile:
                    WriteFile(lab, "lab");
                    std::filesystem::rename(lab, target);
                    break;
                case AtTheMoment::SheetRemoved: std::filesystem::remove(target); break;
            }
        });
        const struct stat made = Stat(temp);
        struct stat published {};
        EXPECT_EQ(files::PublishFile(temp, target, c.replaceSheet ? files::MayReplace(ownSheet) : files::MayReplace(),
                                     &published),
                  c.result);
        if (!c.left.empty()) {
            EXPECT_EQ(ReadFile(target), c.left);
        }
        EXPECT_EQ(c.before == Before::Folder, std::filesystem::is_directory(target));
        EXPECT_EQ(c.before == Before::Link, std::filesystem::is_symlink(target));
        // Nothing beside the name: no temporary file, no replaced sheet.
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"X.Jpg"});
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

TEST(PublishFile, ATemporaryFileThatIsGoneOrNoFileIsRefused) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg");
    struct stat published {};
    EXPECT_EQ(files::PublishFile(dir.file(".qvgone"), target, {}, &published), Published::Failed);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file(".qvfolder")));
    EXPECT_EQ(files::PublishFile(dir.file(".qvfolder"), target, {}, &published), Published::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
