// Stored layouts deleted in the main window: the copies of a layout never output come off their
// pictures' copy counts, so the pictures are found unplaced again; a finished layout's copies
// were output and stay counted. With the real image-saving worker for the finished layouts.
#include <algorithm>

#include "WorkbenchFixture.h"
#include "workbench/UnTypesetPics.h"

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
    enum class Kept { SaveOnly, Output, Stopped };
    // A layout of the photo (made for it), stored as the workbench stores it; its id once the
    // worker has reported on an output one.
    int32_t Store(const std::string& photo, Kept how) {
        Photo(photo, 150, 100);
        frmTypesetingNew& w = OpenOnFolder(how == Kept::Stopped ? stopped : working);
        DoubleClick(w, photo);
        EXPECT_EQ(w.PbPaper()->PicNum(), 1) << photo;
        if (how == Kept::SaveOnly)
            w.findChild<QAction*>("S2")->trigger();
        else
            CtrlKey(w, Qt::Key_S);
        const int32_t id = LastLayoutId();
        if (how == Kept::Output) {
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4" && Stored(id, "State") != "3"; }, 120s));
        }
        return id;
    }
    // Selects the layout's row in the main window and reports the click, as a click on it does;
    // its device's row first.
    void SelectLayout(int32_t layoutId) {
        const auto l = main->Layouts()->GetLayoutById(layoutId);
        ASSERT_NE(l, nullptr);
        auto* devices = main->findChild<QTreeWidget*>("lvDevices");
        for (int i = 0; i < devices->topLevelItemCount(); ++i)
            if (devices->topLevelItem(i)->data(0, Qt::UserRole).toInt() == l->DeviceId) {
                devices->setCurrentItem(devices->topLevelItem(i));
                emit devices->itemClicked(devices->topLevelItem(i), 0);
            }
        auto* layouts = main->findChild<QTreeWidget*>("lvLayouts");
        for (int i = 0; i < layouts->topLevelItemCount(); ++i)
            if (layouts->topLevelItem(i)->data(0, Qt::UserRole).toInt() == layoutId) {
                layouts->setCurrentItem(layouts->topLevelItem(i));
                emit layouts->itemClicked(layouts->topLevelItem(i), 0);
            }
        ASSERT_NE(main->CurLayout(), nullptr);
        ASSERT_EQ(main->CurLayout()->LayoutId, layoutId);
    }
    bool Unplaced(const std::string& photo) {
        const auto found = UnTypesetPics::InFolder(folder.PicPath());
        return std::find(found.begin(), found.end(), folder.PicPath() + photo) != found.end();
    }

    int32_t working = 0, stopped = 0;
};

TEST_F(DeletedLayouts, ALayoutNeverOutputGivesItsCopiesBackAndAFinishedOneKeepsThem) {
    const struct {
        const char* photo;
        Kept how;
        const char* state;    // stored before the deletion
        const char* counted;  // the photo's count after the deletion
    } cases[] = {
        {"saved.jpg", Kept::SaveOnly, "1", "0"},
        {"stopped.jpg", Kept::Stopped, "5", "0"},
        {"output.jpg", Kept::Output, "2", "1"},
    };
    for (const auto& c : cases) {
        const int32_t id = Store(c.photo, c.how);
        ASSERT_EQ(Stored(id, "State"), c.state) << c.photo << ::testing::PrintToString(messages);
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

}  // namespace
}  // namespace wbtest
