// Making, reopening and storing layouts as the workbench does it through the main window.
#include "MainWindowFixture.h"

namespace mainwindowtest {
namespace {

using Storing = TwoDevicesTest;

TEST_F(Storing, BuildLayoutTakesTheDevicesValues) {
    clsDevice dev = *window->Devices()->GetDeviceById(first);
    dev.Dpi = 300;
    dev.InchWidth = 8.5f;
    dev.InchHeight = 11;
    dev.WidthAutoCut = true;
    const auto before = window->CurLayout();
    // A null device is refused and leaves the current layout as it was, whatever it pointed to
    // before.
    EXPECT_FALSE(window->BuildLayout(nullptr));
    EXPECT_EQ(window->CurLayout(), before);
    // The device passed is an edited copy, not the stored device, so the checks below show that
    // every value comes from the argument rather than from the collection.
    ASSERT_TRUE(window->BuildLayout(&dev));
    const clsLayout& l = *window->CurLayout();
    // Id 0 marks a layout that is not yet stored; name, state and picture count start empty or
    // zero until the workbench fills them.
    EXPECT_EQ(l.LayoutId, 0);
    EXPECT_EQ(l.Name, "");
    EXPECT_EQ(l.DeviceId, first);
    EXPECT_EQ(l.DeviceDpi, 300);
    EXPECT_EQ(l.DeviceInchWidth, 8.5f);
    EXPECT_EQ(l.DeviceInchHeight, 11.0f);
    EXPECT_TRUE(l.WidthAutoCut);
    EXPECT_FALSE(l.HeightAutoCut);
    EXPECT_EQ(l.InPath, "/pics/one/");
    EXPECT_EQ(l.OutPath, folder.OutPath());
    EXPECT_EQ(l.State, "");
    EXPECT_EQ(l.PicNum, 0);
}

// A new layout is stored and its device's name counter advances; it gets a row only when its
// device is the one shown.
TEST_F(Storing, NewLayoutGetsARowOnlyForTheShownDevice) {
    // Each case names the device to build for, the name the workbench gives the layout, how many
    // list rows the store should add, and the device's name counter expected afterwards.
    struct Case {
        int32_t* device;
        const char* name;
        int rowsAdded;
        const char* nextName;
    };
    // The first device's layouts are the ones listed, so only its case adds a row; in both cases
    // the counter moves from the stored name's "-1" to "-2".
    const Case cases[] = {{&first, "(1)240305-1", 1, "(1)240305-2"}, {&second, "(2)240305-1", 0, "(2)240305-2"}};
    for (const Case& c : cases) {
        const int rowsBefore = Layouts()->topLevelItemCount();
        ASSERT_TRUE(window->BuildLayout(window->Devices()->GetDeviceById(*c.device).get()));
        window->CurLayout()->Name = c.name;
        window->CurLayout()->State = "1";
        ASSERT_TRUE(window->SaveCurLayout()) << ::testing::PrintToString(messages);
        const int32_t id = window->CurLayout()->LayoutId;
        EXPECT_GT(id, 0) << c.name;
        EXPECT_EQ(Stored(id, "Name"), c.name);
        EXPECT_EQ(Layouts()->topLevelItemCount() - rowsBefore, c.rowsAdded) << c.name;
        EXPECT_EQ(window->Devices()->GetDeviceById(*c.device)->NewLayoutName, c.nextName);
        // The counter is checked in the database as well as in memory; value_or("") turns a NULL
        // field into an empty text that fails the comparison.
        auto rs = folder.Db().Query("SELECT NewLayoutName AS v FROM Devices WHERE DeviceId=" + std::to_string(*c.device));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->Field("v").AsText().value_or(""), c.nextName);
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(Storing, NewLayoutThatCannotBeStoredKeepsItsIdAndTheCounter) {
    // The trigger aborts every insert into Layouts, so the store fails inside the database and its
    // error text "insert refused" reaches the message.
    ASSERT_TRUE(folder.Db().Execute("CREATE TRIGGER RefuseLayouts BEFORE INSERT ON Layouts BEGIN "
                                    "SELECT RAISE(ABORT, 'insert refused'); END"));
    const std::string nameBefore = window->Devices()->GetDeviceById(first)->NewLayoutName;
    const int rowsBefore = Layouts()->topLevelItemCount();
    ASSERT_TRUE(window->BuildLayout(window->Devices()->GetDeviceById(first).get()));
    window->CurLayout()->Name = "(1)240305-9";
    EXPECT_FALSE(window->SaveCurLayout());
    ASSERT_EQ(messages.size(), 1u);
    // The message is the language key followed by the collection's error info on a new line.
    EXPECT_EQ(messages[0], "err:{F_Main_SaveLayoutErr}\n" + window->Layouts()->ErrInfo());
    EXPECT_NE(messages[0].find("insert refused"), std::string::npos);
    // A refused insert leaves the id at 0, the device's counter unchanged and no new row.
    EXPECT_EQ(window->CurLayout()->LayoutId, 0);
    EXPECT_EQ(window->Devices()->GetDeviceById(first)->NewLayoutName, nameBefore);
    EXPECT_EQ(Layouts()->topLevelItemCount(), rowsBefore);
}

// The workbench edits a copy of a stored layout: the collection's record takes the new values
// only once they are stored.
TEST_F(Storing, EditedLayoutReachesTheRecordOnlyWhenStored) {
    ASSERT_TRUE(window->LoadOldLayout(layout));
    const auto record = window->Layouts()->GetLayoutById(layout);
    // Reopening gives the workbench a separate copy, so renaming it leaves the collection's record
    // untouched until SaveCurLayout copies the values across.
    ASSERT_NE(window->CurLayout(), record);
    window->CurLayout()->Name = "(1)240305-7";
    EXPECT_EQ(record->Name, "(1)240305-1");

    ASSERT_TRUE(window->SaveCurLayout()) << ::testing::PrintToString(messages);
    EXPECT_EQ(record->Name, "(1)240305-7");
    EXPECT_EQ(Stored(layout, "Name"), "(1)240305-7");
    EXPECT_EQ(LayoutRow(layout)->text(0).toStdString(), "(1)240305-7");
}

TEST_F(Storing, FailedStoreLeavesTheRecordAsItWas) {
    ASSERT_TRUE(window->LoadOldLayout(layout));
    clsLayout& cur = *window->CurLayout();
    ASSERT_NE(cur.LayoutDetails(), nullptr);
    // The details are loaded and then all deleted, so an edit that got stored would also remove
    // the layout's detail rows.
    ASSERT_TRUE(cur.LayoutDetails()->LoadAllData());
    cur.Name = "(1)240305-7";
    cur.PicNum = 9;
    cur.LayoutDetails()->DelAllLayoutDetails();
    // With updates of Layouts refused, an existing layout fails with EditLayoutErr, where a new
    // layout failed with SaveLayoutErr.
    RefuseUpdates("Layouts");
    EXPECT_FALSE(window->SaveCurLayout());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "err:{F_Main_EditLayoutErr}\n" + window->Layouts()->ErrInfo());
    // Updates are allowed again so that SavePic below can write the record.
    AllowUpdates("Layouts");

    const auto record = window->Layouts()->GetLayoutById(layout);
    EXPECT_EQ(record->Name, "(1)240305-1");
    EXPECT_EQ(record->PicNum, 0);
    EXPECT_EQ(LayoutRow(layout)->text(0).toStdString(), "(1)240305-1");
    // A later progress report writes the record's own values, not the half-made edit.
    ASSERT_EQ(window->SavePic(layout, first), MainForm::Sent::Stopped);  // the device is stopped: the layout is stored as Stoped
    EXPECT_EQ(Stored(layout, "State"), "5");
    EXPECT_EQ(Stored(layout, "Name"), "(1)240305-1");
    // One remaining detail row shows that the deletion made in the failed edit was not carried
    // into the store.
    auto details = folder.Db().Query("SELECT count(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(layout));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Field("n").Int(), 1);
}

// Which stored layouts can be reopened, and what becomes the current layout.
TEST_F(Storing, ReopeningRefusesUnknownAndBusyLayouts) {
    // Each case sets the record's state, whether reopening succeeds, the one message expected, and
    // whether the current layout becomes the record itself rather than a copy.
    struct Case {
        std::string state;  // "" for a layout that is not in the collection
        bool ok;
        const char* message;
        bool currentIsTheRecord;
    };
    // Traced: state "" asks for an unknown id and gets an error with no current layout; "3" and
    // "4" are refused with an info message and leave the record current; "5" and an unrecognised
    // text open a copy that keeps that state.
    const Case cases[] = {
        {"", false, "err:{F_Main_GetLayoutDataErr}", false},
        {"3", false, "info:{F_Main_AllowedEditLayoutAgain}", true},
        {"4", false, "info:{F_Main_AllowedEditLayoutAgain}", true},
        {"5", true, nullptr, false},
        {"Worker failed 12", true, nullptr, false},
    };
    for (const Case& c : cases) {
        // Messages are cleared for each case so it compares only its own.
        messages.clear();
        const auto record = window->Layouts()->GetLayoutById(layout);
        // Setting the state on the record in memory is enough for LoadOldLayout to see it.
        record->State = c.state;
        // For the unknown case the id is moved 100 past the stored one, so the lookup misses.
        const int32_t id = c.state.empty() ? layout + 100 : layout;
        EXPECT_EQ(window->LoadOldLayout(id), c.ok) << c.state;
        EXPECT_EQ(messages, c.message ? Strings{c.message} : Strings{}) << c.state;
        if (c.state.empty()) {
            EXPECT_EQ(window->CurLayout(), nullptr);
        } else if (c.currentIsTheRecord) {
            EXPECT_EQ(window->CurLayout(), record) << c.state;
        } else {
            ASSERT_NE(window->CurLayout(), nullptr);
            EXPECT_NE(window->CurLayout(), record) << c.state;
            EXPECT_EQ(window->CurLayout()->LayoutId, layout);
            EXPECT_EQ(window->CurLayout()->State, c.state);
        }
    }
}

}  // namespace
}  // namespace mainwindowtest
