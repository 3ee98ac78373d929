// Real image-saving jobs meeting what stands under their layout's hidden names: what an earlier
// version left there, a lab's folder an exchange took out, the layout's own sheet taken out while a
// lab's file came to its path. Only what came from the sheet's path comes back to sight; what stays
// is named. (Another station's live job: StationsJobTest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <sstream>

#include "RealJobFixture.h"
#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "model/StationMarks.h"
#include "platform/files/ContentDigest.h"
#include "platform/kit/KitCodes.h"
#include "support/PrivateMount.h"

using namespace jobfixture;
using namespace workertest;

namespace {

namespace fs = std::filesystem;

class HiddenLeftJob : public RealJob {
protected:
    HiddenLeftJob() : RealJob(300, 200) {}

    // The entries whose names begin with prefix.
    std::vector<std::string> Hidden(const std::string& prefix) const {
        std::vector<std::string> names = OutEntries();
        names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return !n.starts_with(prefix); }),
                    names.end());
        return names;
    }
    bool DayLogHas(const std::string& text) const {
        const std::vector<std::string> log = LogLines(folder.DataPath(), "PicSave.txt");
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

using Kind = testsupport::FuseView::Kind;

// On each kind of share: bindfs, and the tests' own with SMB's and NFS's locks.
class HiddenLeftJobOnAShare : public HiddenLeftJob, public ::testing::WithParamInterface<Kind> {};

INSTANTIATE_TEST_SUITE_P(Shares, HiddenLeftJobOnAShare, ::testing::Values(Kind::Bindfs, Kind::Smb, Kind::Nfs),
                         [](const ::testing::TestParamInfo<Kind>& info) { return testsupport::KindParamName(info.param); });

// A half picture an earlier version's worker left while it wrote, under the names that version gave
// (origin unknown): it stays where it is, is never removed nor brought to a name a drop folder's
// reader would take, and every job of the layout names it with its full path and size, in its report
// and its day log. The jobs end as they would without it.
TEST_F(HiddenLeftJob, AHalfPictureAnEarlierVersionLeftStaysHiddenAndIsNamedByEveryJob) {
    struct Case {
        const char* what;
        bool sheetBefore;
        bool oldestForm;  // the layout's id alone
    };
    const Case cases[] = {{"a free path", false, false},
                          {"over the layout's own sheet", true, false},
                          {"the oldest form of the names", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Taufe " + std::to_string(++n);
        const int32_t id = Layout(name);
        ASSERT_EQ(Run(id), "");
        const std::string whole = testsupport::ReadFile(Sheet(name));
        if (!c.sheetBefore) {
            ASSERT_TRUE(fs::remove(Sheet(name)));
        }
        const std::string half = whole.substr(0, whole.size() / 2);
        const std::string hidden = folder.OutPath() + (c.oldestForm ? HiddenStart({}, id) : Mark(id)) +
                                   "0a1b2c3d4e";
        ASSERT_TRUE(testsupport::WriteFile(hidden, half));
        const std::string named = "A file of unknown origin stands hidden beside the output file '" + Sheet(name) +
                                  "' under this layout's hidden names: '" + hidden + "' (" +
                                  std::to_string(half.size()) + " bytes); look at it and move it away, or remove it";
        for (int job = 0; job < 2; ++job) {
            EXPECT_EQ(Run(id), "");
            EXPECT_EQ(notices, std::vector<std::string>{named});
            EXPECT_EQ(testsupport::ReadFile(hidden), half);
            EXPECT_FALSE(ReadSheet(Sheet(name)).isNull());
            EXPECT_EQ(SheetFile::Check(Sheet(name), Kept(id)), SheetFile::Standing::Own);
        }
        EXPECT_TRUE(DayLogHas(named));
        // A job that fails for its own reason names it in its text, before the code that ends it.
        fs::rename(Pic(), Pic() + ".away");
        const std::string failed = Run(id);
        fs::rename(Pic() + ".away", Pic());
        EXPECT_EQ(failed,
                  "Load subPic " + Pic() + "; " + named + " err:" + std::to_string(kit::KIT_ERR_FILE_NOT_FOUND));
        EXPECT_EQ(testsupport::ReadFile(hidden), half);
        ASSERT_TRUE(fs::remove(hidden));
        ASSERT_TRUE(fs::remove(Sheet(name)));
    }
    EXPECT_TRUE(OutEntries().empty()) << ::testing::PrintToString(OutEntries());
}

// A lab's folder of photos moved over the sheet's path while the worker holds its new sheet under its
// hidden name is what the exchange takes out; the worker, killed as it exchanges it back, leaves it
// under that name. The next job brings it back to sight, a folder as it was, beside the sheet, and
// names it.
TEST_F(HiddenLeftJob, ALabsFolderAnExchangeTookOutComesBackAsItWas) {
    if (!StraceReady()) return;
    const int32_t id = Layout("Hochzeit");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = Sheet("Hochzeit"), labs = tmp.file("lab folder");
    ASSERT_TRUE(fs::create_directory(labs));
    for (const std::string photo : {"1.jpg", "2.jpg", "3.jpg"})
        ASSERT_TRUE(testsupport::WriteFile(labs + "/" + photo, "the lab's photo " + photo));
    // Stopped as its new sheet takes its hidden name; killed at the exchange back.
    bool held = false;
    const std::string killed = RunStopped(
        id, {"-e", "inject=linkat:signal=STOP:when=1", "-e", "inject=renameat2:signal=KILL:when=2"},
        [&] {
            fs::remove(sheet);
            fs::rename(labs, sheet);
        },
        &held);
    ASSERT_TRUE(held);
    ASSERT_EQ(killed, "<killed>");
    const std::vector<std::string> hidden = Hidden(Mark(id));
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_TRUE(fs::is_directory(folder.OutPath() + hidden[0]));

    const std::string report = Run(id);
    const std::string beside = folder.OutPath() + "Hochzeit (kept).Jpg";
    EXPECT_EQ(report, "A file an interrupted job of this layout left hidden beside the output file '" + sheet +
                          "' is not known to be this layout's sheet: '" + folder.OutPath() + hidden[0] +
                          "' is kept as '" + beside + "' err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
    ASSERT_TRUE(fs::is_directory(beside));
    for (const std::string photo : {"1.jpg", "2.jpg", "3.jpg"})
        EXPECT_EQ(testsupport::ReadFile(beside + "/" + photo), "the lab's photo " + photo);
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"Hochzeit (kept).Jpg", "Hochzeit.Jpg"}));
    EXPECT_FALSE(ReadSheet(sheet).isNull());
}

// On a share, a worker killed as it names the new sheet leaves the layout's own sheet moved aside and
// the path empty; a lab's file then comes to the path. The next job keeps the own sheet hidden and
// names it, and says the file at the path was not written by this layout: a Yes to replace it loses
// nothing. Once the lab's file is moved away, the own sheet comes back and is replaced; where the
// operator agrees to replace the lab's file instead, the held sheet goes with the new one in place.
TEST_P(HiddenLeftJobOnAShare, TheOwnSheetTakenOutWhileALabsFileCameIsHeldAndTheFileIsNotTheLayouts) {
    if (!StraceReady()) return;
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "the lab's file agreed to" : "the lab's file moved away");
        const auto view = Share(GetParam(), agreed ? "share-agreed" : "share");
        REQUIRE_MOUNT(*view);
        const std::string name = agreed ? "Kunde Schulz" : "Kunde Meier";
        const int32_t id = Layout(name);
        ASSERT_EQ(Run(id), "");
        const std::string sheet = Sheet(name), own = testsupport::ReadFile(sheet);
        ASSERT_EQ(Traced(id, {"-e", "inject=linkat:signal=KILL:when=2"}), "<killed>");
        ASSERT_FALSE(fs::exists(sheet));
        ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's own picture"));

        const std::string wayOn = ": move the file away, or edit the layout and save it, answering Yes to replace it";
        const std::string report = Run(id);
        std::vector<std::string> held;
        for (const std::string& n : Hidden(Mark(id)))
            if (n.find("-held-") != std::string::npos) held.push_back(folder.OutPath() + n);
        ASSERT_EQ(held.size(), 1u) << ::testing::PrintToString(OutEntries());
        EXPECT_EQ(testsupport::ReadFile(held[0]), own);
        EXPECT_EQ(report, "Output file '" + sheet + "' was not written by this layout" + wayOn +
                              "; This layout's own sheet is held hidden as '" + held[0] + "' (" +
                              std::to_string(own.size()) +
                              " bytes) while another file stands at the output file's path '" + sheet +
                              "': the next job of this layout that writes its sheet there removes it err:" +
                              std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
        EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's own picture");
        // Told again by the next job, whatever the layout keeps.
        EXPECT_EQ(Run(id), report);

        if (agreed) {
            Keep(id, SheetFile::SeenIdentityOf(sheet));  // as the workbench keeps it after a Yes
        } else {
            ASSERT_TRUE(fs::remove(sheet));
        }
        EXPECT_EQ(Run(id), "");
        EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        EXPECT_EQ(SheetFile::Check(sheet, Kept(id)), SheetFile::Standing::Own);
        ASSERT_TRUE(fs::remove(sheet));
    }
}

// A picture of a finished layout changed, and its next job killed right after the exchange, before
// the folder's synchronisation: the new sheet stands at the name, the earlier one under the hidden
// name carrying the new sheet's digest, and the layout is marked as the program marks it. Whether the
// operator then answers Yes to the workbench's question about the file at the name or not, the next
// job knows the hidden file as the layout's earlier sheet and removes it, and replaces the sheet at
// the name; nothing comes to a kept name and nothing is told as not known. Where the name was emptied
// meanwhile, the earlier sheet comes back to it first and is replaced.
TEST_F(HiddenLeftJob, TheEarlierSheetAnInterruptedExchangeLeftGoesWhetherOrNotTheNewOneWasAgreedTo) {
    if (!StraceReady()) return;
    struct Case {
        const char* what;
        bool agreed;  // Yes to the question about the sheet at the name
        bool emptied;  // the sheet at the name removed before the next job
    };
    const Case cases[] = {{"no question answered", false, false},
                          {"Yes to the sheet at the name", true, false},
                          {"Yes, then the name emptied", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Konfirmation " + std::to_string(++n), sheet = Sheet(name);
        ASSERT_TRUE(jobfixture::WriteJpeg(Pic(), 300, 200, Uniform({200, 60, 40})));
        const int32_t id = Layout(name);
        ASSERT_EQ(Run(id), "");
        const std::string earlier = testsupport::ReadFile(sheet);
        // A picture changed, and the job that outputs it killed as it puts the exchange on the disk.
        ASSERT_TRUE(jobfixture::WriteJpeg(Pic(), 300, 200, Uniform({40, 120, 200})));
        ASSERT_EQ(KilledAfterTheAct(id), "<killed>");
        const std::vector<std::string> hidden = Hidden(Mark(id));
        ASSERT_EQ(hidden.size(), 1u) << ::testing::PrintToString(OutEntries());
        ASSERT_TRUE(testsupport::ReadFile(folder.OutPath() + hidden[0]) == earlier);
        const std::string published = testsupport::ReadFile(sheet);
        ASSERT_TRUE(published != earlier);
        ASSERT_TRUE(SheetFile::IsUnconfirmed(Kept(id)));
        if (c.agreed) {
            // As the workbench keeps it after the Yes.
            Keep(id, SheetFile::Agreed(SheetFile::LookAt(sheet, Kept(id)).Identity, Kept(id)));
        }
        if (c.emptied) {
            ASSERT_TRUE(fs::remove(sheet));
        }

        EXPECT_EQ(Run(id), "");
        EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
        EXPECT_EQ(OutEntries(), std::vector<std::string>{name + ".Jpg"});
        EXPECT_TRUE(testsupport::ReadFile(sheet) == published);  // the same picture, composed again
        EXPECT_EQ(SheetFile::Check(sheet, Kept(id)), SheetFile::Standing::Own);
        EXPECT_FALSE(SheetFile::IsUnconfirmed(Kept(id)));
        EXPECT_FALSE(DayLogHas("not known")) << name;
        // Named as what it is: the layout's sheet, not the file the operator agreed to.
        const std::string back = "This layout's own sheet, which an interrupted job left hidden, is back at '";
        EXPECT_EQ(DayLogHas(back + sheet + "'"), c.emptied);
        ASSERT_TRUE(fs::remove(sheet));
    }
}

// The file the operator agreed to replace, taken out by a job killed right after the exchange, is
// held hidden while another file comes to the sheet's name; every text names it as the file this
// layout may replace, never as the layout's sheet. Once the other file is moved away it comes back,
// is named so again in the day log, and is replaced.
TEST_F(HiddenLeftJob, TheFileTheOperatorAgreedToIsNamedAsSuchWhereAJobLeftItHidden) {
    if (!StraceReady()) return;
    const int32_t id = Layout("Firmung");
    const std::string sheet = Sheet("Firmung"), agreedText = "The file this layout may replace (the operator agreed "
                                                             "to replace it)";
    ASSERT_TRUE(testsupport::WriteFile(sheet, "the lab's picture, agreed to"));
    Keep(id, SheetFile::Agreed(SheetFile::IdentityOf(sheet), ""));  // as the workbench keeps it after the Yes
    ASSERT_EQ(KilledAfterTheAct(id), "<killed>");
    const std::vector<std::string> taken = Hidden(Mark(id));
    ASSERT_EQ(taken.size(), 1u) << ::testing::PrintToString(OutEntries());
    ASSERT_EQ(testsupport::ReadFile(folder.OutPath() + taken[0]), "the lab's picture, agreed to");
    ASSERT_TRUE(testsupport::WriteFile(sheet + ".new", "another file of the lab's"));
    fs::rename(sheet + ".new", sheet);

    const std::string report = Run(id);
    std::vector<std::string> held;
    for (const std::string& n : Hidden(Mark(id)))
        if (n.find("-held-") != std::string::npos) held.push_back(folder.OutPath() + n);
    ASSERT_EQ(held.size(), 1u) << ::testing::PrintToString(OutEntries());
    EXPECT_EQ(report, "Output file '" + sheet +
                          "' was not written by this layout: move the file away, or edit the layout and save it, "
                          "answering Yes to replace it; " + agreedText + " is held hidden as '" + held[0] +
                          "' (28 bytes) while another file stands at the output file's path '" + sheet +
                          "': the next job of this layout that writes its sheet there removes it err:" +
                          std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
    EXPECT_EQ(testsupport::ReadFile(sheet), "another file of the lab's");

    ASSERT_TRUE(fs::remove(sheet));
    EXPECT_EQ(Run(id), "");
    EXPECT_TRUE(DayLogHas(agreedText + ", which an interrupted job left hidden, is back at '" + sheet + "'"));
    EXPECT_FALSE(DayLogHas("This layout's own sheet"));
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Firmung.Jpg"});
    EXPECT_FALSE(ReadSheet(sheet).isNull());
}

// A lab's file moved over the sheet's name while a job publishes is what the exchange takes out; the
// job puts it back and is killed as it removes its own unpublished sheet. The next job finds that
// sheet under its hidden name, so the killed job published nothing: the lab's file at the path is
// refused plainly, never offered for replacing as what may be the layout's own sheet, and the layout
// keeps the sheet it knew without the mark of an interrupted job.
TEST_F(HiddenLeftJob, ALabsFileAKilledJobGaveBackIsNeverOfferedAsTheLayoutsOwn) {
    if (!StraceReady()) return;
    const int32_t id = Layout("Konfirmation");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = Sheet("Konfirmation"), own = Kept(id);
    ASSERT_TRUE(WriteNoise(1));  // a picture changed: the new sheet differs
    bool stopped = false;
    const std::string killed = RunStopped(
        id, {"-e", "inject=linkat:signal=STOP:when=1", "-e", "inject=unlink:signal=KILL:when=1"},
        [&] {
            ASSERT_TRUE(testsupport::WriteFile(tmp.file("lab"), "the lab's picture"));
            fs::rename(tmp.file("lab"), sheet);
        },
        &stopped);
    ASSERT_TRUE(stopped);
    ASSERT_EQ(killed, "<killed>");
    ASSERT_EQ(testsupport::ReadFile(sheet), "the lab's picture");
    ASSERT_EQ(Hidden(Mark(id)).size(), 1u) << ::testing::PrintToString(OutEntries());
    ASSERT_EQ(Kept(id), SheetFile::Unconfirmed(own));

    const std::string plain = "Output file '" + sheet +
                              "' was not written by this layout: move the file away, or edit the layout and save it, "
                              "answering Yes to replace it err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN);
    EXPECT_EQ(Run(id), plain);
    EXPECT_EQ(Kept(id), own);
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Konfirmation.Jpg"});
    EXPECT_EQ(Run(id), plain);
    EXPECT_EQ(testsupport::ReadFile(sheet), "the lab's picture");
}

// A job of an earlier version (its hidden names under the mark of its database's path) killed right
// after the exchange leaves the new sheet at the path and the layout's earlier sheet under a hidden
// name carrying the new sheet's digest. After the upgrade, that mark is an earlier one of the
// station: the next job recovers as under the current mark, the earlier sheet goes and the layout
// learns the sheet at its path.
TEST_F(HiddenLeftJob, ASheetAnEarlierVersionsKilledJobPublishedIsTheLayoutsAfterTheUpgrade) {
    if (!StraceReady()) return;
    ASSERT_TRUE(folder.Db().Execute("DROP TABLE DatabaseIdentity") && folder.Db().Execute("DROP TABLE StationMarks"));
    const std::string pathMark = StationOf(folder);
    ASSERT_EQ(pathMark, PathStationMark(Station::ThisMachine(), folder.DbFile()));
    const int32_t id = Layout("Jubilaeum");
    ASSERT_EQ(Run(id), "");
    const std::string sheet = Sheet("Jubilaeum"), earlier = testsupport::ReadFile(sheet);
    ASSERT_TRUE(WriteNoise(1));
    // Killed as it synchronises the folder after the exchange.
    ASSERT_EQ(Traced(id, {"-e", "inject=fsync:signal=KILL:when=2"}), "<killed>");
    const std::string hiddenStart = ".qv" + pathMark + "-" + std::to_string(id) + "-";
    const std::vector<std::string> hidden = Hidden(hiddenStart);
    ASSERT_EQ(hidden.size(), 1u) << ::testing::PrintToString(OutEntries());
    ASSERT_EQ(testsupport::ReadFile(folder.OutPath() + hidden[0]), earlier);
    const std::string published = testsupport::ReadFile(sheet);
    ASSERT_NE(published, earlier);

    std::string why;
    ASSERT_TRUE(RecordStationMark(folder.Db(), why)) << why;  // as the program's next start does
    ASSERT_NE(StationOf(folder), pathMark);
    EXPECT_EQ(Run(id), "");
    EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
    EXPECT_EQ(OutEntries(), std::vector<std::string>{"Jubilaeum.Jpg"});
    EXPECT_EQ(SheetFile::Check(sheet, Kept(id)), SheetFile::Standing::Own);
    EXPECT_FALSE(SheetFile::IsUnconfirmed(Kept(id)));
}

// On a share that can neither refuse a taken name nor link (FAT on a share), looking at the sheet's
// name and then renaming to it would replace a file that comes there in between: what came from the
// sheet's name (a lab's file an exchange took out, under the layout's carrying name) is brought back
// beside the name instead, and a lab's file that comes to the name meanwhile (the worker stopped at
// its rename) stays as it is.
TEST_F(HiddenLeftJob, OnAShareWithoutLinksAFileThatCameToTheSheetsNameMeanwhileStays) {
    if (!StraceReady()) return;
    const auto view = Share(Kind::NoLinks);
    REQUIRE_MOUNT(*view);
    const int32_t id = Layout("Taufe");
    files::ContentDigest digest;
    digest.Add("a new sheet", 11);
    const std::string hidden = folder.OutPath() + Mark(id) + "0a1b2c3d4e-" + digest.Hex();
    ASSERT_TRUE(testsupport::WriteFile(hidden, "the lab's earlier picture"));
    bool stopped = false;
    const std::string report = RunStopped(
        id, {"-e", "inject=rename:signal=STOP:when=1"},
        [&] { ASSERT_TRUE(testsupport::WriteFile(Sheet("Taufe"), "the lab's picture that came")); }, &stopped);
    ASSERT_TRUE(stopped) << report;
    const std::string kept = folder.OutPath() + "Taufe (kept).Jpg";
    EXPECT_EQ(testsupport::ReadFile(Sheet("Taufe")), "the lab's picture that came");
    EXPECT_EQ(testsupport::ReadFile(kept), "the lab's earlier picture");
    EXPECT_NE(report.find("'" + hidden + "' is kept as '" + kept + "'"), std::string::npos) << report;
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"Taufe (kept).Jpg", "Taufe.Jpg"}));
}

}  // namespace
