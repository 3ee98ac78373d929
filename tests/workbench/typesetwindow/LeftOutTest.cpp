// What the operator is told about a folder: once in a workbench session, the picture files the
// browser leaves out, with their reasons, and a folder whose copy counts cannot be kept; at every
// load, a folder that cannot be read; and the pictures listed as not placed on leaving.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "WorkbenchFixture.h"
#include "support/NoReadOverride.h"
#include "support/PrivateMount.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// A JPEG of noise cut in the middle of its picture data.
void WriteCutJpeg(const std::string& path) {
    ASSERT_TRUE(jobfixture::WriteJpeg(path, 240, 160, [](int x, int y) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u + 12345u);
        return jobfixture::Rgb{uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8)};
    }));
    fs::resize_file(path, fs::file_size(path) * 2 / 3);
}

class LeftOut : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 120, 80);
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
        ASSERT_TRUE(fs::create_directories(other));
        ASSERT_TRUE(jobfixture::WriteJpeg(other + "x.jpg", 50, 50, jobfixture::Uniform({1, 2, 3})));
    }
    // Closes the window from its close box, answering the list of unplaced pictures; what it listed.
    std::string LeaveListing(frmTypesetingNew& w) {
        std::string listed;
        OnDialog("frmCheck", [&](QDialog* d) {
            listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText().toStdString();
            d->findChild<QPushButton*>("cmdArray0")->click();
        });
        w.close();
        EXPECT_FALSE(w.isVisible());
        return listed;
    }

    int32_t device = 0;
    const std::string other = tmp.str() + "/other/";
};

TEST_F(LeftOut, EachPictureLeftOutIsNamedWithItsReasonOncePerSession) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason;  // "" for a file that is not named
    };
    const std::vector<Case> cases{
        {"empty.jpg", [](const std::string& p) { ASSERT_TRUE(testsupport::WriteFile(p, "")); }, "LeftOutEmpty"},
        {"cut.jpg", WriteCutJpeg, "LeftOutTruncated"},
        {"notes.jpg", [](const std::string& p) { ASSERT_TRUE(testsupport::WriteFile(p, "no picture")); },
         "LeftOutNoPicture"},
        {"pipe.jpg", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "LeftOutNotAFile"},
        {"dir.jpg", [](const std::string& p) { ASSERT_TRUE(fs::create_directory(p)); }, "LeftOutNotAFile"},
        {"tab\t.jpg", [](const std::string& p) { ASSERT_TRUE(jobfixture::WriteJpeg(p, 40, 40, jobfixture::Uniform({9, 9, 9}))); },
         "LeftOutName"},
        {"readme.txt", [](const std::string& p) { ASSERT_TRUE(testsupport::WriteFile(p, "notes")); }, ""},
    };
    std::string named;
    for (const Case& c : cases) c.make(folder.PicPath() + c.name);
    // In name order.
    for (const char* name : {"cut.jpg", "dir.jpg", "empty.jpg", "notes.jpg", "pipe.jpg", "tab\t.jpg"})
        for (const Case& c : cases)
            if (c.name == name) named += folder.PicPath() + (c.name == "tab\t.jpg" ? "tab\xef\xbf\xbd.jpg" : c.name) +
                                          ": {F_Typeseting_" + c.reason + "}\n";
    const Strings told{"info:{F_Typeseting_PicsLeftOut}\n" + named};

    frmTypesetingNew& w = OpenOnFolder(device);
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_EQ(messages, told);

    // Loaded again in the same session: nothing more is said.
    messages.clear();
    w.LoadPicList(other);
    w.LoadPicList(folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    // Leaving: a file never shown is not among the pictures not placed; every file the browser
    // named is named after them with the same reason.
    EXPECT_EQ(LeaveListing(w), folder.PicPath() + "a.jpg\n" + other + "x.jpg\n\n{F_UnTypeSetting_PicsUnread}\n" + named);

    // A new session names them again.
    messages.clear();
    wb.reset();
    OpenOnFolder(device);
    EXPECT_EQ(messages, told);
}

// A file put right since it was left out is a picture like any other, also when leaving.
TEST_F(LeftOut, AFilePutRightIsShownAndCountsAsUnplacedAgain) {
    WriteCutJpeg(folder.PicPath() + "cut.jpg");
    frmTypesetingNew& w = OpenOnFolder(device);
    ASSERT_EQ(messages.size(), 1U);
    ASSERT_TRUE(jobfixture::WriteJpeg(folder.PicPath() + "cut.jpg", 60, 40, jobfixture::Uniform({5, 5, 5})));
    w.LoadPicList(other);
    w.LoadPicList(folder.PicPath());
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    EXPECT_EQ(messages.size(), 1U) << ::testing::PrintToString(messages);
    EXPECT_EQ(LeaveListing(w), folder.PicPath() + "a.jpg\n" + folder.PicPath() + "cut.jpg\n" + other + "x.jpg\n");
}

// The search for unplaced pictures lists no file the browser leaves out, but names it after the
// list with the browser's reason: from the main window before the browser has seen the folder,
// from the workbench after it named the file, and from the main window again with the browser's
// cache at hand.
TEST_F(LeftOut, TheSearchForUnplacedPicturesListsNoFileTheBrowserLeavesOut) {
    WriteCutJpeg(folder.PicPath() + "cut.jpg");
    const auto search = [&](const std::function<void()>& open) {
        std::string listed;
        OnDialog("frmUnTypeSetting", [&](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
            listed = d->findChild<QPlainTextEdit*>("txtList")->toPlainText().toStdString();
            QTest::mouseClick(d->findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
        });
        open();
        return listed;
    };
    const auto fromMain = [&] { main->findChild<QAction*>("MenumCFG_Search")->trigger(); };
    const std::string unplaced = folder.PicPath() + "a.jpg\n";
    EXPECT_EQ(search(fromMain), unplaced);

    frmTypesetingNew& w = OpenOnFolder(device);
    ASSERT_EQ(messages.size(), 2U) << ::testing::PrintToString(messages);  // the search's, then the browser's
    EXPECT_EQ(search([&] { Child<QToolButton>(&w, "Button_Search")->defaultAction()->trigger(); }), unplaced);
    wb.reset();

    EXPECT_EQ(search(fromMain), unplaced);
    const std::string cut = folder.PicPath() + "cut.jpg: {F_Typeseting_LeftOutTruncated}\n";
    const std::string found = "info:{F_UnTypeSetting_HavePic}\n\n{F_UnTypeSetting_PicsUnread}\n" + cut;
    EXPECT_EQ(messages, (Strings{found, "info:{F_Typeseting_PicsLeftOut}\n" + cut, found, found}));
}

// Browsed with the whole program obeying permission bits, as an operator's does: the pictures of
// a folder that lists but cannot be searched, and a picture barred by its own mode, are named as
// files that cannot be read, with the system's reason; a folder that cannot be listed is named as
// one that cannot be read, at every load, and not as one without pictures.
TEST_F(LeftOut, FoldersThatCannotBeReadAreNamedAsSuch) {
    const std::string listOnly = tmp.str() + "/listonly/", barred = tmp.str() + "/barred/", oneBarred = tmp.str() + "/one/";
    for (const std::string& f : {listOnly, barred, oneBarred}) {
        ASSERT_TRUE(fs::create_directories(f));
        for (const char* name : {"p.jpg", "q.png"})
            ASSERT_TRUE(jobfixture::WriteJpeg(f + name, 50, 50, jobfixture::Uniform({1, 2, 3})));
        ASSERT_TRUE(testsupport::WriteFile(f + "notes.txt", "notes"));
    }
    fs::permissions(listOnly, fs::perms::owner_read);
    fs::permissions(barred, fs::perms::none);
    fs::permissions(oneBarred + "q.png", fs::perms::none);
    const testsupport::Unbar unbar({listOnly, barred});
    frmTypesetingNew& w = OpenOnFolder(device);
    messages.clear();
    const testsupport::NoReadOverride guard(tmp.str());
    ASSERT_TRUE(guard.Lowered());
    ASSERT_EQ(testsupport::OpenError(listOnly + "p.jpg"), EACCES) << "the folder can still be searched";
    ASSERT_EQ(testsupport::OpenError(oneBarred + "q.png"), EACCES) << "the file can still be read";

    const std::string denied = std::string(" (") + std::strerror(EACCES) + ")\n";
    const Strings barredTold{"info:{F_Typeseting_FoldersUnread}\n" + barred + ": {F_UnTypeSetting_FolderUnreadable}" + denied};
    const struct {
        std::string folder;
        Strings told;
        int pics = 0;
    } cases[] = {
        {listOnly,
         {"info:{F_Typeseting_PicsLeftOut}\n" + listOnly + "p.jpg: {F_Typeseting_LeftOutUnreadable}" + denied + listOnly +
              "q.png: {F_Typeseting_LeftOutUnreadable}" + denied,
          "info:{F_Typeseting_NoPic}"}},
        {barred, barredTold},
        {folder.PicPath(), {}, 1},
        {oneBarred, {"info:{F_Typeseting_PicsLeftOut}\n" + oneBarred + "q.png: {F_Typeseting_LeftOutUnreadable}" + denied}, 1},
        {barred, barredTold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        messages.clear();
        w.LoadPicList(c.folder);
        EXPECT_EQ(w.PicList()->PicNum(), c.pics);
        EXPECT_EQ(messages, c.told);
    }
}

// On a read-only card, with or without a cache from before, the operator is told once in a
// session that the copy counts cannot be kept; a writable folder says nothing.
TEST_F(LeftOut, AReadOnlyFolderIsToldOncePerSession) {
    const std::string card = tmp.str() + "/card/", cached = card + "cached/", fresh = card + "fresh/";
    for (const std::string& f : {cached, fresh}) {
        ASSERT_TRUE(fs::create_directories(f));
        ASSERT_TRUE(jobfixture::WriteJpeg(f + "p.jpg", 60, 40, jobfixture::Uniform({7, 8, 9})));
    }
    frmTypesetingNew& first = OpenOnFolder(device);
    first.LoadPicList(cached);  // its cache is made while the card can be written
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_TRUE(fs::is_regular_file(cached + "@P$%#/PicInfo.ini"));
    wb.reset();

    testsupport::ReadOnlyFolder readOnly(card);
    REQUIRE_MOUNT(readOnly);
    ASSERT_NE(::mkdir((fresh + "probe").c_str(), 0777), 0) << "the folder can still be written";

    const auto notKept = [](const std::string& f) { return Strings{"info:{F_Typeseting_CountsNotKept}\n" + f + "\n"}; };
    frmTypesetingNew& w = OpenOnFolder(device);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    w.LoadPicList(fresh);
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_EQ(messages, notKept(fresh));
    EXPECT_FALSE(fs::exists(fresh + "@P$%#"));
    messages.clear();
    w.LoadPicList(cached);
    EXPECT_EQ(w.PicList()->PicNum(), 1);
    EXPECT_EQ(messages, notKept(cached));

    messages.clear();
    for (const std::string& f : {folder.PicPath(), fresh, cached, fresh}) w.LoadPicList(f);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    wb.reset();
    frmTypesetingNew& again = Open(device);
    again.LoadPicList(fresh);
    EXPECT_EQ(messages, notKept(fresh));
}

// A picture information file that is a link keeps no counts, and its target is left alone: the
// folder is told once in a session, as a read-only one is, whether the link leads to a file or
// to nothing.
TEST_F(LeftOut, AFolderWhosePictureInformationIsALinkIsToldOncePerSession) {
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere ? "link to a file" : "link to nothing");
        const std::string linked = tmp.str() + (targetThere ? "/linked/" : "/dangling/");
        const std::string target = tmp.str() + (targetThere ? "/elsewhere.ini" : "/nothing.ini");
        const std::string targetText = "[1]\r\nFileName=p.jpg\r\nCopyNum=3\r\n";
        ASSERT_TRUE(fs::create_directories(linked + "@P$%#"));
        ASSERT_TRUE(jobfixture::WriteJpeg(linked + "p.jpg", 60, 40, jobfixture::Uniform({7, 8, 9})));
        if (targetThere) {
            ASSERT_TRUE(testsupport::WriteFile(target, targetText));
        }
        fs::create_symlink(target, linked + "@P$%#/PicInfo.ini");
        const Strings notKept{"info:{F_Typeseting_CountsNotKept}\n" + linked + "\n"};

        messages.clear();
        frmTypesetingNew& w = OpenOnFolder(device);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        w.LoadPicList(linked);
        EXPECT_EQ(w.PicList()->PicNum(), 1);
        EXPECT_EQ(messages, notKept);
        messages.clear();
        w.LoadPicList(folder.PicPath());
        w.LoadPicList(linked);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

        wb.reset();
        Open(device).LoadPicList(linked);
        EXPECT_EQ(messages, notKept);
        wb.reset();
        EXPECT_TRUE(fs::is_symlink(linked + "@P$%#/PicInfo.ini"));
        EXPECT_EQ(testsupport::ReadFile(target), targetThere ? targetText : "");
        EXPECT_EQ(fs::exists(target), targetThere);
    }
}

// Pictures placed and stored in this session are placed, whether their folder could keep the
// count or not: a read-only card and a folder whose picture information file is a link, beside
// a writable folder. Leaving lists only the pictures not placed.
TEST_F(LeftOut, PicturesPlacedInTheSessionAreNotListedAsUnplacedOnLeaving) {
    const std::string card = tmp.str() + "/card/", linked = tmp.str() + "/linked/";
    for (const std::string& f : {card, linked}) {
        ASSERT_TRUE(fs::create_directories(f));
        for (const char* name : {"placed.jpg", "left.jpg"})
            ASSERT_TRUE(jobfixture::WriteJpeg(f + name, 60, 40, jobfixture::Uniform({7, 8, 9})));
    }
    ASSERT_TRUE(fs::create_directories(linked + "@P$%#"));
    ASSERT_TRUE(testsupport::WriteFile(tmp.str() + "/elsewhere.ini", ""));
    fs::create_symlink(tmp.str() + "/elsewhere.ini", linked + "@P$%#/PicInfo.ini");
    testsupport::ReadOnlyFolder readOnly(card);
    REQUIRE_MOUNT(readOnly);

    frmTypesetingNew& w = OpenOnFolder(device);
    DoubleClick(w, "a.jpg");
    for (const std::string& f : {card, linked}) {
        w.LoadPicList(f);
        DoubleClickPath(w, f + "placed.jpg");
    }
    ASSERT_EQ(w.PbPaper()->PicNum(), 3);
    w.findChild<QAction*>("S2")->trigger();
    ASSERT_EQ(w.PbPaper()->PicNum(), 0) << ::testing::PrintToString(messages);  // stored
    EXPECT_EQ(LeaveListing(w), card + "left.jpg\n" + linked + "left.jpg\n");
}

}  // namespace
}  // namespace wbtest
