#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

#include <filesystem>
#include <functional>

#include "core/frmDirSelect.h"
#include "core/mdlCFG.h"
#include "mainwindow/frmOldLayoutView.h"
#include "support/ModalDriver.h"
#include "workbench/FolderHistory.h"
#include "workbench/TypesettingForm.h"
#include "workbench/frmCheck.h"
#include "workbench/typesetwindow/WorkbenchFixture.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// Rejects and names every modal dialog that opens while it lives, so that a key which should
// open nothing cannot leave the test waiting.
class DialogsRefused {
public:
    DialogsRefused() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            names_.push_back(dialog->metaObject()->className());
            dialog->reject();
        });
        timer_.start(5);
    }
    const std::vector<std::string>& Names() const { return names_; }

private:
    QTimer timer_;
    std::vector<std::string> names_;
};

// The workbench of one device reading the picture folder, which holds two photos never placed;
// beside it an empty folder and a folder of one photo.
class History : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        mdlMain::gPathSearchAutoLoad = mdlMain::gPathSearchAutoClose = mdlMain::gUnTypeSettingToLsJl = false;
        Photo("a.jpg", 150, 100);
        Photo("b.jpg", 100, 150);
        empty = tmp.str() + "/empty/";
        fs::create_directories(empty);
        other = tmp.str() + "/other/";
        fs::create_directories(other);
        ASSERT_TRUE(jobfixture::WriteJpeg(other + "c.jpg", 80, 60, jobfixture::Uniform({9, 9, 9}), jobfixture::kSrgb, 100));
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
    }
    void TearDown() override {
        mdlMain::gTypesettingForm = nullptr;
        WorkbenchTest::TearDown();
    }
    // The workbench as the program opens it: its dialogs reach it as the open one.
    frmTypesetingNew& OpenAsProgram() {
        frmTypesetingNew& w = Open(device);
        mdlMain::gTypesettingForm = &w;
        return w;
    }
    QTreeWidget* LsJl(frmTypesetingNew& w) const { return Child<QTreeWidget>(&w, "lvLsJl"); }
    QPoint At(frmTypesetingNew& w, int row) const {
        return LsJl(w)->visualItemRect(LsJl(w)->topLevelItem(row)).center();
    }
    QMenu* MenuDel(frmTypesetingNew& w) const { return Child<QMenu>(&w, "menuDel"); }
    // The tag of the highlighted entry; "" when none is.
    std::string Highlighted(frmTypesetingNew& w) const {
        const QList<QTreeWidgetItem*> items = LsJl(w)->selectedItems();
        if (items.size() > 1) return "<several>";
        return items.empty() ? std::string() : items[0]->data(0, Qt::UserRole).toString().toStdString();
    }
    // Moves the list's keyboard cursor off the highlighted entry, as the operator may have left it.
    void CursorAway(frmTypesetingNew& w) const {
        w.activateWindow();  // back from a dialog
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        LsJl(w)->setFocus();
        QTreeWidgetItem* current = LsJl(w)->currentItem();
        const bool last = current && LsJl(w)->indexOfTopLevelItem(current) == LsJl(w)->topLevelItemCount() - 1;
        QTest::keyClick(LsJl(w), last ? Qt::Key_Up : Qt::Key_Down);
    }
    // What the operator sees, when QUORVEL_SCREENS names a folder.
    static void Shot(frmTypesetingNew& w, const char* name) {
        if (const QByteArray keep = qgetenv("QUORVEL_SCREENS"); !keep.isEmpty())
            w.grab().save(QString::fromUtf8(keep) + "/" + name + ".png");
    }
    QAction* DirEntry(frmTypesetingNew& w, const char* key) const { return w.findChild<QAction*>(key); }
    // Answers the folder dialog with a folder ("" cancels).
    static void ChooseFolder(const std::string& chosen) {
        dialogtest::OnModal([chosen](QDialog* d) {
            auto* fd = qobject_cast<frmDirSelect*>(d);
            ASSERT_NE(fd, nullptr);
            if (chosen.empty()) return fd->reject();
            ASSERT_TRUE(fd->SelectFolder(chosen));
            QTest::mouseClick(fd->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
    }
    // Answers the folder search: the folder found by text is picked, loaded or not, and the
    // search closes.
    void FindFolder(const std::string& text, bool load) {
        OnDialog("frmPathCx", [=](QDialog* d) {
            auto* box = d->findChild<QLineEdit*>("txtPathCx");
            QTest::keyClicks(box, QString::fromStdString(text));
            QTest::keyClick(box, Qt::Key_Return);
            d->findChild<QCheckBox*>("chkOption0")->setChecked(load);
            d->findChild<QCheckBox*>("chkOption1")->setChecked(true);
            QTest::keyClick(d->findChild<QWidget*>("lvPath"), Qt::Key_Return);
            if (d->isVisible()) d->reject();
        });
    }
    // Answers the search for unplaced pictures: searches and hands the folders to the history.
    void HandUnplacedFolders() {
        OnDialog("frmUnTypeSetting", [](QDialog* d) {
            d->findChild<QCheckBox*>("chkToLsJl")->setChecked(true);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
        });
    }
    // Answers the unplaced-picture question; what it listed.
    void AnswerCheck(int button, std::string* listed = nullptr, std::string* prompt = nullptr) {
        OnDialog("frmCheck", [=](QDialog* d) {
            if (listed) *listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText().toStdString();
            if (prompt) *prompt = static_cast<frmCheck*>(d)->lblCaption()->text().toStdString();
            d->findChild<QPushButton*>(button == 0 ? "cmdArray0" : "cmdArray1")->click();
        });
    }

    int32_t device = 0;
    std::string empty, other;
};

TEST_F(History, LoadingFolders) {
    frmTypesetingNew& w = Open(device);
    const std::string start = w.InPath();
    const std::string missing = tmp.str() + "/missing/";

    // A missing folder is told once and never becomes the current folder.
    w.LoadPicList(missing);
    w.LoadPicList(missing);
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NoPath}"});
    EXPECT_EQ(w.InPath(), start);
    EXPECT_TRUE(w.LsJlPaths().empty());

    // A folder asked for twice in a row loads once; again after another, it loads again.
    messages.clear();
    w.LoadPicList(empty);
    w.LoadPicList(empty);
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NoPic}"});
    EXPECT_EQ(w.InPath(), empty);
    w.LoadPicList(folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    w.LoadPicList(empty);
    EXPECT_EQ(messages, Strings(2, "info:{F_Typeseting_NoPic}"));
    EXPECT_EQ(w.LsJlPaths(), (Strings{empty, folder.PicPath()}));
    EXPECT_EQ(LsJl(w)->topLevelItem(1)->text(0), "pics");
}

TEST_F(History, FiftyOneFoldersEachOnceAndTheFullHistoryStillLoads) {
    frmTypesetingNew& w = Open(device);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(w.AddLsJl("/nowhere/" + std::to_string(i) + "/"));
    EXPECT_TRUE(w.AddLsJl(folder.PicPath()));   // the 51st
    EXPECT_TRUE(w.AddLsJl(folder.PicPath()));   // the same tag again: there already
    EXPECT_EQ(w.LsJlPaths().size(), 51u);
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(w.AddLsJl("/NOWHERE/0/"));  // another tag only by letter case
    w.LoadPicList(other);
    EXPECT_EQ(messages, Strings(2, "info:{F_Typeseting_Full}"));
    EXPECT_EQ(w.LsJlPaths().size(), 51u);
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_EQ(w.InPath(), other);
}

TEST_F(History, MouseOnTheList) {
    frmTypesetingNew& w = Open(device);
    w.LoadPicList(folder.PicPath());
    w.LoadPicList(other);
    ASSERT_EQ(w.PicList()->PicNum(), 1);
    QWidget* view = LsJl(w)->viewport();
    Shot(w, "frmTypesetingNew-history");

    QTest::mouseMove(view, At(w, 0));
    EXPECT_EQ(LsJl(w)->toolTip().toStdString(), folder.PicPath());
    QTest::mouseMove(view, QPoint(5, view->height() - 5));
    EXPECT_EQ(LsJl(w)->toolTip(), "");

    // A left click loads the entry's folder.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(w, 0));
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    EXPECT_EQ(w.InPath(), folder.PicPath());
    EXPECT_EQ(LsJl(w)->currentItem(), LsJl(w)->topLevelItem(0));

    // Another button opens the menu, Remove enabled only over an entry.
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, At(w, 1));
    EXPECT_TRUE(MenuDel(w)->isVisible());
    EXPECT_TRUE(w.findChild<QAction*>("menuDel_Del")->isEnabled());
    EXPECT_EQ(LsJl(w)->currentItem(), LsJl(w)->topLevelItem(1));
    MenuDel(w)->hide();
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(5, view->height() - 5));
    EXPECT_FALSE(w.findChild<QAction*>("menuDel_Del")->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>("menuDel_DelAll")->isEnabled());
    MenuDel(w)->hide();
    EXPECT_EQ(w.PicList()->PicNum(), 2);
}

// The arrows move the highlight and load nothing (passing over the empty folder would say so);
// Return and the keypad's Enter load the highlighted folder as a click does. Leaving the list
// puts the highlight back on the folder shown.
TEST_F(History, KeysOnTheList) {
    frmTypesetingNew& w = Open(device);
    for (const std::string& path : {folder.PicPath(), empty, other}) w.LoadPicList(path);
    QTest::mouseClick(LsJl(w)->viewport(), Qt::LeftButton, Qt::NoModifier, At(w, 0));
    ASSERT_EQ(w.InPath(), folder.PicPath());
    ASSERT_EQ(QApplication::focusWidget(), LsJl(w));
    messages.clear();
    const DialogsRefused dialogs;

    QTest::keyClick(LsJl(w), Qt::Key_Down);
    QTest::keyClick(LsJl(w), Qt::Key_Down);
    EXPECT_EQ(Highlighted(w), other);
    EXPECT_EQ(w.InPath(), folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    QTest::keyClick(LsJl(w), Qt::Key_Return);
    EXPECT_EQ(w.InPath(), other);
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_EQ(Highlighted(w), other);
    Shot(w, "frmTypesetingNew-history-keys");

    QTest::keyClick(LsJl(w), Qt::Key_Up);
    QTest::keyClick(LsJl(w), Qt::Key_Up);
    QTest::keyClick(LsJl(w), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.InPath(), folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    EXPECT_EQ(Highlighted(w), folder.PicPath());

    QTest::keyClick(LsJl(w), Qt::Key_Down);
    EXPECT_EQ(Highlighted(w), empty);
    Child<QLineEdit>(&w, "txtCopyNum")->setFocus();
    EXPECT_EQ(Highlighted(w), folder.PicPath());
    EXPECT_EQ(w.InPath(), folder.PicPath());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_TRUE(dialogs.Names().empty()) << ::testing::PrintToString(dialogs.Names());
}

// Whatever road loads a folder, the highlighted entry afterwards is the folder the browser
// shows, even when the keyboard's cursor had been left on another entry; none when the browser
// shows no folder of the history.
TEST_F(History, TheHighlightIsTheFolderShown) {
    fs::create_directories(folder.PicPath() + "Order7");
    fs::create_directories(folder.PicPath() + "Order8");
    frmTypesetingNew& w = OpenAsProgram();
    w.LoadPicList(folder.PicPath());
    w.LoadPicList(empty);
    const std::string order7 = folder.PicPath() + "Order7/", order8 = folder.PicPath() + "Order8/";
    struct Road {
        const char* name;
        std::function<void()> take;
        std::string highlighted;
    };
    const Road roads[] = {
        {"Choose a folder", [&] { ChooseFolder(other); DirEntry(w, "P2")->trigger(); }, other},
        {"Find a folder, loaded", [&] { FindFolder("Order8", true); DirEntry(w, "P1")->trigger(); }, order8},
        {"Find a folder, not loaded", [&] { FindFolder("Order7", false); DirEntry(w, "P1")->trigger(); }, order8},
        {"a click", [&] { QTest::mouseClick(LsJl(w)->viewport(), Qt::LeftButton, Qt::NoModifier, At(w, 0)); },
         folder.PicPath()},
        {"a click on a folder gone from the disk",
         [&] {
             fs::remove(order7);
             QTest::mouseClick(LsJl(w)->viewport(), Qt::LeftButton, Qt::NoModifier, At(w, 4));
         },
         folder.PicPath()},
        {"removing the folder shown",
         [&] {
             QTest::mousePress(LsJl(w)->viewport(), Qt::RightButton, Qt::NoModifier, At(w, 0));
             MenuDel(w)->hide();
             AnswerCheck(0);
             w.findChild<QAction*>("menuDel_Del")->trigger();
         },
         ""},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        CursorAway(w);
        road.take();
        EXPECT_EQ(Highlighted(w), road.highlighted);
    }
    EXPECT_EQ(w.LsJlPaths(), (Strings{empty, other, order8, order7}));
    EXPECT_EQ(messages, (Strings{"info:{F_Typeseting_NoPic}", "info:{F_Typeseting_NoPic}", "info:{F_Typeseting_NoPath}"}));
}

// A folder shown while the history was full gets the highlight when the search for unplaced
// pictures hands it over later.
TEST_F(History, AFolderShownOutsideTheHistoryIsHighlightedOnceAdded) {
    frmTypesetingNew& w = OpenAsProgram();
    for (int i = 0; i < FolderHistory::kMaxEntries; ++i) ASSERT_TRUE(w.AddLsJl("/nowhere/" + std::to_string(i) + "/"));
    w.LoadPicList(folder.PicPath());
    EXPECT_EQ(Highlighted(w), "");
    QTest::mousePress(LsJl(w)->viewport(), Qt::RightButton, Qt::NoModifier, At(w, 0));
    MenuDel(w)->hide();
    // A missing folder may hold pictures not placed yet: the question names it, OK removes it.
    std::string listed;
    AnswerCheck(0, &listed);
    w.findChild<QAction*>("menuDel_Del")->trigger();
    EXPECT_EQ(listed, "{F_UnTypeSetting_FoldersUnread}\n/nowhere/0/: {F_UnTypeSetting_FolderGone}\n");
    EXPECT_EQ(w.LsJlPaths().size(), std::size_t(FolderHistory::kMaxEntries) - 1);
    EXPECT_EQ(Highlighted(w), "");

    HandUnplacedFolders();
    Child<QToolButton>(&w, "Button_Search")->defaultAction()->trigger();
    EXPECT_EQ(w.LsJlPaths().back(), folder.PicPath());
    EXPECT_EQ(Highlighted(w), folder.PicPath());
}

TEST_F(History, RemovingAFolderWithUnplacedPicturesAsksFirst) {
    frmTypesetingNew& w = Open(device);
    w.LoadPicList(empty);
    w.LoadPicList(folder.PicPath());
    QWidget* view = LsJl(w)->viewport();

    // Cancel keeps the entry and the browser.
    std::string listed, prompt;
    AnswerCheck(1, &listed, &prompt);
    LsJl(w)->setCurrentItem(LsJl(w)->topLevelItem(1));
    w.findChild<QAction*>("menuDel_Del")->trigger();
    EXPECT_EQ(listed, folder.PicPath() + "a.jpg\n" + folder.PicPath() + "b.jpg\n");
    EXPECT_EQ(prompt, "{F_Typeseting_HaveUnTypesetingPicToDel}");
    EXPECT_EQ(w.LsJlPaths(), (Strings{empty, folder.PicPath()}));
    EXPECT_EQ(w.PicList()->PicNum(), 2);

    // OK removes it and empties the browser that showed it; it then loads again when asked.
    AnswerCheck(0);
    w.findChild<QAction*>("menuDel_Del")->trigger();
    EXPECT_EQ(w.LsJlPaths(), Strings{empty});
    EXPECT_EQ(w.PicList()->PicNum(), 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(w, 0));
    w.LoadPicList(folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 2);

    // A folder without unplaced pictures goes without a question; the browser stays.
    LsJl(w)->setCurrentItem(LsJl(w)->topLevelItem(0));
    w.findChild<QAction*>("menuDel_Del")->trigger();
    EXPECT_EQ(w.LsJlPaths(), Strings{folder.PicPath()});
    EXPECT_EQ(w.PicList()->PicNum(), 2);
}

TEST_F(History, RemovingAllFolders) {
    frmTypesetingNew& w = Open(device);
    w.LoadPicList(folder.PicPath());
    w.LoadPicList(other);
    std::string listed, prompt;
    AnswerCheck(1, &listed, &prompt);
    w.findChild<QAction*>("menuDel_DelAll")->trigger();
    EXPECT_EQ(listed, folder.PicPath() + "a.jpg\n" + folder.PicPath() + "b.jpg\n" + other + "c.jpg\n");
    EXPECT_EQ(prompt, "{F_Typeseting_HaveUnTypesetingPicToDelAll}");
    EXPECT_EQ(w.LsJlPaths().size(), 2u);

    AnswerCheck(0);
    w.findChild<QAction*>("menuDel_DelAll")->trigger();
    EXPECT_TRUE(w.LsJlPaths().empty());
    EXPECT_EQ(w.PicList()->PicNum(), 0);
    w.LoadPicList(other);  // asked for again after the reset: loads
    EXPECT_EQ(w.PicList()->PicNum(), 1);
}

TEST_F(History, FolderDialogsRefuseTheRootOnlyForPictures) {
    frmTypesetingNew& w = Open(device);
    ChooseFolder("/");
    DirEntry(w, "P2")->trigger();
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_AllowedRoot}"});
    EXPECT_TRUE(w.LsJlPaths().empty());

    ChooseFolder(other);
    DirEntry(w, "P2")->trigger();
    EXPECT_EQ(w.InPath(), other);
    EXPECT_EQ(w.PicList()->PicNum(), 1);

    ChooseFolder("");
    DirEntry(w, "P2")->trigger();
    EXPECT_EQ(w.InPath(), other);

    ChooseFolder("/");
    QTest::mouseClick(Child<QPushButton>(&w, "cmdPath"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(&w, "txtOutPath")->text(), "/");
}

// The folder search opens over the sheet area and hands the picked folder to the history.
TEST_F(History, FolderSearchFromTheToolbar) {
    fs::create_directories(folder.PicPath() + "Order7");
    fs::create_directories(folder.PicPath() + "Order8");
    frmTypesetingNew& w = OpenAsProgram();
    QPoint shownAt;
    OnDialog("frmPathCx", [&](QDialog* d) {
        shownAt = d->pos();
        auto* text = d->findChild<QLineEdit*>("txtPathCx");
        QTest::keyClicks(text, "Order8");
        QTest::keyClick(text, Qt::Key_Return);
        d->findChild<QCheckBox*>("chkOption0")->setChecked(true);
        d->findChild<QCheckBox*>("chkOption1")->setChecked(true);
        QTest::keyClick(d->findChild<QWidget*>("lvPath"), Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    DirEntry(w, "P1")->trigger();
    EXPECT_EQ(shownAt, Child<QWidget>(&w, "picBack")->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(w.LsJlPaths(), Strings{folder.PicPath() + "Order8/"});
    EXPECT_EQ(w.InPath(), folder.PicPath() + "Order8/");
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NoPic}"});
    EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "PathSearch", "AutoClose"), "1");
}

// Opened from the workbench, the search can hand the found pictures' folders to the history.
TEST_F(History, UnplacedSearchFromTheToolbar) {
    fs::create_directories(folder.PicPath() + "2024/May");
    ASSERT_TRUE(jobfixture::WriteJpeg(folder.PicPath() + "2024/May/m.jpg", 60, 40, jobfixture::Uniform({1, 2, 3}),
                                      jobfixture::kSrgb, 100));
    frmTypesetingNew& w = OpenAsProgram();
    std::string found;
    OnDialog("frmUnTypeSetting", [&](QDialog* d) {
        auto* box = d->findChild<QCheckBox*>("chkToLsJl");
        EXPECT_TRUE(box->isEnabled());
        box->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
        found = d->findChild<QPlainTextEdit*>("txtList")->toPlainText().toStdString();
        QTest::mouseClick(d->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
    });
    Child<QToolButton>(&w, "Button_Search")->defaultAction()->trigger();
    EXPECT_EQ(found, folder.PicPath() + "a.jpg\n" + folder.PicPath() + "b.jpg\n" + folder.PicPath() + "2024/May/m.jpg\n");
    EXPECT_EQ(w.LsJlPaths(), (Strings{folder.PicPath(), folder.PicPath() + "2024/"}));
    EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "UnTypeSetting", "ToLsJl"), "1");
}

// The layout browser, opened from the toolbar, takes a stored layout back onto the sheet.
TEST_F(History, StoredLayoutReopenedFromTheBrowser) {
    const auto previous = workbench::SetOldLayoutViewFactory(
        [](QWidget* owner) { return std::make_unique<frmOldLayoutView>(owner); });
    frmTypesetingNew& w = OpenAsProgram();
    w.LoadPicList(folder.PicPath());
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    w.findChild<QAction*>("S2")->trigger();  // stored, not sent
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    ASSERT_EQ(w.PbPaper()->PicNum(), 0);
    messages.clear();

    // With unsaved pictures on the sheet the browser refuses.
    Photo("c.jpg", 80, 80);
    w.LoadPicList("");
    w.LoadPicList(folder.PicPath());
    DoubleClick(w, "c.jpg");
    int rows = 0;
    OnDialog("frmOldLayoutView", [&](QDialog* d) {
        rows = d->findChild<QTreeWidget*>("lvOldLayouts")->topLevelItemCount();
        QTest::mouseClick(d->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
    });
    Child<QToolButton>(&w, "Button_List")->defaultAction()->trigger();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(messages, Strings{"err:{F_OldLayoutView_AllowedEdit}"});
    EXPECT_EQ(w.PbPaper()->PicNum(), 1);

    w.ClearPaper(false);
    EXPECT_TRUE(w.PbPaper()->IsEmpty());
    OnDialog("frmOldLayoutView", [&](QDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton);
        if (d->isVisible()) d->reject();
    });
    Child<QToolButton>(&w, "Button_List")->defaultAction()->trigger();
    EXPECT_EQ(w.Layout()->LayoutId, id);
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_FALSE(w.PbPaper()->IsDirty());
    workbench::SetOldLayoutViewFactory(previous);
}

}  // namespace
}  // namespace wbtest
