// Pictures whose own file went away after they were placed (their thumbnails stay): reopening
// names them at once and keeps them on the sheet, drawn from their thumbnails; saving and
// sending refuses the layout before anything is stored or sent; storing only keeps the work.
#include <QLabel>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <tuple>

#include "WorkbenchFixture.h"
#include "core/clsLanguage.h"
#include "core/frmErr.h"
#include "support/ModalDriver.h"
#include "support/Screens.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// Every field of every row, one row a line.
std::string Rows(const db::RecordSet& rs) {
    std::string text;
    for (std::size_t r = 0; r < rs.RecordCount(); ++r) {
        for (std::size_t c = 0; c < rs.FieldCount(); ++c) {
            const db::Value& v = rs.At(r, c);
            switch (v.Kind()) {
                case db::Kind::Null: text += "<null>"; break;
                case db::Kind::Integer: text += std::to_string(v.Int()); break;
                case db::Kind::Real: text += std::to_string(v.Real()); break;
                default: text += v.Bytes(); break;
            }
            text += "|";
        }
        text += "\n";
    }
    return text;
}

// A working device of 6 x 4 inches at 100 dpi (a layout sent is queued at once) over a folder
// of three photos.
class MissingFiles : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 150, 100);
        Photo("b.jpg", 100, 150, 100, {40, 120, 200});
        Photo("d.jpg", 80, 80, 100, {60, 160, 60});
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    }
    frmTypesetingNew& Ready() { return OpenOnFolder(device); }
    // Everything a save writes: the layouts and their details, the layouts' thumbnails and the
    // folder's picture information.
    std::string Written() {
        std::string all;
        for (const char* sql : {"SELECT * FROM Layouts ORDER BY LayoutId", "SELECT * FROM LayoutDetails ORDER BY rowid"}) {
            auto rs = folder.Db().Query(sql);
            all += rs ? Rows(*rs) : std::string("<no query>\n");
        }
        std::set<fs::path> thumbnails;
        for (const auto& entry : fs::directory_iterator(folder.DataPath() + "/Layout")) thumbnails.insert(entry.path());
        for (const fs::path& file : thumbnails)
            all += file.filename().string() + ": " + std::to_string(std::hash<std::string>{}(testsupport::ReadFile(file.string()))) + "\n";
        return all + testsupport::ReadFile(mdlMain::GetPicInfoIniOfFolder(folder.PicPath()));
    }
    // The three commands that store and send.
    void SaveAndSend(frmTypesetingNew& w, int command) {
        if (command == 0) CtrlKey(w, Qt::Key_S);
        else Command(w, command == 1 ? "S1" : "Menu_SaveAll");
    }
    void StoreOnly(frmTypesetingNew& w) { Command(w, "S2"); }
    // A layout of the named pictures stored (composed) and the workbench closed; then a.jpg's
    // own file goes, its thumbnail stays. Gives the layout's id.
    int32_t StoredThenAGone(std::initializer_list<const char*> names) {
        frmTypesetingNew& w = Ready();
        for (const char* name : names) DoubleClick(w, name);
        StoreOnly(w);
        const int32_t id = LastLayoutId();
        wb.reset();
        EXPECT_TRUE(fs::remove(folder.PicPath() + "a.jpg"));
        EXPECT_TRUE(fs::is_regular_file(mdlMain::GetPc1FileName(folder.PicPath() + "a.jpg")));
        return id;
    }
    const ucPbShowPic* OnSheet(frmTypesetingNew& w, const std::string& name) {
        for (const auto& [index, pic] : w.PbPaper()->Pics())
            if (index != 0 && pic->PathFileName() == folder.PicPath() + name) return pic.get();
        return nullptr;
    }

    int32_t device = 0;
};

TEST_F(MissingFiles, ANewLayoutIsNotSentWithAPictureFileGoneButCanBeStored) {
    frmTypesetingNew& w = Ready();
    Type(w, "txtCopyNum", "2");
    DoubleClick(w, "b.jpg");
    Type(w, "txtCopyNum", "1");
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "d.jpg");
    ASSERT_EQ(w.PbPaper()->PicNum(), 4);
    const std::string p = folder.PicPath();
    ASSERT_TRUE(fs::remove(p + "b.jpg"));
    ASSERT_TRUE(fs::remove(p + "d.jpg"));
    const std::string before = Written();

    for (int command : {0, 1, 2}) {
        messages.clear();
        SaveAndSend(w, command);
        // Each picture named once, however often it is placed.
        EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPicsNotSent}\n" + p + "b.jpg\n" + p + "d.jpg\n"})
            << command;
        EXPECT_EQ(Written(), before) << command;
        EXPECT_TRUE(main->ObjSave()->IsEmpty()) << command;
        EXPECT_EQ(w.PbPaper()->PicNum(), 4) << command;  // the sheet stays to be mended
        EXPECT_TRUE(w.PbPaper()->IsDirty()) << command;
    }

    messages.clear();
    StoreOnly(w);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "State"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 4);
    EXPECT_TRUE(fs::is_regular_file(folder.DataPath() + "/Layout/" + std::to_string(id)));
    EXPECT_EQ(CopyNumOf("b.jpg"), "2");
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
    EXPECT_EQ(w.PbPaper()->PicNum(), 0);  // a fresh layout
}

TEST_F(MissingFiles, AReopenedLayoutNamesAPictureWhoseFileIsGoneAndKeepsItOnTheSheet) {
    const int32_t id = StoredThenAGone({"a.jpg", "b.jpg", "d.jpg"});
    ASSERT_GT(id, 0);
    const std::string p = folder.PicPath();

    frmTypesetingNew& again = OpenStored(id);
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPics}\n" + p + "a.jpg\n"});

    // Still on the sheet at its place, drawn from its thumbnail.
    EXPECT_EQ(again.PbPaper()->PicNum(), 3);
    const ucPbShowPic* a = OnSheet(again, "a.jpg");
    ASSERT_NE(a, nullptr);
    const cRect f = a->Frame();
    const QPoint centre =
        again.PbPaper()->SheetTransform().map(QPointF(f.Left() + f.Width() / 2.0, f.Top() + f.Height() / 2.0)).toPoint();
    const QColor c = again.PbPaper()->grab().toImage().pixelColor(centre);
    EXPECT_NEAR(c.red(), 200, 30) << c.name().toStdString();
    EXPECT_NEAR(c.green(), 60, 30) << c.name().toStdString();
    EXPECT_NEAR(c.blue(), 40, 30) << c.name().toStdString();

    // Sending is refused and changes nothing stored, a new name included.
    Child<QLineEdit>(&again, "txtLayoutName")->setText("Renamed");
    const std::string before = Written();
    messages.clear();
    SaveAndSend(again, 0);
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPicsNotSent}\n" + p + "a.jpg\n"});
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
    EXPECT_EQ(again.PbPaper()->PicNum(), 3);
    EXPECT_EQ(again.Layout()->LayoutId, id);

    // Storing only keeps it, as composed.
    messages.clear();
    StoreOnly(again);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(LastLayoutId(), id);
    EXPECT_EQ(Stored(id, "Name"), "Renamed");
    EXPECT_EQ(Stored(id, "State"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 3);
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
}

// A picture whose file was replaced by one of other proportions after the layout was stored:
// reopening names it in the message that names the missing ones and keeps it as placed; saving
// and sending refuses the layout, naming both kinds; storing only keeps it.
TEST_F(MissingFiles, AReopenedLayoutNamesAPictureWhoseProportionsChangedAndKeepsItAsPlaced) {
    Photo("e.jpg", 60, 90, 100, {200, 200, 40});
    frmTypesetingNew& w = Ready();
    for (const char* name : {"a.jpg", "b.jpg", "d.jpg", "e.jpg"}) DoubleClick(w, name);
    StoreOnly(w);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    wb.reset();
    const std::string p = folder.PicPath();
    Photo("b.jpg", 150, 100, 100, {40, 120, 200});  // a landscape saved over the portrait
    Photo("d.jpg", 80, 76, 100, {60, 160, 60});     // a crop, 5% less high
    Photo("e.jpg", 120, 180, 100, {200, 200, 40});  // the same proportions at another size
    ASSERT_TRUE(fs::remove(p + "a.jpg"));

    messages.clear();
    frmTypesetingNew& again = OpenStored(id);
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPics}\n" + p + "a.jpg\n\n{F_Typeseting_ChangedPics}\n" + p +
                                "b.jpg\n" + p + "d.jpg\n"});
    // All four stay on the sheet where they were placed, at their placed sizes.
    EXPECT_EQ(again.PbPaper()->PicNum(), 4);
    for (const auto& [name, width, height] : {std::tuple{"b.jpg", 100, 150}, std::tuple{"d.jpg", 80, 80}}) {
        const ucPbShowPic* pic = OnSheet(again, name);
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_EQ(pic->Frame().Width(), width) << name;
        EXPECT_EQ(pic->Frame().Height(), height) << name;
    }

    // Sending is refused, naming both kinds in one message, and changes nothing stored.
    const std::string before = Written();
    for (int command : {0, 1, 2}) {
        messages.clear();
        SaveAndSend(again, command);
        EXPECT_EQ(messages, Strings{"err:{F_Typeseting_LostPicsNotSent}\n" + p + "a.jpg\n\n" +
                                    "{F_Typeseting_ChangedPicsNotSent}\n" + p + "b.jpg\n" + p + "d.jpg\n"})
            << command;
        EXPECT_EQ(Written(), before) << command;
        EXPECT_TRUE(main->ObjSave()->IsEmpty()) << command;
        EXPECT_EQ(again.PbPaper()->PicNum(), 4) << command;
    }
    // With the missing file back, the changed ones alone are named.
    Photo("a.jpg", 150, 100);
    messages.clear();
    SaveAndSend(again, 0);
    EXPECT_EQ(messages, Strings{"err:{F_Typeseting_ChangedPicsNotSent}\n" + p + "b.jpg\n" + p + "d.jpg\n"});
    EXPECT_EQ(Written(), before);

    // Storing only keeps it, as placed.
    messages.clear();
    StoreOnly(again);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(LastLayoutId(), id);
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id) +
                    " AND PicPixelWidth=100 AND PicPixelHeight=150"),
              1);
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
}

// Copies saved over the pictures at other sizes, with the proportions they had, turned
// placings among them: reopening names nothing and saving sends the layout.
TEST_F(MissingFiles, ALayoutWhosePicturesWereResizedKeepingTheirProportionsIsSent) {
    frmTypesetingNew& w = Ready();
    DoubleClick(w, "a.jpg");
    DoubleClick(w, "b.jpg");
    StoreOnly(w);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    wb.reset();
    Photo("a.jpg", 300, 200);
    Photo("b.jpg", 50, 75, 100, {40, 120, 200});

    messages.clear();
    frmTypesetingNew& again = OpenStored(id);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(again.PbPaper()->PicNum(), 2);
    CtrlKey(again, Qt::Key_S);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_FALSE(main->ObjSave()->IsEmpty());  // queued for output
    EXPECT_EQ(again.PbPaper()->PicNum(), 0);   // a fresh layout
}

// Both messages in the real dialogs with the delivered texts, answered here; the shots are
// kept for people to look at when asked (QUORVEL_SCREENS).
TEST_F(MissingFiles, TheMessagesAsTheOperatorReadsThem) {
    ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
    const int32_t id = StoredThenAGone({"a.jpg", "b.jpg"});
    ASSERT_GT(id, 0);
    const std::string p = folder.PicPath();

    mdlMain::SetMsgHook(nullptr);
    std::vector<std::string> shown;
    const auto answer = [&](const char* shot) {
        dialogtest::OnModal([&shown, shot](QDialog* d) {
            auto* err = qobject_cast<frmErr*>(d);
            if (!err) return d->reject();
            shown.push_back(err->lblInfo()->text().toStdString());
            testsupport::KeepScreen(*err, shot);
            err->cmdYes()->click();
        });
    };
    answer("missing-picture-reopened");
    frmTypesetingNew& again = OpenStored(id);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return shown.size() == 1; }, 10s));
    answer("missing-picture-not-sent");
    CtrlKey(again, Qt::Key_S);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return shown.size() == 2; }, 10s));
    EXPECT_EQ(shown, (Strings{gLanguage().F_Typeseting_LostPics() + "\n" + p + "a.jpg\n",
                              gLanguage().F_Typeseting_LostPicsNotSent() + "\n" + p + "a.jpg\n"}));
    EXPECT_EQ(again.PbPaper()->PicNum(), 2);
}

}  // namespace
}  // namespace wbtest
