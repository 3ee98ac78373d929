// The New and Edit commands: parked in the window's tag, run by the command timer, and the
// roads they open into the workbench.
#include <QAction>
#include <QTest>

#include "MainWindowFixture.h"

namespace mainwindowtest {
namespace {

// Two-device fixture that also counts the ticks of the window's TimerSave timer, so a test can
// wait until the timer has fired again after a parked command ran.
class Commands : public TwoDevicesTest {
protected:
    void SetUp() override {
        TwoDevicesTest::SetUp();
        // Each timeout adds one to saveTicks; the lambda captures this, so the count belongs to
        // the fixture of the running test.
        QObject::connect(Timer("TimerSave"), &QTimer::timeout, [this] { ++saveTicks; });
    }
    // Waits for N further ticks of the job timer (each re-arms the command timer).
    bool WaitTicks(int n) {
        // The target is relative to the count so far: with saveTicks at 5 and n at 2, it waits
        // until 7. It returns false if 30 seconds pass first.
        const int until = saveTicks + n;
        return testsupport::WaitUntil([&] { return saveTicks >= until; }, 30s);
    }

    int saveTicks = 0;
};

TEST_F(Commands, ParkedEditRunsOnTheNextTickOnce) {
    SelectLayoutRow(layout);
    std::string tagInside;
    std::shared_ptr<clsLayout> current;
    // Runs when the workbench opens and records the window's tag and current layout at that
    // moment.
    onWorkbench = [&] {
        tagInside = window->Tag().toStdString();
        current = gMainForm->CurLayout();
    };
    Action("MenuLayouts_Edit")->trigger();
    // The tag holds the parked command; "2" stands for Edit, as "1" does for New in the tests
    // below.
    Action("MenuLayouts_Edit")->trigger();  // chosen twice: still one workbench
    EXPECT_EQ(window->Tag(), "2");
    EXPECT_EQ(opened, 0);  // parked, not run from inside the menu

    // The wait ends only once the workbench has opened and mdlMain::gTypesettingForm is cleared
    // again.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return opened == 1 && !mdlMain::gTypesettingForm; }, 30s));
    EXPECT_EQ(tagInside, "0");  // cleared before the workbench opened
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->LayoutId, layout);
    // Two more ticks must pass with opened still at 1, which shows that the parked Edit did not
    // run a second time.
    ASSERT_TRUE(WaitTicks(2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window->Tag(), "0");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(Commands, NewOpensTheWorkbenchOnAFreshLayoutOfTheSelectedDevice) {
    std::shared_ptr<clsLayout> current;
    onWorkbench = [&] { current = gMainForm->CurLayout(); };
    Action("MenuLayouts_New")->trigger();
    EXPECT_EQ(window->Tag(), "1");
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return opened == 1; }, 30s));
    ASSERT_NE(current, nullptr);
    // LayoutId 0 marks a layout not yet stored, made for the device selected by default.
    EXPECT_EQ(current->LayoutId, 0);
    EXPECT_EQ(current->DeviceId, first);
}

TEST_F(Commands, CtrlNAloneParksNew) {
    ShowWindow();
    struct Case {
        Qt::KeyboardModifiers modifiers;
        const char* tag;
    };
    // Only plain Ctrl+N parks New; adding Shift or Alt leaves the tag at "0". The cases run in
    // order, so the last one is the only one that parks.
    const Case cases[] = {{Qt::NoModifier, "0"},
                          {Qt::ControlModifier | Qt::ShiftModifier, "0"},
                          {Qt::AltModifier | Qt::ControlModifier, "0"},
                          {Qt::ControlModifier, "1"}};
    for (const Case& c : cases) {
        QTest::keyClick(Devices(), Qt::Key_N, c.modifiers);
        EXPECT_EQ(window->Tag().toStdString(), c.tag) << c.modifiers;
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return opened == 1; }, 30s));
}

TEST_F(Commands, RoadsWithoutASelectedRowOpenNothing) {
    Devices()->clearSelection();
    Action("MenuLayouts_New")->trigger();
    // New reports the missing device only when the timer runs it, so the test waits for the
    // message.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !messages.empty(); }, 30s));
    EXPECT_EQ(messages, (Strings{"info:{F_Main_SelectDevice}"}));

    messages.clear();
    Layouts()->clearSelection();
    // Called directly rather than parked, so the error is already recorded when the call returns.
    window->BeginOldTypeseting();
    EXPECT_EQ(messages, (Strings{"err:{F_Main_GetLayoutErr}"}));

    messages.clear();
    // With State "4", the layout still becomes the current one, but the info message replaces the
    // workbench.
    window->Layouts()->GetLayoutById(layout)->State = "4";
    Devices()->setCurrentItem(Devices()->topLevelItem(0));
    SelectLayoutRow(layout);
    window->BeginOldTypeseting();
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedEditLayoutAgain}"}));
    EXPECT_EQ(window->CurLayout(), window->Layouts()->GetLayoutById(layout));
    EXPECT_EQ(opened, 0);
}

TEST_F(Commands, NewSubmenuItemSelectsItsDeviceFirst) {
    window->MenuLayouts_New_L_Seed_Click(0);  // the hidden template item
    EXPECT_EQ(window->Tag(), "0");
    // Submenu item n selects device row n-1, so item 2 selects the second device's row and parks
    // New.
    window->MenuLayouts_New_L_Seed_Click(2);
    EXPECT_EQ(Devices()->currentItem(), Devices()->topLevelItem(1));
    EXPECT_EQ(Layouts()->topLevelItemCount(), 0);  // the second device's layouts
    EXPECT_EQ(window->Tag(), "1");
    std::shared_ptr<clsLayout> current;
    onWorkbench = [&] { current = gMainForm->CurLayout(); };
    ASSERT_TRUE(testsupport::WaitUntil([&] { return opened == 1; }, 30s));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->DeviceId, second);
}

TEST_F(Commands, DeviceRowClickListsThatDevicesLayouts) {
    EXPECT_EQ(Layouts()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = Devices()->topLevelItem(1);
    Devices()->setCurrentItem(row);
    // Emitting the click signal refills the layout list for the row just made current.
    emit Devices()->itemClicked(row, 0);
    EXPECT_EQ(Layouts()->topLevelItemCount(), 0);
    row = Devices()->topLevelItem(0);
    Devices()->setCurrentItem(row);
    emit Devices()->itemClicked(row, 0);
    ASSERT_EQ(Layouts()->topLevelItemCount(), 1);
    EXPECT_EQ(Layouts()->topLevelItem(0)->text(0), "(1)240305-1");
}

}  // namespace
}  // namespace mainwindowtest
