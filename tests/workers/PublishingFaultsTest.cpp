// Real image-saving jobs whose publishing meets a fault: a worker killed while it writes or names the
// sheet, on a local disk and on a share (a bindfs view: no unnamed files, no exchange of names); an
// exchange that cannot be undone; an earlier sheet that cannot be removed; a file system turned
// read-only. Whatever the fault, what stands at the sheet's path is whole and the layout learns it,
// nothing half made comes to sight, and every job's report arrives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <sstream>

#include "RealJobFixture.h"
#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "platform/kit/KitCodes.h"
#include "support/PrivateMount.h"

using namespace jobfixture;
using namespace workertest;

namespace {

namespace fs = std::filesystem;

class PublishingFaults : public RealJob {
protected:
    // Noise compresses little: the sheet's bytes take several writes.
    PublishingFaults() : RealJob(600, 400) {}
};

using Kind = testsupport::FuseView::Kind;

// The faults of a share, on each kind of share: bindfs, and the tests' own with SMB's and NFS's locks.
class PublishingFaultsOnAShare : public PublishingFaults, public ::testing::WithParamInterface<Kind> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shares, PublishingFaultsOnAShare, ::testing::Values(Kind::Bindfs, Kind::Smb, Kind::Nfs),
                         [](const ::testing::TestParamInfo<Kind>& info) { return testsupport::KindParamName(info.param); });

// On a share the sheet is written under a hidden name of the writing form. A worker killed while it
// writes the sheet, or once it wrote it whole (at its first synchronisation), leaves that file and
// the earlier sheet at its name; the next job removes what the killed one wrote, unread, and finishes
// with a whole sheet, and nothing else is left in the folder.
TEST_P(PublishingFaultsOnAShare, ASheetAKilledWorkerWroteNeverComesToSight) {
    if (!StraceReady()) return;
    const auto view = Share(GetParam());
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("shared");
    ASSERT_EQ(Run(id), "");
    const int first = FirstSheetWrite(id);
    ASSERT_GT(first, 0);
    const std::uintmax_t whole = fs::file_size(Sheet("shared"));
    struct Case {
        const char* what;
        std::string inject;
        bool written;  // all of the sheet's bytes were written
    };
    const Case cases[] = {
        {"while writing", "inject=write:signal=KILL:when=" + std::to_string(first + 1), false},
        {"once written", "inject=fsync:signal=KILL:when=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = testsupport::ReadFile(Sheet("shared"));
        ASSERT_EQ(Traced(id, {"-e", c.inject}), "<killed>");
        std::vector<std::string> left = OutEntries();
        ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
        EXPECT_TRUE(left[0].starts_with(Mark(id)) && left[0].ends_with("-writing")) << left[0];
        EXPECT_EQ(fs::file_size(folder.OutPath() + left[0]) == whole, c.written);
        EXPECT_EQ(testsupport::ReadFile(Sheet("shared")), before);

        EXPECT_EQ(Run(id), "");
        EXPECT_EQ(OutEntries(), std::vector<std::string>{"shared.Jpg"});
        EXPECT_EQ(fs::file_size(Sheet("shared")), whole);
        EXPECT_FALSE(ReadSheet(Sheet("shared")).isNull());
        EXPECT_EQ(SheetFile::Check(Sheet("shared"), Kept(id)), SheetFile::Standing::Own);
    }
}

// On a share a worker killed as it names the new sheet, after it moved the earlier one aside, leaves
// the sheet's path empty and both sheets hidden. The next job that fails before it publishes (its
// picture is gone) still leaves the layout's sheet in sight at its path; once the picture is back,
// the job after it replaces the sheet and leaves nothing else.
TEST_P(PublishingFaultsOnAShare, AJobThatFailsAfterTheCleanUpLeavesTheSheetInSight) {
    if (!StraceReady()) return;
    const auto view = Share(GetParam());
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("aside");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = testsupport::ReadFile(Sheet("aside"));
    ASSERT_EQ(Traced(id, {"-e", "inject=linkat:signal=KILL:when=2"}), "<killed>");
    ASSERT_FALSE(fs::exists(Sheet("aside")));
    ASSERT_EQ(OutEntries().size(), 2u) << ::testing::PrintToString(OutEntries());

    fs::rename(Pic(), Pic() + ".away");
    const std::string failed = Run(id);
    EXPECT_NE(failed.find("noise.jpg"), std::string::npos) << failed;
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"aside.Jpg"});
    EXPECT_EQ(testsupport::ReadFile(Sheet("aside")), sheet);

    fs::rename(Pic() + ".away", Pic());
    EXPECT_EQ(Run(id), "");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"aside.Jpg"});
    EXPECT_EQ(SheetFile::Check(Sheet("aside"), Kept(id)), SheetFile::Standing::Own);
}

// A lab's file moved over the sheet's path while the worker holds its new sheet under its hidden name
// is what the exchange takes out; the exchange back then fails. The new sheet stands at the path:
// the layout learns it, and the job says where the lab's file is kept. The worker stops as the hidden
// name is made, and goes on only once the lab's file is there.
TEST_F(PublishingFaults, AnExchangeThatCannotBeUndoneTellsTheSheetItLeft) {
    if (!StraceReady()) return;
    const int32_t id = Layout("swap");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = Sheet("swap"), lab = tmp.file("lab picture");
    ASSERT_TRUE(testsupport::WriteFile(lab, "the lab's own picture"));
    auto traced = std::async(std::launch::async, [&] {
        return RunTraced(folder, id, {"-f", "-qq", "-o", "/dev/null", "-e", "inject=linkat:signal=STOP:when=1", "-e",
                                      "inject=renameat2:error=EIO:when=2"});
    });
    const auto ended = [&] { return traced.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    const auto hidden = [&] {
        const std::vector<std::string> names = OutEntries();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(Mark(id)); });
    };
    Eventually([&] { return hidden() || ended(); }, std::chrono::minutes(2));
    const bool held = hidden();
    if (held) fs::rename(lab, sheet);
    ContinueUntil("Halvisk", ended);
    const std::string report = Report(traced.get(), id);
    ASSERT_TRUE(held);
    const std::string kept = folder.OutPath() + "swap (kept).Jpg";
    EXPECT_EQ(report, "Another file came to the output file's path '" + sheet +
                          "' as the sheet took it: the sheet stands at its path, and that file is kept as '" + kept +
                          "' err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
    EXPECT_EQ(testsupport::ReadFile(kept), "the lab's own picture");
    EXPECT_FALSE(ReadSheet(sheet).isNull());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0], PublishedIdentity(sheet));
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"swap (kept).Jpg", "swap.Jpg"}));
    // The sheet at the path is the layout's own: the next job replaces it.
    EXPECT_EQ(Run(id), "");
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"swap (kept).Jpg", "swap.Jpg"}));
}

// The earlier sheet, replaced, cannot be removed: the job finishes, its day log says where the
// earlier sheet stays, and the next job knows it by its bytes and removes it.
TEST_F(PublishingFaults, AnEarlierSheetThatCannotBeRemovedIsRemovedByTheNextJob) {
    if (!StraceReady()) return;
    const int32_t id = Layout("kept");
    ASSERT_EQ(Run(id), "");
    EXPECT_EQ(Traced(id, {"-e", "inject=unlink:error=EIO"}), "");
    EXPECT_EQ(Kept(id), PublishedIdentity(Sheet("kept")));
    const std::vector<std::string> left = OutEntries();
    ASSERT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
    EXPECT_TRUE(left[0].starts_with(Mark(id))) << left[0];
    const std::vector<std::string> log = LogLines(folder.DataPath(), "PicSave.txt");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find("The file the sheet replaced cannot be removed (Input/output error): it stays hidden as '" +
                         folder.OutPath() + left[0] + "' until the next job of this layout removes it") !=
               std::string::npos;
    })) << ::testing::PrintToString(log);

    EXPECT_EQ(Run(id), "");
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"kept.Jpg"});
}

// A file system that turned read-only after an error answers the sheet's synchronisation with
// EROFS: a failed write, with its reason; the earlier sheet stays and nothing else is left.
TEST_F(PublishingFaults, ASheetThatCannotBeSynchronisedOnAFileSystemTurnedReadOnlyIsAFailedWrite) {
    if (!StraceReady()) return;
    const int32_t id = Layout("ro");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = testsupport::ReadFile(Sheet("ro"));
    EXPECT_EQ(Traced(id, {"-e", "inject=fsync:error=EROFS:when=1"}),
              "An unexpected error occurred on Save: the sheet cannot be written to the output folder '" +
                  folder.OutPath() + "' (Read-only file system) err:" + std::to_string(kit::KIT_ERR_FILE_WRITE));
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"ro.Jpg"});
    EXPECT_EQ(testsupport::ReadFile(Sheet("ro")), sheet);
}

// Many files of a lab under the layout's hidden names that show they came from the sheet's path
// (more than a report could list): each comes back to sight, the first to the free sheet's path,
// and the job's report arrives, naming the first few and where the rest are.
TEST_F(PublishingFaults, AReportOfManyFilesBroughtBackArrivesBounded) {
    const int32_t id = Layout("many");
    constexpr int kFiles = 1500;
    const std::string carried = "-" + std::string(64, 'f');  // the digest of a sheet none of them is
    for (int i = 0; i < kFiles; ++i) {
        char random[11];
        std::snprintf(random, sizeof random, "%010d", i);
        ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + Mark(id) + random + carried,
                                           "a lab's file " + std::to_string(i)));
    }
    const std::string report = Run(id);
    const std::string sheet = Sheet("many");
    EXPECT_EQ(report.rfind("A file an interrupted job of this layout left hidden as '" + folder.OutPath() + Mark(id), 0),
              0u)
        << report.substr(0, 400);
    EXPECT_NE(report.find("' is not known to be this layout's sheet: it is back at the output file's path '" + sheet +
                          "'; "),
              std::string::npos)
        << report.substr(0, 400);
    EXPECT_NE(report.find(" and " + std::to_string(kFiles - 4) + " more are kept beside it as '" + folder.OutPath() +
                          "many (kept <n>).Jpg' err:-22"),
              std::string::npos)
        << report.substr(0, 2000);
    EXPECT_LT(report.size(), 4096u);
    EXPECT_EQ(OutEntries().size(), std::size_t(kFiles) + 1);  // and the record of the file at the path
    EXPECT_TRUE(testsupport::ReadFile(sheet).starts_with("a lab's file "));
}
