// A save, an edit and a deletion ended between the database and the picture folders, as a kill
// or a power cut ends them, then the program started again on the same data folder: the copy
// counts match the stored layouts, and nothing is counted twice. A folder not there at the
// start keeps its changes, is named, and takes them at a later start.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "WorkbenchFixture.h"
#include "core/frmErr.h"
#include "core/frmInfo.h"
#include "core/frmYesNo.h"
#include "tools/HeldDatabase.h"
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
    // The same with the real message dialogs: each is recorded in messages as the hook records it
    // and closed, a question by answer, the others by their button.
    void RestartAnswering(const std::function<void(QDialog*)>& answer) {
        const mdlMain::MsgHook hook = mdlMain::SetMsgHook(nullptr);
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [this, &answer] {
            auto* dialog = qobject_cast<MsgDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
            const std::string text = dialog->lblInfo()->text().toStdString();
            if (qobject_cast<frmYesNo*>(dialog)) {
                messages.push_back("ask:" + text);
                answer(dialog);
            } else {
                messages.push_back((qobject_cast<frmErr*>(dialog) ? "err:" : "info:") + text);
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
            }
        });
        closer.start();
        Restart();
        mdlMain::SetMsgHook(hook);
    }
    int Recorded() { return Count("SELECT COUNT(*) AS n FROM CopyCountChanges"); }
    // A layout of the photo, never output, deleted while the program ends before its folder is
    // written: its change waits, with unknown Before, for the next start.
    void DeletionLeftRecorded(const std::string& photo) {
        Photo(photo, 150, 100);
        const int32_t id = Store({{photo, 1}});
        ASSERT_EQ(CopyNumOf(photo), "1");
        CopyCountApplying::InterruptForTest(Interrupt::BeforeFolders);
        Delete(id);
        CopyCountApplying::InterruptForTest(Interrupt::None);
        ASSERT_EQ(CopyNumOf(photo), "1");
        ASSERT_EQ(Recorded(), 1);
    }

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
    const std::string named = "ask:{F_Main_CopiesPending}\n" + pictures + "\n\n{F_Main_CopiesForget}";
    for (int start = 0; start < 2; ++start) {
        answers = {0};  // keep waiting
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

enum class Later { Save, Edit, Delete };

// A layout stored while its photos' folder is not there (a card taken out) leaves its change
// waiting; the folder comes back in the same run, and a save of the same photo, an edit or the
// deletion of that layout changes it again. The waiting change is made first, so each finds the
// count it was made for: after a restart the count is what the stored layouts hold.
TEST_F(InterruptedCounts, AChangeWaitingForItsFolderIsMadeBeforeTheNextOne) {
    const struct {
        const char* name;
        Later road;
        const char* count;  // after the restart
    } cases[] = {
        {"the same photo saved on a new layout", Later::Save, "2"},
        {"the layout edited, the photo placed once more", Later::Edit, "2"},
        {"the layout deleted", Later::Delete, "0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string photo = "w" + std::to_string(n++) + ".jpg";
        Photo(photo, 150, 100);
        const std::string pictures = folder.PicPath(), away = tmp.str() + "/away";
        {
            frmTypesetingNew& w = OpenOnFolder(device);
            DoubleClick(w, photo);
            ASSERT_EQ(w.PbPaper()->PicNum(), 1);
            std::filesystem::rename(pictures, away);
            w.findChild<QAction*>("S2")->trigger();
            wb.reset();
        }
        const int32_t id = LastLayoutId();
        ASSERT_EQ(Stored(id, "State"), "1") << ::testing::PrintToString(messages);
        std::filesystem::rename(away, pictures);
        ASSERT_EQ(CopyNumOf(photo), "0");
        ASSERT_GT(Recorded(), 0);

        if (c.road == Later::Save) {
            Store({{photo, 1}});
        } else if (c.road == Later::Edit) {
            frmTypesetingNew& again = OpenStored(id);
            again.LoadPicList(pictures);
            ASSERT_EQ(again.PbPaper()->PicNum(), 1);
            if (again.PicList()->Pics(IndexOf(again, photo))->CopyNum() > 0)
                OnDialog("frmSomePic", [](QDialog* d) { d->findChild<QPushButton*>("cmdArray0")->click(); });
            DoubleClick(again, photo);
            ASSERT_EQ(again.PbPaper()->PicNum(), 2);
            again.findChild<QAction*>("S2")->trigger();
            EXPECT_EQ(LastLayoutId(), id);
        } else {
            Delete(id);
        }

        Restart();
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_EQ(CopyNumOf(photo), c.count);
        EXPECT_EQ(Unplaced(photo), std::string(c.count) == "0");
        EXPECT_EQ(Recorded(), 0);
    }
}

// The start names the folder a change waits for and asks whether to forget its changes: Return
// and Escape keep them waiting (No is the default), as No does, and the next start asks again;
// Yes forgets them, and no start names the folder again. Its photo keeps the count its folder
// holds when it is back.
TEST_F(InterruptedCounts, TheStartLetsTheOperatorStopWaitingForAFolder) {
    DeletionLeftRecorded("card.jpg");
    const std::string pictures = folder.PicPath(), away = tmp.str() + "/away";
    std::filesystem::rename(pictures, away);
    const std::string asked = "ask:{F_Main_CopiesPending}\n" + pictures + "\n\n{F_Main_CopiesForget}";
    const struct {
        const char* name;
        std::function<void(QDialog*)> answer;
    } keeping[] = {
        {"Return", [](QDialog* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Return); }},
        {"Escape", [](QDialog* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Escape); }},
        {"No", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("cmdNo"), Qt::LeftButton); }},
    };
    for (const auto& k : keeping) {
        SCOPED_TRACE(k.name);
        RestartAnswering(k.answer);
        EXPECT_EQ(messages, Strings{asked});
        EXPECT_EQ(Recorded(), 1);
    }
    RestartAnswering([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("cmdYes"), Qt::LeftButton); });
    EXPECT_EQ(messages, Strings{asked});
    EXPECT_EQ(Recorded(), 0);

    Restart();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    std::filesystem::rename(away, pictures);
    Restart();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(CopyNumOf("card.jpg"), "1");
}

// Rows of the table that cannot be read can never be made: the start names them once and
// removes them; the rows beside them are made.
TEST_F(InterruptedCounts, RecordsThatCannotBeReadAreNamedOnceAndRemoved) {
    DeletionLeftRecorded("d.jpg");
    ASSERT_TRUE(folder.Db().Execute("INSERT INTO CopyCountChanges (Folder, Changes) VALUES (?, ?), (?, ?)",
                                    {folder.PicPath() + "@P$%#/", "many - - 9 d.jpg.PC1\n", "", 17}));
    ASSERT_EQ(Recorded(), 3);
    Restart();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind("err:{F_Main_CopiesDamaged}\n", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("'many - - 9 d.jpg.PC1"), std::string::npos) << messages[0];
    std::size_t named = 0;
    for (std::size_t at = 0; (at = messages[0].find("CopyCountChanges row ", at)) != std::string::npos; ++at) ++named;
    EXPECT_EQ(named, 2u) << messages[0];
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(CopyNumOf("d.jpg"), "0");
    Restart();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// Rows that cannot be read whose removal the database refuses at the start (another writer holds
// it, or it refuses the deletion): the start tells the database's failure alone, without words for
// folders it has none of, never the rows as removed, and they stay. Once the database takes the
// removal, a start names and removes them.
TEST_F(InterruptedCounts, RecordsThatCannotBeReadAndStayAreNotToldAsRemoved) {
    const struct {
        const char* name;
        const char* hold;  // what another connection does
        const char* release;
        const char* cause;
    } cases[] = {
        {"locked", "BEGIN IMMEDIATE", "COMMIT", "{G_DbInUse} (database is locked)"},
        {"refused",
         "CREATE TRIGGER RefuseRemoval BEFORE DELETE ON CopyCountChanges BEGIN SELECT RAISE(ABORT, 'removal refused'); "
         "END",
         "DROP TRIGGER RefuseRemoval", "removal refused"},
    };
    const auto keep = [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("cmdNo"), Qt::LeftButton); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.Db().Execute("INSERT INTO CopyCountChanges (Folder, Changes) VALUES (?, ?)", {"", 17}));
        ASSERT_EQ(Recorded(), 1);
        db::Connection other({folder.DbFile(), mdlMain::DatabasePassword()});
        ASSERT_TRUE(other.Open()) << other.LastError();
        ASSERT_TRUE(other.Execute(c.hold)) << other.LastError();
        RestartAnswering(keep);
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages[0], "err:{F_Main_CopiesDbErrNoFolder}\n" + folder.DbFile() + "\n" + c.cause + "\n");
        ASSERT_TRUE(other.Execute(c.release)) << other.LastError();
        other.Close();
        EXPECT_EQ(Recorded(), 1);

        RestartAnswering(keep);
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages[0].rfind("err:{F_Main_CopiesDamaged}\nCopyCountChanges row ", 0), 0u) << messages[0];
        EXPECT_EQ(Recorded(), 0);
    }
}

// The database fails while the counts a change takes are stored, at the start (another writer
// holds it, or it refuses the row), right after a deletion, or when a save makes the change that
// waited for its folder first: the failure is told as one, with the database, its reason and the
// folder, not as a folder that is not there. The changes stay recorded and are made at the next
// start, in order.
TEST_F(InterruptedCounts, ADatabaseFailureIsToldAsOne) {
    const std::string pictures = folder.PicPath();
    const auto told = [&](const std::string& cause) {
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        const std::string head = "err:{F_Main_CopiesDbErr}\n" + folder.DbFile() + "\n";
        EXPECT_EQ(messages[0].rfind(head, 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(cause), std::string::npos) << messages[0];
        EXPECT_TRUE(messages[0].ends_with("\n" + pictures + "\n")) << messages[0];
    };
    const char* const refuse =
        "CREATE TRIGGER RefuseCounts BEFORE UPDATE ON CopyCountChanges BEGIN SELECT RAISE(ABORT, 'counts refused'); END";
    // The database takes the changes again, and the next start makes them without a word.
    const auto allowAndRestart = [&] {
        ASSERT_TRUE(folder.Db().Execute("DROP TRIGGER RefuseCounts")) << folder.Db().LastError();
        Restart();
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    };
    const struct {
        const char* photo;
        const char* hold;     // what another connection does
        const char* release;
        const char* cause;
    } starts[] = {
        {"locked.jpg", "BEGIN EXCLUSIVE", "COMMIT", "{G_DbInUse} (database is locked)"},
        {"refused.jpg", refuse, "DROP TRIGGER RefuseCounts", "counts refused"},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.photo);
        DeletionLeftRecorded(c.photo);
        db::Connection other({folder.DbFile(), mdlMain::DatabasePassword()});
        ASSERT_TRUE(other.Open()) << other.LastError();
        ASSERT_TRUE(other.Execute(c.hold)) << other.LastError();
        Restart();
        told(c.cause);
        EXPECT_EQ(CopyNumOf(c.photo), "1");
        EXPECT_EQ(Recorded(), 1);
        ASSERT_TRUE(other.Execute(c.release)) << other.LastError();
        other.Close();
        Restart();
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_EQ(CopyNumOf(c.photo), "0");
        EXPECT_EQ(Recorded(), 0);
    }

    SCOPED_TRACE("deletion");
    Photo("deleted.jpg", 150, 100);
    const int32_t id = Store({{"deleted.jpg", 1}});
    ASSERT_EQ(CopyNumOf("deleted.jpg"), "1");
    ASSERT_TRUE(folder.Db().Execute(refuse)) << folder.Db().LastError();
    messages.clear();
    Delete(id);
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "ask:{F_Main_ToDelLayout0}");
    messages.erase(messages.begin());
    told("counts refused");
    EXPECT_EQ(CopyNumOf("deleted.jpg"), "1");
    EXPECT_EQ(Recorded(), 1);
    allowAndRestart();
    EXPECT_EQ(CopyNumOf("deleted.jpg"), "0");
    EXPECT_EQ(Recorded(), 0);

    SCOPED_TRACE("save");
    Photo("saved.jpg", 150, 100);
    {
        frmTypesetingNew& w = OpenOnFolder(device);
        DoubleClick(w, "saved.jpg");
        std::filesystem::rename(pictures, tmp.str() + "/away");
        w.findChild<QAction*>("S2")->trigger();
        wb.reset();
        std::filesystem::rename(tmp.str() + "/away", pictures);
    }
    ASSERT_EQ(Recorded(), 1);
    ASSERT_TRUE(folder.Db().Execute(refuse)) << folder.Db().LastError();
    messages.clear();
    Store({{"saved.jpg", 1}});
    told("counts refused");
    EXPECT_EQ(CopyNumOf("saved.jpg"), "0");
    EXPECT_EQ(Recorded(), 2);
    allowAndRestart();
    EXPECT_EQ(CopyNumOf("saved.jpg"), "2");
    EXPECT_EQ(Recorded(), 0);
}

// A start while another program holds the database (from a connection and thread of its own, until
// the start has told something, or a minute at most): the start does not wait on it but says, while
// the hold lasts and in words, that the database is in use, naming the folder whose changes stay
// recorded; the next start makes them.
TEST_F(InterruptedCounts, AStartWhileAnotherProgramHoldsTheDatabaseSaysSoAtOnce) {
    DeletionLeftRecorded("held.jpg");
    bool toldWhileHeld = false;
    {
        testdb::HeldDatabase held(folder.DbFile());
        ASSERT_TRUE(held.Held()) << held.Error();
        std::atomic<bool> told{false};
        const mdlMain::MsgHook hook = mdlMain::SetMsgHook(nullptr);
        mdlMain::SetMsgHook([&](mdlMain::MsgKind kind, const std::string& text) {
            toldWhileHeld = !held.Ended();
            told = true;
            return hook(kind, text);
        });
        // A start that waited on the hold would find it ended by the limit, and tell nothing.
        const auto began = std::chrono::steady_clock::now();
        held.ReleaseAfter([&told, began] { return told || std::chrono::steady_clock::now() - began > 60s; }, 0s);
        Restart();
        mdlMain::SetMsgHook(hook);
    }
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_EQ(messages[0], "err:{F_Main_CopiesDbErr}\n" + folder.DbFile() + "\n{G_DbInUse} (database is locked)\n" +
                               folder.PicPath() + "\n");
    EXPECT_TRUE(toldWhileHeld);
    EXPECT_EQ(CopyNumOf("held.jpg"), "1");
    EXPECT_EQ(Recorded(), 1);

    Restart();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(CopyNumOf("held.jpg"), "0");
    EXPECT_EQ(Recorded(), 0);
}

}  // namespace
}  // namespace wbtest
