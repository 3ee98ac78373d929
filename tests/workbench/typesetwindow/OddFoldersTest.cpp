// A picture folder named in an old code page (Latin-1, not UTF-8) holding a picture named so too:
// each road that opens a folder opens it under its own bytes, and the picture is placed, stored,
// output by the worker and found again when the stored layout is reopened.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <filesystem>
#include <functional>

#include "WorkbenchFixture.h"
#include "core/PathText.h"
#include "core/frmDirSelect.h"
#include "core/mdlDirSelect.h"
#include "mainwindow/frmDevice.h"
#include "platform/kit/KitFile.h"
#include "support/ModalDriver.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

const std::string kFolderName = "Fotos_Mai_\xe9t\xe9";  // "été" in Latin-1
const QString kFolderShown = QString::fromUtf8("Fotos_Mai_\xef\xbf\xbdt\xef\xbf\xbd");
const std::string kPicName = "Br\xfc"
                             "cke.jpg";  // "Brücke" in Latin-1
const QString kPicShown = QString::fromUtf8("Br\xef\xbf\xbd"
                                            "cke.jpg");
constexpr jobfixture::Rgb kBlue{40, 120, 200};

class OddFolders;

// One road by which the operator opens the folder: what is done before the workbench opens (on
// the main window) and how the open workbench is brought to show the folder.
struct Road {
    const char* name;
    std::function<void(OddFolders&)> before;
    std::function<void(OddFolders&, frmTypesetingNew&)> open;
};

class OddFolders : public WorkbenchTest, public ::testing::WithParamInterface<Road> {
public:
    using WorkbenchTest::main;
    using WorkbenchTest::messages;

    void SetUp() override {
        WorkbenchTest::SetUp();
        mdlMain::gPathSearchAutoLoad = mdlMain::gPathSearchAutoClose = mdlMain::gUnTypeSettingToLsJl = false;
        odd = folder.PicPath() + kFolderName + "/";
        ASSERT_TRUE(fs::create_directories(fs::path(odd)));
        ASSERT_TRUE(jobfixture::WriteJpeg(odd + kPicName, 300, 200, jobfixture::Uniform(kBlue), jobfixture::kSrgb, 100));
        device = AddDevice(100, 6, 6, 1);  // reading the picture folder, which holds the odd one
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    }
    void TearDown() override {
        mdlMain::gTypesettingForm = nullptr;
        WorkbenchTest::TearDown();
    }

    // The workbench as the program opens it: its dialogs reach it as the open one.
    frmTypesetingNew& AsProgram(frmTypesetingNew& w) {
        mdlMain::gTypesettingForm = &w;
        return w;
    }
    // The folder dialog of the Dir button: Act picks in it; OK ends it.
    void ChooseFolder(frmTypesetingNew& w, std::function<void(frmDirSelect*)> act) {
        bool shown = false;
        dialogtest::OnModal([&](QDialog* d) {
            shown = true;
            auto* folders = qobject_cast<frmDirSelect*>(d);
            ASSERT_NE(folders, nullptr) << "no folder dialog that lists folders named outside UTF-8";
            act(folders);
            QTest::mouseClick(folders->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        w.findChild<QAction*>("P2")->trigger();
        EXPECT_TRUE(shown);
    }
    // Clicks the row shown as Text among the subfolders of the folder dialog's current row.
    static void ClickSubfolder(frmDirSelect* folders, const QString& text) {
        auto* tree = folders->findChild<QTreeWidget*>("tvFolders");
        QTreeWidgetItem* parent = tree->currentItem();
        ASSERT_NE(parent, nullptr);
        parent->setExpanded(true);
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) != text) continue;
            tree->scrollToItem(parent->child(i));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(parent->child(i)).center());
            return;
        }
        FAIL() << "no row " << text.toStdString();
    }
    // In the folder dialog Dialog, picks the odd folder among the current row's subfolders; OK.
    static void PickOddSubfolder(QDialog* dialog) {
        auto* folders = qobject_cast<frmDirSelect*>(dialog);
        ASSERT_NE(folders, nullptr) << "no folder dialog that lists folders named outside UTF-8";
        ClickSubfolder(folders, kFolderShown);
        QTest::mouseClick(folders->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    }
    // Clicks the history entry shown as Text.
    static void ClickHistory(frmTypesetingNew& w, const QString& text) {
        auto* history = Child<QTreeWidget>(&w, "lvLsJl");
        for (int i = 0; i < history->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = history->topLevelItem(i);
            if (item->text(0) != text) continue;
            QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, history->visualItemRect(item).center());
            return;
        }
        FAIL() << "no history entry " << text.toStdString();
    }
    // The device editor on the device, as Device > Edit opens it; Act works in it, then OK.
    void EditDevice(std::function<void(QDialog*)> act) {
        auto* devices = Child<QTreeWidget>(main.get(), "lvDevices");
        ASSERT_EQ(devices->topLevelItemCount(), 1);
        devices->setCurrentItem(devices->topLevelItem(0));
        bool shown = false;
        dialogtest::OnModal([&](QDialog* d) {
            shown = true;
            ASSERT_NE(qobject_cast<frmDevice*>(d), nullptr);
            act(d);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdArray0"), Qt::LeftButton);
            if (d->isVisible()) d->reject();
        });
        main->findChild<QAction*>("MenumDevices_Edit")->trigger();
        EXPECT_TRUE(shown);
    }

    int32_t BrowserIndex(frmTypesetingNew& w, const std::string& path) const {
        for (int32_t k = 1; k <= w.PicList()->PicNum(); ++k)
            if (w.PicList()->Pics(k)->PathFileName() == path) return k;
        return 0;
    }
    void PlaceAt(frmTypesetingNew& w, int32_t k) {
        QWidget* panel = w.PicList()->picList();
        const QPoint at = w.PicList()->Pics(k)->Geometry().center();
        QTest::mousePress(panel, Qt::LeftButton, {}, at);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
        QTest::mouseDClick(panel, Qt::LeftButton, {}, at);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
    }
    std::string StoredDetail(int32_t id, const char* column) {
        auto rs = folder.Db().Query(std::string("SELECT ") + column + " AS v FROM LayoutDetails WHERE LayoutId=" +
                                    std::to_string(id));
        return rs && rs->RecordCount() == 1 ? rs->Field("v").AsText().value_or("<not text>") : "<not one row>";
    }

    int32_t device = 0;
    std::string odd;  // the folder named in Latin-1, ending in "/"
};

TEST_P(OddFolders, AFolderNamedInLatin1IsOpenedPlacedStoredOutputAndReopened) {
    const Road& road = GetParam();
    const std::string pic = odd + kPicName;
    if (road.before) {
        ASSERT_NO_FATAL_FAILURE(road.before(*this));
    }
    frmTypesetingNew& w = AsProgram(Open(device));
    ASSERT_NO_FATAL_FAILURE(road.open(*this, w));
    messages.clear();  // what a road says on its way (the unplaced search's result) is its own

    ASSERT_EQ(w.InPath(), odd);
    ASSERT_EQ(w.PicList()->PicNum(), 1);
    const int32_t k = BrowserIndex(w, pic);
    ASSERT_GT(k, 0);
    EXPECT_EQ(w.PicList()->Pics(k)->lblCaption(), kPicShown);
    EXPECT_EQ(w.LsJlPaths(), Strings{odd});
    auto* history = Child<QTreeWidget>(&w, "lvLsJl");
    EXPECT_EQ(history->topLevelItem(0)->text(0), kFolderShown);

    PlaceAt(w, k);
    ASSERT_EQ(w.PbPaper()->PicNum(), 1);
    cRect frame;
    for (const auto& [index, placed] : w.PbPaper()->Pics())
        if (index != 0) frame = placed->Frame();
    Child<QLineEdit>(&w, "txtLayoutName")->setText("Latin1");
    CtrlKey(w, Qt::Key_S);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "InPath"), odd);
    EXPECT_EQ(StoredDetail(id, "OPicPathFileName"), pic);
    clsPrivateCfg info;
    info.Config(mdlMain::GetPicInfoIniOfFolder(odd));
    EXPECT_EQ(info.ReadPicsInfo(kPicName, "CopyNum"), "1");

    // The worker's sheet, with the picture's colour where it stands.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
    EXPECT_EQ(Stored(id, "State"), "2");
    kit::KitBitmap sheet;
    ASSERT_EQ(kit::LoadBitmap(folder.OutPath() + "Latin1.Jpg", sheet, 24), kit::KIT_SUCCESS);
    const int x = frame.Left() + frame.Width() / 2, y = frame.Top() + frame.Height() / 2;
    ASSERT_TRUE(x < sheet.Width && y < sheet.Height);
    const uint8_t* px = sheet.Row(y) + 3 * x;
    EXPECT_NEAR(px[2], kBlue.r, 12);
    EXPECT_NEAR(px[1], kBlue.g, 12);
    EXPECT_NEAR(px[0], kBlue.b, 12);

    // Reopened: the stored folder is the workbench's, where the folder dialog starts; confirmed
    // as it stands, it shows the picture as placed.
    mdlMain::gTypesettingForm = nullptr;
    wb.reset();
    frmTypesetingNew& again = AsProgram(OpenStored(id));
    EXPECT_EQ(again.InPath(), odd);
    ASSERT_EQ(again.PbPaper()->PicNum(), 1);
    EXPECT_TRUE(again.PbPaper()->ThePicIsIn(pic));
    ChooseFolder(again, [](frmDirSelect*) {});
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t shown = BrowserIndex(again, pic);
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(again.PicList()->Pics(shown)->Marked());
    EXPECT_EQ(again.PicList()->Pics(shown)->CopyNum(), 1);
}

// Output folders named in Latin-1: the device's, picked in the device editor and kept through
// its OK, and one picked with the workbench's own "..."; the worker writes the sheet there.
TEST_F(OddFolders, OutputFoldersNamedInLatin1AreKeptAndTheSheetIsWrittenThere) {
    const std::string deviceOut = folder.OutPath() + kFolderName + "/";
    const std::string layoutOut = deviceOut + kFolderName + "/";
    ASSERT_TRUE(fs::create_directories(fs::path(layoutOut)));
    EditDevice([&](QDialog* editor) {
        dialogtest::OnModal(PickOddSubfolder);
        QTest::mouseClick(editor->findChild<QPushButton*>("cmdOutPath"), Qt::LeftButton);
    });
    EditDevice([](QDialog* editor) {
        EXPECT_TRUE(editor->findChild<QLineEdit*>("txtOutPath")->text().endsWith(kFolderShown + "/"));
    });
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(main->Devices()->GetDeviceById(device)->OutPath, deviceOut);

    const bool allowed = mdlMain::gAllowSelectOutPath;
    mdlMain::gAllowSelectOutPath = true;
    frmTypesetingNew& w = AsProgram(Open(device));
    mdlMain::gAllowSelectOutPath = allowed;
    auto* outBox = Child<QLineEdit>(&w, "txtOutPath");
    EXPECT_TRUE(outBox->text().endsWith(kFolderShown + "/"));
    EXPECT_EQ(mdlDirSelect::FolderOf(outBox), deviceOut);
    dialogtest::OnModal(PickOddSubfolder);
    QTest::mouseClick(Child<QPushButton>(&w, "cmdPath"), Qt::LeftButton);
    EXPECT_EQ(mdlDirSelect::FolderOf(outBox), layoutOut);

    ChooseFolder(w, [](frmDirSelect* folders) { OddFolders::ClickSubfolder(folders, kFolderShown); });
    const int32_t k = BrowserIndex(w, odd + kPicName);
    ASSERT_GT(k, 0);
    PlaceAt(w, k);
    ASSERT_EQ(w.PbPaper()->PicNum(), 1);
    Child<QLineEdit>(&w, "txtLayoutName")->setText("Latin1Out");
    CtrlKey(w, Qt::Key_S);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "OutPath"), layoutOut);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
    EXPECT_EQ(Stored(id, "State"), "2");
    EXPECT_TRUE(fs::is_regular_file(fs::path(layoutOut + "Latin1Out.Jpg")));
}

const Road kRoads[] = {
    {"History",
     // The search for unplaced pictures hands the folder to the history; its entry is clicked.
     nullptr,
     [](OddFolders& t, frmTypesetingNew& w) {
         OnDialog("frmUnTypeSetting", [](QDialog* d) {
             d->findChild<QCheckBox*>("chkToLsJl")->setChecked(true);
             QTest::mouseClick(d->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
             QTest::mouseClick(d->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
         });
         Child<QToolButton>(&w, "Button_Search")->defaultAction()->trigger();
         t.ClickHistory(w, kFolderShown);
     }},
    {"FolderDialog",
     // Choose a folder: the dialog starts at the device's input folder; the folder's row is clicked.
     nullptr,
     [](OddFolders& t, frmTypesetingNew& w) {
         t.ChooseFolder(w, [](frmDirSelect* folders) { OddFolders::ClickSubfolder(folders, kFolderShown); });
     }},
    {"FindAFolder",
     // Find a folder by a piece of its name among the input folder's subfolders; loaded on picking.
     nullptr,
     [](OddFolders&, frmTypesetingNew& w) {
         OnDialog("frmPathCx", [](QDialog* d) {
             auto* box = d->findChild<QLineEdit*>("txtPathCx");
             QTest::keyClicks(box, "Mai_");
             QTest::keyClick(box, Qt::Key_Return);
             d->findChild<QCheckBox*>("chkOption0")->setChecked(true);
             d->findChild<QCheckBox*>("chkOption1")->setChecked(true);
             QTest::keyClick(d->findChild<QWidget*>("lvPath"), Qt::Key_Return);
             if (d->isVisible()) d->reject();
         });
         w.findChild<QAction*>("P1")->trigger();
     }},
    {"DeviceInputFolder",
     // The device editor's "..." picks the folder as the device's input folder; the editor opened
     // again keeps it through OK. The folder dialog starts there and is confirmed.
     [](OddFolders& t) {
         t.EditDevice([](QDialog* editor) {
             dialogtest::OnModal(OddFolders::PickOddSubfolder);
             QTest::mouseClick(editor->findChild<QPushButton*>("cmdInPath"), Qt::LeftButton);
         });
         t.EditDevice([](QDialog* editor) {
             EXPECT_TRUE(editor->findChild<QLineEdit*>("txtInPath")->text().endsWith(kFolderShown + "/"));
         });
         EXPECT_TRUE(t.messages.empty()) << ::testing::PrintToString(t.messages);
         ASSERT_EQ(t.main->Devices()->GetDeviceById(t.device)->InPath, t.odd);
     },
     [](OddFolders& t, frmTypesetingNew& w) { t.ChooseFolder(w, [](frmDirSelect*) {}); }},
};

INSTANTIATE_TEST_SUITE_P(Roads, OddFolders, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wbtest
