// A save, an edit and a deletion ended between the database and the picture folders, as a kill
// or a power cut ends them, then the program started again on the same data folder: the copy
// counts match the stored layouts, and nothing is counted twice. A folder not there at the
// start keeps its changes, is named, and takes them at a later start.
#include <filesystem>
#include <map>
#include <string>

#include "WorkbenchFixture.h"
#include "workbench/CopyCountApplying.h"

namespace wbtest {
namespace {

using CopyCountApplying::Interrupt;

class InterruptedCounts : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
    }
    void TearDown() override {
        CopyCountApplying::InterruptForTest(Interrupt::None);
        WorkbenchTest::TearDown();
    }

    // A layout of the photos, each placed that many times, stored with "Save only".
    int32_t Store(const std::map<std::string, int>& photos) {
        frmTypesetingNew& w = OpenOnFolder(device);
        for (const auto& [photo, copies] : photos) {
            Type(w, "txtCopyNum", QString::number(copies));
            // Told it stands on a layout already (OK) while the browser counts a copy.
            if (w.PicList()->Pics(IndexOf(w, photo))->CopyNum() > 0)
                OnDialog("frmSomePic", [](QDialog* d) { d->findChild<QPushButton*>("cmdArray0")->click(); });
            DoubleClick(w, photo);
        }
        w.findChild<QAction*>("S2")->trigger();
        wb.reset();
        return LastLayoutId();
    }
    void Delete(int32_t id) {
        SelectLayout(id);
        main->findChild<QAction*>("MenuLayouts_Del")->trigger();
        EXPECT_EQ(Stored(id, "State"), "<no row>");
    }
    // The program ends without a word and starts again on the same data folder.
    void Restart() {
        CopyCountApplying::InterruptForTest(Interrupt::None);
        wb.reset();
        main.reset();
        mdlMain::CloseConnection();
        messages.clear();
        LoadMain();
    }
    int Recorded() { return Count("SELECT COUNT(*) AS n FROM CopyCountChanges"); }

    int32_t device = 0;
};

enum class Road { Save, Edit, Delete };

// Each road ended right after the database took the layout, and again after the folder's file
// was written but before the changes were cleared: after the next start every photo counts the
// copies the stored layouts hold, whatever was written before the end.
TEST_F(InterruptedCounts, TheNextStartMakesTheCountsMatchTheLayouts) {
    const struct {
        const char* name;
        Road road;
        Interrupt at;
        std::map<std::string, std::string> before;  // the counts the folder holds when the road ended
        std::map<std::string, std::string> after;   // the counts after the next start
    } cases[] = {
        {"save, ended before the folder", Road::Save, Interrupt::BeforeFolders, {{"s.jpg", "0"}}, {{"s.jpg", "2"}}},
        {"save, ended before clearing", Road::Save, Interrupt::BeforeClearing, {{"s.jpg", "2"}}, {{"s.jpg", "2"}}},
        {"edit, ended before the folder", Road::Edit, Interrupt::BeforeFolders,
         {{"e.jpg", "2"}, {"n.jpg", "0"}}, {{"e.jpg", "1"}, {"n.jpg", "1"}}},
        {"edit, ended before clearing", Road::Edit, Interrupt::BeforeClearing,
         {{"e.jpg", "1"}, {"n.jpg", "1"}}, {{"e.jpg", "1"}, {"n.jpg", "1"}}},
        {"deletion, ended before the folder", Road::Delete, Interrupt::BeforeFolders,
         {{"d.jpg", "3"}, {"k.jpg", "2"}}, {{"d.jpg", "1"}, {"k.jpg", "0"}}},
        {"deletion, ended before clearing", Road::Delete, Interrupt::BeforeClearing,
         {{"d.jpg", "1"}, {"k.jpg", "0"}}, {{"d.jpg", "1"}, {"k.jpg", "0"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string own = "c" + std::to_string(n++) + "-";  // photos of this case alone
        for (const auto& [photo, count] : c.before) Photo(own + photo, 150, 100);
        if (c.road == Road::Save) {
            CopyCountApplying::InterruptForTest(c.at);
            Store({{own + "s.jpg", 2}});
        } else if (c.road == Road::Edit) {
            // Never output: the copy taken off is given back, the one placed counts.
            const int32_t id = Store({{own + "e.jpg", 2}});
            ASSERT_EQ(CopyNumOf(own + "e.jpg"), "2");
            frmTypesetingNew& again = OpenStored(id);
            again.LoadPicList(folder.PicPath());
            RemoveOne(again, own + "e.jpg");
            DoubleClick(again, own + "n.jpg");
            ASSERT_EQ(again.PbPaper()->PicNum(), 2);
            CopyCountApplying::InterruptForTest(c.at);
            again.findChild<QAction*>("S2")->trigger();
            EXPECT_EQ(LastLayoutId(), id);
        } else {
            // Two layouts hold d.jpg, one of them also k.jpg; that one is deleted.
            Store({{own + "d.jpg", 1}});
            const int32_t id = Store({{own + "d.jpg", 2}, {own + "k.jpg", 2}});
            ASSERT_EQ(CopyNumOf(own + "d.jpg"), "3");
            CopyCountApplying::InterruptForTest(c.at);
            Delete(id);
        }
        for (const auto& [photo, count] : c.before) EXPECT_EQ(CopyNumOf(own + photo), count) << photo;
        EXPECT_GT(Recorded(), 0);

        Restart();
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        for (const auto& [photo, count] : c.after) {
            EXPECT_EQ(CopyNumOf(own + photo), count) << photo;
            EXPECT_EQ(Unplaced(own + photo), count == "0") << photo;
        }
        EXPECT_EQ(Recorded(), 0);
        // A second start finds nothing left to do.
        Restart();
        for (const auto& [photo, count] : c.after) EXPECT_EQ(CopyNumOf(own + photo), count) << photo;
    }
}

// A deletion ended before its folder, which is not there at the next start (the card was taken
// out): its change stays recorded and the start names the folder, at every start, until the
// folder is there again; then the copies come off and nothing is named.
TEST_F(InterruptedCounts, AFolderNotThereAtTheStartKeepsItsChangeUntilItIsBack) {
    Photo("card.jpg", 150, 100);
    const int32_t id = Store({{"card.jpg", 1}});
    ASSERT_EQ(CopyNumOf("card.jpg"), "1");
    CopyCountApplying::InterruptForTest(Interrupt::BeforeFolders);
    Delete(id);
    ASSERT_EQ(CopyNumOf("card.jpg"), "1");

    const std::string pictures = folder.PicPath(), away = tmp.str() + "/away";
    std::filesystem::rename(pictures, away);
    const std::string named = "info:{F_Main_CopiesPending}\n" + pictures + "\n";
    for (int start = 0; start < 2; ++start) {
        Restart();
        EXPECT_EQ(messages, Strings{named});
        EXPECT_EQ(Recorded(), 1);
    }

    std::filesystem::rename(away, pictures);
    ASSERT_EQ(CopyNumOf("card.jpg"), "1");
    Restart();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(CopyNumOf("card.jpg"), "0");
    EXPECT_TRUE(Unplaced("card.jpg"));
    EXPECT_EQ(Recorded(), 0);
}

// The changes a save's folders took are deleted with the next store, in its transaction, or when the
// program ends; a deletion deletes its own at once. Until then a start finds them written.
TEST_F(InterruptedCounts, TakenChangesGoWithTheNextStoreOrTheEnd) {
    for (const char* photo : {"a.jpg", "b.jpg", "c.jpg"}) Photo(photo, 150, 100);
    Store({{"a.jpg", 1}, {"b.jpg", 1}});
    EXPECT_EQ(Recorded(), 1);  // one folder, one row
    const int32_t second = Store({{"c.jpg", 1}});
    EXPECT_EQ(Recorded(), 1);  // the first save's went with the second's store
    main.reset();              // the program ends
    EXPECT_EQ(Recorded(), 0);
    mdlMain::CloseConnection();
    LoadMain();
    for (const char* photo : {"a.jpg", "b.jpg", "c.jpg"}) EXPECT_EQ(CopyNumOf(photo), "1") << photo;
    Delete(second);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(CopyNumOf("c.jpg"), "0");
}

}  // namespace
}  // namespace wbtest
