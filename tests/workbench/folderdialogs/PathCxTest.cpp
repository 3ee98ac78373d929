/*
 * Tests the folder search window frmPathCx with the test workbench as host and a main window whose
 * input folders are In/ and Shop/. Each test opens the window, types a text into the search field
 * and presses Return. It then checks what the window reports back: the listed subfolders (shown
 * name, with the full path in UserRole and the tooltip), the messages caught by the hook, the
 * workbench's history and browser loads, and the two option boxes' keys in the configuration.
 * SetUp must build the folders before Open, and Search works only on an open window.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "DialogHosts.h"
#include "workbench/frmPathCx.h"

namespace fs = std::filesystem;

namespace folderdialogtest {
namespace {

// The current device's input folder In/ and another one, Shop/.
class PathCx : public FolderDialogTest {
protected:
    // Order70 begins with Order7, so a search for Order7 lists two folders in the order Order7,
    // Order70. Order9 lies only under Shop/, so finding it shows that input folders other than the
    // current device's are searched too.
    void SetUp() override {
        FolderDialogTest::SetUp();
        in_ = dir.str() + "/In/";
        shop_ = dir.str() + "/Shop/";
        for (const std::string& f : {in_ + "Order7/", in_ + "order8/", in_ + "Order70/", shop_ + "Order9/"})
            fs::create_directories(f);
        UseInputFolders({in_, shop_});
        // In/ becomes the current device's folder through GetCurDeviceInPath.
        workbench.inPath = in_;
    }
    // Opens the window as the workbench shows it and types a search.
    void Open() {
        // Each call makes a fresh window, so the boxes are read again from the configuration as it
        // is now.
        window = std::make_unique<frmPathCx>();
        window->show();
        window->activateWindow();
        // Key clicks and focus checks below need the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void Search(const QString& text) {
        window->txtPathCx()->setFocus();
        // The text is set directly and only Return is typed, so Return on the field is what starts
        // the search.
        window->txtPathCx()->setText(text);
        QTest::keyClick(window->txtPathCx(), Qt::Key_Return);
    }
    Strings Listed() const {
        Strings out;
        for (int i = 0; i < window->lvPath()->count(); ++i) {
            const QListWidgetItem* item = window->lvPath()->item(i);
            // Rows are written as "name=full path". Every call to Listed also checks that each
            // tooltip equals the stored path.
            out.push_back(item->text().toStdString() + "=" + item->data(Qt::UserRole).toString().toStdString());
            EXPECT_EQ(item->toolTip(), item->data(Qt::UserRole).toString());
        }
        return out;
    }
    void Close() { QTest::mouseClick(window->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); }

    std::string in_, shop_;
    std::unique_ptr<frmPathCx> window;
};

TEST_F(PathCx, EnterListsTheMatchingSubfoldersOfTheDevicesFolder) {
    Open();
    // Leading and trailing spaces are dropped, and focus moves to the list once something matches.
    Search("  Order7 ");
    EXPECT_EQ(Listed(), (Strings{"Order7=" + in_ + "Order7/", "Order70=" + in_ + "Order70/"}));
    EXPECT_EQ(window->focusWidget(), window->lvPath());
    EXPECT_TRUE(messages.empty());
    Keep(*window, "frmPathCx.png");

    // A new search replaces the earlier list instead of adding to it.
    Search("Order9");  // only in the other input folder
    EXPECT_EQ(Listed(), (Strings{"Order9=" + shop_ + "Order9/"}));
}

TEST_F(PathCx, ABlankTextOrNoMatch) {
    Open();
    Search("Order7");
    // A blank text empties the list without a message. A text with no match empties it and shows
    // F_PathCx_UnFindPath. The window stays open in both cases.
    Search("   ");
    EXPECT_EQ(window->lvPath()->count(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(window->isVisible());

    Search("Order5");
    EXPECT_EQ(window->lvPath()->count(), 0);
    EXPECT_EQ(messages, (Strings{"info:{F_PathCx_UnFindPath}"}));
    EXPECT_TRUE(window->isVisible());
}

// A pick puts the folder into the history and out of the list, into the browser when the first
// box is ticked, and closes the window when the second one is.
TEST_F(PathCx, PickingAFolder) {
    // Covers every combination of the two boxes, picking either by Return or by mouse. Row 1 is
    // Order70, so after the pick only Order7 remains listed, and focus goes back to the field with
    // its text selected.
    const struct {
        bool load, close, byEnter;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "load " << c.load << " close " << c.close << " enter " << c.byEnter);
        // The history and loads are cleared because each case adds the same folder again.
        workbench.history.Clear();
        workbench.loaded.clear();
        Open();
        window->chkOption(0)->setChecked(c.load);
        window->chkOption(1)->setChecked(c.close);
        Search("Order7");
        QListWidget* list = window->lvPath();
        list->setCurrentRow(1);
        if (c.byEnter) {
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            const QPoint place = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
        }
        EXPECT_EQ(workbench.history.Paths(), (Strings{in_ + "Order70/"}));
        EXPECT_EQ(workbench.loaded, c.load ? Strings{in_ + "Order70/"} : Strings{});
        EXPECT_EQ(window->isVisible(), !c.close);
        if (!c.close) {
            EXPECT_EQ(Listed(), (Strings{"Order7=" + in_ + "Order7/"}));
            EXPECT_EQ(window->focusWidget(), window->txtPathCx());
            EXPECT_EQ(window->txtPathCx()->selectedText(), "Order7");
        }
        window.reset();
    }
}

TEST_F(PathCx, AFolderTheHistoryRefusesStaysListed) {
    // Filling the history to kMaxEntries makes Add return Full. The workbench's AddLsJl then shows
    // "full" and refuses the folder, so it stays listed.
    for (int i = 0; i < FolderHistory::kMaxEntries; ++i) workbench.history.Add("/h/" + std::to_string(i) + "/");
    Open();
    window->chkOption(0)->setChecked(false);
    window->chkOption(1)->setChecked(true);
    Search("order8");
    QTest::keyClick(window->lvPath(), Qt::Key_Return);
    EXPECT_EQ(messages, (Strings{"info:full"}));
    EXPECT_EQ(Listed(), (Strings{"order8=" + in_ + "order8/"}));
    EXPECT_FALSE(window->isVisible());  // the second box still closes the window
}

// The boxes start from the configuration; closing writes both keys only after a change.
TEST_F(PathCx, TheTwoBoxesAreRememberedOnlyWhenChanged) {
    // AutoClose=7 opens with the box ticked. Without a change the file must stay byte for byte as
    // written, including when it is empty.
    const struct {
        const char* config;
        bool load, close;      // the boxes as the window opens
        int toggle;            // box the operator changes, -1 none
    } cases[] = {
        {"", false, false, -1},
        {"[PathSearch]\r\nAutoLoad=1\r\nAutoClose=0\r\n", true, false, -1},
        {"[PathSearch]\r\nAutoLoad=0\r\nAutoClose=7\r\n", false, true, 0},
        {"[PathSearch]\r\nAutoLoad=1\r\nAutoClose=1\r\n", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        WriteConfig(c.config);
        Open();
        EXPECT_EQ(window->chkOption(0)->isChecked(), c.load);
        EXPECT_EQ(window->chkOption(1)->isChecked(), c.close);
        if (c.toggle >= 0) Toggle(window->chkOption(c.toggle));
        Close();
        EXPECT_FALSE(window->isVisible());
        if (c.toggle < 0) {
            EXPECT_EQ(Config(), c.config);
            continue;
        }
        // Only the toggled box flips. For example, case three toggles box 0: load goes from false
        // to true and close stays true.
        const bool load = c.toggle == 0 ? !c.load : c.load, close = c.toggle == 1 ? !c.close : c.close;
        EXPECT_EQ(mdlMain::gPathSearchAutoLoad, load);
        EXPECT_EQ(mdlMain::gPathSearchAutoClose, close);
        // Reading the file again shows the values were written to it, not only kept in the
        // globals.
        mdlMain::LoadConfig();
        EXPECT_EQ(mdlMain::gPathSearchAutoLoad, load);
        EXPECT_EQ(mdlMain::gPathSearchAutoClose, close);
        EXPECT_NE(Config().find(std::string("AutoClose=") + (close ? "1" : "0")), std::string::npos);
    }
}

TEST_F(PathCx, ClosingThroughTheFrameAlsoRemembersAChange) {
    WriteConfig("");
    Open();
    Toggle(window->chkOption(1));
    // Closing by the frame instead of Cancel must still store the change to box 1; AutoLoad stays
    // false.
    window->close();
    mdlMain::LoadConfig();
    EXPECT_FALSE(mdlMain::gPathSearchAutoLoad);
    EXPECT_TRUE(mdlMain::gPathSearchAutoClose);
}

}  // namespace
}  // namespace folderdialogtest
