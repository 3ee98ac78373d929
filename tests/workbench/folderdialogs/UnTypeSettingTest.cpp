/*
 * Tests frmUnTypeSetting, which searches the input folders for pictures and lists their paths in
 * txtList, reporting the outcome in one info message. The root list holds an entry for all folders
 * followed by each input folder, in the order given to UseInputFolders. [PathSelect] Depth limits
 * how deep the search goes. On OK, with chkToLsJl ticked and the window not opened from the main
 * window, the first-level folders of the listed pictures go to the workbench's AddLsJl one by one.
 * The box is saved to the configuration only when it was changed and then confirmed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>


#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "DialogHosts.h"
#include "support/NoReadOverride.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/frmUnTypeSetting.h"
#include "workbench/picbrowser/PicFixtures.h"

namespace fs = std::filesystem;

namespace folderdialogtest {
namespace {

// Two input folders: Input/ with a picture of its own and two in Input/2024/May/, Shop/ with one
// in Shop/x/. Nothing is placed.
class UnTypeSetting : public FolderDialogTest {
protected:
    // readme.txt is not a picture and never appears in a result. Depth=5 reaches Input/2024/May/.
    void SetUp() override {
        FolderDialogTest::SetUp();
        input_ = dir.str() + "/Input/";
        shop_ = dir.str() + "/Shop/";
        for (const std::string& f : {input_ + "2024/May/", shop_ + "x/"}) fs::create_directories(f);
        for (const std::string& p : {input_ + "a.jpg", input_ + "2024/May/b.jpg", input_ + "2024/May/c.jpg", shop_ + "x/d.jpg"})
            picfix::WriteJpeg(p, 40, 30, 0);
        picfix::WriteText(input_ + "readme.txt");
        UseInputFolders({input_, shop_});
        WriteConfig("[PathSelect]\r\nDepth=5\r\n");
    }
    void Open(bool fromMain) {
        window = std::make_unique<frmUnTypeSetting>();
        // The origin is set before show. Opening from the main window locks the box off, as
        // FromTheMainWindowOkTouchesNothing shows.
        window->setFromMain(fromMain);
        window->show();
        // Waits only for exposure, not activation. Tests that type keys activate the window
        // themselves.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T>
    T* Child(const char* name) const {
        T* found = window->findChild<T*>(name);
        // A missing child is reported as a failure that names it.
        EXPECT_TRUE(found) << name;
        return found;
    }
    void Search(int entry) {
        Child<QComboBox>("cboPaths")->setCurrentIndex(entry);
        QTest::mouseClick(Child<QPushButton>("cmdSearch"), Qt::LeftButton);
    }
    // An empty list gives an empty vector, as NothingUnplacedSaysSo expects.
    Strings Found() const { return UnTypesetPics::SplitLines(Child<QPlainTextEdit>("txtList")->toPlainText().toStdString()); }
    void Ok() { QTest::mouseClick(Child<QPushButton>("cmdExit"), Qt::LeftButton); }

    std::string input_, shop_;
    std::unique_ptr<frmUnTypeSetting> window;
};

TEST_F(UnTypeSetting, RootsAreAllInputFoldersThenEachOne) {
    Open(false);
    auto* roots = Child<QComboBox>("cboPaths");
    ASSERT_EQ(roots->count(), 3);
    EXPECT_EQ(roots->itemText(0), "{F_UnTypeSetting_AllPath}");
    EXPECT_EQ(roots->itemText(1).toStdString(), input_);
    EXPECT_EQ(roots->itemText(2).toStdString(), shop_);
    EXPECT_EQ(roots->currentIndex(), 0);
    EXPECT_EQ(window->windowTitle(), "{F_UnTypeSetting_Caption}");
}

// Pictures directly in a folder come before those in its subfolders, and Input/ comes before
// Shop/. The progress bar is hidden again after each search.
TEST_F(UnTypeSetting, SearchPerRootAndOverAllRoots) {
    Open(true);
    const struct {
        int entry;
        Strings found;
    } cases[] = {
        {0, {"Input/a.jpg", "Input/2024/May/b.jpg", "Input/2024/May/c.jpg", "Shop/x/d.jpg"}},
        {1, {"Input/a.jpg", "Input/2024/May/b.jpg", "Input/2024/May/c.jpg"}},
        {2, {"Shop/x/d.jpg"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        Search(c.entry);
        Strings expected;
        for (const auto& f : c.found) expected.push_back(dir.str() + "/" + f);
        EXPECT_EQ(Found(), expected) << "entry " << c.entry;
        EXPECT_EQ(messages, (Strings{"info:{F_UnTypeSetting_HavePic}"}));
        EXPECT_TRUE(Child<QProgressBar>("stpBar")->isHidden());
    }
    Keep(*window, "frmUnTypeSetting.png");
}

// With Depth=1 only the root itself is searched, so 2024/May/ is skipped.
TEST_F(UnTypeSetting, ADepthOfOneSearchesTheRootAlone) {
    WriteConfig("[PathSelect]\r\nDepth=1\r\n");
    Open(true);
    Search(1);
    EXPECT_EQ(Found(), (Strings{input_ + "a.jpg"}));
}

TEST_F(UnTypeSetting, NothingUnplacedSaysSo) {
    // Shop/ loses its only picture, so entry 2 finds nothing and shows
    // F_UnTypeSetting_TypesetingOK.
    fs::remove(shop_ + "x/d.jpg");
    Open(true);
    Search(2);
    EXPECT_EQ(Found(), Strings{});
    EXPECT_EQ(messages, (Strings{"info:{F_UnTypeSetting_TypesetingOK}"}));
}

// An input folder renamed away and one that cannot be read are named with their reasons, never
// taken for folders whose pictures were all placed; the readable one is listed. So are, after the
// list, the pictures of a readable folder that cannot be read as pictures (barred by their mode,
// damaged, cut off) and a subfolder that lists but cannot be searched, with the process's every
// thread obeying permission bits. Back in place, the folder's pictures are listed again.
TEST_F(UnTypeSetting, InputFoldersThatCannotBeReadAreNamedWithTheirReasons) {
    const std::string barred = dir.str() + "/Barred/";
    fs::create_directories(barred);
    picfix::WriteJpeg(barred + "e.jpg", 40, 30, 0);
    // Barred/ becomes entry 3: entry 1 is Input/, which is renamed away, and entry 2 is Shop/.
    UseInputFolders({barred});  // after the two of every test
    const std::string away = dir.str() + "/Renamed/";
    fs::rename(input_, away);
    const std::string x = shop_ + "x/", listOnly = shop_ + "y/";
    picfix::WriteJpeg(x + "barred.jpg", 40, 30, 0);
    picfix::WriteDamagedJpeg(x + "cut.jpg");
    picfix::WriteGarbledJpeg(x + "damaged.jpg");
    picfix::WriteText(x + "fake.jpg");
    fs::create_directories(listOnly);
    picfix::WriteJpeg(listOnly + "f.jpg", 40, 30, 0);
    fs::permissions(barred, fs::perms::none);
    fs::permissions(x + "barred.jpg", fs::perms::none);
    // With read permission and no search permission, y/ can be listed but its files cannot be
    // reached.
    fs::permissions(listOnly, fs::perms::owner_read);
    // Unbar keeps the barred paths listed so that their permissions can be given back when it goes
    // out of scope.
    const testsupport::Unbar unbar({barred, listOnly});
    std::optional<testsupport::NoReadOverride> guard(std::in_place, dir.str());
    // The test goes on only if the permission bits are really obeyed and each barred file fails to
    // open with EACCES.
    ASSERT_TRUE(guard->Lowered());
    for (const std::string& path : {barred + "e.jpg", x + "barred.jpg", listOnly + "f.jpg"})
        ASSERT_EQ(testsupport::OpenError(path), EACCES) << path << " is not barred";

    const std::string gone = input_ + ": {F_UnTypeSetting_FolderGone}\n";
    // A missing folder is named without a reason, while an unreadable one ends with the system
    // text for EACCES.
    const std::string unreadable = std::string(": {F_UnTypeSetting_FolderUnreadable} (") + std::strerror(EACCES) + ")\n";
    // Unreadable pictures of a readable folder follow the list, each with its reason, and end with
    // a blank line.
    const std::string pics = "{F_UnTypeSetting_PicsUnread}\n" + x + "barred.jpg: {F_Typeseting_LeftOutUnreadable} (" + std::strerror(EACCES) + ")\n" + x +
                             "cut.jpg: {F_Typeseting_LeftOutTruncated}\n" + x + "damaged.jpg: {F_Typeseting_LeftOutDamaged}\n" + x + "fake.jpg: {F_Typeseting_LeftOutNoPicture}\n\n";
    const struct {
        int entry;
        Strings found;
        std::string told;
    } cases[] = {
        {0, {x + "d.jpg"},
         "{F_UnTypeSetting_HavePic}\n\n" + pics + "{F_UnTypeSetting_FoldersUnread}\n" + gone + listOnly + unreadable +
             barred + unreadable},
        {1, {}, "{F_UnTypeSetting_FoldersUnread}\n" + gone},
        {2, {x + "d.jpg"}, "{F_UnTypeSetting_HavePic}\n\n" + pics + "{F_UnTypeSetting_FoldersUnread}\n" + listOnly + unreadable},
        {3, {}, "{F_UnTypeSetting_FoldersUnread}\n" + barred + unreadable},
    };
    Open(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        messages.clear();
        Search(c.entry);
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(messages, (Strings{"info:" + c.told}));
    }
    // Dropping the guard before the screenshot and the rename back lets the last search run as
    // usual.
    guard.reset();
    Keep(*window, "frmUnTypeSetting-unread.png");

    fs::rename(away, input_);
    messages.clear();
    Search(1);
    EXPECT_EQ(Found(), (Strings{input_ + "a.jpg", input_ + "2024/May/b.jpg", input_ + "2024/May/c.jpg"}));
    EXPECT_EQ(messages, (Strings{"info:{F_UnTypeSetting_HavePic}"}));
}

// From the main window the box is off and locked, and OK neither saves it nor fills a history.
TEST_F(UnTypeSetting, FromTheMainWindowOkTouchesNothing) {
    WriteConfig("[PathSelect]\r\nDepth=5\r\n[UnTypeSetting]\r\nToLsJl=1\r\n");
    const std::string before = Config();
    Open(true);
    auto* box = Child<QCheckBox>("chkToLsJl");
    // ToLsJl=1 is stored, yet from the main window the box opens unticked and disabled.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    Search(0);
    Ok();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(workbench.asked.empty());
    EXPECT_EQ(Config(), before);
}

TEST_F(UnTypeSetting, OkPutsTheFirstLevelFoldersIntoTheHistory) {
    WriteConfig("[PathSelect]\r\nDepth=5\r\n[UnTypeSetting]\r\nToLsJl=1\r\n");
    const std::string before = Config();
    Open(false);
    EXPECT_TRUE(Child<QCheckBox>("chkToLsJl")->isChecked());
    Search(0);
    Ok();
    // Input/ is handed over itself because a.jpg lies directly in it. For 2024/May/ only 2024/ is
    // handed over, since it is the first level below the root.
    EXPECT_EQ(workbench.history.Paths(), (Strings{input_, input_ + "2024/", shop_ + "x/"}));
    EXPECT_EQ(Config(), before);  // the box was not changed
}

// An input folder named in an old code page (Latin-1) is searched as chosen in the list, and its
// folders go into the history under their own bytes, shown with replacement characters.
TEST_F(UnTypeSetting, AnInputFolderNamedInLatin1IsSearchedAndHandedOverAsItsBytes) {
    const std::string latin1 = dir.str() + "/Fotos_\xe9t\xe9/";
    fs::create_directories(fs::path(latin1 + "Mai\xe9/"));
    picfix::WriteJpeg(latin1 + "Mai\xe9/e.jpg", 40, 30, 0);
    UseInputFolders({latin1});  // after the two of every test
    WriteConfig("[PathSelect]\r\nDepth=5\r\n[UnTypeSetting]\r\nToLsJl=1\r\n");
    Open(false);
    auto* roots = Child<QComboBox>("cboPaths");
    ASSERT_EQ(roots->count(), 4);
    // Bytes that are not valid UTF-8 show as replacement characters in the list.
    EXPECT_EQ(roots->itemText(3), QString::fromStdString(dir.str()) + QString::fromUtf8("/Fotos_\xef\xbf\xbdt\xef\xbf\xbd/"));
    Search(3);
    EXPECT_EQ(messages, (Strings{"info:{F_UnTypeSetting_HavePic}"}));
    Ok();
    // Only Mai\xe9/ is handed over, since the root holds no picture of its own, and it keeps its
    // original bytes.
    EXPECT_EQ(workbench.history.Paths(), (Strings{latin1 + "Mai\xe9/"}));
}

TEST_F(UnTypeSetting, AFullHistoryEndsTheImport) {
    WriteConfig("[PathSelect]\r\nDepth=5\r\n[UnTypeSetting]\r\nToLsJl=1\r\n");
    // One place is left free. Messages are cleared after the search, so only the refusal message
    // is counted.
    for (int i = 0; i < FolderHistory::kMaxEntries - 1; ++i) workbench.history.Add("/h/" + std::to_string(i) + "/");
    Open(false);
    Search(0);
    messages.clear();
    Ok();
    // Input/ fills the last place; Input/2024/ is refused and the remaining lines are not read.
    EXPECT_EQ(workbench.asked, (Strings{input_, input_ + "2024/"}));
    EXPECT_EQ(messages, (Strings{"info:full"}));
}

TEST_F(UnTypeSetting, TheBoxIsSavedWhenChangedAndConfirmed) {
    const struct {
        const char* stored;
        bool click, saved, checked;
    } cases[] = {
        {"1", true, true, false},
        {"0", true, true, true},
        {"1", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " click " << c.click);
        WriteConfig(std::string("[UnTypeSetting]\r\nToLsJl=") + c.stored + "\r\n");
        const std::string before = Config();
        Open(false);
        if (c.click) Toggle(Child<QCheckBox>("chkToLsJl"));
        Ok();
        EXPECT_EQ(mdlMain::gUnTypeSettingToLsJl, c.checked);
        if (c.saved) EXPECT_NE(Config().find(std::string("ToLsJl=") + (c.checked ? "1" : "0")), std::string::npos);
        else EXPECT_EQ(Config(), before);
    }
}

// However the search was started, Return after it confirms: it never searches again.
TEST_F(UnTypeSetting, AfterASearchReturnConfirms) {
    const struct {
        const char* how;
        std::function<void(frmUnTypeSetting&)> search;
    } cases[] = {
        {"a click on the button", [this](frmUnTypeSetting&) { QTest::mouseClick(Child<QPushButton>("cmdSearch"), Qt::LeftButton); }},
        {"Return in the list of roots",
         [this](frmUnTypeSetting&) {
             Child<QComboBox>("cboPaths")->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"Space on the button reached by Tab",
         [this](frmUnTypeSetting&) {
             Child<QPushButton>("cmdSearch")->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Open(true);
        // Keyboard cases need the active window so that focus and key clicks reach it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        messages.clear();
        c.search(*window);
        ASSERT_EQ(messages, (Strings{"info:{F_UnTypeSetting_HavePic}"}));
        QWidget* focus = QApplication::focusWidget();
        // Return goes to the focused widget when it belongs to the window, and otherwise to the
        // window itself.
        QTest::keyClick(focus && focus->window() == window.get() ? focus : window.get(), Qt::Key_Return);
        EXPECT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);  // no second search
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
        window.reset();
    }
}

TEST_F(UnTypeSetting, ClosingThroughTheFrameSavesAndAddsNothing) {
    WriteConfig("[PathSelect]\r\nDepth=5\r\n[UnTypeSetting]\r\nToLsJl=1\r\n");
    const std::string before = Config();
    Open(false);
    Search(0);
    Toggle(Child<QCheckBox>("chkToLsJl"));
    // Two toggles bring the box back to its stored state. A close by the frame confirms nothing,
    // so no folder is offered and the file is unchanged.
    Toggle(Child<QCheckBox>("chkToLsJl"));
    window->close();
    EXPECT_TRUE(workbench.asked.empty());
    EXPECT_EQ(Config(), before);
}

}  // namespace
}  // namespace folderdialogtest
