// Deleting image-file layouts whose interrupted jobs left files hidden beside their sheets: the real
// commands, their questions answered Yes, bring back what can come back and name what stays in one
// message after the deletion, in the delivered texts. The layout's sheet is written by the real
// worker; the kill that hid it is made by hand, as the worker's own tests make it.
#include <QGuiApplication>
#include <QScreen>

#include <filesystem>
#include <map>

#include "MainWindowFixture.h"
#include "core/clsLanguage.h"
#include "core/frmInfo.h"
#include "platform/files/ContentDigest.h"
#include "platform/files/HiddenNames.h"
#include "support/Screens.h"

namespace mainwindowtest {
namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, std::string>;  // name: content

class DeletedLayoutFiles : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
        device = AddImageDevice(1);
    }
    // The mark of the layout's hidden names, as its jobs give it.
    std::string Mark(int32_t layoutId) {
        StationMarks marks;
        std::string why;
        EXPECT_TRUE(LoadStationMarks(folder.Db(), marks, why)) << why;
        return LayoutHiddenMark(marks.Current, layoutId);
    }
    // A carrying name of the layout's jobs for a new sheet: what an exchange took out of the sheet's
    // name goes under it.
    std::string CarryingName(int32_t layoutId) {
        files::ContentDigest digest;
        digest.Add("a new sheet", 11);
        return files::HiddenName(folder.OutPath(), Mark(layoutId), digest.Hex());
    }
    // A lab's file an exchange took out of the sheet's name.
    std::string TakenOut(int32_t layoutId, const std::string& content) {
        const std::string hidden = CarryingName(layoutId);
        EXPECT_TRUE(testsupport::WriteFile(hidden, content));
        return hidden;
    }
    // A half picture an earlier version left under the layout's hidden names.
    std::string HalfPicture(int32_t layoutId) {
        const std::string half = folder.OutPath() + jobfixture::HiddenStart({}, layoutId) + "0a1b2c3d4e";
        EXPECT_TRUE(testsupport::WriteFile(half, "half a picture"));
        return half;
    }
    // A file's content as a failure shows it: a sheet by its size and digest.
    static std::string Shown(const std::string& content) {
        if (content.size() <= 64) return content;
        files::ContentDigest digest;
        digest.Add(content.data(), content.size());
        return std::to_string(content.size()) + " bytes, digest " + digest.Hex().substr(0, 16);
    }
    Folder Contents() const {
        Folder found;
        for (const auto& entry : fs::directory_iterator(folder.OutPath()))
            found[entry.path().filename().string()] = Shown(testsupport::ReadFile(entry.path().string()));
        return found;
    }
    std::string Sheet(const std::string& name) const { return folder.OutPath() + name + ".Jpg"; }
    std::string Heading(const std::string& name) const {
        return "Interrupted jobs of the deleted layout \"" + name + "\" had left files hidden beside its sheet \"" +
               Sheet(name) + "\":\n";
    }
    static std::string Unknown(const std::string& half) {
        return "\"" + half + "\" (14 bytes) is of unknown origin and stays hidden: look at it and move it away, or remove it.";
    }
    // The message as the operator sees it over the window, when pictures are asked for.
    void KeepMessage(const std::string& text, const QString& name) {
        if (qgetenv("QUORVEL_SCREENS").isEmpty()) return;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window->setGeometry(screen);
        frmInfo message;
        message.ShowInfo(text);
        QTimer::singleShot(0, &message, [&] {
            testsupport::KeepScreen({window.get(), &message}, screen.size(), name);
            QTest::keyClick(&message, Qt::Key_Return);
            if (message.isVisible()) message.reject();
        });
        message.exec();
    }

    int32_t device = 0;
};

// A finished layout whose next job was killed as it exchanged the sheet for a new one: its sheet
// hidden, a lab's file at its path since, and a half picture of an earlier version. Deleting it
// brings the sheet to sight beside the lab's file and names the half picture. Deleting all
// finished layouts then says in one message what it found of each.
TEST_F(DeletedLayoutFiles, DeletingALayoutBringsBackOrNamesWhatItsJobsLeftHidden) {
    const int32_t layout = AddLayout(device, "(1)240305-1", "5");
    const int32_t lab = AddLayout(device, "(1)240305-2", "2");
    const int32_t half = AddLayout(device, "(1)240305-3", "2");
    const int32_t clean = AddLayout(device, "(1)240305-4", "2");
    Load();
    ShowWindow();
    window->ObjSave()->Add(layout, device, "");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return window->ObjSave()->IsEmpty(); }, 120s));
    ASSERT_EQ(window->Layouts()->GetLayoutById(layout)->State, "2");
    ASSERT_FALSE(window->Layouts()->GetLayoutById(layout)->SheetFileId.empty());
    const std::string sheet = testsupport::ReadFile(Sheet("(1)240305-1"));
    ASSERT_FALSE(sheet.empty());

    // The kill: the sheet under the name of the exchange, a lab's file at its path since.
    fs::rename(Sheet("(1)240305-1"), CarryingName(layout));
    ASSERT_TRUE(testsupport::WriteFile(Sheet("(1)240305-1"), "the lab's file"));
    const std::string halfPicture = HalfPicture(layout);

    SelectLayoutRow(layout);
    answer = 1;
    Action("MenuLayouts_Del")->trigger();
    const std::string message =
        Heading("(1)240305-1") + "The layout's sheet, held hidden while another file stands at that path, is now beside "
                                 "it as \"" + folder.OutPath() + "(1)240305-1 (kept).Jpg\".\n" + Unknown(halfPicture);
    EXPECT_EQ(messages, (Strings{"ask:Delete the layout \"(1)240305-1\"?", "info:" + message}));
    EXPECT_EQ(Stored(layout, "State"), "<no row>");
    EXPECT_EQ(Contents(), (Folder{{"(1)240305-1.Jpg", "the lab's file"},
                                  {"(1)240305-1 (kept).Jpg", Shown(sheet)},
                                  {fs::path(halfPicture).filename().string(), "half a picture"}}));
    KeepMessage(message, "deleted-layout-files");

    // Every finished layout: a lab's file comes back to its free path, a half picture is named, and a
    // layout whose jobs left nothing is not mentioned.
    const std::string labsFile = TakenOut(lab, "another lab's file");
    const std::string halfOfThird = HalfPicture(half);
    messages.clear();
    Action("MenuLayouts_DelAllPicHaveSave")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:Delete all layouts?",
                                 "info:" + Heading("(1)240305-2") + "The file hidden as \"" + labsFile +
                                     "\" had stood at that path and is back there.\n\n" + Heading("(1)240305-3") +
                                     Unknown(halfOfThird)}));
    if (messages.size() == 2) KeepMessage(messages[1].substr(5), "deleted-layouts-files");
    for (int32_t id : {lab, half, clean}) EXPECT_EQ(Stored(id, "State"), "<no row>") << id;
    EXPECT_EQ(testsupport::ReadFile(Sheet("(1)240305-2")), "another lab's file");
    EXPECT_EQ(Contents().size(), 5u) << "no record is left of the lab's file";
}

}  // namespace
}  // namespace mainwindowtest
