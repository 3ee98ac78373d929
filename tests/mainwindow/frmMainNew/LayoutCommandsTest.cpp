// The layout commands from the menus and the toolbar: sending and taking back jobs with the
// real job queue, the refusals, and the single and bulk deletions with their questions.
#include <QMenu>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "tools/HeldDatabase.h"

namespace mainwindowtest {
namespace {

namespace fs = std::filesystem;

class LayoutCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        working = AddImageDevice(1, "/pics/one/");
        stopped = AddImageDevice(2, "/pics/two/");
    }
    // Loads the window; the first device works, the second is stopped.
    void LoadWorking() {
        Load();
        ASSERT_TRUE(window->Devices()->SetDeviceStateById(working, 1));
    }
    // A drop-down entry by its key, run as choosing it does (without the button's check).
    void Choose(int button, const char* key) {
        QAction* entry = Button(button)->menu()->findChild<QAction*>(key);
        ASSERT_TRUE(entry) << key;
        entry->trigger();
    }
    std::string Thumbnail(int32_t layoutId) const { return folder.DataPath() + "/Layout/" + std::to_string(layoutId); }
    void WriteThumbnail(int32_t layoutId) {
        fs::create_directories(folder.DataPath() + "/Layout");
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(Thumbnail(layoutId)), "JPG"));
    }
    std::string State(int32_t layoutId) const { return window->Layouts()->GetLayoutById(layoutId)->State; }
    bool RowShown(int32_t layoutId) const { return LayoutRow(layoutId) != nullptr; }
    void RefuseDelete(int32_t layoutId) {
        ASSERT_TRUE(folder.Db().Execute("CREATE TRIGGER RefuseDelete" + std::to_string(layoutId) +
                                        " BEFORE DELETE ON Layouts WHEN OLD.LayoutId=" + std::to_string(layoutId) +
                                        " BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    }

    int32_t working = 0, stopped = 0;
};

TEST_F(LayoutCommands, WorkOnAStoppedLayoutOfAWorkingDeviceProducesTheSheet) {
    const int32_t layout = AddLayout(working, "(1)240305-7", "5");
    LoadWorking();
    SelectLayoutRow(layout);
    ASSERT_TRUE(Action("MenuLayouts_Work")->isEnabled());
    Action("MenuLayouts_Work")->trigger();
    EXPECT_EQ(Stored(layout, "State"), "4");
    EXPECT_EQ(LayoutRow(layout)->text(1).toStdString(), StateName("4"));
    // The selected row's new state changed the enabling at once.
    EXPECT_FALSE(Action("MenuLayouts_Work")->isEnabled());
    EXPECT_TRUE(Action("MenuLayouts_Stop")->isEnabled());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return window->ObjSave()->IsEmpty(); }, 120s));
    EXPECT_EQ(Stored(layout, "State"), "2");
    EXPECT_TRUE(fs::is_regular_file(folder.OutPath() + "(1)240305-7.Jpg"));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(LayoutCommands, StopOnAWaitingLayoutStopsIt) {
    const int32_t layout = AddLayout(working, "(1)240305-7", "5");
    LoadWorking();
    SelectLayoutRow(layout);
    // No event loop runs between the two: the job is still waiting, not started.
    Button(5)->click();
    ASSERT_EQ(State(layout), "4");
    Button(6)->click();
    EXPECT_EQ(State(layout), "5");
    EXPECT_EQ(Stored(layout, "State"), "5");
    EXPECT_EQ(LayoutRow(layout)->text(1).toStdString(), StateName("5"));
    EXPECT_TRUE(window->ObjSave()->IsEmpty());

    // Its device stopped: Work is refused with a reason.
    ASSERT_TRUE(window->Devices()->SetDeviceStateById(working, 0));
    Action("MenuLayouts_Work")->trigger();
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedLayoutToWork}"}));
    EXPECT_EQ(State(layout), "5");
}

TEST_F(LayoutCommands, CommandsCheckTheStateAgainAndTheToolbarExplainsDisabledItems) {
    const struct {
        const char* state;
        int button;  // a toolbar button whose item is disabled in this state
        const char* refusal;
        int entryButton;  // a drop-down entry chosen anyway
        const char* entry;
        Strings entryMessages;
    } cases[] = {
        {"4", 2, "info:{F_Main_AllowedEditCurrentLayout}", 3, "D1", {"info:{F_Main_AllowedDelLayout}"}},
        {"3", 3, "info:{F_Main_AllowedDelCurrentLayout}", 3, "D1", {"info:{F_Main_AllowedDelLayout}"}},
        {"2", 5, "info:{F_Main_AllowedWorkCurrentLayout}", 5, "W1", {}},
        {"6", 6, "info:{F_Main_AllowedStopCurrentLayout}", 6, "S1", {}},
        {"Save Err! -5", 5, "info:{F_Main_AllowedWorkCurrentLayout}", 5, "W1", {}},
    };
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i < std::size(cases); ++i) ids.push_back(AddLayout(working, "L" + std::to_string(i)));
    LoadWorking();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        window->Layouts()->GetLayoutById(ids[i])->State = c.state;  // the queue's states live in memory
        SelectLayoutRow(ids[i]);
        messages.clear();
        Button(c.button)->click();
        EXPECT_EQ(messages, (Strings{c.refusal})) << c.state;
        messages.clear();
        Choose(c.entryButton, c.entry);
        EXPECT_EQ(messages, c.entryMessages) << c.state;
        EXPECT_EQ(State(ids[i]), c.state);
    }
    EXPECT_TRUE(window->ObjSave()->IsEmpty());
    EXPECT_EQ(window->Layouts()->LayoutNum(), static_cast<int32_t>(std::size(cases)));
}

TEST_F(LayoutCommands, SendAndTakeBackForOneDeviceAndForAll) {
    const int32_t a1 = AddLayout(working, "A1", "5");
    const int32_t a2 = AddLayout(working, "A2", "1");
    const int32_t a3 = AddLayout(working, "A3", "5");
    const int32_t b1 = AddLayout(stopped, "B1", "5");
    LoadWorking();
    SelectLayoutRow(a2);
    // Only the working device's stopped layouts go, without a word about the others.
    Action("MenuLayouts_WorkAll")->trigger();
    EXPECT_EQ((Strings{State(a1), State(a2), State(a3), State(b1)}), (Strings{"4", "1", "4", "5"}));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    Choose(6, "S3");
    EXPECT_EQ((Strings{State(a1), State(a3), Stored(a1, "State"), Stored(a3, "State")}), (Strings{"5", "5", "5", "5"}));
    EXPECT_TRUE(window->ObjSave()->IsEmpty());

    Choose(5, "W2");  // the selected (first) device
    EXPECT_EQ((Strings{State(a1), State(a3), State(b1)}), (Strings{"4", "4", "5"}));
    Choose(6, "S2");
    EXPECT_EQ((Strings{State(a1), State(a3)}), (Strings{"5", "5"}));
    EXPECT_TRUE(window->ObjSave()->IsEmpty());

    SelectDeviceRow(1);
    Choose(5, "W2");
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedLayoutToWork}"}));
    EXPECT_EQ(State(b1), "5");
    EXPECT_TRUE(window->ObjSave()->IsEmpty());
}

TEST_F(LayoutCommands, DeleteAsksAndThenForgetsTheLayout) {
    const int32_t keep = AddLayout(working, "Keep", "1");
    const int32_t layout = AddLayout(working, "Gone", "2");
    WriteThumbnail(layout);
    LoadWorking();
    SelectLayoutRow(layout);
    ASSERT_TRUE(window->HasLayoutImage());

    answer = 0;
    Action("MenuLayouts_Del")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}"}));
    EXPECT_TRUE(RowShown(layout));
    EXPECT_TRUE(fs::exists(Thumbnail(layout)));

    messages.clear();
    answer = 1;
    Action("MenuLayouts_Del")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}"}));
    EXPECT_FALSE(RowShown(layout));
    EXPECT_EQ(window->Layouts()->GetLayoutById(layout), nullptr);
    EXPECT_EQ(Stored(layout, "State"), "<no row>");
    EXPECT_FALSE(fs::exists(Thumbnail(layout)));
    EXPECT_FALSE(window->HasLayoutImage());
    // The row left is the selected one and the current layout: nothing names the deleted one.
    ASSERT_NE(window->CurLayout(), nullptr);
    EXPECT_EQ(window->CurLayout()->LayoutId, keep);
    EXPECT_EQ(Layouts()->currentItem(), LayoutRow(keep));
    for (const char* name : {"MenuLayouts_Del", "MenuLayouts_Edit"}) EXPECT_TRUE(Action(name)->isEnabled()) << name;
    messages.clear();
    answer = 0;
    Choose(3, "D1");
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}"}));
    EXPECT_TRUE(RowShown(keep));
}

TEST_F(LayoutCommands, DeleteThatFailsShowsTheReasonAndKeepsTheRow) {
    const int32_t layout = AddLayout(working, "Gone", "1");
    LoadWorking();
    SelectLayoutRow(layout);
    RefuseDelete(layout);
    answer = 1;
    Action("MenuLayouts_Del")->trigger();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("err:{G_Mdl}clsLayouts", 0), 0u) << messages[1];
    EXPECT_TRUE(RowShown(layout));
    EXPECT_EQ(window->CurLayout(), window->Layouts()->GetLayoutById(layout));
    EXPECT_TRUE(Action("MenuLayouts_Del")->isEnabled());
}

TEST_F(LayoutCommands, BulkDeletesTakeOnlyFinishedLayouts) {
    const int32_t a1 = AddLayout(working, "A1", "2");
    const int32_t a2 = AddLayout(working, "A2", "5");
    const int32_t a3 = AddLayout(working, "A3", "2");
    const int32_t a4 = AddLayout(working, "A4", "2");
    const int32_t b1 = AddLayout(stopped, "B1", "2");
    const int32_t b2 = AddLayout(stopped, "B2", "6");
    for (int32_t id : {a1, a3, a4, b1}) WriteThumbnail(id);
    RefuseDelete(a3);
    LoadWorking();
    SelectLayoutRow(a1);

    answer = 0;
    Choose(3, "D2");
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelAllDLayout}"}));
    EXPECT_EQ(window->Layouts()->LayoutNum(), 6);

    // The device's finished layouts go; one that cannot be deleted stays, the next still goes.
    messages.clear();
    answer = 1;
    Action("MenuLayouts_DDelAllPicHaveSave")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelAllDLayout}"}));
    EXPECT_FALSE(RowShown(a1));
    EXPECT_TRUE(RowShown(a2));
    EXPECT_TRUE(RowShown(a3));
    EXPECT_FALSE(RowShown(a4));
    EXPECT_FALSE(fs::exists(Thumbnail(a1)));
    EXPECT_TRUE(fs::exists(Thumbnail(a3)));
    EXPECT_FALSE(fs::exists(Thumbnail(a4)));
    EXPECT_NE(window->Layouts()->GetLayoutById(b1), nullptr);
    // The selected row went: the first row left is selected and current.
    ASSERT_NE(window->CurLayout(), nullptr);
    EXPECT_EQ(window->CurLayout()->LayoutId, a2);
    EXPECT_TRUE(Action("MenuLayouts_Work")->isEnabled());

    // All devices: the other device's finished layout goes although its rows are not shown.
    messages.clear();
    Choose(3, "D3");
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelAllLayout}"}));
    EXPECT_EQ(window->Layouts()->GetLayoutById(b1), nullptr);
    EXPECT_EQ(Stored(b1, "State"), "<no row>");
    EXPECT_FALSE(fs::exists(Thumbnail(b1)));
    EXPECT_NE(window->Layouts()->GetLayoutById(b2), nullptr);
    EXPECT_NE(window->Layouts()->GetLayoutById(a2), nullptr);
    EXPECT_NE(window->Layouts()->GetLayoutById(a3), nullptr);
    EXPECT_EQ(window->Layouts()->LayoutNum(), 3);
}

// While another program holds the database a deletion is refused at once, in words that say so;
// a bulk deletion stops at the first refusal, since all would be refused, and says so once. Once
// the hold has ended they go.
TEST_F(LayoutCommands, DeletionsRefusedByAHeldDatabaseSaySoInWords) {
    const int32_t one = AddLayout(working, "One", "2");
    const int32_t two = AddLayout(working, "Two", "2");
    LoadWorking();
    const std::string refused = "err:{G_Mdl}clsLayouts {G_Fun}DelLayout {G_Err}{G_DbInUse} (database is locked)";
    answer = 1;
    {
        testdb::HeldDatabase held(folder.DbFile());
        ASSERT_TRUE(held.Held()) << held.Error();
        SelectLayoutRow(one);
        Action("MenuLayouts_Del")->trigger();
        EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}", refused}));
        messages.clear();
        Action("MenuLayouts_DDelAllPicHaveSave")->trigger();
        EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelAllDLayout}", refused}));
        EXPECT_TRUE(RowShown(one));
        EXPECT_TRUE(RowShown(two));
        EXPECT_EQ(window->Layouts()->LayoutNum(), 2);
    }
    messages.clear();
    Action("MenuLayouts_DDelAllPicHaveSave")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelAllDLayout}"}));
    EXPECT_EQ(window->Layouts()->LayoutNum(), 0);
    EXPECT_EQ(Stored(one, "State"), "<no row>");
}

// While another program holds the database a layout is not sent for output: the database would
// not hold its Wait, and a program ended while the job runs would load it as never output. Every
// road that starts a job is refused at once in the words of a deletion, and no worker starts;
// Output all says so once. Once the hold has ended the layout goes and is output.
TEST_F(LayoutCommands, OutputIsRefusedInWordsWhileAnotherProgramHoldsTheDatabase) {
    const int32_t one = AddLayout(working, "One", "5");
    const int32_t two = AddLayout(working, "Two", "5");
    LoadWorking();
    const std::string refused = "err:{G_Mdl}clsLayouts {G_Fun}EditLayout {G_Err}{G_DbInUse} (database is locked)";
    const struct {
        const char* name;
        std::function<void()> road;
    } roads[] = {
        {"Output layout", [this] { Action("MenuLayouts_Work")->trigger(); }},
        {"its toolbar button", [this] { Button(5)->click(); }},
        {"Output all of the device", [this] { Choose(5, "W2"); }},
        {"Output all", [this] { Action("MenuLayouts_WorkAll")->trigger(); }},
        {"the workbench's Save and output", [this, one] { EXPECT_EQ(window->SavePic(one, working), MainForm::Sent::Refused); }},
    };
    {
        testdb::HeldDatabase held(folder.DbFile());
        ASSERT_TRUE(held.Held()) << held.Error();
        SelectLayoutRow(one);
        for (const auto& r : roads) {
            SCOPED_TRACE(r.name);
            messages.clear();
            r.road();
            EXPECT_EQ(messages, Strings{refused});
            EXPECT_TRUE(window->ObjSave()->IsEmpty());
            EXPECT_EQ((Strings{State(one), State(two)}), (Strings{"5", "5"}));
            EXPECT_EQ(LayoutRow(one)->text(1).toStdString(), StateName("5"));
            EXPECT_TRUE(Action("MenuLayouts_Work")->isEnabled());
        }
        EXPECT_EQ(window->UnstoredStateCount(), 0u);
    }
    EXPECT_EQ((Strings{Stored(one, "State"), Stored(two, "State")}), (Strings{"5", "5"}));
    EXPECT_FALSE(fs::exists(folder.OutPath() + "One.Jpg"));

    messages.clear();
    Action("MenuLayouts_Work")->trigger();
    EXPECT_EQ(Stored(one, "State"), "4");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return window->ObjSave()->IsEmpty(); }, 120s));
    EXPECT_EQ(Stored(one, "State"), "2");
    EXPECT_TRUE(fs::is_regular_file(folder.OutPath() + "One.Jpg"));
    EXPECT_EQ(Stored(two, "State"), "5");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

}  // namespace
}  // namespace mainwindowtest
