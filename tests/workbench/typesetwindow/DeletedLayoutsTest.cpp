// Stored layouts deleted in the main window: the copies of a layout never output come off their
// pictures' copy counts, so the pictures are found unplaced again; a layout that was output
// keeps its copies counted, however it was stored since. With the real image-saving worker for
// the finished layouts.
#include <algorithm>
#include <filesystem>

#include "WorkbenchFixture.h"
#include "support/PrivateMount.h"

namespace wbtest {
namespace {

class DeletedLayouts : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        working = AddDevice(100, 6, 4, 1);
        stopped = AddDevice(100, 6, 4, 2);
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(working, 1));
    }
    // RefusedBeforeOutput: stopped, a file of the lab's put at its sheet's path, then sent by Work:
    // the job ends before anything is composed. SaveFailed: stopped, then sent by Work while the
    // output folder is away: the sheet is composed, and its save fails with nothing published.
    enum class Kept { SaveOnly, Output, Stopped, OutputThenSaveOnly, RefusedBeforeOutput, SaveFailed };
    // A layout of the photo (made for it), stored as the workbench stores it; its id once the
    // worker has reported on an output one.
    int32_t Store(const std::string& photo, Kept how) {
        Photo(photo, 150, 100);
        const bool stop = how == Kept::Stopped || how == Kept::RefusedBeforeOutput || how == Kept::SaveFailed;
        frmTypesetingNew& w = OpenOnFolder(stop ? stopped : working);
        DoubleClick(w, photo);
        EXPECT_EQ(w.PbPaper()->PicNum(), 1) << photo;
        if (how == Kept::SaveOnly)
            w.findChild<QAction*>("S2")->trigger();
        else
            CtrlKey(w, Qt::Key_S);
        const int32_t id = LastLayoutId();
        if (how == Kept::Output || how == Kept::OutputThenSaveOnly) {
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4" && Stored(id, "State") != "3"; }, 120s));
        }
        if (how == Kept::RefusedBeforeOutput) {
            EXPECT_TRUE(testsupport::WriteFile(folder.OutPath() + Stored(id, "Name") + ".Jpg", "the lab's file"));
            EXPECT_TRUE(main->Devices()->SetDeviceStateById(stopped, 1));
            SelectLayout(id);
            main->findChild<QAction*>("MenuLayouts_Work")->trigger();
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State").find("err:-22") != std::string::npos; },
                120s));
            EXPECT_TRUE(main->Devices()->SetDeviceStateById(stopped, 0));
        }
        if (how == Kept::SaveFailed) {
            const std::filesystem::path out = std::filesystem::path(folder.OutPath()).parent_path();
            std::filesystem::rename(out, tmp.str() + "/away");
            EXPECT_TRUE(main->Devices()->SetDeviceStateById(stopped, 1));
            SelectLayout(id);
            main->findChild<QAction*>("MenuLayouts_Work")->trigger();
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] {
                    return main->ObjSave()->IsEmpty() &&
                           Stored(id, "State").starts_with("An unexpected error occurred on Save:");
                },
                120s))
                << Stored(id, "State");
            EXPECT_TRUE(main->Devices()->SetDeviceStateById(stopped, 0));
            std::filesystem::rename(tmp.str() + "/away", out);
        }
        if (how == Kept::OutputThenSaveOnly) {
            // Edit layout, then "Save only": the layout reads composed again.
            EXPECT_EQ(Stored(id, "State"), "2") << photo;
            frmTypesetingNew& again = OpenStored(id);
            EXPECT_EQ(again.PbPaper()->PicNum(), 1) << photo;
            again.findChild<QAction*>("S2")->trigger();
        }
        return id;
    }
    // Stores the workbench's sheet with "Save only", or with "Save and output" and waits until
    // the worker has reported; the layout's id.
    int32_t Save(frmTypesetingNew& w, bool output) {
        if (!output) {
            w.findChild<QAction*>("S2")->trigger();
            return LastLayoutId();
        }
        CtrlKey(w, Qt::Key_S);
        const int32_t id = LastLayoutId();
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4" && Stored(id, "State") != "3"; }, 120s));
        return id;
    }
    int32_t working = 0, stopped = 0;
};

TEST_F(DeletedLayouts, ALayoutNeverOutputGivesItsCopiesBackAndAnOutputOneKeepsThem) {
    const struct {
        const char* photo;
        Kept how;
        const char* state;    // stored before the deletion
        const char* counted;  // the photo's count after the deletion
    } cases[] = {
        {"saved.jpg", Kept::SaveOnly, "1", "0"},
        {"stopped.jpg", Kept::Stopped, "5", "0"},
        {"output.jpg", Kept::Output, "2", "1"},
        {"reopened.jpg", Kept::OutputThenSaveOnly, "1", "1"},
        {"refused.jpg", Kept::RefusedBeforeOutput, nullptr, "0"},
        {"unsaved.jpg", Kept::SaveFailed, nullptr, "0"},
    };
    for (const auto& c : cases) {
        const int32_t id = Store(c.photo, c.how);
        if (c.state) {
            ASSERT_EQ(Stored(id, "State"), c.state) << c.photo << ::testing::PrintToString(messages);
        }
        ASSERT_EQ(CopyNumOf(c.photo), "1") << c.photo;
        EXPECT_FALSE(Unplaced(c.photo)) << c.photo;
        SelectLayout(id);
        messages.clear();
        main->findChild<QAction*>("MenuLayouts_Del")->trigger();
        EXPECT_EQ(messages, Strings{"ask:{F_Main_ToDelLayout0}"}) << c.photo;
        EXPECT_EQ(Stored(id, "State"), "<no row>") << c.photo;
        EXPECT_EQ(CopyNumOf(c.photo), c.counted) << c.photo;
        EXPECT_EQ(Unplaced(c.photo), std::string(c.counted) == "0") << c.photo;
    }
}

// A layout of two copies of a photo, output or only stored, opened again with Ctrl+E's road:
// copies of the photo taken off, placed again, another photo placed, then stored with "Save
// only" or "Save and output", then deleted. While the layout's output may exist, the copies it
// held stay counted, by editing as by deleting, and are not counted twice; copies placed anew
// count as ever. A layout never output gives back what is taken off it.
TEST_F(DeletedLayouts, EditingALayoutWhoseOutputMayExistKeepsTheCopiesItHeld) {
    const struct {
        const char* photo;
        bool output;   // the layout was output before it was opened again
        int removed;   // copies of the photo taken off the sheet
        int placed;    // copies of the photo placed again
        bool other;    // another photo placed
        bool send;     // stored again with "Save and output" rather than "Save only"
        const char* edited;   // the photo's count once stored again
        const char* deleted;  // its count once the layout is deleted
    } cases[] = {
        {"both.jpg", true, 2, 0, true, false, "2", "2"},
        {"one.jpg", true, 1, 0, false, true, "2", "2"},
        {"again.jpg", true, 2, 1, false, false, "2", "2"},
        {"moved.jpg", true, 1, 1, true, false, "2", "2"},
        {"more.jpg", true, 0, 1, false, false, "3", "3"},
        {"composed.jpg", false, 2, 0, true, false, "0", "0"},
        {"sent.jpg", false, 1, 0, false, true, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const std::string other = std::string("other-") + c.photo;
        Photo(c.photo, 150, 100);
        Photo(other, 150, 100);
        frmTypesetingNew& w = OpenOnFolder(working);
        Type(w, "txtCopyNum", "2");
        DoubleClick(w, c.photo);
        ASSERT_EQ(w.PbPaper()->PicNum(), 2);
        const int32_t id = Save(w, c.output);
        ASSERT_EQ(Stored(id, "State"), c.output ? "2" : "1") << ::testing::PrintToString(messages);
        ASSERT_EQ(CopyNumOf(c.photo), "2");

        frmTypesetingNew& again = OpenStored(id);
        again.LoadPicList(folder.PicPath());
        ASSERT_EQ(again.PbPaper()->PicNum(), 2);
        for (int i = 0; i < c.removed; ++i) RemoveOne(again, c.photo);
        for (int i = 0; i < c.placed; ++i) {
            // Told it stands on a layout already (OK) while the browser counts a copy.
            if (again.PicList()->Pics(IndexOf(again, c.photo))->CopyNum() > 0)
                OnDialog("frmSomePic", [](QDialog* d) { d->findChild<QPushButton*>("cmdArray0")->click(); });
            DoubleClick(again, c.photo);
        }
        if (c.other) DoubleClick(again, other);
        ASSERT_EQ(again.PbPaper()->PicNum(), 2 - c.removed + c.placed + int(c.other));
        messages.clear();
        ASSERT_EQ(Save(again, c.send), id);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_EQ(CopyNumOf(c.photo), c.edited);
        EXPECT_EQ(again.PicList()->Pics(IndexOf(again, c.photo))->CopyNum(), std::stoi(c.edited));
        EXPECT_EQ(Unplaced(c.photo), std::string(c.edited) == "0");
        EXPECT_EQ(CopyNumOf(other), c.other ? "1" : "0");

        wb.reset();
        SelectLayout(id);
        main->findChild<QAction*>("MenuLayouts_Del")->trigger();
        ASSERT_EQ(Stored(id, "State"), "<no row>");
        EXPECT_EQ(CopyNumOf(c.photo), c.deleted);
        EXPECT_EQ(Unplaced(c.photo), std::string(c.deleted) == "0");
        EXPECT_EQ(CopyNumOf(other), c.other && (c.output || c.send) ? "1" : "0");
    }
}

// Delete all takes the finished layouts, whose copies stay counted; a layout only stored stays
// with its copies.
TEST_F(DeletedLayouts, DeleteAllKeepsTheCountsOfTheFinishedLayoutsItTakes) {
    const int32_t output = Store("output.jpg", Kept::Output);
    const int32_t saved = Store("saved.jpg", Kept::SaveOnly);
    ASSERT_EQ(Stored(output, "State"), "2") << ::testing::PrintToString(messages);
    messages.clear();
    main->findChild<QAction*>("MenuLayouts_DelAllPicHaveSave")->trigger();
    EXPECT_EQ(messages, Strings{"ask:{F_Main_ToDelAllLayout}"});
    EXPECT_EQ(Stored(output, "State"), "<no row>");
    EXPECT_EQ(Stored(saved, "State"), "1");
    EXPECT_EQ(CopyNumOf("output.jpg"), "1");
    EXPECT_EQ(CopyNumOf("saved.jpg"), "1");
    EXPECT_FALSE(Unplaced("output.jpg"));
    EXPECT_FALSE(Unplaced("saved.jpg"));
}

// Two layouts of one photo, one deleted: the photo keeps the other layout's copy.
TEST_F(DeletedLayouts, APhotoOnAnotherLayoutStaysPlaced) {
    const int32_t first = Store("shared.jpg", Kept::SaveOnly);
    frmTypesetingNew& w = OpenOnFolder(working);
    Type(w, "txtCopyNum", "2");
    // Asked whether to place it twice (yes), then told it stands on a layout already (OK).
    OnDialog("frmSomePic", [](QDialog* d) { d->findChild<QPushButton*>("cmdArray0")->click(); });
    DoubleClick(w, "shared.jpg");
    ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    w.findChild<QAction*>("S2")->trigger();
    ASSERT_EQ(CopyNumOf("shared.jpg"), "3") << ::testing::PrintToString(messages);
    const int32_t second = LastLayoutId();
    SelectLayout(second);
    main->findChild<QAction*>("MenuLayouts_Del")->trigger();
    EXPECT_EQ(Stored(second, "State"), "<no row>");
    EXPECT_NE(Stored(first, "State"), "<no row>");
    EXPECT_EQ(CopyNumOf("shared.jpg"), "1");
    EXPECT_FALSE(Unplaced("shared.jpg"));
}

// A layout finished under the first version, whose table recorded its output in the state
// alone: the program opens that database and upgrades it, and the layout, opened again and
// stored with "Save only", keeps its copies when it is deleted.
TEST_F(DeletedLayouts, ALayoutFinishedBeforeTheUpgradeKeepsItsCopies) {
    const int32_t id = Store("earlier.jpg", Kept::Output);
    ASSERT_EQ(Stored(id, "State"), "2");
    wb.reset();
    main.reset();
    mdlMain::CloseConnection();
    ASSERT_TRUE(testdb::UseFirstVersionLayouts(folder.Db())) << folder.Db().LastError();
    const auto before = folder.Db().Query("SELECT * FROM Layouts");
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->HasField("OutputMayExist"));
    LoadMain();
    const std::string mark = "SELECT OutputMayExist AS n FROM Layouts WHERE LayoutId=" + std::to_string(id);
    EXPECT_EQ(Count(mark), 1);
    frmTypesetingNew& again = OpenStored(id);
    ASSERT_EQ(again.PbPaper()->PicNum(), 1);
    again.findChild<QAction*>("S2")->trigger();
    ASSERT_EQ(Stored(id, "State"), "1");
    EXPECT_EQ(Count(mark), 1);
    wb.reset();
    SelectLayout(id);
    main->findChild<QAction*>("MenuLayouts_Del")->trigger();
    EXPECT_EQ(Stored(id, "State"), "<no row>");
    EXPECT_EQ(CopyNumOf("earlier.jpg"), "1");
    EXPECT_FALSE(Unplaced("earlier.jpg"));
}

// The database refuses the deletion: another writer holds it (the details are still read), or
// the row's deletion is refused after its details went in the same transaction. The refusal is
// told with its cause and every count stays as it was, so copies given back before the
// database took the deletion are seen; once the refusal has ended, the deletion gives the copy
// back.
TEST_F(DeletedLayouts, ADeletionTheDatabaseRefusesLeavesEveryCountAsItWas) {
    const struct {
        const char* photo;
        bool lock;          // another writer; else a trigger refuses the row's deletion
        const char* cause;  // in the message
    } cases[] = {
        {"locked.jpg", true, "database is locked"},
        {"refused.jpg", false, "row refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const int32_t id = Store(c.photo, Kept::SaveOnly);
        ASSERT_EQ(CopyNumOf(c.photo), "1");
        SelectLayout(id);
        db::Connection other({folder.DbFile(), mdlMain::DatabasePassword()});
        ASSERT_TRUE(other.Open()) << other.LastError();
        ASSERT_TRUE(other.Execute(c.lock ? "BEGIN EXCLUSIVE"
                                         : "CREATE TRIGGER RefuseRow BEFORE DELETE ON Layouts BEGIN "
                                           "SELECT RAISE(ABORT, 'row refused'); END"))
            << other.LastError();
        messages.clear();
        main->findChild<QAction*>("MenuLayouts_Del")->trigger();
        ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages[0], "ask:{F_Main_ToDelLayout0}");
        EXPECT_EQ(messages[1].rfind("err:", 0), 0u) << messages[1];
        EXPECT_NE(messages[1].find(c.cause), std::string::npos) << messages[1];
        EXPECT_EQ(CopyNumOf(c.photo), "1");
        EXPECT_FALSE(Unplaced(c.photo));
        ASSERT_TRUE(other.Execute(c.lock ? "COMMIT" : "DROP TRIGGER RefuseRow")) << other.LastError();
        other.Close();
        EXPECT_EQ(Stored(id, "State"), "1");
        EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 1);

        messages.clear();
        main->findChild<QAction*>("MenuLayouts_Del")->trigger();
        EXPECT_EQ(messages, Strings{"ask:{F_Main_ToDelLayout0}"});
        EXPECT_EQ(Stored(id, "State"), "<no row>");
        EXPECT_EQ(CopyNumOf(c.photo), "0");
    }
}

// A layout never output with pictures of folders that cannot take their copies back: a card
// made read-only, a folder gone, a picture information file that became a link. The layout is
// deleted, the folder that can follows, and the others are named in one message; their files are
// left as they were.
TEST_F(DeletedLayouts, FoldersWhoseCountsCannotBeLoweredAreNamedInOneMessage) {
    Photo("here.jpg", 150, 100);
    const std::string card = tmp.str() + "/card/", gone = tmp.str() + "/gone/", linked = tmp.str() + "/linked/";
    for (const std::string& f : {card, gone, linked}) {
        ASSERT_TRUE(std::filesystem::create_directories(f));
        ASSERT_TRUE(jobfixture::WriteJpeg(f + "p.jpg", 150, 100, jobfixture::Uniform({7, 8, 9})));
    }
    frmTypesetingNew& w = OpenOnFolder(stopped);
    DoubleClick(w, "here.jpg");
    for (const std::string& f : {card, gone, linked}) {
        w.LoadPicList(f);
        DoubleClickPath(w, f + "p.jpg");
    }
    ASSERT_EQ(w.PbPaper()->PicNum(), 4);
    w.findChild<QAction*>("S2")->trigger();
    const int32_t id = LastLayoutId();
    ASSERT_EQ(Stored(id, "State"), "1") << ::testing::PrintToString(messages);
    wb.reset();
    const auto count = [](const std::string& ini) {
        clsPrivateCfg info;
        info.Config(ini);
        return info.ReadPicsInfo("p.jpg", "CopyNum");
    };
    for (const std::string& f : {card, gone, linked}) ASSERT_EQ(count(mdlMain::GetPicInfoIniOfFolder(f)), "1") << f;

    const std::string moved = tmp.str() + "/moved/", target = tmp.str() + "/elsewhere.ini";
    std::filesystem::rename(gone, moved);
    std::filesystem::rename(mdlMain::GetPicInfoIniOfFolder(linked), target);
    std::filesystem::create_symlink(target, mdlMain::GetPicInfoIniOfFolder(linked));
    testsupport::ReadOnlyFolder readOnly(card);
    REQUIRE_MOUNT(readOnly);

    SelectLayout(id);
    messages.clear();
    main->findChild<QAction*>("MenuLayouts_Del")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}",
                                 "info:{F_Main_CopiesNotGivenBack}\n" + card + "\n" + gone + "\n" + linked + "\n"}));
    EXPECT_EQ(Stored(id, "State"), "<no row>");
    EXPECT_EQ(main->Layouts()->GetLayoutById(id), nullptr);
    EXPECT_EQ(CopyNumOf("here.jpg"), "0");
    EXPECT_EQ(count(mdlMain::GetPicInfoIniOfFolder(card)), "1");
    EXPECT_EQ(count(mdlMain::GetPicInfoIniOfFolder(moved)), "1");
    EXPECT_EQ(count(target), "1");
    EXPECT_TRUE(std::filesystem::is_symlink(mdlMain::GetPicInfoIniOfFolder(linked)));
}

}  // namespace
}  // namespace wbtest
