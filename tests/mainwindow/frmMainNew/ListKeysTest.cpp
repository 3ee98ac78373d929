// The main window's lists moved with the keyboard: the window acts on the row the keys moved
// to, as after a click, and the commands for all layouts do not wait for a layout row.
#include <QMenu>
#include <QTest>

#include <filesystem>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutPreviewBox.h"

namespace mainwindowtest {
namespace {

constexpr const char* kAllLayoutItems[] = {"MenuLayouts_DWorkAll", "MenuLayouts_WorkAll",
                                           "MenuLayouts_DStopAll", "MenuLayouts_StopAll",
                                           "MenuLayouts_DDelAllPicHaveSave", "MenuLayouts_DelAllPicHaveSave"};
constexpr const char* kOneLayoutItems[] = {"MenuLayouts_Edit", "MenuLayouts_Work", "MenuLayouts_Stop", "MenuLayouts_Del"};

// Three devices: the first with three layouts, the second with one of a long name, the third
// without layouts. The first and the third work.
class ListKeys : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (int16_t bh = 1; bh <= 3; ++bh) devices.push_back(AddImageDevice(bh, "/pics/" + std::to_string(bh) + "/"));
        layouts = {{AddLayout(devices[0], "A1", "2"), AddLayout(devices[0], "A2", "1"), AddLayout(devices[0], "A3", "5")},
                   {AddLayout(devices[1], "B1, the second device's layout with a long name", "1")},
                   {}};
        Load();
        ShowWindow();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->SetDeviceState(devices[i], i == 1 ? 0 : 1));
    }
    std::vector<int32_t> ListedLayouts() const {
        std::vector<int32_t> ids;
        for (int i = 0; i < Layouts()->topLevelItemCount(); ++i)
            ids.push_back(Layouts()->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        return ids;
    }
    static bool Fits(QTreeWidget* list, int column) {
        const QAbstractItemView* view = list;
        return list->columnWidth(column) >= view->sizeHintForColumn(column);
    }
    template <class Names>
    std::vector<std::string> EnabledOf(const Names& names) const {
        std::vector<std::string> on;
        for (const char* name : names)
            if (Action(name)->isEnabled()) on.push_back(name);
        return on;
    }
    LayoutPreviewBox* Preview() const { return window->findChild<LayoutPreviewBox*>("picLayoutPic"); }

    std::vector<int32_t> devices;
    std::vector<std::vector<int32_t>> layouts;  // by device
};

TEST_F(ListKeys, DeviceListFollowsEveryKeyThatMovesTheSelection) {
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_End, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 2},
                 {Qt::Key_PageUp, 0}, {Qt::Key_Down, 1}};
    for (const auto& m : moves) {
        QTest::keyClick(Devices(), m.key);
        ASSERT_EQ(Devices()->currentItem(), Devices()->topLevelItem(m.row)) << m.key;
        EXPECT_EQ(ListedLayouts(), layouts[m.row]) << m.row;
        EXPECT_TRUE(Fits(Layouts(), 0)) << m.row;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Action(QStringLiteral("MenuLayouts_New_L_Seed_%1").arg(i).toUtf8().constData())->isChecked(), i - 1 == m.row)
                << m.row << " item " << i;
        const bool stopped = m.row == 1;
        EXPECT_EQ(Action("MenumDevices_Work")->isEnabled(), stopped) << m.row;
        EXPECT_EQ(Action("MenumDevices_Stop")->isEnabled(), !stopped) << m.row;
    }

    // Ctrl+N makes the layout for the device moved to, and its row joins that device's list.
    onWorkbench = [this] {
        window->CurLayout()->Name = "B2";
        window->CurLayout()->State = "1";
        EXPECT_TRUE(window->SaveCurLayout());
    };
    QTest::keyClick(Devices(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return opened == 1; }, 30s));
    const int32_t made = window->CurLayout()->LayoutId;
    EXPECT_EQ(window->Layouts()->GetLayoutById(made)->DeviceId, devices[1]);
    EXPECT_EQ(ListedLayouts(), (std::vector<int32_t>{layouts[1][0], made}));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(ListKeys, LayoutRowsWrittenLaterAreShownUncut) {
    SelectDeviceRow(1);
    ASSERT_EQ(ListedLayouts(), layouts[1]);
    EXPECT_TRUE(Fits(Layouts(), 0));
    // A stored layout's row written again, with a longer name.
    ASSERT_TRUE(window->LoadOldLayout(layouts[1][0]));
    window->CurLayout()->Name = "B1, renamed to a name longer than the one it had";
    ASSERT_TRUE(window->SaveCurLayout());
    EXPECT_EQ(Layouts()->topLevelItem(0)->text(0).toStdString(), window->CurLayout()->Name);
    EXPECT_TRUE(Fits(Layouts(), 0));
}

TEST_F(ListKeys, LayoutListFollowsTheKeysAndDeleteTakesTheRowMovedTo) {
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue};
    std::filesystem::create_directories(folder.DataPath() + "/Layout");
    for (int i = 0; i < 3; ++i) {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(colours[i]);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layouts[0][i])), "JPG"));
    }
    SelectDeviceRow(0);  // its first layout is the selected one, with its picture
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_End, 2}, {Qt::Key_Home, 0}, {Qt::Key_Down, 1},
                 {Qt::Key_PageDown, 2}, {Qt::Key_Up, 1}};
    for (const auto& m : moves) {
        QTest::keyClick(Layouts(), m.key);
        const int32_t id = layouts[0][m.row];
        ASSERT_NE(window->CurLayout(), nullptr) << m.row;
        EXPECT_EQ(window->CurLayout()->LayoutId, id) << m.row;
        const QColor shown = Preview()->Canvas().pixelColor(Preview()->rect().center());
        EXPECT_LT(std::abs(shown.hue() - colours[m.row].hue()), 12) << m.row;
        // A2 is finished and may not be sent again; A3 is stopped and may.
        EXPECT_EQ(Action("MenuLayouts_Work")->isEnabled(), m.row == 2) << m.row;
        EXPECT_TRUE(Action("MenuLayouts_Del")->isEnabled()) << m.row;
    }

    // The toolbar's Delete, answered Yes, deletes the row the keys moved to.
    answer = 1;
    Button(3)->click();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelLayout0}"}));
    EXPECT_EQ(window->Layouts()->GetLayoutById(layouts[0][1]), nullptr);
    EXPECT_EQ(Stored(layouts[0][1], "Name"), "<no row>");
    EXPECT_EQ(ListedLayouts(), (std::vector<int32_t>{layouts[0][0], layouts[0][2]}));
}

TEST_F(ListKeys, MouseClicksAreFollowedOnce) {
    const auto click = [](QTreeWidget* list, QTreeWidgetItem* row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(list, row));
    };
    std::filesystem::create_directories(folder.DataPath() + "/Layout");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layouts[0][0])), "JPG"));
    click(Layouts(), LayoutRow(layouts[0][0]));
    ASSERT_EQ(window->CurLayout()->LayoutId, layouts[0][0]);
    ASSERT_TRUE(window->HasLayoutImage());
    // A device with layouts: its rows, the first one current; it has no picture.
    click(Devices(), Devices()->topLevelItem(1));
    EXPECT_EQ(ListedLayouts(), layouts[1]);
    EXPECT_EQ(window->CurLayout()->LayoutId, layouts[1][0]);
    EXPECT_FALSE(window->HasLayoutImage());
    // A row whose layout is gone: one message for each click, the first one included.
    ASSERT_TRUE(window->Layouts()->DelLayout(layouts[1][0]));
    click(Layouts(), Layouts()->topLevelItem(0));
    EXPECT_EQ(messages, (Strings{"err:{F_Main_unFindLayout}"}));
    click(Layouts(), Layouts()->topLevelItem(0));
    EXPECT_EQ(messages, (Strings{"err:{F_Main_unFindLayout}", "err:{F_Main_unFindLayout}"}));
}

TEST_F(ListKeys, AllLayoutsCommandsNeedRowsButNoSelectedLayout) {
    const std::vector<std::string> all(std::begin(kAllLayoutItems), std::end(kAllLayoutItems));
    const std::vector<std::string> editDel{"MenuLayouts_Edit", "MenuLayouts_Del"};
    // Loaded: the first device's layouts; none selected once the selection is taken away.
    ASSERT_EQ(ListedLayouts(), layouts[0]);
    Layouts()->clearSelection();
    ASSERT_TRUE(Layouts()->selectedItems().isEmpty());
    EXPECT_EQ(EnabledOf(kAllLayoutItems), all);
    EXPECT_TRUE(EnabledOf(kOneLayoutItems).empty());
    // The drop-down entries show the same.
    emit Button(3)->menu()->aboutToShow();
    const QList<QAction*> entries = Button(3)->menu()->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ((std::vector<bool>{entries[0]->isEnabled(), entries[1]->isEnabled(), entries[2]->isEnabled()}),
              (std::vector<bool>{false, true, true}));

    // Each device's first layout is selected (A1 finished, B1 composed: both may be edited and
    // deleted, neither sent).
    const struct {
        Qt::Key key;
        bool rows;
    } moves[] = {{Qt::Key_Down, true}, {Qt::Key_Down, false}, {Qt::Key_Home, true}};
    for (const auto& m : moves) {
        QTest::keyClick(Devices(), m.key);
        EXPECT_EQ(EnabledOf(kAllLayoutItems), m.rows ? all : std::vector<std::string>{}) << m.key;
        EXPECT_EQ(EnabledOf(kOneLayoutItems), m.rows ? editDel : std::vector<std::string>{}) << m.key;
    }

    // After a deletion the rows that are left can still be sent, taken back and deleted.
    SelectLayoutRow(layouts[0][0]);
    answer = 1;
    Action("MenuLayouts_Del")->trigger();
    ASSERT_EQ(ListedLayouts(), (std::vector<int32_t>{layouts[0][1], layouts[0][2]}));
    EXPECT_EQ(EnabledOf(kAllLayoutItems), all);
    EXPECT_EQ(EnabledOf(kOneLayoutItems), editDel);  // A2, now selected
    answer = 1;
    Action("MenuLayouts_DelAllPicHaveSave")->trigger();
    EXPECT_EQ(EnabledOf(kAllLayoutItems), all);
}

}  // namespace
}  // namespace mainwindowtest
