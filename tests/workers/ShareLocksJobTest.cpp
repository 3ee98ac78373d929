// Real image-saving jobs whose output folder is a share as labs have them (a sharefs view): on SMB,
// where an flock lock is mandatory (while one open file description holds it, reading and writing
// through every other fails, the same process's too), and on NFS, where an exclusive lock needs a
// description open for writing. The jobs finish with whole sheets, a killed worker's leftovers go,
// a lab's file stays, a live job's hidden sheet is left alone, and a file a job was told is not the
// layout's stays told so after the share is mounted again.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "RealJobFixture.h"
#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/PrivateMount.h"

using namespace jobfixture;
using namespace workertest;
using Kind = testsupport::FuseView::Kind;

namespace {

namespace fs = std::filesystem;

// A file made immutable (FS_IMMUTABLE_FL) while the object lives: not even root may open it for
// writing, as on a share exported read-only to this station. Ok() is false, with Problem(), where the
// file system keeps no such flag.
class Immutable {
public:
    explicit Immutable(const std::string& file) : file_(file) { ok_ = Set(true); }
    ~Immutable() {
        if (ok_) Set(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool Ok() const { return ok_; }
    std::string Problem() const { return "no immutable flag for " + file_ + ": " + std::strerror(error_); }

private:
    bool Set(bool on) {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        error_ = errno;
        if (fd >= 0) ::close(fd);
        return done;
    }

    std::string file_;
    bool ok_ = false;
    int error_ = 0;
};

class ShareLocksJob : public RealJob {
protected:
    // Noise compresses little: the sheet's bytes take several writes.
    ShareLocksJob() : RealJob(600, 400) {}

    // The sheet at the layout's path is whole: a readable JPEG of the layout's size, with the
    // device's profile where it has one, which the layout knows as its own.
    void ExpectWholeSheet(int32_t id, const std::string& name, const std::string& deviceIcc) {
        const std::string sheet = Sheet(name);
        const QImage image = ReadSheet(sheet);
        ASSERT_FALSE(image.isNull()) << sheet;
        EXPECT_EQ(image.width(), 600);
        EXPECT_EQ(image.height(), 400);
        if (!deviceIcc.empty()) {
            std::vector<uint8_t> embedded, profile;
            ASSERT_EQ(kit::ReadEmbeddedICCProfile(sheet, embedded), kit::KIT_SUCCESS);
            ASSERT_EQ(kit::LoadICCProfileFile(deviceIcc, profile), kit::KIT_SUCCESS);
            EXPECT_EQ(embedded, profile);
        }
        EXPECT_EQ(SheetFile::Check(sheet, Kept(id)), SheetFile::Standing::Own);
    }

    // The plain refusal of a file at the sheet's path the layout did not write.
    // The plain refusal, without its code.
    std::string Refusal(const std::string& name) const {
        return "Output file '" + Sheet(name) +
               "' was not written by this layout: move the file away, or edit the layout and save it, answering Yes "
               "to replace it";
    }
    std::string NotWritten(const std::string& name) const {
        return Refusal(name) + " err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN);
    }

    bool HiddenOf(int32_t id) const {
        const std::vector<std::string> names = OutEntries();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(Mark(id)); });
    }
};

// On SMB a lock on a file bars reading and writing it through every other open file description,
// those of the process that holds it too. Every job of a layout, with a device profile and without,
// finishes with a whole sheet.
TEST_F(ShareLocksJob, OnSmbEveryJobOfALayoutFinishesWithAWholeSheet) {
    const auto view = Share(Kind::Smb);
    REQUIRE_MOUNT(*view);
    struct Case {
        const char* name;
        std::string deviceIcc;
    };
    const Case cases[] = {{"with profile", kSrgb}, {"without profile", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = Layout(c.name, c.deviceIcc);
        for (int job = 1; job <= 3; ++job) {
            SCOPED_TRACE("job " + std::to_string(job));
            EXPECT_EQ(Run(id), "");
            ExpectWholeSheet(id, c.name, c.deviceIcc);
        }
    }
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"with profile.Jpg", "without profile.Jpg"}));
}

// On SMB, a worker killed while it writes its sheet leaves what it wrote under its hidden name and
// the earlier sheet at its path; the next job removes what the killed one wrote, finishes with a
// whole sheet, and nothing else is left in the folder.
TEST_F(ShareLocksJob, OnSmbTheJobAfterAWorkerKilledWhileWritingItsSheetFinishes) {
    if (!StraceReady()) return;
    const auto view = Share(Kind::Smb);
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("killed", "");
    const int first = FirstSheetWrite(id);
    ASSERT_GT(first, 0);
    const std::string before = testsupport::ReadFile(Sheet("killed"));
    ASSERT_EQ(Traced(id, {"-e", "inject=write:signal=KILL:when=" + std::to_string(first + 1)}), "<killed>");
    const std::vector<std::string> left = OutEntries();
    ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
    EXPECT_TRUE(left[0].starts_with(Mark(id)) && left[0].ends_with("-writing")) << left[0];
    EXPECT_LT(fs::file_size(folder.OutPath() + left[0]), before.size());
    EXPECT_TRUE(testsupport::ReadFile(Sheet("killed")) == before);

    EXPECT_EQ(Run(id), "");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"killed.Jpg"});
    ExpectWholeSheet(id, "killed", "");
}

// On SMB a lab's file at the sheet's path that the layout did not write is never replaced: the job
// ends with the plain refusal and the file stays, byte for byte; also where it took the place of the
// layout's own sheet with as many bytes (the layout then has to read it to know it).
TEST_F(ShareLocksJob, OnSmbALabsFileAtTheSheetsPathIsKept) {
    const auto view = Share(Kind::Smb);
    REQUIRE_MOUNT(*view);
    struct Case {
        const char* name;
        bool sheetBefore;  // the layout's own sheet stood there, known by its digest
    };
    for (const Case& c : {Case{"free", false}, Case{"after a sheet", true}}) {
        SCOPED_TRACE(c.name);
        const int32_t id = Layout(c.name);
        std::string lab = "the lab's own picture";
        if (c.sheetBefore) {
            // The layout's sheet as a job publishes it, known by its digest.
            ASSERT_TRUE(WriteJpeg(Sheet(c.name), 600, 400, Uniform({20, 120, 200})));
            Keep(id, PublishedIdentity(Sheet(c.name)));
            lab = testsupport::ReadFile(Sheet(c.name));
            std::reverse(lab.begin(), lab.end());
        }
        // Moved over the path within the share: a file of its own, never at the sheet's inode.
        const std::string copied = folder.OutPath() + "lab's copy";
        ASSERT_TRUE(testsupport::WriteFile(copied, lab));
        fs::rename(copied, Sheet(c.name));
        EXPECT_EQ(Run(id), NotWritten(c.name));
        EXPECT_TRUE(testsupport::ReadFile(Sheet(c.name)) == lab);
    }
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"after a sheet.Jpg", "free.Jpg"}));
}

// On NFS two jobs of one layout run at once (the same hidden mark): the first is stopped once its
// new sheet is written whole under its hidden name, the second runs meanwhile (its picture gone, so
// that it ends after its clean-up, publishing nothing), then the first goes on. The second leaves
// the first's live file alone and names it as locked by another process; the first finishes with a
// whole sheet.
TEST_F(ShareLocksJob, OnNfsAJobLeavesTheHiddenSheetOfALiveJobOfItsLayout) {
    if (!StraceReady()) return;
    const auto view = Share(Kind::Nfs);
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("twice");
    const std::string log = tmp.file("strace.log");
    // Stopped right after the new sheet's synchronisation, before it takes the sheet's name.
    auto traced = std::async(std::launch::async, [&] {
        return RunTraced(folder, id, {"-f", "-qq", "-y", "-o", log, "-e", "trace=fsync", "-e", "inject=fsync:signal=STOP:when=1"});
    });
    const auto ended = [&] { return traced.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    const bool held = Eventually([&] { return StoppedIn(log) > 0 || ended(); }, std::chrono::minutes(2)) &&
                      StoppedIn(log) > 0 && HiddenOf(id);
    std::string second = "<not run>";
    std::vector<std::string> live;
    if (held) {
        live = OutEntries();
        fs::rename(Pic(), Pic() + ".away");
        second = Run(id);
        fs::rename(Pic() + ".away", Pic());
    }
    ContinueUntil("Halvisk", ended);
    const std::string first = Report(traced.get(), id);
    ASSERT_TRUE(held) << first << testsupport::ReadFile(log);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(second.starts_with("Load subPic " + Pic() + "; ")) << second;
    EXPECT_TRUE(second.ends_with(" err:" + std::to_string(kit::KIT_ERR_FILE_NOT_FOUND))) << second;
    EXPECT_NE(second.find("; A file under this layout's hidden names beside the output file '" + Sheet("twice") +
                          "' is locked by another process, a job of this layout still running or a worker that was "
                          "stopped and never ended, and is left as it is: '" + folder.OutPath() + live[0] + "'"),
              std::string::npos)
        << second;
    EXPECT_EQ(first, "");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"twice.Jpg"});
    ExpectWholeSheet(id, "twice", kSrgb);
}

// On NFS a worker killed as it names the new sheet leaves the layout's own sheet moved aside and the
// path empty; a lab's file then comes to the path. The next job holds the own sheet hidden, refuses
// the lab's file and records that it is not the layout's (a told record). The share is then mounted
// again (the same inodes under a new device number): the next job still knows the file is not the
// layout's and tells the same, though the layout still takes what stands at its path for a sheet its
// interrupted job may have published (as it does before the share is mounted again).
TEST_F(ShareLocksJob, OnNfsAFileToldNotTheLayoutsStaysSoAfterTheShareIsMountedAgain) {
    if (!StraceReady()) return;
    const auto view = Share(Kind::Nfs);
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("aside");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = Sheet("aside");
    ASSERT_EQ(Traced(id, {"-e", "inject=linkat:signal=KILL:when=2"}), "<killed>");
    ASSERT_FALSE(fs::exists(sheet));
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's own picture"));

    const std::string told = Run(id);
    EXPECT_TRUE(told.starts_with(Refusal("aside") + "; This layout's own sheet is held hidden as '")) << told;
    EXPECT_TRUE(told.ends_with(" err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN))) << told;
    const std::vector<std::string> entries = OutEntries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [&](const std::string& n) { return n.starts_with(Mark(id)) && n.find("-told-") != std::string::npos; }),
              1)
        << ::testing::PrintToString(entries);
    ASSERT_TRUE(SheetFile::IsUnconfirmed(Kept(id))) << Kept(id);
    EXPECT_EQ(Run(id), told);

    ASSERT_TRUE(view->Remount()) << view->Problem();
    const std::string again = Run(id);
    EXPECT_EQ(again.find("may be this layout's own sheet"), std::string::npos) << again;
    EXPECT_EQ(again, told);
    EXPECT_TRUE(testsupport::ReadFile(sheet) == "the lab's own picture");
}

// On NFS an exclusive lock needs the file open for writing: a hidden file of the layout that this
// station may only read (made immutable here, as a share exported read-only to it would have it)
// cannot be locked. It is never taken for free: the job leaves it as it is and names it, with the
// reason its lock was refused, and finishes.
TEST_F(ShareLocksJob, OnNfsAFileThatCannotBeLockedIsLeftAndNamed) {
    const auto view = Share(Kind::Nfs);
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("barred");
    const std::string name = Mark(id) + "0a1b2c3d4e-writing", inView = folder.OutPath() + name;
    ASSERT_TRUE(testsupport::WriteFile(inView, "half a sheet"));
    const Immutable barred(tmp.file("share") + "/" + name);
    if (!barred.Ok()) {
        if (testsupport::InCi()) FAIL() << barred.Problem();
        GTEST_SKIP() << barred.Problem();
    }
    EXPECT_EQ(Run(id), "");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("'" + inView + "' (12 bytes, its lock refused: Bad file descriptor)"), std::string::npos)
        << notices[0];
    EXPECT_EQ(testsupport::ReadFile(inView), "half a sheet");
    ExpectWholeSheet(id, "barred", kSrgb);
}

}  // namespace
