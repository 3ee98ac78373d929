// The hidden names a job gives its files: what a killed job left under them is removed only where
// its bytes show it is the job's own, and anything else is brought back to sight.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/ContentDigest.h"
#include "platform/files/HiddenNames.h"
#include "support/NoReadOverride.h"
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

// The caller knows its own sheet by what it holds.
const files::IsOwnFile kOwnSheet = [](const struct stat&, const std::function<std::string()>& digestOf) {
    return digestOf() == Digest("the layout's sheet");
};

TEST(HiddenNames, TheNameCarriesTheOwnersMarkAndWhatItHolds) {
    using files::HiddenForm;
    const std::string digest = Digest("bytes");
    const std::string plain = files::HiddenName("", kMark), withDigest = files::HiddenName("", kMark, digest);
    const std::string writing = files::WritingName("", kMark);
    EXPECT_TRUE(plain.starts_with(std::string(".qv") + kMark)) << plain;
    const auto form = [](const std::string& name) { return files::ParseHiddenName(name, kMark).value().Form; };
    EXPECT_EQ(form(plain), HiddenForm::Plain);
    EXPECT_EQ(form(withDigest), HiddenForm::Carrying);
    EXPECT_EQ(files::ParseHiddenName(withDigest, kMark)->Digest, digest);
    EXPECT_EQ(form(writing), HiddenForm::Writing);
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
    EXPECT_FALSE(files::ParseHiddenName(prefix + "0123456789", ""));
}

// What a killed job of the owner left: the new file it was writing (even one it cannot read), its
// new file under a name carrying its digest, the owner's own sheet (also under the earlier form of
// the names, the layout's id alone); and what came to its hidden names: a lab's file an exchange took
// out, the sheet written over in place, a file the job cannot read. Only the first ones go; the
// others come back beside the target, which is taken. Nothing of another owner, no folder, no link
// and no name of a form the owner never gives is touched.
TEST(HiddenNames, OnlyWhatItsBytesShowToBeTheOwnersIsRemovedTheRestComesBack) {
    TempDir dir;
    const std::string folder = dir.str() + "/", target = dir.file("X.Jpg");
    const std::string prefix = std::string(".qv") + kMark;
    ASSERT_TRUE(WriteFile(target, "the new sheet"));
    const std::string wrote = Digest("what the job wrote");
    ASSERT_TRUE(WriteFile(dir.file(prefix + "aaaaaaaaaa-" + wrote), "what the job wrote"));
    ASSERT_TRUE(WriteFile(dir.file(prefix + "bbbbbbbbbb-" + wrote), "a lab's picture"));
    ASSERT_TRUE(WriteFile(dir.file(prefix + "cccccccccc"), "the layout's sheet"));
    ASSERT_TRUE(WriteFile(dir.file(prefix + "dddddddddd"), "the sheet, edited"));
    ASSERT_TRUE(WriteFile(dir.file(prefix + "eeeeeeeeee"), "the layout's sheet, barred"));
    ASSERT_EQ(::chmod(dir.file(prefix + "eeeeeeeeee").c_str(), 0200), 0);
    ASSERT_TRUE(WriteFile(dir.file(prefix + "hhhhhhhhhh-writing"), "half a sheet"));
    ASSERT_EQ(::chmod(dir.file(prefix + "hhhhhhhhhh-writing").c_str(), 0200), 0);
    ASSERT_TRUE(WriteFile(dir.file(".qv12-iiiiiiiiii"), "the layout's sheet"));
    ASSERT_TRUE(WriteFile(dir.file(".qv12-jjjjjjjjjj"), "a lab's file, earlier"));
    const std::map<std::string, std::string> untouched = {
        {".qv12-kkkkkkkkkk-writing", "not of the earlier form"},
        {".qvffffffff-12-0123456789", "another station's"},
        {".qva1b2c3d4-112-0123456789", "another layout's"},
        {".qv0123456789", "a lab's hidden file"},
        {prefix + "ffffffffff", "<folder>"},
        {prefix + "gggggggggg", "<link>"},
    };
    for (const auto& [name, bytes] : untouched) {
        if (bytes == "<folder>") {
            ASSERT_TRUE(fs::create_directory(dir.file(name)));
        } else if (bytes == "<link>") {
            ASSERT_EQ(::symlink((prefix + "cccccccccc").c_str(), dir.file(name).c_str()), 0);
        } else {
            ASSERT_TRUE(WriteFile(dir.file(name), bytes));
        }
    }
    files::HiddenLeft left;
    {
        const testsupport::NoReadOverride barred(dir.str());
        left = files::ClearHiddenLeft(target, kMark, kOwnSheet, "12-");
    }
    EXPECT_EQ(left.Removed, 4);
    EXPECT_FALSE(left.OwnBack);
    std::vector<std::string> back, hidden;
    for (const files::HiddenLeft::File& f : left.Others) {
        back.push_back(f.Now);
        hidden.push_back(f.Hidden);
    }
    std::sort(back.begin(), back.end());
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(back, (std::vector<std::string>{dir.file("X (kept 2).Jpg"), dir.file("X (kept 3).Jpg"),
                                              dir.file("X (kept 4).Jpg"), dir.file("X (kept).Jpg")}));
    EXPECT_EQ(hidden, (std::vector<std::string>{dir.file(".qv12-jjjjjjjjjj"), dir.file(prefix + "bbbbbbbbbb-" + wrote),
                                                dir.file(prefix + "dddddddddd"), dir.file(prefix + "eeeeeeeeee")}));
    std::map<std::string, std::string> expected = untouched;
    expected["X.Jpg"] = "the new sheet";
    std::map<std::string, std::string> contents = Contents(dir);
    std::vector<std::string> kept;
    for (const std::string name : {"X (kept).Jpg", "X (kept 2).Jpg", "X (kept 3).Jpg", "X (kept 4).Jpg"}) {
        ::chmod(dir.file(name).c_str(), 0600);
        kept.push_back(ReadFile(dir.file(name)));
        contents.erase(name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"a lab's file, earlier", "a lab's picture", "the layout's sheet, barred",
                                              "the sheet, edited"}));
    EXPECT_EQ(contents, expected);
}

// A file brought back goes to the target's own name while that is free, else beside it under a name
// of its own, also for a target without an extension.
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
        const std::string hidden = dir.file(std::string(".qv") + kMark + "0123456789");
        ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
        const files::HiddenLeft left = files::ClearHiddenLeft(dir.file(c.target), kMark, kOwnSheet);
        ASSERT_EQ(left.Others.size(), 1u);
        EXPECT_EQ(left.Others[0].Hidden, hidden);
        EXPECT_EQ(left.Others[0].Now, dir.file(c.expected));
        EXPECT_EQ(ReadFile(dir.file(c.expected)), "a lab's picture");
        EXPECT_FALSE(fs::exists(hidden));
        for (const std::string& name : c.taken) EXPECT_EQ(ReadFile(dir.file(name)), "taken");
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
    const std::string hidden = dir.file(std::string(".qv") + kMark + "0123456789");
    ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
    const files::HiddenLeft left = files::ClearHiddenLeft(target, kMark, kOwnSheet);
    ASSERT_EQ(left.Others.size(), 1u);
    EXPECT_EQ(left.Others[0].Now, dir.file(std::string(244, 'a') + " (kept).Jpg"));
    EXPECT_EQ(ReadFile(left.Others[0].Now), "a lab's picture");
}

// The layout's own sheet that a killed job left hidden comes back to its free path, before any other
// file left there, which comes back beside it; a second copy of the own sheet goes. Where the path
// is taken, the own sheet goes.
TEST(HiddenNames, TheOwnersSheetComesBackToItsFreePathFirst) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "the path taken" : "the path free");
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), prefix = std::string(".qv") + kMark;
        if (taken) {
            ASSERT_TRUE(WriteFile(target, "a lab's file at the path"));
        }
        // Names in both orders around the own sheet's, whatever order the folder lists them in.
        ASSERT_TRUE(WriteFile(dir.file(prefix + "0000000000"), "a lab's picture"));
        ASSERT_TRUE(WriteFile(dir.file(prefix + "5555555555"), "the layout's sheet"));
        ASSERT_TRUE(WriteFile(dir.file(prefix + "9999999999"), "the layout's sheet"));
        ASSERT_TRUE(WriteFile(dir.file(prefix + "zzzzzzzzzz"), "another lab's picture"));
        const files::HiddenLeft left = files::ClearHiddenLeft(target, kMark, kOwnSheet);
        EXPECT_EQ(left.OwnBack, !taken);
        EXPECT_EQ(left.Removed, taken ? 2 : 1);
        EXPECT_EQ(ReadFile(target), taken ? "a lab's file at the path" : "the layout's sheet");
        std::map<std::string, std::string> expected = {{"X.Jpg", ReadFile(target)}};
        std::vector<std::string> kept;
        for (const files::HiddenLeft::File& f : left.Others) kept.push_back(ReadFile(f.Now));
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string>{"a lab's picture", "another lab's picture"}));
        EXPECT_EQ(Contents(dir).size(), 3u);
        EXPECT_TRUE(fs::exists(dir.file("X (kept).Jpg")));
        EXPECT_TRUE(fs::exists(dir.file("X (kept 2).Jpg")));
    }
}

// A folder that can be written but not listed (a drop folder) holds nothing that can be found:
// nothing is touched and nothing is said.
TEST(HiddenNames, AFolderThatCannotBeListedIsLeftAsItIs) {
    TempDir dir;
    const std::string drop = dir.file("drop");
    ASSERT_TRUE(fs::create_directory(drop));
    const std::string hidden = drop + "/.qv" + kMark + "0123456789";
    ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
    ASSERT_EQ(::chmod(drop.c_str(), 0300), 0);
    files::HiddenLeft left;
    {
        const testsupport::Unbar unbar({drop});
        const testsupport::NoReadOverride barred(dir.str());
        left = files::ClearHiddenLeft(drop + "/X.Jpg", kMark, kOwnSheet);
    }
    EXPECT_EQ(left.Removed, 0);
    EXPECT_TRUE(left.Others.empty());
    EXPECT_EQ(ReadFile(hidden), "a lab's picture");
}

}  // namespace
