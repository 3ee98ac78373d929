// The workbench window: set-up, placing, reopening, changing device, the save checks, keys,
// the copies box and leaving.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "WorkbenchFixture.h"
#include "support/NoReadOverride.h"
#include "workbench/picbrowser/PicFixtures.h"
#include "core/clsLanguage.h"
#include "core/mdlCFG.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// A device of 6 x 4 inches at 100 dpi over a folder of four photos, the main window loaded.
class Workbench : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 150, 100);
        Photo("b.jpg", 100, 150, 100, {40, 120, 200});
        Photo("c.jpg", 120, 120, 300, {60, 160, 60});
        Photo("d.jpg", 80, 80);
        device = AddDevice(100, 6, 4, 1);
        second = AddDevice(200, 5, 5, 2);
        LoadMain();
    }
    // Opens a new layout of the first device with the folder shown.
    frmTypesetingNew& Ready() { return OpenOnFolder(device); }
    // The frames on the sheet, in sheet order.
    static std::vector<cRect> Frames(frmTypesetingNew& w) {
        std::vector<cRect> frames;
        for (const auto& [index, pic] : w.PbPaper()->Pics())
            if (index != 0) frames.push_back(pic->Frame());
        return frames;
    }
    // Stores the sheet without sending it; the new layout's id.
    int32_t StoreOnly(frmTypesetingNew& w) {
        w.findChild<QAction*>("S2")->trigger();
        return LastLayoutId();
    }
    int LayoutRows() { return Count("SELECT COUNT(*) AS n FROM Layouts"); }

    int32_t device = 0, second = 0;
};

TEST_F(Workbench, OpensFullScreenOnAFreshLayoutOfTheDevice) {
    frmTypesetingNew& w = Open(device);
    EXPECT_EQ(w.frameGeometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(w.windowTitle(), "Quorvel");
    EXPECT_EQ(w.StatusText(1), "{F_Typeseting_Device} Sheet1 100DPI 6x4({G_In})");
    EXPECT_EQ(w.StatusText(2), "{F_Typeseting_Notes}{G_Notes_No} {F_Typeseting_NotesSize}0{G_Mm}");
    EXPECT_EQ(w.StatusText(3).toStdString(), w.PbPaper()->GetLayoutInfo(100, false, false));
    // The device's next name, restarted at today's date.
    EXPECT_EQ(Child<QLineEdit>(&w, "txtLayoutName")->text().toStdString(),
              main->Devices()->GetNewLayoutNameByDeviceIdx(0));
    EXPECT_EQ(Child<QLineEdit>(&w, "txtOutPath")->text().toStdString(), folder.OutPath());
    EXPECT_EQ(Child<QLineEdit>(&w, "txtCopyNum")->text(), "1");
    EXPECT_EQ(Child<QComboBox>(&w, "cboTypesettingFlag")->currentIndex(), 1);
    EXPECT_EQ(Child<QComboBox>(&w, "cboInsertFlag")->currentIndex(), 0);
    EXPECT_EQ(w.CurDeviceIdx(), 0);
    EXPECT_EQ(w.Layout()->LayoutId, 0);
    // The sheet of 600 x 400 pixels fills the sheet area's width, in its shape.
    EXPECT_EQ(w.PbPaper()->PaperRect(), cRect(0, 0, 600, 400));
    const QRect area = Child<QWidget>(&w, "picBack")->geometry();
    EXPECT_EQ(area.left(), std::lround(469 * w.width() / 1024.0));
    const QSize shown = w.PbPaper()->size();
    EXPECT_EQ(shown.width(), area.width());
    EXPECT_NEAR(shown.height(), area.width() * 4 / 6, 1);
    EXPECT_FALSE(w.PbPaper()->IsDirty());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(Workbench, DoubleClickPlacesTheSelectedPicturesAndCountsThem) {
    frmTypesetingNew& w = Ready();
    ASSERT_EQ(w.PicList()->PicNum(), 4);
    Click(w, "a.jpg");
    Click(w, "b.jpg", Qt::ControlModifier);
    DoubleClick(w, "b.jpg", Qt::ControlModifier);  // Ctrl: each tried turned first
    ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    const auto& pics = w.PbPaper()->Pics();
    EXPECT_TRUE(pics.at(1)->HaveRotation());
    EXPECT_EQ(pics.at(1)->Frame(), cRect(0, 0, 100, 150));
    EXPECT_EQ(w.PicList()->Pics(IndexOf(w, "a.jpg"))->CopyNum(), 1);
    EXPECT_TRUE(w.PbPaper()->IsDirty());
    EXPECT_EQ(w.StatusText(3).toStdString(), w.PbPaper()->GetLayoutInfo(100, false, false));

    // Already placed: listed by name before anything more is placed; giving up places nothing.
    QString listed;
    OnDialog("frmSomePic", [&](QDialog* d) {
        listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
        d->findChild<QPushButton*>("cmdArray1")->click();
    });
    Click(w, "d.jpg");
    DoubleClick(w, "a.jpg");
    EXPECT_EQ(listed, "a.jpg\n");
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
}

// A click gives the browser the focus; Return there places the selection as a double click
// does, the keypad's Enter too, and with Ctrl each copy is tried turned first.
TEST_F(Workbench, ReturnInTheBrowserPlacesTheSelection) {
    frmTypesetingNew& w = Ready();
    Click(w, "a.jpg");
    ASSERT_EQ(QApplication::focusWidget(), w.PicList());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w.PbPaper()->PicNum(), 1);
    EXPECT_EQ(w.PicList()->Pics(IndexOf(w, "a.jpg"))->CopyNum(), 1);

    Click(w, "b.jpg");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_TRUE(w.PbPaper()->Pics().at(2)->HaveRotation());
    EXPECT_EQ(w.PicList()->Pics(IndexOf(w, "b.jpg"))->CopyNum(), 1);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(Workbench, SizingQuestionWhenResolutionsDifferAndTheRuleAsks) {
    frmTypesetingNew& w = Ready();
    Child<QComboBox>(&w, "cboTypesettingFlag")->setCurrentIndex(0);
    int asked = 0;
    OnDialog("frmTypesettingFlag", [&](QDialog* d) {
        ++asked;
        d->findChild<QPushButton*>("cmdOK")->click();  // as it opens: by size
    });
    DoubleClick(w, "c.jpg");  // 300 dpi on a 100 dpi device
    EXPECT_EQ(asked, 1);
    DoubleClick(w, "a.jpg");  // 100 dpi: no question
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_EQ(w.PbPaper()->Pics().at(1)->Frame(), cRect(0, 0, 40, 40));
    EXPECT_EQ(w.PbPaper()->Pics().at(1)->TypesettingFlag(), 1);
    EXPECT_EQ(w.PbPaper()->Pics().at(2)->TypesettingFlag(), 0);
}

TEST_F(Workbench, CopiesAskedForAndTheBoxHeldToItsRange) {
    frmTypesetingNew& w = Ready();
    const std::pair<QString, QString> typed[] = {{"40000", "32767"}, {"2.5", "3"}, {"abc", "1"}, {"2", "2"}};
    for (const auto& [text, shown] : typed) {
        Type(w, "txtCopyNum", text);
        EXPECT_EQ(Child<QLineEdit>(&w, "txtCopyNum")->text(), shown) << text.toStdString();
    }
    answers = {0};
    DoubleClick(w, "a.jpg");
    EXPECT_EQ(w.PbPaper()->PicNum(), 0);
    DoubleClick(w, "a.jpg");
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_EQ(messages, Strings(2, "ask:{F_Typeseting_CopyNTimes0}"));
    EXPECT_EQ(w.CopyNum(), 2);
}

TEST_F(Workbench, StoredLayoutComesBackAtTheSamePlacesAndWithItsCounts) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg", Qt::ControlModifier);
    DoubleClick(w, "b.jpg");
    DoubleClick(w, "d.jpg");
    const std::vector<cRect> frames = Frames(w);
    const int32_t id = StoreOnly(w);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "State"), "1");
    EXPECT_EQ(w.PbPaper()->PicNum(), 0);
    wb.reset();

    frmTypesetingNew& again = OpenStored(id);
    EXPECT_EQ(again.Layout()->LayoutId, id);
    EXPECT_EQ(Frames(again), frames);
    EXPECT_TRUE(again.PbPaper()->Pics().at(1)->HaveRotation());
    EXPECT_FALSE(again.PbPaper()->IsDirty());
    EXPECT_EQ(Child<QLineEdit>(&again, "txtLayoutName")->text().toStdString(), Stored(id, "Name"));
    EXPECT_EQ(again.PbPaper()->PbedPicRecord().GetPbedPicOldCopyNum(mdlMain::GetPc1FileName(folder.PicPath() + "a.jpg")), 1);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(Workbench, ChangingTheDeviceFitsTheSheetAgain) {
    frmTypesetingNew& w = Ready();
    const QSize before = w.PbPaper()->size();
    QMenu* menu = Child<QMenu>(&w, "New_Menu");
    ASSERT_EQ(menu->actions().size(), 2);
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions()[0]->text(), "> Sheet1");
    EXPECT_EQ(menu->actions()[1]->text(), "  Sheet2");

    DoubleClick(w, "a.jpg");
    menu->actions()[1]->trigger();  // an unsaved sheet keeps its device
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_ChangeDeviceAfterSave}"});
    EXPECT_EQ(w.CurDeviceIdx(), 0);
    Child<QToolButton>(&w, "Button_Empty")->defaultAction()->trigger();  // asks, yes
    EXPECT_TRUE(w.PbPaper()->IsEmpty());
    menu->actions()[1]->trigger();  // emptied counts as saved
    EXPECT_EQ(w.CurDeviceIdx(), 1);
    EXPECT_EQ(w.Layout()->DeviceId, second);
    EXPECT_EQ(w.PbPaper()->PaperRect(), cRect(0, 0, 1000, 1000));
    const QSize after = w.PbPaper()->size();
    EXPECT_EQ(after.width(), after.height());
    EXPECT_NE(after, before);
    EXPECT_EQ(w.StatusText(1), "{F_Typeseting_Device} Sheet2 200DPI 5x5({G_In})");
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions()[0]->text(), "  Sheet1");
    EXPECT_EQ(menu->actions()[1]->text(), "> Sheet2");
    EXPECT_EQ(Child<QLineEdit>(&w, "txtCopyNum")->text(), "1");
}

TEST_F(Workbench, SaveChecksRefuseBeforeAnythingIsStored) {
    frmTypesetingNew& w = Ready();
    auto* name = Child<QLineEdit>(&w, "txtLayoutName");
    auto* out = Child<QLineEdit>(&w, "txtOutPath");
    const QString goodOut = out->text();
    w.findChild<QAction*>("S1")->trigger();
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_CurLayoutIsEmpty}"});
    DoubleClick(w, "a.jpg");

    struct Case {
        const char* what;
        QString name, out;
        std::string message;
    };
    const QString longName(255 - goodOut.size() - 3, QLatin1Char('n'));  // 256 characters with ".Jpg"
    const Case cases[] = {
        {"blank name", "   ", goodOut, "info:{F_Typeseting_InputName}"},
        {"missing output folder", "A", QString::fromStdString(tmp.str() + "/gone/"), "err:{F_Typeseting_NoOutPath}"},
        {"output file over 255 characters", longName, goodOut, "err:{F_Typeseting_FileNameSoLong}"},
        {"a name with a /", "a/b", goodOut, "info:{F_Typeseting_NameChar0}"},
        {"a name of ..", "..", goodOut, "info:{F_Typeseting_NameDots}"},
        {"a name with a control character", "a\tb", goodOut, "info:{F_Typeseting_NameControlChar}"},
        {"a name over 255 bytes", QString(100, QChar(0x56FE)), goodOut, "info:{F_Typeseting_NameTooLong0}"},
    };
    for (const Case& c : cases) {
        messages.clear();
        name->setText(c.name);
        out->setText(c.out);
        CtrlKey(w, Qt::Key_S);
        EXPECT_EQ(messages, Strings{c.message}) << c.what;
        EXPECT_EQ(LayoutRows(), 0) << c.what;
        EXPECT_EQ(w.PbPaper()->PicNum(), 1) << c.what;
        if (c.message.rfind("info:", 0) == 0) {
            EXPECT_TRUE(name->hasFocus()) << c.what;
        }
    }
    // Storing only does not look at the output folder. The name is stored as the program shows it.
    messages.clear();
    name->setText(" A ");
    out->setText(QString::fromStdString(tmp.str() + "/gone/"));
    const int32_t id = StoreOnly(w);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(Stored(id, "Name"), "A");
}

// One key event as the keyboard sends it, without the modifier presses QTest adds.
void Key(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(to, &event);
}

TEST_F(Workbench, ACtrlLetGoElsewhereDoesNotTurnALetterIntoACommand) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    auto* name = Child<QLineEdit>(&w, "txtLayoutName");
    name->setFocus();
    name->setText("L");
    // Ctrl goes down here and comes up in another window (a dialog had the focus meanwhile).
    Key(name, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QWidget other;
    Key(&other, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    Key(name, QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    EXPECT_EQ(name->text(), "Ls");
    EXPECT_EQ(LayoutRows(), 0);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    // Ctrl held: S saves once; a second S without pressing Ctrl again does nothing.
    name->setText("L");
    Key(name, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Key(name, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LayoutRows(), 1);
    DoubleClick(w, "b.jpg");
    Key(name, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LayoutRows(), 1);
    EXPECT_EQ(w.PbPaper()->PicNum(), 1);
    Key(name, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // N without Ctrl neither.
    Key(name, QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_EQ(w.PbPaper()->PicNum(), 1);
    // The one save, whose stopped device keeps the layout.
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NotSentDeviceStopped0}"});
}

TEST_F(Workbench, LeavingWithAnUnsavedSheetAsks) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    answers = {0};
    Child<QToolButton>(&w, "Button_Exit")->defaultAction()->trigger();
    EXPECT_EQ(messages, Strings{"ask:{F_Typeseting_NoSavedToExit}"});
    EXPECT_TRUE(w.isVisible());
    // Yes: then the history's unplaced pictures are shown; OK leaves.
    QString listed, prompt;
    OnDialog("frmCheck", [&](QDialog* d) {
        listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
        prompt = d->findChild<QLabel*>("lblCaption")->text();
        d->findChild<QPushButton*>("cmdArray0")->click();
    });
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompt, "{F_Typeseting_HaveUnTypesetingPicToExit}");
    const std::string p = folder.PicPath();
    EXPECT_EQ(listed.toStdString(), p + "a.jpg\n" + p + "b.jpg\n" + p + "c.jpg\n" + p + "d.jpg\n");
}

TEST_F(Workbench, LeavingShowsUnplacedPicturesOfEveryHistoryFolder) {
    const std::string other = tmp.str() + "/more/";
    fs::create_directories(other);
    ASSERT_TRUE(jobfixture::WriteJpeg(other + "x.jpg", 50, 50, jobfixture::Uniform({1, 2, 3})));
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    DoubleClick(w, "c.jpg");
    DoubleClick(w, "d.jpg");
    StoreOnly(w);
    w.LoadPicList(other);
    EXPECT_EQ(w.LsJlPaths(), (Strings{folder.PicPath(), other}));
    QString listed;
    OnDialog("frmCheck", [&](QDialog* d) {
        listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
        d->findChild<QPushButton*>("cmdArray1")->click();
    });
    w.close();
    EXPECT_TRUE(w.isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(listed.toStdString(), other + "x.jpg\n");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// A history folder gone since it was loaded (a card taken out), or one that lists but cannot be
// searched, is not one whose pictures were all placed, nor is a folder whose pictures copied in
// since cannot all be read as pictures (barred by their mode, cut off, damaged): leaving, and
// removing every history folder, name them with their reasons after the unplaced pictures of the
// others, the whole program obeying permission bits. Cancel keeps the window and the history.
TEST_F(Workbench, LeavingNamesHistoryFoldersThatCannotBeRead) {
    const std::string card = tmp.str() + "/card/", counter = tmp.str() + "/counter/";
    for (const std::string& f : {card, counter}) fs::create_directories(f);
    ASSERT_TRUE(jobfixture::WriteJpeg(card + "x.jpg", 50, 50, jobfixture::Uniform({1, 2, 3})));
    ASSERT_TRUE(jobfixture::WriteJpeg(counter + "y.jpg", 50, 50, jobfixture::Uniform({3, 2, 1})));
    frmTypesetingNew& w = Ready();
    w.LoadPicList(card);
    w.LoadPicList(counter);
    const Strings history{folder.PicPath(), card, counter};
    EXPECT_EQ(w.LsJlPaths(), history);
    fs::rename(card, tmp.str() + "/taken-out/");
    const std::string p = folder.PicPath();
    ASSERT_TRUE(jobfixture::WriteJpeg(p + "barred.jpg", 50, 50, jobfixture::Uniform({4, 5, 6})));
    picfix::WriteDamagedJpeg(p + "cut.jpg");
    picfix::WriteGarbledJpeg(p + "damaged.jpg");
    fs::permissions(p + "barred.jpg", fs::perms::none);
    fs::permissions(counter, fs::perms::owner_read);
    const testsupport::Unbar unbar({counter});
    const testsupport::NoReadOverride guard(tmp.str());
    ASSERT_TRUE(guard.Lowered());
    for (const std::string& path : {p + "barred.jpg", counter + "y.jpg"})
        ASSERT_EQ(testsupport::OpenError(path), EACCES) << path << " is not barred";

    const std::string named = p + "a.jpg\n" + p + "b.jpg\n" + p + "c.jpg\n" + p + "d.jpg\n\n" +
                              "{F_UnTypeSetting_PicsUnread}\n" + p + "barred.jpg: {F_Typeseting_LeftOutUnreadable} (" +
                              std::strerror(EACCES) + ")\n" + p +
                              "cut.jpg: {F_Typeseting_LeftOutTruncated}\n" + p + "damaged.jpg: {F_Typeseting_LeftOutDamaged}\n\n" +
                              "{F_UnTypeSetting_FoldersUnread}\n" + card + ": {F_UnTypeSetting_FolderGone}\n" + counter +
                              ": {F_UnTypeSetting_FolderUnreadable} (" + std::strerror(EACCES) + ")\n";
    const struct {
        const char* road;
        std::function<void()> take;
        const char* prompt;
    } roads[] = {
        {"leaving", [&] { w.close(); }, "{F_Typeseting_HaveUnTypesetingPicToExit}"},
        {"removing every history folder", [&] { w.findChild<QAction*>("menuDel_DelAll")->trigger(); },
         "{F_Typeseting_HaveUnTypesetingPicToDelAll}"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        QString listed, prompt;
        OnDialog("frmCheck", [&](QDialog* d) {
            listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
            prompt = d->findChild<QLabel*>("lblCaption")->text();
            d->findChild<QPushButton*>("cmdArray1")->click();
        });
        road.take();
        EXPECT_TRUE(w.isVisible()) << "Cancel keeps the window";
        EXPECT_EQ(w.LsJlPaths(), history) << "Cancel keeps the history";
        EXPECT_EQ(prompt.toStdString(), road.prompt);
        EXPECT_EQ(listed.toStdString(), named);
    }
}

TEST_F(Workbench, PictureCommandsNeedASelection) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    for (const char* key : {"Button_PicRotange", "Button_PicDel", "Button_PicNotes"})
        Child<QToolButton>(&w, key)->defaultAction()->trigger();
    EXPECT_EQ(messages, Strings(3, "info:{F_Typeseting_PleaseSelectPic}"));
    // Selected on the sheet: the delete button removes it and gives the copy back.
    const QPoint centre = w.PbPaper()->SheetTransform().map(QPointF(75, 50)).toPoint();
    QTest::mouseClick(w.PbPaper(), Qt::LeftButton, Qt::NoModifier, centre);
    Child<QToolButton>(&w, "Button_PicDel")->defaultAction()->trigger();
    EXPECT_TRUE(w.PbPaper()->IsEmpty());
    EXPECT_EQ(w.PicList()->Pics(IndexOf(w, "a.jpg"))->CopyNum(), 0);
}

TEST_F(Workbench, InsertionDirectionIsWrittenWhenChanged) {
    frmTypesetingNew& w = Ready();
    auto* direction = Child<QComboBox>(&w, "cboInsertFlag");
    direction->setCurrentIndex(0);
    EXPECT_FALSE(fs::exists(mdlMain::gConfigFile));
    direction->setCurrentIndex(1);
    EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "PbDirection", "Direction"), "1");
    EXPECT_EQ(w.Editor().InsertPoints().InsertFlag(), 1);
    // Horizontal: the second picture goes beside the first rather than below it.
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "d.jpg");
    EXPECT_EQ(Frames(w)[1], cRect(150, 0, 80, 80));
}

TEST_F(Workbench, AFailedStoreLeavesTheStoredLayoutAsItWas) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    const int32_t id = StoreOnly(w);
    const std::string name = Stored(id, "Name");
    wb.reset();

    frmTypesetingNew& again = OpenStored(id);
    const QPoint centre = again.PbPaper()->SheetTransform().map(QPointF(75, 50)).toPoint();
    QTest::mouseClick(again.PbPaper(), Qt::LeftButton, Qt::NoModifier, centre);
    Child<QToolButton>(&again, "Button_PicDel")->defaultAction()->trigger();
    Child<QLineEdit>(&again, "txtLayoutName")->setText("Renamed");
    ASSERT_TRUE(folder.Db().Execute(
        "CREATE TRIGGER RefuseLayouts BEFORE UPDATE ON Layouts BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    again.findChild<QAction*>("S2")->trigger();
    // One box, with the cause.
    EXPECT_EQ(messages, Strings{"err:{F_Main_EditLayoutErr}\n" + main->Layouts()->ErrInfo()});
    EXPECT_NE(main->Layouts()->ErrInfo().find("refused"), std::string::npos);
    const auto stored = main->Layouts()->GetLayoutById(id);
    EXPECT_EQ(stored->Name, name);
    EXPECT_EQ(stored->PicNum, 2);
    EXPECT_EQ(Stored(id, "Name"), name);
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 2);
    EXPECT_EQ(again.PbPaper()->PicNum(), 1);  // the sheet stays for another try
    EXPECT_EQ(again.Layout()->LayoutId, id);
}

// Another program holds the database: the save (and with it the output) fails with one message
// that says so in words; once the other writer has ended, the very next save stores the layout whole.
TEST_F(Workbench, ASaveRefusedByAnotherWritersLockSaysWhyAndTheNextSaveStores) {
    struct Case {
        const char* what;
        const char* storedBefore;  // the photo of a stored layout opened again; none: a new layout
        const char* added;
    };
    for (const Case c : {Case{"new layout", nullptr, "a.jpg"}, Case{"stored layout", "b.jpg", "c.jpg"}}) {
        SCOPED_TRACE(c.what);
        int32_t id = 0;
        if (c.storedBefore) {
            frmTypesetingNew& first = Ready();
            DoubleClick(first, c.storedBefore);
            id = StoreOnly(first);
            ASSERT_GT(id, 0);
            wb.reset();
            OpenStored(id).LoadPicList(folder.PicPath());
        } else {
            Ready();
        }
        frmTypesetingNew& w = *wb;
        DoubleClick(w, c.added);
        const int placed = w.PbPaper()->PicNum();
        const std::string name = c.storedBefore ? "Relocked" : "Locked";
        Child<QLineEdit>(&w, "txtLayoutName")->setText(QString::fromStdString(name));
        const int rows = LayoutRows();
        const int details = Count("SELECT COUNT(*) AS n FROM LayoutDetails");

        db::Connection other({folder.DbFile(), mdlMain::DatabasePassword()});
        ASSERT_TRUE(other.Open()) << other.LastError();
        ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE")) << other.LastError();
        messages.clear();
        CtrlKey(w, Qt::Key_S);
        ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);  // one box
        const char* store = c.storedBefore ? "err:{F_Main_EditLayoutErr}\n" : "err:{F_Main_SaveLayoutErr}\n";
        EXPECT_EQ(messages[0].rfind(store, 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find("{G_DbInUse} (database is locked)"), std::string::npos) << messages[0];
        EXPECT_EQ(w.PbPaper()->PicNum(), placed);  // the sheet stays for another try
        ASSERT_TRUE(other.Execute("COMMIT")) << other.LastError();
        other.Close();
        EXPECT_EQ(LayoutRows(), rows);
        EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails"), details);

        messages.clear();
        CtrlKey(w, Qt::Key_S);
        // Stored; the stopped device keeps it, as the workbench says.
        EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NotSentDeviceStopped0}"});
        EXPECT_EQ(w.PbPaper()->PicNum(), 0);  // a fresh sheet after the save
        if (!c.storedBefore) {
            EXPECT_EQ(LayoutRows(), rows + 1);
            id = LastLayoutId();
        }
        EXPECT_EQ(Stored(id, "Name"), name);
        EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), placed);
        EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails"), details + (c.storedBefore ? 1 : placed));
        wb.reset();
    }
}

TEST_F(Workbench, AMissingThumbnailIsMadeAgainAndALostPictureIsNamed) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    DoubleClick(w, "d.jpg");
    const int32_t id = StoreOnly(w);
    wb.reset();
    const std::string p = folder.PicPath();
    fs::remove(mdlMain::GetPc1FileName(p + "a.jpg"));
    fs::remove(mdlMain::GetPc1FileName(p + "b.jpg"));
    fs::remove(p + "b.jpg");

    frmTypesetingNew& again = OpenStored(id);
    EXPECT_EQ(again.PbPaper()->PicNum(), 2);
    EXPECT_TRUE(fs::is_regular_file(mdlMain::GetPc1FileName(p + "a.jpg")));
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPics}\n" + p + "b.jpg\n"});
}

}  // namespace
}  // namespace wbtest

namespace wbtest {
namespace {

class WorkbenchCounts : public Workbench {};

// A stored layout emptied and left unsaved for a new one: the browser shows the stored counts
// again. A new layout emptied the same way keeps what deleting gave back.
TEST_F(WorkbenchCounts, EmptiedLayoutsGiveTheirCountsBackAsStoredOrAsDeleted) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    const int32_t id = StoreOnly(w);
    wb.reset();

    frmTypesetingNew& again = OpenStored(id);
    again.LoadPicList(folder.PicPath());
    const auto count = [&](const char* name) { return again.PicList()->Pics(IndexOf(again, name))->CopyNum(); };
    EXPECT_EQ(count("a.jpg"), 1);
    again.ClearPaper(false);
    EXPECT_EQ(count("a.jpg"), 0);
    Command(again, "Menu_NewLayout");  // emptied: counts as saved
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(again.Layout()->LayoutId, 0);
    EXPECT_EQ(count("a.jpg"), 1);
    EXPECT_EQ(count("b.jpg"), 1);

    DoubleClick(again, "d.jpg");
    again.ClearPaper(false);
    bool ok = false;
    again.ChangeDevice(-1, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count("d.jpg"), 0);
    EXPECT_EQ(again.CurDeviceIdx(), 0);
}

TEST_F(WorkbenchCounts, ClearingAnEmptySheetAsksNothingAndCopiesMayReturnTo1) {
    mdlMain::gPicCopyAutoReset = true;
    frmTypesetingNew& w = Ready();
    w.ClearPaper(true);
    EXPECT_TRUE(messages.empty());
    Type(w, "txtCopyNum", "2");
    DoubleClick(w, "a.jpg");
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_EQ(Child<QLineEdit>(&w, "txtCopyNum")->text(), "1");
    EXPECT_EQ(w.CopyNum(), 1);
    answers = {0};
    w.ClearPaper(true);
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
    w.ClearPaper(true);
    EXPECT_TRUE(w.PbPaper()->IsEmpty());
    EXPECT_EQ(messages, (Strings{"ask:{F_Typeseting_CopyNTimes0}", "ask:{F_Typeseting_ToClearLayout}",
                                 "ask:{F_Typeseting_ToClearLayout}"}));
}

}  // namespace
}  // namespace wbtest

namespace wbtest {
namespace {

// A stored position that pixel arithmetic cannot hold (a damaged row) is named like a lost
// picture; the rest of the layout comes back and the workbench goes on.
TEST_F(Workbench, APositionOutOfRangeIsNamedAndTheRestComesBack) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    const int32_t id = StoreOnly(w);
    wb.reset();
    ASSERT_TRUE(folder.Db().Execute("UPDATE LayoutDetails SET PicPixelLeft=2147483600 WHERE LayoutId=" +
                                    std::to_string(id) + " AND OPicPathFileName LIKE '%b.jpg'"));

    frmTypesetingNew& again = OpenStored(id);
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPics}\n" + folder.PicPath() + "b.jpg\n"});
    EXPECT_EQ(again.PbPaper()->PicNum(), 1);
    again.LoadPicList(folder.PicPath());
    DoubleClick(again, "d.jpg");
    EXPECT_EQ(again.PbPaper()->PicNum(), 2);
}

}  // namespace
}  // namespace wbtest
