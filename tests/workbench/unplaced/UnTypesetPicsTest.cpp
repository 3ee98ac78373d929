#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "workbench/maininpaths/InputFolders.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "workbench/picbrowser/PicFixtures.h"
#include "support/KeptLanguage.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"
#include "workbench/FolderCache.h"
#include "workbench/PicFolderVisit.h"
#include "workbench/PicInfoFile.h"
#include "workbench/PicProbe.h"
#include "workbench/PicThumbs.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Unread = std::vector<UnreadFolder>;

static void PrintTo(const LeftOutPic& pic, std::ostream* os) {
    *os << pic.PathFileName << " (" << int(pic.Reason) << ")";
}

static void PrintTo(const UnreadFolder& folder, std::ostream* os) { *os << folder.Folder << " (" << folder.Error << ")"; }

namespace {

enum class Content { Jpeg, Png, Text, Junk, Empty, Cut, Garbled, Fifo, Folder };

// One file of a picture folder and what its folder's picture information file says of it.
struct FileCase {
    const char* name;
    Content content;
    Strings counts;  // CopyNum of each record of the name, in file order; none: no record
    bool listed;
};

// Every rule at once: counts, record look-up, non-pictures and hidden files.
const std::vector<FileCase> kFolder = {
    {"a.jpg", Content::Jpeg, {"2"}, false},
    {"b.jpg", Content::Jpeg, {"0"}, true},
    {"c.jpg", Content::Jpeg, {}, true},
    {"d.jpg", Content::Jpeg, {"-3"}, false},        // a negative count counts as placed
    {"e.png", Content::Png, {"abc"}, true},          // a damaged count places nothing
    {"f.jpg", Content::Jpeg, {"0", "2"}, true},      // the first record decides, as in the browser
    {"g.jpg", Content::Jpeg, {"1", "0"}, false},
    {"h.jpg", Content::Jpeg, {"40000"}, false},      // beyond 16 bits, still a count
    {"i\xff.jpg", Content::Jpeg, {"0"}, true},      // a name that is not UTF-8, by its bytes
    {"j\xe9.jpg", Content::Jpeg, {"1"}, false},
    {"notes.txt", Content::Text, {"0"}, false},      // never a picture by its extension
    {"Thumbs.db", Content::Junk, {}, false},         // no picture by its content
    {"fake.jpg", Content::Text, {}, false},
    {".hidden.jpg", Content::Jpeg, {}, false},
};

class UnplacedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.str() + "/in/";
        fs::create_directories(root_ + "@P$%#");
    }
    static void Write(const std::string& path, Content content) {
        switch (content) {
            case Content::Jpeg: picfix::WriteJpeg(path, 64, 48, 300); break;
            case Content::Png: picfix::WritePng(path, 48, 64, 0); break;
            case Content::Text: picfix::WriteText(path); break;
            case Content::Junk: ASSERT_TRUE(testsupport::WriteFile(path, std::string("\xD0\xCF\x11\xE0\x00\x01junk", 10))); break;
            case Content::Empty: picfix::WriteEmpty(path); break;
            case Content::Cut: picfix::WriteDamagedJpeg(path); break;
            case Content::Garbled: picfix::WriteGarbledJpeg(path); break;
            case Content::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
            case Content::Folder: ASSERT_TRUE(fs::create_directory(path)) << path; break;
        }
    }
    // The files of the cases in folder, and one picture information file with their records.
    static void MakeFolder(const std::string& folder, const std::vector<FileCase>& cases, const std::string& extra = {}) {
        fs::create_directories(folder + "@P$%#");
        std::string ini;
        int num = 0;
        for (const auto& c : cases) {
            Write(folder + c.name, c.content);
            for (const auto& count : c.counts)
                ini += picinfo::RecordText(++num, c.name, "64", "48", count, "300", mdlMain::GetFileStamp(folder + c.name));
        }
        ASSERT_TRUE(testsupport::WriteFile(folder + "@P$%#/PicInfo.ini", ini + extra));
    }
    static Strings Expected(const std::string& folder, const std::vector<FileCase>& cases) {
        Strings out;
        for (const auto& c : cases)
            if (c.listed) out.push_back(folder + c.name);
        return out;
    }

    testsupport::TempDir dir_;
    std::string root_;
};

TEST_F(UnplacedFolder, ListsPicturesWithoutACopyInNameOrder) {
    MakeFolder(root_, kFolder);
    EXPECT_EQ(UnTypesetPics::InFolder(root_), Expected(root_, kFolder));
}

TEST_F(UnplacedFolder, WithoutAnInformationFileEveryPictureIsListed) {
    MakeFolder(root_, kFolder);
    fs::remove(root_ + "@P$%#/PicInfo.ini");
    EXPECT_EQ(UnTypesetPics::InFolder(root_),
              (Strings{root_ + "a.jpg", root_ + "b.jpg", root_ + "c.jpg", root_ + "d.jpg", root_ + "e.png",
                       root_ + "f.jpg", root_ + "g.jpg", root_ + "h.jpg", root_ + "i\xff.jpg", root_ + "j\xe9.jpg"}));
}

// Records are found by their sections: a broken or short record costs only itself, and an
// empty line does not hide the records after it.
TEST_F(UnplacedFolder, DamagedRecordsCostOnlyThemselves) {
    const std::vector<FileCase> cases = {
        {"a.jpg", Content::Jpeg, {}, true},
        {"b.jpg", Content::Jpeg, {"3"}, false},
        {"c.jpg", Content::Jpeg, {}, false},
        {"d.jpg", Content::Jpeg, {}, false},
    };
    const std::string extra =
        "\r\n[x]\r\nFileName=a.jpg\r\nCopyNum=4\r\n"          // a section that is no number: no record
        "[20]\r\nFileName=c.jpg\r\nRealWidth=64\r\nCopyNum=1\r\n"  // a short record
        "[21]\r\nFileName=d.jpg\r\nCopyNum=6";                // cut off at the end of the file
    MakeFolder(root_, cases, extra);
    EXPECT_EQ(UnTypesetPics::InFolder(root_), Expected(root_, cases));
}

TEST_F(UnplacedFolder, NamesDifferingInCaseAreDifferentPictures) {
    MakeFolder(root_, {{"a.jpg", Content::Jpeg, {}, true}}, picinfo::RecordText(9, "A.JPG", "64", "48", "5", "300", "x"));
    EXPECT_EQ(UnTypesetPics::InFolder(root_), (Strings{root_ + "a.jpg"}));
}

// The search lists what the picture browser shows with no copy on a layout, before the browser
// has visited the folder and after (its cache entries). A picture whose header reads well but
// whose data is cut off or damaged is left out by both.
TEST_F(UnplacedFolder, AgreesWithThePictureBrowser) {
    const std::vector<FileCase> cases = {
        {"a.jpg", Content::Jpeg, {"2"}, false},       {"b.jpg", Content::Jpeg, {"0"}, true},
        {"c.png", Content::Png, {}, true},            {"d.jpg", Content::Jpeg, {"0", "3"}, true},
        {"e.jpg", Content::Jpeg, {"4", "0"}, false},  {"broken.jpg", Content::Junk, {}, false},
        {"readme.txt", Content::Text, {}, false},     {"Thumbs.db", Content::Junk, {"0"}, false},
    };
    MakeFolder(root_, cases);
    picfix::WriteDamagedJpeg(root_ + "cut.jpg");
    picfix::WriteDamagedJpeg(root_ + "cut.dat");
    picfix::WriteGarbledJpeg(root_ + "garbled.jpg");
    picfix::WriteHugeHeaderJpeg(root_ + "huge.jpg");
    for (const char* name : {"cut.jpg", "cut.dat", "garbled.jpg"}) {
        PicProbe::Header header;
        ASSERT_EQ(PicProbe::ProbeHeader(root_ + name, header), kit::KIT_SUCCESS) << name << ": its header reads well";
    }
    const Strings before = UnTypesetPics::InFolder(root_);

    clsPrivateCfg cfg;
    gPrivateCfg = &cfg;
    Strings shownUnplaced;
    PicFolderVisit::Events events;
    events.PicsReady = [&](int, std::vector<PicFacts>& pics) {
        for (const auto& pic : pics)
            if (pic.CopyNum == 0) shownUnplaced.push_back(pic.PathFileName);
    };
    PicFolderVisit visit(100);
    visit.Run({root_}, events);
    cfg.Flush();
    gPrivateCfg = nullptr;

    EXPECT_EQ(shownUnplaced, Expected(root_, cases));
    EXPECT_EQ(visit.LeftOut(), (std::vector<LeftOutPic>{{root_ + "broken.jpg", LeftOutReason::NoPicture},
                                                        {root_ + "cut.dat", LeftOutReason::Truncated},
                                                        {root_ + "cut.jpg", LeftOutReason::Truncated},
                                                        {root_ + "garbled.jpg", LeftOutReason::Damaged},
                                                        {root_ + "huge.jpg", LeftOutReason::TooLarge}}));
    EXPECT_EQ(before, shownUnplaced);
    EXPECT_EQ(UnTypesetPics::InFolder(root_), shownUnplaced);
}

// The files a search decodes, each decode as the browser's; called on several threads.
class CountedDecodes {
public:
    // A decode that answers `result` instead of decoding (the real decode for 0).
    explicit CountedDecodes(int result = 0) : result_(result) {}
    UnTypesetPics::Decode Decode() {
        return [this](const std::string& path) {
            ++count_;
            return result_ != 0 ? result_ : PicThumbs::CheckPicture(path);
        };
    }
    int Count() const { return count_; }

private:
    int result_;
    std::atomic<int> count_{0};
};

// A search again in the same run decodes only what changed since the last one: a file put
// right, or cut off again, is seen as it is now, whatever the earlier search found.
TEST_F(UnplacedFolder, ASearchAgainSeesFilesChangedSinceTheLastOne) {
    fs::remove_all(root_ + "@P$%#");  // never browsed: every file is decoded
    picfix::WriteDamagedJpeg(root_ + "p.jpg");
    picfix::WriteJpeg(root_ + "q.jpg", 64, 48, 300);
    const auto search = [&](int decodes) {
        CountedDecodes counted;
        const Strings found = UnTypesetPics::InFolder(root_, counted.Decode());
        EXPECT_EQ(counted.Count(), decodes);
        return found;
    };
    EXPECT_EQ(search(2), Strings{root_ + "q.jpg"});
    EXPECT_EQ(search(0), Strings{root_ + "q.jpg"});
    picfix::WriteJpeg(root_ + "p.jpg", 64, 48, 300);
    EXPECT_EQ(search(1), (Strings{root_ + "p.jpg", root_ + "q.jpg"}));
    // Cut off to the same size it had: its change time tells.
    const auto size = fs::file_size(root_ + "q.jpg");
    std::string bytes = testsupport::ReadFile(root_ + "q.jpg");
    std::fill(bytes.begin() + std::ptrdiff_t(bytes.size() / 2), bytes.end(), '\0');
    ASSERT_TRUE(testsupport::WriteFile(root_ + "q.jpg", bytes));
    ASSERT_EQ(fs::file_size(root_ + "q.jpg"), size);
    EXPECT_EQ(search(1), Strings{root_ + "p.jpg"});
    EXPECT_EQ(search(0), Strings{root_ + "p.jpg"});
}

// A folder never browsed (a card that cannot be written keeps no cache): only what a decode
// told of the file's content is kept for the next search; a failure of the machine is tried
// again, and the photo, whole all the time, is found then.
TEST_F(UnplacedFolder, OnlyWhatTheContentToldIsKeptForTheNextSearch) {
    fs::remove_all(root_ + "@P$%#");
    const struct {
        const char* kind;
        int result;
        bool kept;
    } cases[] = {
        {"decodes", kit::KIT_SUCCESS, true},
        {"no picture", kit::KIT_ERR_FILE_FORMAT, true},
        {"damaged", kit::KIT_ERR_FILE_CORRUPT, true},
        {"cut off", kit::KIT_ERR_FILE_TRUNCATED, true},
        {"too large", kit::KIT_ERR_IMAGE_TOO_LARGE, true},
        {"no memory", kit::KIT_ERR_NO_MEMORY, false},
        {"read error", kit::KIT_ERR_FILE_READ, false},
        {"not opened", kit::KIT_ERR_FILE_NOT_FOUND, false},
        {"kit failure", kit::KIT_ERR_FAILURE, false},
        {"no bitmap", kit::KIT_ERR_NO_BITMAP, false},
        {"bad argument", kit::KIT_ERR_INV_PARAMETER, false},
        {"no temporary folder", kit::KIT_ERR_TEMP_FOLDER, false},
    };
    for (const auto& c : cases) {
        const std::string folder = root_ + c.kind + "/";
        fs::create_directories(folder);
        picfix::WriteJpeg(folder + "p.jpg", 64, 48, 300);
        const Strings listed = c.result == kit::KIT_SUCCESS ? Strings{folder + "p.jpg"} : Strings{};
        CountedDecodes failing(c.result);
        EXPECT_EQ(UnTypesetPics::InFolder(folder, failing.Decode()), listed) << c.kind;
        EXPECT_EQ(failing.Count(), 1) << c.kind;
        CountedDecodes real;
        EXPECT_EQ(UnTypesetPics::InFolder(folder, real.Decode()), c.kept ? listed : Strings{folder + "p.jpg"}) << c.kind;
        EXPECT_EQ(real.Count(), c.kept ? 0 : 1) << c.kind;
    }
}

TEST_F(UnplacedFolder, SearchWalksTheTreeToTheDepthInPreOrder) {
    for (const char* sub : {"", "A/", "A/deep/", "B/"}) MakeFolder(root_ + sub, {{"p.jpg", Content::Jpeg, {}, true}});
    picfix::WriteJpeg(root_ + "@P$%#/cached.jpg", 10, 10, 0);
    const struct {
        int16_t depth;
        Strings found;
    } cases[] = {
        {1, {"p.jpg"}},
        {2, {"p.jpg", "A/p.jpg", "B/p.jpg"}},
        {3, {"p.jpg", "A/p.jpg", "A/deep/p.jpg", "B/p.jpg"}},
    };
    for (const auto& c : cases) {
        Strings expected;
        for (const auto& f : c.found) expected.push_back(root_ + f);
        std::vector<std::pair<int, int>> steps;
        const UnTypesetPics::Found found =
            UnTypesetPics::Search(root_, c.depth, [&](int i, int n) { steps.emplace_back(i, n); });
        EXPECT_EQ(found.Pics, expected) << "depth " << c.depth;
        EXPECT_EQ(found.FoldersUnread, Unread{}) << "depth " << c.depth;
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), std::make_pair(int(steps.size()) - 1, int(steps.size()))) << "depth " << c.depth;
        EXPECT_EQ(ListUnTypesetPics(root_, c.depth), UnTypesetPics::Lines(expected));
    }
}

// A folder that cannot be read is not one whose pictures were all placed: the search names it
// with its reason, whether it is the root or a subfolder, and lists what it could read.
class UnreadFolders : public UnplacedFolder {
protected:
    void SetUp() override {
        UnplacedFolder::SetUp();
        ASSERT_TRUE(testdb::LoadTestLanguage(dir_.str()));
        MakeFolder(root_, {{"p.jpg", Content::Jpeg, {}, true}});
    }
    void TearDown() override {
        for (const std::string& folder : barred_) fs::permissions(folder, fs::perms::owner_all);
    }
    // A folder of one unplaced picture, p.jpg, that its owner may not search: neither read nor
    // search (mode 000) or read only (mode r--: it lists, but its entries cannot be looked at).
    std::string Barred(const std::string& folder, fs::perms mode = fs::perms::none) {
        MakeFolder(folder, {{"p.jpg", Content::Jpeg, {}, true}});
        fs::permissions(folder, mode);
        barred_.push_back(folder);
        return folder;
    }
    // The search runs in a process whose every thread obeys permission bits even as root while
    // the guard lives: each barred file, and the p.jpg of each barred folder, fails to open with
    // EACCES.
    static void ObeyPermissions(const testsupport::NoReadOverride& guard, const Strings& barred) {
        ASSERT_TRUE(guard.Lowered());
        for (const std::string& path : barred) {
            ASSERT_EQ(testsupport::OpenError(path.back() == '/' ? path + "p.jpg" : path), EACCES) << path << " is not barred";
        }
    }
    static std::string Shown(const std::string& path, const std::string& reason) {
        return FolderCache::ShownName(path) + ": " + reason + "\n";
    }
    static std::string Unreadable(int error) {
        return std::string("{F_UnTypeSetting_FolderUnreadable} (") + std::strerror(error) + ")";
    }

    std::vector<std::string> barred_;
    testsupport::KeptLanguage language_;
};

TEST_F(UnreadFolders, ARootThatCannotBeReadIsNamedWithItsReason) {
    const std::string d = dir_.str() + "/";
    ASSERT_TRUE(testsupport::WriteFile(d + "file", "not a folder"));
    fs::create_symlink("loop", d + "loop");
    fs::create_symlink("nowhere", d + "dangling");
    const std::string barred = Barred(d + "barred/");
    const std::string listOnly = Barred(d + "listonly/", fs::perms::owner_read);
    const testsupport::NoReadOverride guard(dir_.str());
    ASSERT_NO_FATAL_FAILURE(ObeyPermissions(guard, {barred, listOnly}));
    const std::string gone = "{F_UnTypeSetting_FolderGone}", noFolder = "{F_UnTypeSetting_FolderNotAFolder}";
    const struct {
        std::string root;
        int error;
        std::string reason;
    } cases[] = {
        {d + "gone/", ENOENT, gone},
        {d + "dangling/", ENOENT, gone},
        {d + "file/", ENOTDIR, noFolder},
        {d + "file/sub/", ENOTDIR, noFolder},
        {d + "loop/", ELOOP, Unreadable(ELOOP)},
        {barred, EACCES, Unreadable(EACCES)},
        {listOnly, EACCES, Unreadable(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const UnTypesetPics::Found found = UnTypesetPics::Search(c.root, 3);
        EXPECT_EQ(found.Pics, Strings{});
        EXPECT_EQ(found.FoldersUnread, (Unread{{c.root, c.error}}));
        EXPECT_FALSE(found.Empty());
        const std::string named = "{F_UnTypeSetting_FoldersUnread}\n" + Shown(c.root, c.reason);
        EXPECT_EQ(UnTypesetPics::SearchMessage(found), named);
        EXPECT_EQ(UnTypesetPics::CheckText(found), named);
        EXPECT_EQ(ListUnTypesetPics(c.root, 3), named);
    }
}

TEST_F(UnreadFolders, ASubfolderThatCannotBeReadIsNamedAndTheOthersAreListed) {
    MakeFolder(root_ + "A/", {{"p.jpg", Content::Jpeg, {}, true}});
    const std::string barred = Barred(root_ + "B/");
    MakeFolder(root_ + "C/", {{"p.jpg", Content::Jpeg, {}, true}});
    const std::string listOnly = Barred(root_ + "D/", fs::perms::owner_read);
    const testsupport::NoReadOverride guard(dir_.str());
    ASSERT_NO_FATAL_FAILURE(ObeyPermissions(guard, {barred, listOnly}));
    const UnTypesetPics::Found found = UnTypesetPics::Search(root_, 2);
    const Strings pics{root_ + "p.jpg", root_ + "A/p.jpg", root_ + "C/p.jpg"};
    EXPECT_EQ(found.Pics, pics);
    EXPECT_EQ(found.FoldersUnread, (Unread{{barred, EACCES}, {listOnly, EACCES}}));
    const std::string named =
        "{F_UnTypeSetting_FoldersUnread}\n" + Shown(barred, Unreadable(EACCES)) + Shown(listOnly, Unreadable(EACCES));
    EXPECT_EQ(UnTypesetPics::SearchMessage(found), "{F_UnTypeSetting_HavePic}\n\n" + named);
    EXPECT_EQ(UnTypesetPics::CheckText(found), UnTypesetPics::Lines(pics) + "\n" + named);
}

// An unplaced file the search could not read as a picture is not listed, as the browser does
// not show it, but it is named after the list with the reason the browser gives: barred by its
// mode (read on the kit's threads, which obey the mode too), with the system's reason as a barred
// folder beside it has, damaged, cut off, empty or no
// picture, a pipe named like a picture, a name with control characters. A placed file is not
// read; a file that is no picture by its content or its name is not named, nor is a folder named
// like a picture that is searched on its own. A search again, which takes what the first decodes
// told, names the same.
TEST_F(UnreadFolders, FilesThatCannotBeReadAsPicturesAreNamedAfterTheList) {
    const std::string barredReason = std::string("{F_Typeseting_LeftOutUnreadable} (") + std::strerror(EACCES) + ")";
    const struct {
        FileCase file;
        const char* reason;  // nullptr: not named
    } cases[] = {
        {{"album.jpg", Content::Folder, {}, false}, nullptr},
        {{"barred.jpg", Content::Jpeg, {}, false}, barredReason.c_str()},
        {{"ctl\x01.dat", Content::Jpeg, {}, false}, "{F_Typeseting_LeftOutName}"},  // starts as a picture
        {{"cut.jpg", Content::Cut, {"0"}, false}, "{F_Typeseting_LeftOutTruncated}"},
        {{"damaged.jpg", Content::Garbled, {}, false}, "{F_Typeseting_LeftOutDamaged}"},
        {{"empty.jpg", Content::Empty, {}, false}, "{F_Typeseting_LeftOutEmpty}"},
        {{"fake.png", Content::Text, {}, false}, "{F_Typeseting_LeftOutNoPicture}"},
        {{"p.jpg", Content::Jpeg, {}, true}, nullptr},
        {{"pipe.dat", Content::Fifo, {}, false}, nullptr},
        {{"pipe.jpg", Content::Fifo, {}, false}, "{F_Typeseting_LeftOutNotAFile}"},
        {{"placed.jpg", Content::Garbled, {"1"}, false}, nullptr},
        {{"placedpipe.jpg", Content::Fifo, {"1"}, false}, nullptr},
        {{"tab\t.jpg", Content::Jpeg, {}, false}, "{F_Typeseting_LeftOutName}"},
        {{"Thumbs.db", Content::Junk, {}, false}, nullptr},
        {{"zcut.dat", Content::Cut, {}, false}, "{F_Typeseting_LeftOutTruncated}"},
    };
    std::vector<FileCase> files;
    std::string unreadPics;
    for (const auto& c : cases) {
        files.push_back(c.file);
        if (c.reason) unreadPics += Shown(root_ + c.file.name, c.reason);
    }
    MakeFolder(root_, files);
    fs::permissions(root_ + "barred.jpg", fs::perms::none);
    const std::string listOnly = Barred(root_ + "listonly/", fs::perms::owner_read);
    const testsupport::NoReadOverride guard(dir_.str());
    ASSERT_NO_FATAL_FAILURE(ObeyPermissions(guard, {root_ + "barred.jpg", listOnly}));

    const Strings pics{root_ + "p.jpg"};
    const std::string unread = "{F_UnTypeSetting_PicsUnread}\n" + unreadPics + "\n{F_UnTypeSetting_FoldersUnread}\n" +
                               Shown(listOnly, Unreadable(EACCES));
    for (const char* search : {"first", "again"}) {
        SCOPED_TRACE(search);
        const UnTypesetPics::Found found = UnTypesetPics::Search(root_, 2);
        EXPECT_EQ(found.Pics, pics);
        EXPECT_EQ(found.FoldersUnread, (Unread{{listOnly, EACCES}}));
        EXPECT_EQ(UnTypesetPics::SearchMessage(found), "{F_UnTypeSetting_HavePic}\n\n" + unread);
        EXPECT_EQ(UnTypesetPics::CheckText(found), UnTypesetPics::Lines(pics) + "\n" + unread);
    }
    EXPECT_EQ(ListUnTypesetPics(root_, 2), UnTypesetPics::Lines(pics) + "\n" + unread);
}

// Every picture has been placed only when every folder was read and none was unplaced.
TEST(UnplacedMessage, EveryPicturePlacedOnlyWhenEveryFolderWasRead) {
    testsupport::TempDir dir;
    const testsupport::KeptLanguage language;
    ASSERT_TRUE(testdb::LoadTestLanguage(dir.str()));
    const UnreadFolder gone{"/in/", ENOENT};
    const LeftOutPic cut{"/in/c.jpg", LeftOutReason::Truncated};
    const struct {
        UnTypesetPics::Found found;
        std::string message, check;
    } cases[] = {
        {{}, "{F_UnTypeSetting_TypesetingOK}", ""},
        {{{"/in/a.jpg"}, {}, {}}, "{F_UnTypeSetting_HavePic}", "/in/a.jpg\n"},
        {{{}, {gone}, {}}, "{F_UnTypeSetting_FoldersUnread}\n/in/: {F_UnTypeSetting_FolderGone}\n",
         "{F_UnTypeSetting_FoldersUnread}\n/in/: {F_UnTypeSetting_FolderGone}\n"},
        {{{}, {}, {cut}}, "{F_UnTypeSetting_PicsUnread}\n/in/c.jpg: {F_Typeseting_LeftOutTruncated}\n",
         "{F_UnTypeSetting_PicsUnread}\n/in/c.jpg: {F_Typeseting_LeftOutTruncated}\n"},
        {{{"/in/a.jpg"}, {gone}, {cut}},
         "{F_UnTypeSetting_HavePic}\n\n{F_UnTypeSetting_PicsUnread}\n/in/c.jpg: {F_Typeseting_LeftOutTruncated}\n\n"
         "{F_UnTypeSetting_FoldersUnread}\n/in/: {F_UnTypeSetting_FolderGone}\n",
         "/in/a.jpg\n\n{F_UnTypeSetting_PicsUnread}\n/in/c.jpg: {F_Typeseting_LeftOutTruncated}\n\n"
         "{F_UnTypeSetting_FoldersUnread}\n/in/: {F_UnTypeSetting_FolderGone}\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnTypesetPics::SearchMessage(c.found), c.message);
        EXPECT_EQ(UnTypesetPics::CheckText(c.found), c.check);
    }
    // Findings of several roots add up in order.
    UnTypesetPics::Found all{{"/a/1.jpg"}, {}, {cut}};
    all.Append({{"/b/2.jpg"}, {gone}, {cut}});
    EXPECT_EQ(all.Pics, (Strings{"/a/1.jpg", "/b/2.jpg"}));
    EXPECT_EQ(all.FoldersUnread, (Unread{gone}));
    EXPECT_EQ(all.PicsUnread, (std::vector<LeftOutPic>{cut, cut}));
}

TEST(UnplacedLines, SplitTakesTrimmedNonEmptyLines) {
    EXPECT_EQ(UnTypesetPics::SplitLines("/a/b.jpg\r\n\r\n  /c d/e.jpg  \n\n/f.jpg"),
              (Strings{"/a/b.jpg", "/c d/e.jpg", "/f.jpg"}));
    EXPECT_EQ(UnTypesetPics::SplitLines(UnTypesetPics::Lines({"/a.jpg", "/b.jpg"})), (Strings{"/a.jpg", "/b.jpg"}));
    EXPECT_EQ(UnTypesetPics::SplitLines(""), Strings{});
}

class UnplacedInputFolders : public ::testing::Test {
protected:
    void SetUp() override { in_.Build({"/in/", "/shop/orders/"}); }
    maininpathstest::InputFolders in_;
};

TEST_F(UnplacedInputFolders, HistoryFoldersInsideAnInputFolderGoDeep) {
    const struct {
        const char* folder;
        int16_t depth;
    } cases[] = {{"/in/", 1}, {"/in/2024/", 7}, {"/in/2024/May/", 7}, {"/shop/", 1}, {"/input/", 1}, {"/other/", 1}};
    for (const auto& c : cases) EXPECT_EQ(UnTypesetPics::HistoryDepth(&in_.Paths(), c.folder, 7), c.depth) << c.folder;
    EXPECT_EQ(UnTypesetPics::HistoryDepth(nullptr, "/in/2024/", 7), 1);
}

TEST_F(UnplacedInputFolders, FoundPicturesBringTheirFirstLevelFolder) {
    const struct {
        const char* picture;
        const char* folder;
    } cases[] = {
        {"/in/a.jpg", "/in/"},
        {"/in/2024/a.jpg", "/in/2024/"},
        {"/in/2024/May/a.jpg", "/in/2024/"},
        {"/in/2024/May/x/a.jpg", "/in/2024/"},
        {"/shop/orders/7/a.jpg", "/shop/orders/7/"},
        {"/other/a.jpg", "/other/"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnTypesetPics::HistoryFolderOf(in_.Paths(), c.picture), c.folder) << c.picture;
}

}  // namespace
