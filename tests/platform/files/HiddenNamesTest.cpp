// The hidden names a job gives its files, their forms, and the names beside a target that what
// came from it is brought back to.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/ContentDigest.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HiddenNames.h"
#include "support/NoReadOverride.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr char kMark[] = "a1b2c3d4-12-";

std::string Digest(const std::string& bytes) {
    files::ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

// Each entry of the folder with what it holds ("<folder>", "<link>" for the others).
std::map<std::string, std::string> Contents(const TempDir& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename();
        contents[name] = e.is_symlink() ? "<link>" : e.is_directory() ? "<folder>" : ReadFile(e.path());
    }
    return contents;
}

// A carrying name of the owner's whose file is not what it carries: it came from the target.
std::string CameOut(const std::string& random) {
    return std::string(".qv") + kMark + random + "-" + Digest("the new sheet the name carried");
}

// The caller knows its own sheet by what it holds.
const files::IsOwnFile kOwnSheet = [](const struct stat&, const std::function<std::string()>& digestOf) {
    return digestOf() == Digest("the layout's sheet");
};

TEST(HiddenNames, TheNameCarriesTheOwnersMarkAndWhatItHolds) {
    using files::HiddenForm;
    const std::string digest = Digest("bytes");
    const std::string plain = files::HiddenName("", kMark), withDigest = files::HiddenName("", kMark, digest);
    const std::string writing = files::WritingName("", kMark);
    const std::string held = files::HeldName("", kMark, 5, digest), told = files::ToldName("", kMark, digest);
    EXPECT_TRUE(plain.starts_with(std::string(".qv") + kMark)) << plain;
    const auto form = [](const std::string& name) { return files::ParseHiddenName(name, kMark).value().Form; };
    EXPECT_EQ(form(plain), HiddenForm::Plain);
    EXPECT_EQ(form(withDigest), HiddenForm::Carrying);
    EXPECT_EQ(files::ParseHiddenName(withDigest, kMark)->Digest, digest);
    EXPECT_EQ(form(writing), HiddenForm::Writing);
    EXPECT_EQ(form(held), HiddenForm::Held);
    EXPECT_EQ(files::ParseHiddenName(held, kMark)->Digest, digest);
    EXPECT_EQ(files::ParseHiddenName(held, kMark)->Size, 5);
    EXPECT_EQ(form(told), HiddenForm::Told);
    EXPECT_EQ(files::ParseHiddenName(told, kMark)->Digest, digest);
    EXPECT_EQ(files::HiddenName("dir/", kMark).rfind("dir/.qv", 0), 0u);
    EXPECT_EQ(files::WritingName("dir/", kMark).rfind("dir/.qv", 0), 0u);
    EXPECT_NE(files::HiddenName("", kMark), plain);  // random
    EXPECT_NE(files::WritingName("", kMark), writing);
    struct Case {
        std::string name;
        bool hidden;
    };
    const std::string prefix = std::string(".qv") + kMark;
    const Case cases[] = {
        {prefix + "0123456789", true},
        {prefix + "abcdefghij-" + digest, true},
        {prefix + "abcdefghij-writing", true},
        {prefix + "abcdefghij-writing-" + digest, false},
        {prefix + "abcdefghij-Writing", false},
        {prefix + "abcdefghij-held-" + digest, true},
        {prefix + "abcdefghij-told-" + digest, true},
        {prefix + "abcdefghij-held-", false},
        {prefix + "abcdefghij-held-" + digest.substr(1), false},
        {prefix + "abcdefghij-held-12-" + digest, true},
        {prefix + "abcdefghij-held--" + digest, false},
        {prefix + "abcdefghij-held-1x-" + digest, false},
        {prefix + "abcdefghij-told-12-" + digest, false},
        {prefix + "abcdefghij-kept-" + digest, false},
        {".qvffffffff-12-0123456789", false},  // another station
        {".qva1b2c3d4-112-0123456789", false},  // another layout
        {".qv0123456789", false},
        {prefix + "012345678", false},
        {prefix + "0123456789a", false},
        {prefix + "ABCDEFGHIJ", false},
        {prefix + "01234.6789", false},
        {prefix + "0123456789-" + digest.substr(1), false},
        {prefix + "0123456789-" + std::string(64, 'A'), false},
        {prefix + "0123456789-" + digest + "0", false},
        {std::string(kMark) + "0123456789", false},
    };
    for (const Case& c : cases) EXPECT_EQ(files::ParseHiddenName(c.name, kMark).has_value(), c.hidden) << c.name;
    // The earlier held form carries the digest alone.
    EXPECT_EQ(files::ParseHiddenName(prefix + "abcdefghij-held-" + digest, kMark)->Size, -1);
    EXPECT_FALSE(files::ParseHiddenName(prefix + "0123456789", ""));
}

// What came from the target's name under a carrying name (its bytes are not what the name carries)
// goes back to the target's own name while that is free, else beside it under a name of its own,
// also for a target without an extension.
TEST(HiddenNames, AFileBroughtBackTakesTheTargetsNameWhileItIsFree) {
    struct Case {
        const char* target;
        std::vector<std::string> taken;
        const char* expected;
    };
    const Case cases[] = {
        {"X.Jpg", {}, "X.Jpg"},
        {"X.Jpg", {"X.Jpg"}, "X (kept).Jpg"},
        {"X.Jpg", {"X.Jpg", "X (kept).Jpg"}, "X (kept 2).Jpg"},
        {"sheet", {"sheet"}, "sheet (kept)"},
        {"a.b.Jpg", {"a.b.Jpg"}, "a.b (kept).Jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        for (const std::string& name : c.taken) ASSERT_TRUE(WriteFile(dir.file(name), "taken"));
        const std::string hidden = dir.file(CameOut("0123456789"));
        ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
        const files::HiddenLeft left = files::ClearHiddenLeft(dir.file(c.target), kMark, kOwnSheet);
        ASSERT_EQ(left.Others.size(), 1u);
        EXPECT_EQ(left.TargetNotOwn, c.taken.empty());
        EXPECT_EQ(left.Others[0].Hidden, hidden);
        EXPECT_EQ(left.Others[0].Now, dir.file(c.expected));
        EXPECT_EQ(ReadFile(dir.file(c.expected)), "a lab's picture");
        EXPECT_FALSE(fs::exists(hidden));
        for (const std::string& name : c.taken) EXPECT_EQ(ReadFile(dir.file(name)), "taken");
    }
}

// Where the file system can neither rename to a free name only nor link, looking first and renaming
// after would replace a file that comes to the target in between: the target is never taken then.
// What came from it goes beside it; the owner's own sheet stays held, and the clean-up says why.
TEST(HiddenNames, WhereNoCallRefusesATakenNameTheTargetIsNeverTaken) {
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "the owner's own sheet" : "a lab's file");
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), hidden = dir.file(CameOut("0123456789"));
        ASSERT_TRUE(WriteFile(hidden, own ? "the layout's sheet" : "a lab's picture"));
        const files::HiddenLeft left =
            files::ClearHiddenLeft(target, kMark, kOwnSheet, {}, {.NoHardLinks = true, .NoRenameNoReplace = true});
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        EXPECT_FALSE(left.OwnBack);
        if (own) {
            ASSERT_EQ(left.Held.size(), 1u);
            EXPECT_EQ(ReadFile(left.Held[0].Path), "the layout's sheet");
            EXPECT_TRUE(left.TargetFreeButUnsafe);
            EXPECT_TRUE(left.Others.empty());
        } else {
            ASSERT_EQ(left.Others.size(), 1u);
            EXPECT_EQ(left.Others[0].Now, dir.file("X (kept).Jpg"));
            EXPECT_EQ(ReadFile(dir.file("X (kept).Jpg")), "a lab's picture");
            EXPECT_FALSE(left.TargetNotOwn);
        }
    }
}

// A name beside the target always fits the folder's longest name (255 bytes here): the stem is
// shortened, never inside a character, so that a file can come back beside a sheet of the longest
// name too.
TEST(HiddenNames, AKeptNameFitsTheLongestNameTheFolderTakes) {
    TempDir dir;
    const std::string longest(251, 'a'), three = "\xe6\x9c\x83\xe6\x9c\x83\xe6\x9c\x83";  // three characters, 9 bytes
    struct Case {
        std::string target;
        int n;
        std::string expected;
    };
    const Case cases[] = {
        {"X.Jpg", 1, "X (kept).Jpg"},
        {"X.Jpg", 12, "X (kept 12).Jpg"},
        {longest + ".Jpg", 1, std::string(244, 'a') + " (kept).Jpg"},
        {longest + ".Jpg", 12, std::string(241, 'a') + " (kept 12).Jpg"},
        {longest, 1, std::string(248, 'a') + " (kept)"},
        // Multi-byte characters are kept whole or left out whole.
        {std::string(158, 'y') + three + std::string(79, 'z') + ".Jpg", 1,
         std::string(158, 'y') + three + std::string(77, 'z') + " (kept).Jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.size());
        const std::string kept = files::KeptName(dir.file(c.target), c.n);
        EXPECT_EQ(kept, dir.file(c.expected));
        EXPECT_LE(kept.size() - dir.str().size() - 1, 255u);
    }
    // Cut inside the last character of the stem: it goes whole.
    const std::string cut = files::KeptName(dir.file(std::string(243, 'b') + "\xe6\x9c\x83.Jpg"), 1);
    EXPECT_EQ(cut, dir.file(std::string(243, 'b') + " (kept).Jpg"));

    // A file brought back beside a sheet of the longest name.
    const std::string target = dir.file(longest + ".Jpg");
    ASSERT_TRUE(WriteFile(target, "the sheet"));
    const std::string hidden = dir.file(CameOut("0123456789"));
    ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
    const files::HiddenLeft left = files::ClearHiddenLeft(target, kMark, kOwnSheet);
    ASSERT_EQ(left.Others.size(), 1u);
    EXPECT_EQ(left.Others[0].Now, dir.file(std::string(244, 'a') + " (kept).Jpg"));
    EXPECT_EQ(ReadFile(left.Others[0].Now), "a lab's picture");
}

// What is brought back keeps what it is and takes the first free name; where a name already shows the
// same file (a link made before the hidden name could be removed), only the hidden name goes; where
// the rename itself fails, it stays hidden and says why.
TEST(HiddenNames, BringingBackNeverShowsAFileTwiceAndSaysWhyItCouldNot) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg"), hidden = dir.file(CameOut("0123456789"));
    ASSERT_TRUE(WriteFile(target, "the lab's file"));
    ASSERT_EQ(::link(target.c_str(), hidden.c_str()), 0);
    int next = 0;
    files::Brought brought = files::BringToSight(hidden, target, &next);
    EXPECT_EQ(brought.Now, target);
    EXPECT_FALSE(fs::exists(hidden));
    EXPECT_EQ(Contents(dir), (std::map<std::string, std::string>{{"X.Jpg", "the lab's file"}}));
    // A second name beside the target.
    ASSERT_TRUE(WriteFile(dir.file("X (kept).Jpg"), "another file"));
    ASSERT_EQ(::link(dir.file("X (kept).Jpg").c_str(), hidden.c_str()), 0);
    brought = files::BringToSight(hidden, target);
    EXPECT_EQ(brought.Now, dir.file("X (kept).Jpg"));
    EXPECT_EQ(Contents(dir).size(), 2u);
    // A folder comes back as a folder.
    ASSERT_TRUE(fs::create_directory(hidden));
    ASSERT_TRUE(WriteFile(hidden + "/photo.jpg", "a photo"));
    brought = files::BringToSight(hidden, target);
    EXPECT_EQ(brought.Now, dir.file("X (kept 2).Jpg"));
    EXPECT_EQ(ReadFile(dir.file("X (kept 2).Jpg/photo.jpg")), "a photo");
    EXPECT_EQ(brought.Error, 0);

    // A folder that cannot be changed: the reason the rename gave.
    const std::string stuck = dir.file("stuck");
    ASSERT_TRUE(fs::create_directory(stuck));
    ASSERT_TRUE(WriteFile(stuck + "/" + CameOut("0123456789"), "a lab's file"));
    const testsupport::ReadOnlyFolder readOnly(stuck);
    REQUIRE_MOUNT(readOnly);
    brought = files::BringToSight(stuck + "/" + CameOut("0123456789"), stuck + "/X.Jpg");
    EXPECT_EQ(brought.Now, stuck + "/" + CameOut("0123456789"));
    EXPECT_EQ(brought.Error, EROFS);
}

}  // namespace
