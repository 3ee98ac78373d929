// The image-saving worker's last step in this process: the sheet takes its name only over what
// the last check found there, also when a file comes at the very moment before publishing, and
// the worker tells the identity of what it published.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "JobFixture.h"
#include "WorkerTestSupport.h"
#include "core/mdlMainDb.h"
#include "model/SheetFile.h"
#include "platform/files/PublishFile.h"
#include "support/NoReadOverride.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"
#include "workers/clsPicSave.h"

using namespace jobfixture;

namespace {

namespace fs = std::filesystem;

// A share's file system: names are not exchanged.
constexpr files::FileSystemLimits kNoExchange{.NoExchange = true};

struct Outcome {
    std::string report;
    std::vector<std::string> outputs;  // the Output events, in order
};

class SheetPublishing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 60, 40, Uniform(Rgb{200, 60, 40})));
    }

    int32_t Layout(const std::string& name, const std::string& kept) {
        const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
        clsLayout l = LayoutOf(folder.AddDevice(device), device, name);
        l.SheetFileId = kept;
        const int32_t id = folder.AddLayout(l);
        EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 60, 40, 0, 0, 60, 40)));
        return id;
    }

    // A layout whose first job finished, the identity of its sheet stored as the program stores it;
    // that job's outcome in *first.
    int32_t Finished(const std::string& name, Outcome* first) {
        const int32_t id = Layout(name, "");
        *first = Run(id);
        EXPECT_EQ(first->outputs.size(), 1u);
        if (!first->outputs.empty()) Keep(id, first->outputs[0]);
        return id;
    }
    void Keep(int32_t id, const std::string& identity) {
        EXPECT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {identity, id}));
    }

    // One job of a worker object in this process, as the job queue runs it, its publishing passing
    // through steps.
    Outcome Run(int32_t layoutId, files::PublishSteps steps = {}, const files::FileSystemLimits& limits = {}) {
        Outcome outcome;
        QEventLoop loop;
        bool reported = false;
        clsPicSave save(
            [&](const std::string& text) {
                if (reported) return;
                reported = true;
                outcome.report = text;
                loop.quit();
            },
            [&](const std::string& identity) { outcome.outputs.push_back(identity); });
        save.Job().PublishSteps = std::move(steps);
        save.Job().FileSystem = limits;
        save.Config("Tahoma", 0, "", folder.DataPath());
        save.SavePic(layoutId, folder.DbFile(), 0, 0, mdlMain::DatabasePassword());
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);  // a bound, not a wait
        loop.exec();
        save.End();
        return outcome;
    }

    std::vector<std::string> OutEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.OutPath())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
};

TEST_F(SheetPublishing, TheWorkerTellsTheIdentityOfTheSheetItPublished) {
    const std::string sheet = folder.OutPath() + "A.Jpg";
    const Outcome first = Run(Layout("A", ""));
    ASSERT_EQ(first.report, "");
    ASSERT_EQ(first.outputs.size(), 1u);
    EXPECT_EQ(first.outputs[0], PublishedIdentity(sheet));
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"A.Jpg"});

    // Its next job replaces it, and tells the new one's identity.
    const Outcome second = Run(Layout("A", first.outputs[0]));
    ASSERT_EQ(second.report, "");
    ASSERT_EQ(second.outputs.size(), 1u);
    EXPECT_EQ(second.outputs[0], PublishedIdentity(sheet));
    EXPECT_NE(second.outputs[0], first.outputs[0]);
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"A.Jpg"});
}

// Between the last check and publishing a lab's file comes to the sheet's name: copied to a free
// name, or swapped in for the layout's own sheet. It is kept byte for byte, the job ends with -22,
// nothing is told as published and no temporary file is left.
TEST_F(SheetPublishing, AFileComingAtTheMomentOfPublishingIsKept) {
    enum class Moment { LabFileMovedIn, SheetWrittenInPlace, SameSizeWrittenInPlaceWithTimesBack };
    // The identity kept without a digest: as an earlier version kept its sheet or the file the
    // operator agreed to, as the first versions kept it, or as the file agreed to is kept now.
    enum class Form { Plain, Earliest, Agreed };
    struct Case {
        const char* what;
        bool ownSheetBefore;
        Moment moment;
        const char* refusal;
        const char* wayOn = "";
        Form form = Form::Plain;
    };
    const char* moveOrReplace = ": move the file away, or edit the layout and save it, answering Yes to replace it";
    const char* lastSaw = " has changed since this layout last saw it";
    const char* notWritten = " was not written by this layout";
    for (const Case c : {Case{"a free name", false, Moment::LabFileMovedIn, notWritten, moveOrReplace},
                         Case{"the layout's own sheet", true, Moment::LabFileMovedIn, notWritten, moveOrReplace},
                         Case{"the own sheet written over in place", true, Moment::SheetWrittenInPlace, lastSaw},
                         // Kept without a digest: what the act takes out is compared by what it holds
                         // all the same.
                         Case{"the agreed file written over at its size with its times put back", true,
                              Moment::SameSizeWrittenInPlaceWithTimesBack, lastSaw},
                         Case{"the same, kept in the earliest form", true, Moment::SameSizeWrittenInPlaceWithTimesBack,
                              lastSaw, "", Form::Earliest},
                         Case{"the same, kept as the file agreed to", true, Moment::SameSizeWrittenInPlaceWithTimesBack,
                              ", the file this layout may replace (the operator agreed to replace it), has changed "
                              "since this layout last saw it",
                              "", Form::Agreed}}) {
        SCOPED_TRACE(c.what);
        const std::string name = c.ownSheetBefore ? "Own" : "Free";
        ASSERT_FALSE(fs::exists(folder.OutPath() + name + ".Jpg"));
        const std::string sheet = folder.OutPath() + name + ".Jpg", lab = folder.OutPath() + "lab copy";
        std::string kept;
        if (c.ownSheetBefore) {
            ASSERT_TRUE(testsupport::WriteFile(sheet, c.moment == Moment::SameSizeWrittenInPlaceWithTimesBack
                                                          ? "the lab's agreed file"
                                                          : "the layout's last sheet"));
            kept = SheetFile::IdentityOf(sheet);
            if (c.form == Form::Agreed) kept = SheetFile::Agreed(kept, "");
            if (c.form == Form::Earliest) {
                struct stat st {};
                ASSERT_EQ(::lstat(sheet.c_str(), &st), 0);
                kept = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
                       ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
            }
        }
        const int32_t id = Layout(name, kept);
        int seen = 0;
        const auto act = [&](const std::string& target) {
            ++seen;
            EXPECT_EQ(target, sheet);
            if (c.moment != Moment::LabFileMovedIn) {
                // As a copying program writes: the same file, truncated and written.
                struct stat was {};
                ASSERT_EQ(::lstat(sheet.c_str(), &was), 0);
                const int fd = ::open(sheet.c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(fd, 0);
                const std::string bytes = "the lab's own picture";
                ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
                ::close(fd);
                if (c.moment == Moment::SameSizeWrittenInPlaceWithTimesBack) {
                    ASSERT_EQ(was.st_size, ssize_t(bytes.size()));
                    const struct timespec times[2] = {was.st_atim, was.st_mtim};
                    ASSERT_EQ(::utimensat(AT_FDCWD, sheet.c_str(), times, 0), 0);
                }
                return;
            }
            ASSERT_TRUE(testsupport::WriteFile(lab, "the lab's own picture"));
            fs::rename(lab, sheet);
        };
        const Outcome outcome = Run(id, [&](files::PublishStep, const std::string& target) {
            act(target);
            return true;
        });
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(outcome.report, "Output file '" + sheet + "'" + c.refusal + c.wayOn + " err:-22");
        EXPECT_TRUE(outcome.outputs.empty());
        EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's own picture");
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        fs::remove(sheet);
    }
}

// A layout whose earlier job may have published without its identity reaching the layout: the
// refusal says that the file may be its own sheet, and the way on.
TEST_F(SheetPublishing, AnUnconfirmedIdentitySaysTheFileMayBeTheLayoutsOwnSheet) {
    const std::string sheet = folder.OutPath() + "B.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(sheet, "published by a job that was killed"));
    const Outcome outcome = Run(Layout("B", SheetFile::Unconfirmed("")));
    EXPECT_EQ(outcome.report, "Output file '" + sheet +
                                  "' is not the sheet this layout knows: it may be this layout's own sheet from an "
                                  "interrupted job; edit the layout and save it, answering Yes, or move the file away "
                                  "err:-22");
    EXPECT_EQ(testsupport::ReadFile(sheet), "published by a job that was killed");
    EXPECT_TRUE(outcome.outputs.empty());

    // The kept sheet itself is still the layout's own.
    fs::remove(sheet);
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the layout's sheet"));
    const Outcome again = Run(Layout("B", SheetFile::Unconfirmed(SheetFile::IdentityOf(sheet))));
    EXPECT_EQ(again.report, "");
    ASSERT_EQ(again.outputs.size(), 1u);
    EXPECT_EQ(again.outputs[0], PublishedIdentity(sheet));
}

// The sheet the worker published, whose attributes alone changed since (a mode set again, a hard
// link made by a backup and removed), is still the layout's own by what it holds: the next job
// replaces it. Written in place with its times put back, it is refused, saying so.
TEST_F(SheetPublishing, ASheetIsKnownByWhatItHoldsWhenOnlyItsAttributesChanged) {
    struct Case {
        const char* what;
        std::function<void(const std::string& sheet)> act;
        std::string refusal;  // "" replaced
    };
    const auto inPlaceWithTimesBack = [](const std::string& sheet) {
        struct stat st {};
        ASSERT_EQ(::lstat(sheet.c_str(), &st), 0);
        std::string bytes = testsupport::ReadFile(sheet);
        bytes[bytes.size() / 2] ^= 0x55;
        const int fd = ::open(sheet.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        ::close(fd);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, sheet.c_str(), times, 0), 0);
    };
    const Case cases[] = {
        {"its mode set again", [](const std::string& s) { ASSERT_EQ(::chmod(s.c_str(), 0644), 0); }, ""},
        {"a hard link made and removed",
         [](const std::string& s) {
             ASSERT_EQ(::link(s.c_str(), (s + ".bak").c_str()), 0);
             ASSERT_EQ(::unlink((s + ".bak").c_str()), 0);
         },
         ""},
        {"written in place with its times put back", inPlaceWithTimesBack, "has changed since this layout wrote it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sheet = folder.OutPath() + "Kept.Jpg";
        const Outcome first = Run(Layout("Kept", ""));
        ASSERT_EQ(first.report, "");
        ASSERT_EQ(first.outputs.size(), 1u);
        const std::string stamped = SheetFile::IdentityOf(sheet);
        ::usleep(20000);  // past a tick of the clock that stamps the change time
        c.act(sheet);
        ASSERT_NE(SheetFile::IdentityOf(sheet), stamped);  // the change time moved
        const std::string before = testsupport::ReadFile(sheet);
        const Outcome next = Run(Layout("Kept", first.outputs[0]));
        if (c.refusal.empty()) {
            EXPECT_EQ(next.report, "");
            ASSERT_EQ(next.outputs.size(), 1u);
            EXPECT_EQ(next.outputs[0], PublishedIdentity(sheet));
        } else {
            EXPECT_EQ(next.report, "Output file '" + sheet + "' " + c.refusal + " err:-22");
            EXPECT_TRUE(next.outputs.empty());
            EXPECT_EQ(testsupport::ReadFile(sheet), before);
        }
        EXPECT_EQ(OutEntries(), std::vector<std::string>{"Kept.Jpg"});
        fs::remove(sheet);
    }
}

// The layout's sheet copied back over its name (from a backup: another inode, with or without its
// times) holds the bytes the worker wrote: it is the layout's own, and the next job replaces it. A
// copy that cannot be read while it is checked is named as such, and kept.
TEST_F(SheetPublishing, ASheetIsKnownByItsBytesUnderAnotherInode) {
    const std::string sheet = folder.OutPath() + "Back.Jpg", backup = tmp.file("backup.Jpg");
    const std::string unreadable = "cannot be read to tell whether it is this layout's sheet (Permission denied) err:-6";
    struct Case {
        const char* what;
        bool agreed;                    // kept as the file agreed to, not copied
        std::vector<std::string> copy;  // cp's options
        mode_t mode;
        std::string refusal;  // "" replaced
    };
    const Case cases[] = {
        {"copied back", false, {}, 0644, ""},
        {"copied back with its times", false, {"-p"}, 0644, ""},
        {"copied back, not readable", false, {}, 0200, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = Run(Layout("Back", ""));
        ASSERT_EQ(first.report, "");
        ASSERT_EQ(first.outputs.size(), 1u);
        const std::string bytes = testsupport::ReadFile(sheet);
        struct stat written {};
        ASSERT_EQ(::lstat(sheet.c_str(), &written), 0);
        if (!c.agreed) {
            std::vector<std::string> args = c.copy;
            args.insert(args.end(), {sheet, backup});
            ASSERT_EQ(testdb::RunProgram("/bin/cp", args).exitCode, 0);
            // Copied beside it and moved over its name: the sheet's inode is still taken meanwhile,
            // so the copy has another.
            args.back() = sheet + ".copy";
            args[args.size() - 2] = backup;
            ASSERT_EQ(testdb::RunProgram("/bin/cp", args).exitCode, 0);
            fs::rename(sheet + ".copy", sheet);
            struct stat copied {};
            ASSERT_EQ(::lstat(sheet.c_str(), &copied), 0);
            ASSERT_NE(copied.st_ino, written.st_ino);
        }
        ASSERT_EQ(::chmod(sheet.c_str(), c.mode), 0);
        Outcome next;
        {
            const testsupport::NoReadOverride barred(tmp.str());
            if (c.mode == 0200) {
                ASSERT_EQ(testsupport::OpenError(sheet), EACCES);
            }
            // (The agreed file as the barring left its modes.)
            next = Run(Layout("Back", c.agreed ? SheetFile::IdentityOf(sheet) : first.outputs[0]));
        }
        if (c.refusal.empty()) {
            EXPECT_EQ(next.report, "");
            ASSERT_EQ(next.outputs.size(), 1u);
            EXPECT_EQ(next.outputs[0], PublishedIdentity(sheet));
        } else {
            EXPECT_EQ(next.report, "Output file '" + sheet + "' " + c.refusal);
            EXPECT_TRUE(next.outputs.empty());
            EXPECT_EQ(testsupport::ReadFile(sheet), bytes);
        }
        EXPECT_EQ(OutEntries(), std::vector<std::string>{"Back.Jpg"});
        fs::remove(sheet);
    }
}

// What the output folder's file system cannot do: keep permissions (FAT: no failure), put the names
// on the disk (a failure with its code, nothing left), refuse a taken name or link (said as such,
// nothing left).
TEST_F(SheetPublishing, WhatTheFileSystemCannotDoIsToldOrNoFailure) {
    struct Case {
        const char* what;
        files::FileSystemLimits limits;
        std::string report;  // after the file
    };
    const std::string folderText = "the file system of the folder '" + folder.OutPath() +
                                   "' can neither refuse a taken name nor link a file, so the sheet cannot take its "
                                   "name without risking what stands there";
    const std::string cannotWrite = "An unexpected error occurred on Save: the sheet cannot be written to the output "
                                    "folder '" +
                                    folder.OutPath() + "' (Input/output error) err:-11";
    const Case cases[] = {
        {"no permissions (ENOSYS)", {.ModeError = ENOSYS}, ""},
        {"no permissions (EPERM)", {.ModeError = EPERM}, ""},
        {"the sheet not synchronised", {.FileSyncError = EIO}, cannotWrite},
        {"the folder not synchronised", {.FolderSyncError = EIO}, cannotWrite},
        {"the disk full as the sheet is synchronised", {.FileSyncError = ENOSPC},
         "An unexpected error occurred on Save: no room left on the disk of the output folder '" + folder.OutPath() +
             "' err:-2"},
        {"the quota used up as the sheet is synchronised", {.FileSyncError = EDQUOT},
         "An unexpected error occurred on Save: the disk quota for the output folder '" + folder.OutPath() +
             "' is used up err:-2"},
        {"no rename that refuses a taken name, no links",
         {.NoExchange = true, .NoHardLinks = true, .NoRenameNoReplace = true},
         "An unexpected error occurred on Save: " + folderText + " err:-11"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Fs" + std::to_string(++n);
        const Outcome outcome = Run(Layout(name, ""), {}, c.limits);
        EXPECT_EQ(outcome.report, c.report);
        if (c.report.empty()) {
            EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
            EXPECT_EQ(outcome.outputs.size(), 1u);
            fs::remove(folder.OutPath() + name + ".Jpg");
        } else {
            EXPECT_TRUE(OutEntries().empty());
            EXPECT_TRUE(outcome.outputs.empty());
        }
    }
}

// What the operator agreed to replace (the workbench keeps what lstat shows of it) is replaced
// where it is no regular file or cannot be read: compared by what lstat shows. A link is replaced
// itself, and what it names is never written.
TEST_F(SheetPublishing, WhatTheOperatorAgreedToReplaceIsReplacedEvenWhereItCannotBeRead) {
    const std::string named = tmp.file("named.txt");
    ASSERT_TRUE(testsupport::WriteFile(named, "what the link names"));
    struct Case {
        const char* what;
        std::function<void(const std::string& sheet)> make;
    };
    const Case cases[] = {
        {"a link", [&](const std::string& s) { ASSERT_EQ(::symlink(named.c_str(), s.c_str()), 0); }},
        {"a link to nothing", [](const std::string& s) { ASSERT_EQ(::symlink("nowhere", s.c_str()), 0); }},
        {"a pipe", [](const std::string& s) { ASSERT_EQ(::mkfifo(s.c_str(), 0644), 0); }},
        {"another user's file this user cannot read",
         [](const std::string& s) {
             ASSERT_TRUE(testsupport::WriteFile(s, "the lab's picture"));
             ASSERT_EQ(::chown(s.c_str(), 12345, 12345), 0);
             ASSERT_EQ(::chmod(s.c_str(), 0200), 0);
         }},
    };
    int n = 0;
    std::string leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root gives a file to another user; elsewhere that case is left out, and said so.
        if (std::string(c.what).starts_with("another user's") && ::geteuid() != 0) {
            if (testsupport::InCi()) ADD_FAILURE() << "the tests run as root in CI";
            leftOut = c.what;
            continue;
        }
        const std::string name = "Agreed" + std::to_string(++n), sheet = folder.OutPath() + name + ".Jpg";
        c.make(sheet);
        Outcome outcome;
        {
            const testsupport::NoReadOverride barred(tmp.str());
            // As the operator's Yes keeps it (and as the barring left its modes).
            outcome = Run(Layout(name, SheetFile::IdentityOf(sheet)));
        }
        EXPECT_EQ(outcome.report, "");
        EXPECT_EQ(testsupport::ReadFile(named), "what the link names");
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(sheet)));  // (a pipe would hold up the reads below)
        EXPECT_EQ(outcome.outputs, std::vector<std::string>{PublishedIdentity(sheet)});
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        fs::remove(sheet);
    }
    if (!leftOut.empty()) GTEST_SKIP() << "left out: " << leftOut << " (only root gives a file to another user)";
}

// A job that read the file the operator agreed to replace, and whose act was undone (the folder
// could not be synchronised), lets the layout keep the digest of what it read: the exchange moved
// the file's change time, and the next job knows it by its bytes and replaces it.
TEST_F(SheetPublishing, AJobThatReadTheAgreedFileLetsTheLayoutKeepItsDigest) {
    const std::string sheet = folder.OutPath() + "Seen.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's agreed file"));
    const std::string agreed = SheetFile::IdentityOf(sheet);
    const Outcome undone = Run(Layout("Seen", agreed), {}, {.FolderSyncError = EIO});
    EXPECT_EQ(undone.report.rfind("An unexpected error occurred on Save: ", 0), 0u) << undone.report;
    EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's agreed file");
    ASSERT_EQ(undone.outputs.size(), 1u);
    const std::string seen = undone.outputs[0];
    EXPECT_TRUE(SheetFile::IsSeen(seen)) << seen;
    EXPECT_FALSE(SheetFile::IsWritten(seen));
    EXPECT_NE(SheetFile::IdentityOf(sheet), agreed);  // the change time moved
    EXPECT_EQ(SheetFile::Check(sheet, seen), SheetFile::Standing::Own);

    const Outcome next = Run(Layout("Seen", seen));
    EXPECT_EQ(next.report, "");
    EXPECT_EQ(next.outputs, std::vector<std::string>{PublishedIdentity(sheet)});
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Seen.Jpg"});
}

// A file the layout may replace that becomes unreadable at the very moment of the act is still read
// through the description that locked it before (over SMB the only one that may read it): it is the
// file that was accepted, and the sheet replaces it. One barred before the job looked at it is named
// as unreadable, with the reason, and kept.
TEST_F(SheetPublishing, AFileBarredAtTheActIsReadThroughItsLockAndReplaced) {
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "the file the operator agreed to" : "the layout's own sheet");
        const std::string name = agreed ? "Agreed" : "Own", sheet = folder.OutPath() + name + ".Jpg";
        Outcome atTheAct, before;
        {
            const testsupport::Unbar unbar({folder.OutPath()});
            const testsupport::NoReadOverride barred(tmp.str());
            std::string kept;
            if (agreed) {
                ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's agreed file"));
                kept = SheetFile::IdentityOf(sheet);
            } else {
                const Outcome first = Run(Layout(name, ""));
                ASSERT_EQ(first.outputs.size(), 1u);
                kept = first.outputs[0];
            }
            const int32_t id = Layout(name, kept);
            atTheAct = Run(id, [&](files::PublishStep step, const std::string&) {
                if (step == files::PublishStep::Act) {
                    EXPECT_EQ(::chmod(sheet.c_str(), 0), 0);
                }
                return true;
            });
            ASSERT_EQ(atTheAct.outputs.size(), 1u);
            EXPECT_EQ(atTheAct.outputs[0], PublishedIdentity(sheet));
            ASSERT_EQ(::chmod(sheet.c_str(), 0), 0);
            before = Run(Layout(name, atTheAct.outputs[0]));
        }
        EXPECT_EQ(atTheAct.report, "");
        EXPECT_EQ(before.report, "Output file '" + sheet +
                                     "' cannot be read to tell whether it is this layout's sheet (Permission denied) "
                                     "err:-6");
        EXPECT_TRUE(before.outputs.empty());
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        fs::remove(sheet);
    }
}

// The earlier sheet, replaced, cannot be removed: it keeps a hidden name carrying its digest, and the
// day log says where it is and what becomes of it: the next job removes it where the folder can be
// listed; in a folder that can be written but not listed (a drop folder) no job finds it, and the
// log says to remove it by hand.
TEST_F(SheetPublishing, AnEarlierSheetThatCannotBeRemovedIsToldAsItIs) {
    struct Case {
        const char* what;
        bool listed;   // the folder can be listed
        bool renamed;  // it could be renamed to a name of its own digest
    };
    const Case cases[] = {{"a folder that can be listed", true, true},
                          {"a drop folder", false, true},
                          {"not even renamed: known to the layout", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.listed ? "Listed" : "Dropped") + (c.renamed ? "" : "Kept");
        Outcome first;
        const int32_t id = Finished(name, &first);
        ASSERT_EQ(first.outputs.size(), 1u);
        const std::string earlier = testsupport::ReadFile(folder.OutPath() + name + ".Jpg");
        Outcome second;
        {
            if (!c.listed) {
                ASSERT_EQ(::chmod(folder.OutPath().c_str(), 0300), 0);
            }
            const testsupport::Unbar unbar({folder.OutPath()});
            const testsupport::NoReadOverride barred(tmp.str());
            second = Run(id, {}, {.RemoveError = EIO, .RenameReplacedError = c.renamed ? 0 : EIO});
        }
        ASSERT_EQ(::chmod(folder.OutPath().c_str(), 0700), 0);
        EXPECT_EQ(second.report, "");
        const std::vector<std::string> entries = OutEntries();
        ASSERT_EQ(entries.size(), 2u);
        const std::string hidden = folder.OutPath() + entries[0];
        EXPECT_EQ(testsupport::ReadFile(hidden), earlier);
        const std::string said = "The file the sheet replaced cannot be removed (Input/output error): it stays hidden as '" +
                                 hidden + (c.listed ? "' until the next job of this layout removes it"
                                                    : "': the folder cannot be listed, so no later job finds it; remove "
                                                      "it by hand");
        const std::vector<std::string> log = workertest::LogLines(folder.DataPath(), "PicSave.txt");
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(said) != std::string::npos; }))
            << said;
        ASSERT_EQ(second.outputs.size(), 1u);
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {second.outputs[0], id}));
        // Known by its bytes, or by the identity the layout keeps beside the sheet's: removed, unnamed.
        const Outcome next = Run(id);
        EXPECT_EQ(next.report, "");
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        fs::remove(folder.OutPath() + name + ".Jpg");
    }
}

// Where names are not exchanged, the sheet's path is moved aside to be looked at. A lab's file that
// came to the path is what was moved; a job ended as it puts that back (as a killed worker would)
// leaves it under its hidden name and the path empty. The next job of the layout does not take it for
// its own: it comes back to its name, and the job says where it was hidden and that it is not known
// to be the layout's sheet. A layout that took what stands at its path for a sheet its interrupted
// job may have published no longer does: the job tells the identity the layout keeps, confirmed,
// and the next job's refusal is the plain one, with the way on.
TEST_F(SheetPublishing, ALabsFileAJobLeftMovedAsideComesBackToItsName) {
    const std::string sheet = folder.OutPath() + "Aside.Jpg", lab = tmp.file("lab copy");
    Outcome first;
    const int32_t id = Finished("Aside", &first);
    ASSERT_EQ(first.outputs.size(), 1u);
    const Outcome stopped = Run(id, [&](files::PublishStep step, const std::string&) {
        if (step == files::PublishStep::Act) {
            EXPECT_TRUE(testsupport::WriteFile(lab, "the lab's own picture"));
            fs::rename(lab, sheet);
        }
        return step != files::PublishStep::PutBack;
    }, kNoExchange);
    EXPECT_TRUE(stopped.outputs.empty());
    ASSERT_FALSE(fs::exists(sheet));
    ASSERT_EQ(OutEntries().size(), 1u);  // under its hidden name
    const std::string hidden = folder.OutPath() + OutEntries()[0];

    // As the program keeps it after a worker that ended without its report.
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                    {SheetFile::Unconfirmed(first.outputs[0]), id}));
    const Outcome next = Run(id);
    EXPECT_EQ(next.report, "A file an interrupted job of this layout left hidden as '" + hidden +
                               "' is not known to be this layout's sheet: it is back at the output file's path '" +
                               sheet + "'; move it away, or edit the layout and save it, answering Yes to replace it "
                               "err:-22");
    EXPECT_EQ(next.outputs, std::vector<std::string>{first.outputs[0]});
    EXPECT_TRUE(testsupport::ReadFile(sheet) == "the lab's own picture");
    // Beside the sheet, the record that the file at its path is not the layout's.
    std::vector<std::string> entries = OutEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "Aside.Jpg");
    EXPECT_TRUE(entries[0].find("-told-") != std::string::npos) << entries[0];

    // Whether or not the program stored what the job told, no later job calls the file the layout's
    // own: the plain refusal, with the way on.
    const std::string plain = "Output file '" + sheet +
                              "' was not written by this layout: move the file away, or edit the layout and save it, "
                              "answering Yes to replace it err:-22";
    EXPECT_EQ(Run(id).report, plain);
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {next.outputs[0], id}));
    EXPECT_EQ(Run(id).report, plain);
    // Once another file stands there, the record goes, and an unconfirmed layout may ask again.
    ASSERT_TRUE(fs::remove(sheet));
    ASSERT_TRUE(testsupport::WriteFile(sheet, "published by a job that was killed"));
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                    {SheetFile::Unconfirmed(next.outputs[0]), id}));
    EXPECT_NE(Run(id).report.find("it may be this layout's own sheet from an interrupted job"), std::string::npos);
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Aside.Jpg"});
}

// Where names are not exchanged, the layout's sheet is moved aside to be replaced; a lab's file that
// comes to the free name just then keeps it. The job refuses the lab's file as not written by this
// layout and says the layout's sheet is held hidden, never shows the sheet beside it as if it were
// the lab's. Once the lab's file is moved away, the next job puts the sheet back and replaces it.
TEST_F(SheetPublishing, ALabsFileThatCameAsTheSheetWasMovedAsideIsToldAsWhatItIs) {
    const std::string sheet = folder.OutPath() + "Moved.Jpg", lab = tmp.file("lab copy");
    Outcome first;
    const int32_t id = Finished("Moved", &first);
    ASSERT_EQ(first.outputs.size(), 1u);
    const std::string own = testsupport::ReadFile(sheet);
    const Outcome taken = Run(id, [&](files::PublishStep step, const std::string&) {
        if (step == files::PublishStep::MovedAside) {
            EXPECT_TRUE(testsupport::WriteFile(lab, "the lab's own picture"));
            fs::rename(lab, sheet);
        }
        return true;
    }, kNoExchange);
    EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's own picture");
    std::vector<std::string> entries = OutEntries();
    ASSERT_EQ(entries.size(), 2u) << ::testing::PrintToString(entries);
    const std::string held = folder.OutPath() + entries[0];
    EXPECT_NE(held.find("-held-" + std::to_string(own.size()) + "-"), std::string::npos) << held;
    EXPECT_EQ(testsupport::ReadFile(held), own);
    EXPECT_EQ(taken.report, "Output file '" + sheet +
                                "' was not written by this layout: move the file away, or edit the layout and save it, "
                                "answering Yes to replace it; This layout's own sheet is held hidden as '" +
                                held + "' (" + std::to_string(own.size()) +
                                " bytes) while another file stands at the output file's path '" + sheet +
                                "': the next job of this layout that writes its sheet there removes it err:-22");
    EXPECT_EQ(taken.outputs, std::vector<std::string>{});

    ASSERT_TRUE(fs::remove(sheet));
    const Outcome next = Run(id);
    EXPECT_EQ(next.report, "");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Moved.Jpg"});
    ASSERT_EQ(next.outputs.size(), 1u);
    EXPECT_EQ(next.outputs[0], PublishedIdentity(sheet));
}

}  // namespace

namespace {

// Where names are not exchanged, the file the operator agreed to replace (known without a digest) is
// moved aside to be replaced; a job ended right then leaves the path empty. The next job puts it back
// at its path before anything else, so that a job that then fails (its picture is gone) leaves it in
// sight; moving it moved its change time, so the job tells what it sees of it now, and the job after
// it still replaces it.
TEST_F(SheetPublishing, TheFileTheOperatorAgreedToReplaceComesBackToItsPathAndIsStillReplaced) {
    const std::string sheet = folder.OutPath() + "Agreed.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's agreed file"));
    const int32_t id = Layout("Agreed", SheetFile::IdentityOf(sheet));
    const Outcome stopped =
        Run(id, [](files::PublishStep step, const std::string&) { return step != files::PublishStep::MovedAside; },
            kNoExchange);
    EXPECT_NE(stopped.report, "");
    ASSERT_FALSE(fs::exists(sheet));

    fs::rename(folder.PicPath() + "a.jpg", tmp.file("a.jpg"));
    const Outcome failed = Run(id);
    EXPECT_NE(failed.report, "");
    EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's agreed file");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Agreed.Jpg"});
    ASSERT_EQ(failed.outputs.size(), 1u);
    EXPECT_TRUE(SheetFile::IsSeen(failed.outputs[0])) << failed.outputs[0];
    EXPECT_EQ(SheetFile::Check(sheet, failed.outputs[0]), SheetFile::Standing::Own);

    fs::rename(tmp.file("a.jpg"), folder.PicPath() + "a.jpg");
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {failed.outputs[0], id}));
    const Outcome next = Run(id);
    EXPECT_EQ(next.report, "");
    EXPECT_EQ(next.outputs, std::vector<std::string>{PublishedIdentity(sheet)});
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Agreed.Jpg"});
}

// On a share (no unnamed files) the sheet is written under a hidden name of the writing form; another
// job removes it there just before publishing (its clean-up, where the lock that keeps it away did not
// hold). The job ends naming what is gone, where, and why, its code last, and tells nothing as
// output; what stood at the sheet's name is kept.
TEST_F(SheetPublishing, ASheetThatLostItsHiddenNameIsNamedAsGone) {
    const std::string real = tmp.file("share");
    fs::create_directory(real);
    std::string out = folder.OutPath();
    out.pop_back();
    const testsupport::FuseView view(real, out);
    REQUIRE_MOUNT(view);
    const auto removeWriting = [&](files::PublishStep step, const std::string&) {
        if (step == files::PublishStep::Act)
            for (const auto& e : fs::directory_iterator(folder.OutPath()))
                if (e.path().filename().string().ends_with("-writing")) fs::remove(e.path());
        return true;
    };
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "over the layout's own sheet" : "a free name");
        const std::string name = own ? "Own" : "Free", sheet = folder.OutPath() + name + ".Jpg";
        std::string kept, before;
        if (own) {
            const Outcome first = Run(Layout(name, ""));
            ASSERT_EQ(first.outputs.size(), 1u) << first.report;
            kept = first.outputs[0];
            before = testsupport::ReadFile(sheet);
        }
        const Outcome outcome = Run(Layout(name, kept), removeWriting);
        EXPECT_EQ(outcome.report, "An unexpected error occurred on Save: the sheet being written under its hidden name "
                                  "is gone from the output folder '" +
                                      folder.OutPath() +
                                      "' (No such file or directory): another job may have removed it err:-11");
        EXPECT_TRUE(outcome.outputs.empty()) << ::testing::PrintToString(outcome.outputs);
        EXPECT_EQ(OutEntries(), own ? std::vector<std::string>{"Own.Jpg"} : std::vector<std::string>{});
        if (own) {
            EXPECT_TRUE(testsupport::ReadFile(sheet) == before);
        }
    }
}

}  // namespace
