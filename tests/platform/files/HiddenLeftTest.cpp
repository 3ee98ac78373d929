// What a job's clean-up does with what it finds under its hidden names: each form says what the
// name holds, the bytes are read where the form asks, and only what came from the target's name
// comes back to sight; what a live process holds locked is left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/ContentDigest.h"
#include "platform/files/FileLock.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/HiddenNames.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr char kMark[] = "a1b2c3d4-12-";
constexpr char kOldest[] = "12-";                  // the oldest form: the layout alone
constexpr char kEarlierMark[] = "e5f6a7b8-12-";    // a mark the owner had before
const std::string kOwn = "the layout's sheet";
const std::string kNew = "the new sheet the name carried";

std::string Digest(const std::string& bytes) {
    files::ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

std::string Name(const std::string& mark, const std::string& ending = {}) {
    return std::string(".qv") + mark + "0123456789" + ending;
}

// Each entry of the folder with what it holds ("<folder>" and "<link>" for those).
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename();
        contents[name] = e.is_symlink() ? "<link>" : e.is_directory() ? "<folder>" : e.is_fifo() ? "<pipe>" : ReadFile(e.path());
    }
    return contents;
}

// The caller knows its own sheet by what it holds.
const files::IsOwnFile kOwnSheet = [](const struct stat&, const std::function<std::string()>& digestOf) {
    return digestOf() == Digest(kOwn);
};

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The one record in the folder.
std::string Told(const TempDir& dir) {
    for (const auto& e : fs::directory_iterator(dir.str()))
        if (e.path().filename().string().find("-told-") != std::string::npos) return e.path();
    ADD_FAILURE() << "no record";
    return {};
}

files::HiddenLeft Clear(const TempDir& dir) {
    return files::ClearHiddenLeft(dir.file("X.Jpg"), kMark, kOwnSheet, {kOldest, kEarlierMark});
}

enum class Fate { Removed, OwnBack, AtTarget, Beside, Held, Unknown, Untouched };

// One file under a hidden name, the target as it stands, and what the clean-up does with the file.
TEST(HiddenLeft, EachFormSaysWhatItsNameHoldsAndOnlyWhatCameFromTheTargetComesBack) {
    const std::string lab = "a lab's file at the path";
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;  // "<folder>", "<link>"; "!" first: barred to its owner's reading
        std::string target;  // "" for a free target
        Fate fate;
    };
    const Case cases[] = {
        {"a file being written", Name(kMark, "-writing"), "!half a sheet", lab, Fate::Removed},
        {"the new sheet a killed job wrote", Name(kMark, "-" + Digest("what the job wrote")), "what the job wrote", lab,
         Fate::Removed},
        {"a lab's file an exchange took out", Name(kMark, "-" + Digest(kNew)), "a lab's picture", "", Fate::AtTarget},
        {"... with the target taken", Name(kMark, "-" + Digest(kNew)), "a lab's picture", lab, Fate::Beside},
        {"a lab's folder an exchange took out", Name(kMark, "-" + Digest(kNew)), "<folder>", lab, Fate::Beside},
        {"a lab's link an exchange took out", Name(kMark, "-" + Digest(kNew)), "<link>", lab, Fate::Beside},
        {"a lab's file the owner cannot read", Name(kMark, "-" + Digest(kNew)), "!a lab's picture", lab, Fate::Beside},
        {"the own sheet taken out, the target free", Name(kMark, "-" + Digest(kNew)), kOwn, "", Fate::OwnBack},
        {"the own sheet taken out for the sheet at the target", Name(kMark, "-" + Digest(kNew)), kOwn, kNew,
         Fate::Removed},
        {"the own sheet taken out, another file came", Name(kMark, "-" + Digest(kNew)), kOwn, lab, Fate::Held},
        {"a copy of the own sheet at the target", Name(kMark), kOwn, kOwn, Fate::Removed},
        {"the own sheet under an earlier version's name", Name(kMark), kOwn, lab, Fate::Held},
        {"a half picture an earlier version wrote", Name(kMark), "a half picture", lab, Fate::Unknown},
        {"... the target free", Name(kMark), "a half picture", "", Fate::Unknown},
        {"what cannot be read under an earlier version's name", Name(kMark), "!" + kOwn, lab, Fate::Unknown},
        {"a folder under an earlier version's name", Name(kMark), "<folder>", "", Fate::Unknown},
        {"a half picture of the oldest form", Name(kOldest), "a half picture", "", Fate::Unknown},
        {"the own sheet of the oldest form", Name(kOldest), kOwn, lab, Fate::Held},
        {"what came from the target under an earlier mark", Name(kEarlierMark, "-" + Digest(kNew)), "a lab's picture",
         "", Fate::Unknown},
        {"a file being written under an earlier mark", Name(kEarlierMark, "-writing"), "half a sheet", "",
         Fate::Removed},
        {"the own sheet held", Name(kMark, "-held-" + Digest(kOwn)), kOwn, lab, Fate::Held},
        {"the own sheet held, the target free", Name(kMark, "-held-" + Digest(kOwn)), kOwn, "", Fate::OwnBack},
        {"an earlier sheet held", Name(kMark, "-held-" + Digest("an earlier sheet")), "an earlier sheet", "",
         Fate::Held},
        {"a held name not holding what it carries", Name(kMark, "-held-" + Digest(kOwn)), "something else", lab,
         Fate::Unknown},
        {"a record of a file gone from the target", Name(kMark, "-told-" + Digest("1 2 3 4 5\n")), "1 2 3 4 5\n", lab,
         Fate::Removed},
        {"a record that is not what it carries", Name(kMark, "-told-" + Digest("1 2 3 4 5\n")), "1 2 3 4 6\n", lab,
         Fate::Unknown},
        {"the own sheet taken out under an earlier mark for the sheet at the target",
         Name(kEarlierMark, "-" + Digest(kNew)), kOwn, kNew, Fate::Removed},
        {"the own sheet held under its size", Name(kMark, "-held-" + std::to_string(kOwn.size()) + "-" + Digest(kOwn)),
         kOwn, "", Fate::OwnBack},
        {"a held name of another size, never read", Name(kMark, "-held-1-" + Digest(kOwn)), kOwn, "", Fate::Unknown},
        {"a record too large to be one, never read", Name(kMark, "-told-" + Digest(std::string(300, 'r'))),
         std::string(300, 'r'), lab, Fate::Unknown},
        {"a pipe under a carrying name", Name(kMark, "-" + Digest(kNew)), "<pipe>", lab, Fate::Unknown},
        {"a pipe under a writing name", Name(kMark, "-writing"), "<pipe>", "", Fate::Unknown},
        {"a folder under a writing name", Name(kMark, "-writing"), "<folder>", "", Fate::Unknown},
        {"another station's", ".qvffffffff-12-0123456789-" + Digest(kNew), "a lab's picture", "", Fate::Untouched},
        {"another layout's", ".qva1b2c3d4-112-0123456789-" + Digest(kNew), "a lab's picture", "", Fate::Untouched},
        {"a lab's hidden file", ".qv0123456789", "a lab's picture", "", Fate::Untouched},
        {"no form of the owner's", Name(kMark, "-kept"), "a lab's picture", "", Fate::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), hidden = dir.file(c.name);
        if (!c.target.empty()) {
            ASSERT_TRUE(WriteFile(target, c.target));
        }
        const bool barred = c.bytes.starts_with("!");
        const std::string bytes = barred ? c.bytes.substr(1) : c.bytes;
        if (bytes == "<folder>") {
            ASSERT_TRUE(fs::create_directory(hidden));
            ASSERT_TRUE(WriteFile(hidden + "/photo.jpg", "a photo"));
        } else if (bytes == "<link>") {
            ASSERT_EQ(::symlink("photo.jpg", hidden.c_str()), 0);
        } else if (bytes == "<pipe>") {
            ASSERT_EQ(::mkfifo(hidden.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(WriteFile(hidden, bytes));
            if (barred) {
                ASSERT_EQ(::chmod(hidden.c_str(), 0200), 0);
            }
        }
        files::HiddenLeft left;
        {
            const testsupport::NoReadOverride asAnOperator(dir.str());
            left = Clear(dir);
        }
        std::map<std::string, std::string> contents = Contents(dir.str());
        const std::string& shown = bytes;
        EXPECT_EQ(left.Removed, c.fate == Fate::Removed ? 1 : 0);
        EXPECT_EQ(left.OwnBack, c.fate == Fate::OwnBack);
        switch (c.fate) {
            case Fate::Removed:
                EXPECT_FALSE(fs::exists(fs::symlink_status(hidden)));
                EXPECT_EQ(contents.size(), c.target.empty() ? 0u : 1u) << ::testing::PrintToString(contents);
                break;
            case Fate::OwnBack:
                EXPECT_EQ(contents, (std::map<std::string, std::string>{{"X.Jpg", kOwn}}));
                break;
            case Fate::AtTarget:
                ASSERT_EQ(left.Others.size(), 1u);
                EXPECT_EQ(left.Others[0].Now, target);
                EXPECT_EQ(contents["X.Jpg"], shown);
                EXPECT_TRUE(left.TargetNotOwn);
                break;
            case Fate::Beside:
                ASSERT_EQ(left.Others.size(), 1u);
                EXPECT_EQ(left.Others[0].Hidden, hidden);
                EXPECT_EQ(left.Others[0].Now, dir.file("X (kept).Jpg"));
                EXPECT_EQ(contents, (std::map<std::string, std::string>{{"X.Jpg", c.target}, {"X (kept).Jpg", shown}}));
                break;
            case Fate::Held: {
                ASSERT_EQ(left.Held.size(), 1u);
                const std::string held = left.Held[0].Path;
                EXPECT_EQ(ReadFile(held), bytes);
                EXPECT_EQ(left.Held[0].Size, off_t(bytes.size()));
                const auto parts = files::ParseHiddenName(fs::path(held).filename(), kMark);
                ASSERT_TRUE(parts);
                EXPECT_EQ(parts->Form, files::HiddenForm::Held);
                EXPECT_EQ(contents["X.Jpg"], c.target);
                // Taken out for the file its name carries, the own sheet tells that what stands at the
                // target now is not the layout's.
                EXPECT_EQ(left.TargetNotOwn, c.name.ends_with(Digest(kNew)));
                break;
            }
            case Fate::Unknown:
                ASSERT_EQ(left.Unknown.size(), 1u);
                EXPECT_EQ(left.Unknown[0].Path, hidden);
                EXPECT_EQ(contents[c.name], shown);
                break;
            case Fate::Untouched:
                EXPECT_EQ(contents[c.name], shown);
                break;
        }
        if (c.fate != Fate::Held) {
            EXPECT_TRUE(left.Held.empty());
        }
        if (c.fate != Fate::Unknown) {
            EXPECT_TRUE(left.Unknown.empty());
        }
        if (c.fate != Fate::AtTarget && c.fate != Fate::Beside) {
            EXPECT_TRUE(left.Others.empty());
        }
        EXPECT_EQ(left.PublishedDigest, c.target == kNew ? Digest(kNew) : "");
        // A new file a killed job wrote, found under its hidden name, shows that job published nothing.
        const bool unpublished =
            c.fate == Fate::Removed && (c.name.ends_with("-writing") || c.name.ends_with("0123456789-" + Digest(bytes)));
        EXPECT_EQ(left.UnpublishedRemoved, unpublished);
        EXPECT_TRUE(left.InUse.empty());
    }
}

// A killed job's new file under a hidden name that is a second name of the file at the target (the
// job linked it there and was ended before the hidden name went) was published: the hidden name goes
// and the file at the target is told as what the job published, whatever the hidden name's form.
TEST(HiddenLeft, ASecondNameOfTheFileAtTheTargetToldWhatWasPublished) {
    for (const std::string& ending : {std::string("-writing"), "-" + Digest(kNew)}) {
        SCOPED_TRACE(ending);
        TempDir dir;
        const std::string target = dir.file("X.Jpg"), hidden = dir.file(Name(kMark, ending));
        ASSERT_TRUE(WriteFile(hidden, kNew));
        ASSERT_EQ(::link(hidden.c_str(), target.c_str()), 0);
        const files::HiddenLeft left = Clear(dir);
        EXPECT_EQ(left.PublishedDigest, Digest(kNew));
        EXPECT_EQ(left.Published.st_ino, Stat(target).st_ino);
        EXPECT_FALSE(left.UnpublishedRemoved);
        EXPECT_EQ(Contents(dir.str()), (std::map<std::string, std::string>{{"X.Jpg", kNew}}));
    }
}

// A file another process holds locked (a live job's new sheet, or what it took out) is left as it
// is, whatever its form, and named as locked; once the lock goes, the next clean-up acts on it.
TEST(HiddenLeft, WhatAnotherProcessHoldsLockedIsLeftAlone) {
    const std::string forms[] = {Name(kMark, "-writing"), Name(kMark, "-" + Digest("what the job wrote")),
                                 Name(kMark, "-" + Digest(kNew)), Name(kMark), Name(kMark, "-held-" + Digest(kOwn))};
    for (const std::string& name : forms) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string hidden = dir.file(name);
        ASSERT_TRUE(WriteFile(dir.file("X.Jpg"), "a lab's file at the path"));
        ASSERT_TRUE(WriteFile(hidden, name.ends_with("-" + Digest("what the job wrote")) ? "what the job wrote" : kOwn));
        {
            const files::LockedFile live(hidden);
            ASSERT_EQ(live.State(), files::LockState::Held);
            const files::HiddenLeft left = Clear(dir);
            EXPECT_EQ(left.Removed, 0);
            EXPECT_TRUE(left.Others.empty() && left.Held.empty() && left.Unknown.empty());
            ASSERT_EQ(left.InUse.size(), 1u);
            EXPECT_EQ(left.InUse[0].Path, hidden);
            EXPECT_EQ(left.InUse[0].Error, 0);
            EXPECT_TRUE(fs::exists(hidden));
        }
        const files::HiddenLeft left = Clear(dir);
        EXPECT_EQ(left.Removed + left.Others.size() + left.Held.size() + left.Unknown.size(), 1u);
        EXPECT_TRUE(left.InUse.empty());
    }
}

// The layout's own sheet a killed job left hidden comes back to its free path before any other file
// left there, which comes back beside it; a second copy of it goes. Where the path is taken, one copy
// is held; a later clean-up names it again, and only a new sheet at the path removes it.
TEST(HiddenLeft, TheOwnersSheetComesBackToItsFreePathFirstElseIsHeldUntilANewOneIsThere) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "the path taken" : "the path free");
        TempDir dir;
        const std::string target = dir.file("X.Jpg");
        if (taken) {
            ASSERT_TRUE(WriteFile(target, "a lab's file at the path"));
        }
        // Names in both orders around the own sheet's, whatever order the folder lists them in.
        const std::string carried = "-" + Digest(kNew);
        ASSERT_TRUE(WriteFile(dir.file(std::string(".qv") + kMark + "0000000000" + carried), "a lab's picture"));
        ASSERT_TRUE(WriteFile(dir.file(std::string(".qv") + kMark + "5555555555" + carried), kOwn));
        ASSERT_TRUE(WriteFile(dir.file(std::string(".qv") + kMark + "9999999999"), kOwn));
        ASSERT_TRUE(WriteFile(dir.file(std::string(".qv") + kMark + "zzzzzzzzzz" + carried), "another lab's picture"));
        files::HiddenLeft left = Clear(dir);
        EXPECT_EQ(left.OwnBack, !taken);
        EXPECT_EQ(left.Removed, 1);
        EXPECT_EQ(ReadFile(target), taken ? "a lab's file at the path" : kOwn);
        std::vector<std::string> kept;
        for (const files::HiddenLeft::File& f : left.Others) kept.push_back(ReadFile(f.Now));
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string>{"a lab's picture", "another lab's picture"}));
        EXPECT_TRUE(fs::exists(dir.file("X (kept).Jpg")));
        EXPECT_TRUE(fs::exists(dir.file("X (kept 2).Jpg")));
        if (!taken) {
            EXPECT_TRUE(left.Held.empty());
            EXPECT_EQ(Contents(dir.str()).size(), 3u);
            continue;
        }
        ASSERT_EQ(left.Held.size(), 1u);
        const std::string held = left.Held[0].Path;
        EXPECT_EQ(ReadFile(held), kOwn);
        // Named again by the next clean-up, and kept until a new sheet is at the path.
        left = Clear(dir);
        ASSERT_EQ(left.Held.size(), 1u);
        EXPECT_EQ(left.Held[0].Path, held);
        ASSERT_TRUE(WriteFile(target, "the layout's new sheet"));
        EXPECT_EQ(files::ClearHeld(target, kMark), std::vector<std::string>{held});
        EXPECT_FALSE(fs::exists(held));
        EXPECT_EQ(Contents(dir.str()).size(), 3u) << ::testing::PrintToString(Contents(dir.str()));
    }
}

// A file brought back to the free target is recorded as not the owner's: every later clean-up says
// so while that file stands there unchanged, and drops the record once another file does.
TEST(HiddenLeft, AFileToldNotTheOwnersStaysToldWhileItStandsAtTheTarget) {
    TempDir dir;
    const std::string target = dir.file("X.Jpg");
    ASSERT_TRUE(WriteFile(dir.file(Name(kMark, "-" + Digest(kNew))), "a lab's picture"));
    files::HiddenLeft left = Clear(dir);
    ASSERT_EQ(left.Others.size(), 1u);
    ASSERT_EQ(left.Others[0].Now, target);
    EXPECT_TRUE(left.TargetNotOwn);
    for (int again = 0; again < 2; ++again) {
        left = Clear(dir);
        EXPECT_TRUE(left.TargetNotOwn);
        EXPECT_EQ(left.Removed, 0);
        EXPECT_TRUE(left.Unknown.empty());
    }
    // A record keeps no device number, which a share mounted again changes; one an earlier version
    // wrote with it is still read.
    const std::string record = ReadFile(Told(dir));
    EXPECT_EQ(std::count(record.begin(), record.end(), ' '), 3) << record;
    const struct stat at = Stat(target);
    const std::string earlier = std::to_string(at.st_dev + 1) + " " + record;
    ASSERT_TRUE(fs::remove(Told(dir)));
    ASSERT_TRUE(WriteFile(dir.file(Name(kMark, "-told-" + Digest(earlier))), earlier));
    left = Clear(dir);
    EXPECT_TRUE(left.TargetNotOwn);
    EXPECT_EQ(left.Removed, 0);
    // Another file at the target: the record goes.
    ASSERT_TRUE(fs::remove(target));
    ASSERT_TRUE(WriteFile(target, "a lab's picture"));
    left = Clear(dir);
    EXPECT_FALSE(left.TargetNotOwn);
    EXPECT_EQ(left.Removed, 1);
    EXPECT_EQ(Contents(dir.str()), (std::map<std::string, std::string>{{"X.Jpg", "a lab's picture"}}));
}

// A folder that can be written but not listed (a drop folder) holds nothing that can be found:
// nothing is touched and nothing is said.
TEST(HiddenLeft, AFolderThatCannotBeListedIsLeftAsItIs) {
    TempDir dir;
    const std::string drop = dir.file("drop");
    ASSERT_TRUE(fs::create_directory(drop));
    const std::string hidden = drop + "/" + Name(kMark, "-" + Digest(kNew));
    ASSERT_TRUE(WriteFile(hidden, "a lab's picture"));
    ASSERT_EQ(::chmod(drop.c_str(), 0300), 0);
    files::HiddenLeft left;
    {
        const testsupport::Unbar unbar({drop});
        const testsupport::NoReadOverride barred(dir.str());
        left = files::ClearHiddenLeft(drop + "/X.Jpg", kMark, kOwnSheet);
    }
    EXPECT_EQ(left.Removed, 0);
    EXPECT_TRUE(left.Others.empty() && left.Held.empty() && left.Unknown.empty());
    EXPECT_EQ(ReadFile(hidden), "a lab's picture");
}

}  // namespace
