/*
 * Tests how the picture browser visits a folder: ucPicList lists the folder, decodes each picture
 * once, and writes a cache folder that holds a .PC1 thumbnail per picture and PicInfo.ini records,
 * which later visits read instead of decoding. The LastVisitStats counters (Files, Refused,
 * SourceDecodes, CacheLoads) show which path each file took. Copy counts join the saved CopyNum of
 * a record with unsaved copies placed on the BrowserSheet paper. The fixture sets the globals
 * gPrivateCfg, gLenUnit and gPathSelectDepth before it configures the list, and every test calls
 * Visit, which clears the list first so each visit's pictures and counters are its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImageReader>
#include <QScrollBar>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PicFixtures.h"
#include "BrowserSheet.h"
#include "core/NameOrder.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/TempDir.h"
#include "workbench/FolderCache.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;

namespace {

class PicFolder : public ::testing::Test {
protected:
    // The list reads and writes records through the global gPrivateCfg, so it must point at cfg_
    // before the list is configured; the null input paths mean no folder counts as a device input
    // folder until a test configures the list again.
    void SetUp() override {
        gPrivateCfg = &cfg_;
        mdlMain::gLenUnit = 0;
        mdlMain::gPathSelectDepth = 5;
        list_.Config(&sheet_.Paper, nullptr, "Pictures in the folder", "Loading...");
        list_.InitShow(330, 700);
    }
    // Writes out what cfg_ holds before the global pointer is cleared, so that no later code
    // reaches a fixture that is being destroyed.
    void TearDown() override {
        cfg_.Flush();
        gPrivateCfg = nullptr;
    }
    // Each path ends in a slash, so file names can be appended directly; the cache folder and its
    // PicInfo.ini sit inside the picture folder.
    std::string folder() const { return dir_.str() + "/"; }
    std::string cache() const { return folder() + "@P$%#/"; }
    std::string ini() const { return cache() + "PicInfo.ini"; }
    void Visit(const std::string& path) {
        list_.Clear();
        list_.LoadPicFromPath(path);
    }
    // The list's pictures are numbered from 1 to PicNum, and only the file name part of each path
    // is kept, so the expected vectors stay short.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (int32_t k = 1; k <= list_.PicNum(); ++k) names.push_back(mdlMain::GetFileName(list_.Pics(k)->PathFileName()));
        return names;
    }
    // Builds one record exactly as the cache writes it, with CRLF line ends and keys in this
    // order; VerInfo takes the source file's current stamp, so it must be built after the file is
    // written.
    static std::string Record(int num, const std::string& name, int w, int h, int copies, int dpi,
                              const std::string& path) {
        return "[" + std::to_string(num) + "]\r\nFileName=" + name + "\r\nRealWidth=" + std::to_string(w) +
               "\r\nRealHeight=" + std::to_string(h) + "\r\nCopyNum=" + std::to_string(copies) +
               "\r\nDPI=" + std::to_string(dpi) + "\r\nVerInfo=" + mdlMain::GetFileStamp(path) + "\r\n";
    }

    // Members are built in this order and destroyed in the reverse order: list_ keeps a pointer to
    // sheet_.Paper, so sheet_ must come before it and outlive it.
    testsupport::TempDir dir_;
    clsPrivateCfg cfg_;
    BrowserSheet sheet_;
    ucPicList list_;
};

// The first value of the first quantisation table: 27 for libjpeg's quality 30.
int FirstQuantValue(const std::string& jpeg) {
    // Walks the segments from just after the start marker by their 16-bit big-endian lengths; 0xDB
    // is the quantisation table marker, and pos + 5 is its first value once the precision and
    // table id byte is skipped. It returns -1 when the walk runs off the end.
    for (std::size_t pos = 2; pos + 5 < jpeg.size();) {
        const auto code = uint8_t(jpeg[pos + 1]);
        const std::size_t len = std::size_t(uint8_t(jpeg[pos + 2])) << 8 | uint8_t(jpeg[pos + 3]);
        if (code == 0xDB) return uint8_t(jpeg[pos + 5]);
        pos += 2 + len;
    }
    return -1;
}

// QImageReader reads the size from the header without decoding; a file that does not read gives an
// invalid QSize, so a size check also fails when a .PC1 is missing.
QSize SizeOf(const std::string& path) { return QImageReader(QString::fromStdString(path)).size(); }

}  // namespace

TEST_F(PicFolder, FirstVisitBuildsTheCacheAndTheSecondDecodesNoPicture) {
    // Eight files, one of them hidden: a 300 dpi JPEG; a portrait JPEG with no resolution unit and
    // an ICC profile, which is recorded as DPI 0; and a PNG at 11811 dots per metre, which is
    // 299.99 dpi.
    picfix::WriteJpeg(folder() + "a.jpg", 3000, 2000, 300);
    {
        std::vector<uint8_t> jpeg = picfix::EncodeJpeg(picfix::Pattern(2000, 3000));
        picfix::SetJfifDensity(jpeg, 0, 1);
        picfix::AddIccProfile(jpeg);
        picfix::WriteBytes(folder() + "b.jpg", jpeg);
    }
    picfix::WritePng(folder() + "c.png", 1500, 1500, 11811);
    picfix::WriteDamagedJpeg(folder() + "damaged.jpg");
    picfix::WriteText(folder() + "notes.txt");
    picfix::WriteHugeHeaderJpeg(folder() + "huge.jpg");
    picfix::WriteEmpty(folder() + "empty.jpg");
    picfix::WriteJpeg(folder() + ".hidden.jpg", 40, 30, 72);

    // Files is 7 because the dot file is not counted. The four decodes are a, b, c and the cut
    // JPEG, which is tried but neither shown nor cached.
    Visit(folder());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.png"}));
    EXPECT_EQ(list_.LastVisitStats().Files, 7);
    EXPECT_EQ(list_.LastVisitStats().Refused, 3) << "text, empty and huge header need no decode";
    EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 4);

    // Only the three shown pictures get a .PC1, each 1000 on its longer side: 3000x2000 gives
    // 1000x667 and 2000x3000 gives 667x1000.
    std::vector<std::string> cached;
    for (const auto& e : fs::directory_iterator(cache())) cached.push_back(e.path().filename().string());
    std::sort(cached.begin(), cached.end());
    EXPECT_EQ(cached, (std::vector<std::string>{"PicInfo.ini", "a.jpg.PC1", "b.jpg.PC1", "c.png.PC1"}));
    EXPECT_EQ(SizeOf(cache() + "a.jpg.PC1"), QSize(1000, 667));
    EXPECT_EQ(SizeOf(cache() + "b.jpg.PC1"), QSize(667, 1000));
    EXPECT_EQ(SizeOf(cache() + "c.png.PC1"), QSize(1000, 1000));
    EXPECT_EQ(FirstQuantValue(ReadFile(cache() + "a.jpg.PC1")), 27) << "quality 30";
    // A first visit records CopyNum 0 for every picture, and the PNG's 11811 dots per metre is
    // recorded as 300.
    const std::string records = Record(1, "a.jpg", 3000, 2000, 0, 300, folder() + "a.jpg") +
                                Record(2, "b.jpg", 2000, 3000, 0, 0, folder() + "b.jpg") +
                                Record(3, "c.png", 1500, 1500, 0, 300, folder() + "c.png");
    EXPECT_EQ(ReadFile(ini()), records);

    // The second visit must leave the records and the thumbnail byte for byte as they were, and
    // still fill the size labels and DPI from the records alone.
    const std::string pc1Before = ReadFile(cache() + "a.jpg.PC1");
    Visit(folder());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.png"}));
    EXPECT_EQ(list_.LastVisitStats().CacheLoads, 3);
    EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 1) << "only the damaged file is tried again";
    EXPECT_EQ(ReadFile(ini()), records);
    EXPECT_EQ(ReadFile(cache() + "a.jpg.PC1"), pc1Before);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_FALSE(list_.Pics(k)->lblWH().isEmpty());
    EXPECT_EQ(list_.Pics(1)->PicDpi(), 300);
    EXPECT_EQ(list_.Pics(3)->PicDpi(), 300) << "a 300 dpi PNG is not 299";
    EXPECT_EQ(list_.Image(1).size(), QSize(1000, 667)) << "the placing size comes from the cache";
}

// A changed or copied photo keeps the copies it has on saved layouts, so it does not look
// unprinted; unsaved copies of the current work are shown on top.
TEST_F(PicFolder, RebuildKeepsTheCopyCountAndUnsavedCopiesAreAdded) {
    // After a first visit each picture gets two saved copies. Then a is written again as a
    // different file under the same name: 1200x800, 72 dpi, red. One unsaved copy of a and two of
    // b are placed on the sheet.
    const std::string a = picfix::WriteJpeg(folder() + "a.jpg", 600, 400, 300);
    const std::string b = picfix::WriteJpeg(folder() + "b.jpg", 600, 400, 300);
    Visit(folder());
    cfg_.Config(ini());
    ASSERT_TRUE(cfg_.WritePicsInfo("a.jpg", "CopyNum", "2"));
    ASSERT_TRUE(cfg_.WritePicsInfo("b.jpg", "CopyNum", "2"));
    cfg_.Flush();
    picfix::WriteJpeg(a, 1200, 800, 72, Qt::red);  // a new file under the old name
    sheet_.Place(a, 1);
    sheet_.Place(b, 2);

    // Only a is decoded again, because its stamp changed. It shows 2 saved + 1 unsaved = 3, and b,
    // read from its cache, shows 2 + 2 = 4.
    Visit(folder());
    EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 1);
    EXPECT_EQ(list_.GetPicCopy(1), 3);
    EXPECT_EQ(list_.Pics(1)->lblNum(), "3");
    EXPECT_EQ(list_.Pics(1)->RealImageWidth(), 1200);
    EXPECT_EQ(list_.GetPicCopy(2), 4) << "cached road: two saved and two unsaved";
    // The record of a is rebuilt with the new size and DPI but keeps CopyNum 2, because the
    // unsaved copies are never written. The new thumbnail is 1200x800 scaled to 1000x667.
    cfg_.Config(ini());
    EXPECT_EQ(cfg_.ReadPicsInfo("a.jpg", "CopyNum"), "2");
    EXPECT_EQ(cfg_.ReadPicsInfo("a.jpg", "RealWidth"), "1200");
    EXPECT_EQ(cfg_.ReadPicsInfo("a.jpg", "DPI"), "72");
    EXPECT_EQ(SizeOf(cache() + "a.jpg.PC1"), QSize(1000, 667));
}

// The composer places pictures as stored, so the browser does not turn them by their EXIF
// orientation either: the sizes it reports are the ones the composer loads.
TEST_F(PicFolder, SizesAreAsStoredWithoutExifTurning) {
    // Dropping JFIF leaves the EXIF block as the only source of resolution: 300/1 per inch (unit
    // 2), with orientation 6 set.
    std::vector<uint8_t> jpeg = picfix::EncodeJpeg(picfix::Pattern(300, 200));
    picfix::DropJfif(jpeg);
    picfix::AddExifResolution(jpeg, 300, 1, 2, 6);  // "turn 90 degrees to show"
    picfix::WriteBytes(folder() + "turned.jpg", jpeg);
    Visit(folder());
    ASSERT_EQ(list_.PicNum(), 1);
    EXPECT_EQ(list_.RealWidth(1), 300);
    EXPECT_EQ(list_.RealHeight(1), 200);
    EXPECT_EQ(list_.Pics(1)->PicDpi(), 300);
    EXPECT_EQ(SizeOf(cache() + "turned.jpg.PC1"), QSize(1000, 667));
    // kit::LoadBitmap is loaded at 24 bits as a cross-check, so the browser's sizes are compared
    // with what the composer really gets.
    kit::KitBitmap composed;
    ASSERT_EQ(kit::LoadBitmap(folder() + "turned.jpg", composed, 24), kit::KIT_SUCCESS);
    EXPECT_EQ(QSize(composed.Width, composed.Height), QSize(300, 200)) << "as the composer loads it";
}

TEST_F(PicFolder, DamagedRecordsAreRebuiltOrReadLeniently) {
    // The first visit makes both p.jpg.PC1 and a record. Each case then overwrites the record file
    // with one hand-made section and tests it without a visit.
    const std::string pic = picfix::WriteJpeg(folder() + "p.jpg", 300, 200, 300);
    Visit(folder());  // makes the .PC1
    struct Case {
        const char* name;
        std::string w, h, copies, dpi, stamp;
        bool valid;
        int32_t copiesRead;
        int16_t dpiRead;
    } cases[] = {
        {"sound", "300", "200", "2", "300", mdlMain::GetFileStamp(pic), true, 2, 300},
        {"changed stamp", "300", "200", "2", "300", "2001-01-01 00:00:00200", false, 2, 0},
        {"width not a number", "abc", "200", "2", "300", mdlMain::GetFileStamp(pic), false, 2, 0},
        {"empty width", "", "200", "1", "300", mdlMain::GetFileStamp(pic), false, 1, 0},
        {"zero height", "300", "0", "1", "300", mdlMain::GetFileStamp(pic), false, 1, 0},
        {"copies not a number", "300", "200", "x", "300", mdlMain::GetFileStamp(pic), true, 0, 300},
        {"negative copies", "300", "200", "-4", "300", mdlMain::GetFileStamp(pic), true, 0, 300},
        {"dpi with a fraction", "300", "200", "0", "72.5", mdlMain::GetFileStamp(pic), true, 0, 72},
        {"dpi not a number", "300", "200", "0", "n/a", mdlMain::GetFileStamp(pic), true, 0, 0},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(ini(), "[1]\r\nFileName=p.jpg\r\nRealWidth=" + c.w + "\r\nRealHeight=" + c.h +
                                          "\r\nCopyNum=" + c.copies + "\r\nDPI=" + c.dpi + "\r\nVerInfo=" + c.stamp +
                                          "\r\n");
        cfg_.Config(ini());
        const FolderCache::Entry e = FolderCache::Test(cfg_, true, folder(), "p.jpg");
        EXPECT_EQ(e.Valid, c.valid) << c.name;
        EXPECT_EQ(e.CopyNum, c.copiesRead) << c.name;
        if (c.valid) {
            EXPECT_EQ(e.Dpi, c.dpiRead) << c.name;
        }
    }
    // With the thumbnail gone, even a sound record does not make the entry valid.
    fs::remove(cache() + "p.jpg.PC1");
    EXPECT_FALSE(FolderCache::Test(cfg_, true, folder(), "p.jpg").Valid) << "no .PC1";
    EXPECT_FALSE(FolderCache::Test(cfg_, false, folder(), "p.jpg").Valid) << "no information file";
}

TEST_F(PicFolder, NothingIsWrittenOrReadThroughALinkedCacheFolder) {
    // The cache folder's name is made a directory link to another temporary folder whose
    // PicInfo.ini holds JPEG bytes. Both visits must decode from the source and touch nothing
    // behind the link.
    testsupport::TempDir elsewhere;
    picfix::WriteJpeg(elsewhere.file("PicInfo.ini"), 10, 10, 0);  // any bytes that must stay
    const std::string before = ReadFile(elsewhere.file("PicInfo.ini"));
    fs::create_directory_symlink(elsewhere.path(), folder() + "@P$%#");
    picfix::WriteJpeg(folder() + "a.jpg", 300, 200, 300);
    for (int visit = 0; visit < 2; ++visit) {
        Visit(folder());
        EXPECT_EQ(Shown(), std::vector<std::string>{"a.jpg"});
        EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 1) << "shown without a cache";
        EXPECT_FALSE(list_.Pics(1)->lblWH().isEmpty());
    }
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(elsewhere.path())) there.push_back(e.path().filename().string());
    // The folder behind the link still holds only its own file with its old bytes, and the link
    // itself is not replaced by a real folder.
    EXPECT_EQ(there, std::vector<std::string>{"PicInfo.ini"});
    EXPECT_EQ(ReadFile(elsewhere.file("PicInfo.ini")), before);
    EXPECT_TRUE(fs::is_symlink(folder() + "@P$%#"));
}

// Names that are not UTF-8 (from an old share) are the file system's bytes all the way: listed,
// decoded, cached and recorded under them, and shown with replacement characters. Names with
// control characters are refused, and the pictures among them named as left out.
TEST_F(PicFolder, ListingIsByNameWithoutHiddenFoldersOrControlCharacters) {
    // Besides the odd names, this mixes case, a dot file, several names with control bytes, a
    // folder named like a picture, and a link to a picture.
    const std::string oddJpeg = "bad\xff.jpg", oddPng = "bad\xfe\xff.png";
    for (const std::string name : {"b.jpg", "A.jpg", "c.jpg", "a.jpg", ".hidden.jpg", "ctl\x01.jpg", "tab\t.jpg",
                                   "del\x7f.jpg", "\xc2\x85next.jpg", "résumé.jpg", oddJpeg.c_str()})
        picfix::WriteJpeg(folder() + name, 32, 24, 72);
    picfix::WritePng(folder() + oddPng, 30, 20, 0);
    picfix::WriteText(folder() + "notes\x01.txt");  // no picture: not named
    fs::create_directory(folder() + "sub.jpg");
    fs::create_symlink(folder() + "c.jpg", folder() + "link.jpg");
    // The listing order: "A.jpg" comes just before "a.jpg", and the names with high bytes sort by
    // byte after "b.jpg" and before "c.jpg". The dot file and the folder are not listed, but the
    // link to a file is.
    const std::vector<std::string> expected{"A.jpg", "a.jpg", "b.jpg", oddPng, oddJpeg, "c.jpg", "link.jpg", "résumé.jpg"};
    // The starting entry shows that ListFiles replaces what the vector held. Its refused list
    // names every file with a control byte, the text file included, in name order.
    std::vector<std::string> refused{"left from before"};
    EXPECT_EQ(FolderCache::ListFiles(folder(), &refused), expected);
    EXPECT_EQ(refused, (std::vector<std::string>{"ctl\x01.jpg", "del\x7f.jpg", "notes\x01.txt", "tab\t.jpg",
                                                 "\xc2\x85next.jpg"}));
    // On the second visit all eight come from the cache, the odd-named ones too. Only picture
    // names are left out with a reason, and the folder is left out as NotAFile.
    for (int visit = 0; visit < 2; ++visit) {
        Visit(folder());
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(list_.LastVisitStats().CacheLoads, visit == 0 ? 0 : int(expected.size()));
        using R = LeftOutReason;
        EXPECT_EQ(list_.LeftOutPics(),
                  (std::vector<LeftOutPic>{{folder() + "ctl\x01.jpg", R::Name}, {folder() + "del\x7f.jpg", R::Name},
                                           {folder() + "sub.jpg", R::NotAFile}, {folder() + "tab\t.jpg", R::Name},
                                           {folder() + "\xc2\x85next.jpg", R::Name}}));
    }
    // Pics(4) and Pics(5) are the two odd names in listing order. Each bad byte of the caption
    // becomes one replacement character, while the record and the .PC1 keep the raw bytes.
    EXPECT_EQ(list_.Pics(4)->lblCaption(), QString::fromUtf8("bad\xef\xbf\xbd\xef\xbf\xbd.png"));
    EXPECT_EQ(list_.Pics(4)->lblWH(), "30x20");
    EXPECT_EQ(list_.Pics(5)->lblCaption(), QString::fromUtf8("bad\xef\xbf\xbd.jpg"));
    EXPECT_NE(ReadFile(ini()).find("\r\nFileName=" + oddJpeg + "\r\nRealWidth=32\r\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::path(cache() + oddPng + ".PC1")));
    list_.Clear();
    EXPECT_TRUE(list_.LeftOutPics().empty());
}

// Lets googletest print a LeftOutPic in failure messages as its path and the number of its reason.
void PrintTo(const LeftOutPic& pic, std::ostream* os) { *os << pic.PathFileName << " (" << int(pic.Reason) << ")"; }

// Every file named like a picture, or starting like one, that the browser does not show is
// named with its reason, from what the visit learns anyway: the fine picture is decoded once
// and read from its cache after; only the cut one is tried again.
TEST_F(PicFolder, PicturesLeftOutAreNamedWithTheirReasons) {
    using R = LeftOutReason;
    // Each case makes one file with a given name and content. The reason is the one it must be
    // left out with, and none means the file is neither shown nor named.
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::optional<R> reason;  // none: left out unnamed
    };
    // A fatal ASSERT inside a lambda returns only from that lambda, so a failed mkfifo is reported
    // but the test goes on. cut.dat has no picture name but is named because its bytes start like
    // a JPEG, while notes.JPG has a picture name but holds text. The link to a missing target
    // counts as NotAFile.
    const std::vector<Case> cases{
        {"a.jpg", [](const std::string& p) { picfix::WriteJpeg(p, 64, 48, 72); }, std::nullopt},
        {"empty.jpg", [](const std::string& p) { picfix::WriteEmpty(p); }, R::Empty},
        {"cut.jpg", [](const std::string& p) { picfix::WriteDamagedJpeg(p); }, R::Truncated},
        {"cut.dat", [](const std::string& p) { picfix::WriteDamagedJpeg(p); }, R::Truncated},  // starts as one
        {"notes.JPG", [](const std::string& p) { picfix::WriteText(p); }, R::NoPicture},
        {"pipe.jpg", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, R::NotAFile},
        {"dir.jpeg", [](const std::string& p) { fs::create_directory(p); }, R::NotAFile},
        {"gone.png", [this](const std::string& p) { fs::create_symlink(folder() + "nothing", p); }, R::NotAFile},
        {"tab\t.jpg", [](const std::string& p) { picfix::WriteJpeg(p, 32, 24, 72); }, R::Name},
        {"huge.jpg", [](const std::string& p) { picfix::WriteHugeHeaderJpeg(p); }, R::TooLarge},
        {"notes.txt", [](const std::string& p) { picfix::WriteText(p); }, std::nullopt},
        {"clip.mov", [](const std::string& p) { picfix::WriteText(p); }, std::nullopt},
        {"ctl\x01.txt", [](const std::string& p) { picfix::WriteText(p); }, std::nullopt},
        {"empty.txt", [](const std::string& p) { picfix::WriteEmpty(p); }, std::nullopt},
    };
    std::vector<LeftOutPic> expected;
    for (const Case& c : cases) {
        c.make(folder() + c.name);
        if (c.reason) expected.push_back({folder() + c.name, *c.reason});
    }
    // The list names left-out pictures in LessByName order, so the expected ones are sorted the
    // same way and not kept in table order.
    std::sort(expected.begin(), expected.end(),
              [](const LeftOutPic& a, const LeftOutPic& b) { return LessByName(a.PathFileName, b.PathFileName); });
    // The first visit decodes a.jpg and both cut files (3). The second reads a.jpg from its cache
    // and tries only the two cut files again (2), so CacheLoads equals the visit number.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Visit(folder());
        EXPECT_EQ(Shown(), std::vector<std::string>{"a.jpg"});
        EXPECT_EQ(list_.LeftOutPics(), expected);
        EXPECT_EQ(list_.LastVisitStats().SourceDecodes, visit == 0 ? 3 : 2) << "the fine picture and the cut ones";
        EXPECT_EQ(list_.LastVisitStats().CacheLoads, visit);
        EXPECT_TRUE(list_.UnwritableFolders().empty());
    }
    // Clear also forgets the left-out pictures, so a later visit does not report names from this
    // one.
    list_.Clear();
    EXPECT_TRUE(list_.LeftOutPics().empty());
}

// Only the last extension counts, in any letter case ("x.y.tif" yes, "a.jpg.txt" no). A bare "jpg"
// with no dot, and raw or side-car extensions such as cr2 and thm, are not picture names.
TEST(PictureName, IsTheExtensionOfAPictureFormat) {
    for (const char* name : {"a.jpg", "a.JPG", "a.jpeg", "a.Jpe", "a.png", "a.bmp", "a.gif", "x.y.tif", "a.HEIC"})
        EXPECT_TRUE(FolderCache::PictureName(name)) << name;
    for (const char* name : {"a", "a.", "jpg", "a.txt", "a.mov", "a.jpg.txt", "a.cr2", "a.thm"})
        EXPECT_FALSE(FolderCache::PictureName(name)) << name;
}

// Valid multibyte UTF-8 passes unchanged. Each invalid byte, each control character, and each byte
// of a cut sequence at the end becomes its own replacement character.
TEST(ShownName, BytesThatAreNotUtf8AndControlCharactersBecomeReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"/pics/a.jpg", "/pics/a.jpg"},
        {"/pics/r\xc3\xa9sum\xc3\xa9.jpg", "/pics/r\xc3\xa9sum\xc3\xa9.jpg"},
        {"/pics/bad\xff\xfename.jpg", "/pics/bad\xef\xbf\xbd\xef\xbf\xbdname.jpg"},
        {"/pics/tab\t\x01.jpg", "/pics/tab\xef\xbf\xbd\xef\xbf\xbd.jpg"},
        {"/pics/half\xe4\xb8", "/pics/half\xef\xbf\xbd\xef\xbf\xbd"},  // each byte of a cut character
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(FolderCache::ShownName(name), shown) << name;
}

TEST_F(PicFolder, FolderTreeDepthCaptionsAndRefusedFolders) {
    // The tree has one picture in in/, one in day/, one two levels down under day/empty/deeper/,
    // and five in day/late/, so depth limits and empty folders can be seen in the shown count.
    const std::string in = folder() + "in/";
    fs::create_directories(in + "day/empty/deeper");
    fs::create_directories(in + "day/late");
    picfix::WriteJpeg(in + "top.jpg", 32, 24, 72);
    picfix::WriteJpeg(in + "day/d1.jpg", 32, 24, 72);
    picfix::WriteJpeg(in + "day/empty/deeper/x.jpg", 32, 24, 72);
    for (int i = 0; i < 5; ++i) picfix::WriteJpeg(in + "day/late/l" + std::to_string(i) + ".jpg", 32, 24, 72);
    // The input folders of stored devices: one device reads "in".
    StoredInputFolder inPaths(in);
    ASSERT_TRUE(inPaths.Ok());
    list_.Config(&sheet_.Paper, &inPaths.Paths, "Pictures in the folder", "Loading...");

    // A visit to an input folder itself ignores the depth setting and shows only that folder's own
    // pictures.
    Visit(in);  // an input folder itself: that folder alone
    EXPECT_EQ(Shown(), std::vector<std::string>{"top.jpg"});

    // At depth 2, day/ and day/late/ are read, and day/empty/ is read but holds nothing. MainPath
    // gains the trailing slash.
    mdlMain::gPathSelectDepth = 2;
    Visit(in + "day");  // below an input folder: to the configured depth
    EXPECT_EQ(Shown(), (std::vector<std::string>{"d1.jpg", "l0.jpg", "l1.jpg", "l2.jpg", "l3.jpg", "l4.jpg"}));
    EXPECT_EQ(list_.MainPath(), in + "day/");
    ASSERT_EQ(list_.lblPath().size(), 2u) << "the empty folder has no caption line";
    EXPECT_EQ(list_.lblPath()[0].Text.toStdString(), in + "day/");
    EXPECT_EQ(list_.lblPath()[1].Text.toStdString(), in + "day/late/");
    // QRect bottom is inclusive, hence the + 1; every gap is 3 units. d1 sits under the day
    // caption, the late caption follows d1's row directly, and l4 as Pics(6) wraps under l0
    // because a row holds four tiles.
    const QRect first = list_.Pics(1)->Geometry();
    EXPECT_EQ(first.top(), list_.lblPath()[0].Rect.bottom() + 1 + 3);
    EXPECT_EQ(list_.lblPath()[1].Rect.top(), first.bottom() + 1 + 3) << "no space for the empty folder";
    EXPECT_EQ(list_.Pics(6)->Geometry().top(), list_.Pics(2)->Geometry().bottom() + 1 + 3) << "second row";

    // Depth 3 reaches day/empty/deeper/x.jpg: 1 + 1 + 5 = 7 pictures.
    mdlMain::gPathSelectDepth = 3;
    Visit(in + "day/");
    EXPECT_EQ(list_.PicNum(), 7);

    // A missing folder and the cache folder itself both give an empty list.
    for (const std::string& refused : {in + "nowhere/", in + "day/@P$%#/"}) {
        Visit(refused);
        EXPECT_EQ(list_.PicNum(), 0) << refused;
    }
}

// Counters and scroll ranges are not 16-bit: past about 730 pictures the panel is taller than
// 32767 units.
TEST_F(PicFolder, EightHundredPicturesScrollToTheLast) {
    // Zero-padded names keep the name order equal to the creation order, so Pics(800) is p799.jpg.
    for (int i = 0; i < 800; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d.jpg", i);
        picfix::WriteJpeg(folder() + name, 24, 16, 0);
    }
    Visit(folder());
    ASSERT_EQ(list_.PicNum(), 800);
    // The vertical scroll range is the panel height less the visible back height. Scrolling to its
    // end moves the panel up by exactly that range, and the last tile then ends inside the visible
    // area.
    const QRect last = list_.Pics(800)->Geometry();
    EXPECT_GT(last.top(), 32767);
    EXPECT_EQ(list_.vsBar()->maximum(), list_.picList()->height() - list_.picBack()->height());
    EXPECT_GE(list_.picList()->height(), last.bottom() + 1 + 3);
    list_.vsBar()->setValue(list_.vsBar()->maximum());
    EXPECT_EQ(list_.picList()->y(), -list_.vsBar()->maximum());
    EXPECT_LE(last.bottom() + list_.picList()->y(), list_.picBack()->height());
    // Copy counts go by the 1-based list index, while FileIdx is the 0-based file position, so
    // picture 800 has FileIdx 799.
    list_.AddPicCopy(800);
    EXPECT_EQ(list_.GetPicCopy(800), 1);
    EXPECT_EQ(list_.Pics(800)->FileIdx(), 799);
}

// A thumbnail file that does not read is made again from its picture, as a missing one is, and
// the picture keeps the copies it has on saved layouts; the next visit reads the new file.
TEST_F(PicFolder, AThumbnailThatDoesNotReadIsRebuilt) {
    // Each case spoils a .PC1 another way: emptied, cut to half, or overwritten with pseudo-random
    // bytes of the same length. The fixed seed makes those bytes the same on every run.
    struct Case {
        const char* name;
        std::string (*spoil)(const std::string& pc1);
    };
    const Case cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated", [](const std::string& pc1) { return pc1.substr(0, pc1.size() / 2); }},
        {"random bytes", [](const std::string& pc1) {
             std::string bytes(pc1.size(), '\0');
             uint32_t x = 2463534242u;
             for (char& c : bytes) {
                 x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                 c = char(x);
             }
             return bytes;
         }},
    };
    std::vector<std::string> pics;
    for (const auto& c : cases) pics.push_back(picfix::WriteJpeg(folder() + c.name + ".jpg", 900, 600, 300));
    // The first visit makes the three thumbnails. Then each record gets CopyNum 3 and its .PC1 is
    // spoiled on disk.
    Visit(folder());
    ASSERT_EQ(list_.PicNum(), 3);
    cfg_.Config(ini());
    for (const auto& c : cases) ASSERT_TRUE(cfg_.WritePicsInfo(std::string(c.name) + ".jpg", "CopyNum", "3"));
    cfg_.Flush();
    for (const auto& c : cases) {
        const std::string pc1 = mdlMain::GetPc1FileName(folder() + c.name + ".jpg");
        ASSERT_TRUE(testsupport::WriteFile(pc1, c.spoil(ReadFile(pc1))));
    }

    // All three are decoded from source (900x600 to a 1000x667 thumbnail), their records keep
    // CopyNum 3, and the shown tile is grabbed to check what was drawn.
    Visit(folder());
    ASSERT_EQ(list_.PicNum(), 3);
    EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 3);
    const QImage shot = list_.picList()->grab().toImage();
    for (int32_t k = 1; k <= 3; ++k) {
        const ucPic& pic = *list_.Pics(k);
        SCOPED_TRACE(mdlMain::GetFileName(pic.PathFileName()));
        EXPECT_EQ(SizeOf(mdlMain::GetPc1FileName(pic.PathFileName())), QSize(1000, 667));
        EXPECT_EQ(list_.GetPicCopy(k), 3);
        EXPECT_EQ(pic.lblNum(), "3");
        EXPECT_EQ(pic.RealImageWidth(), 900);
        // The picture's yellow disc in the middle of the tile, not the empty frame.
        const QPoint centre = pic.Geometry().topLeft() + pic.Parts().Pic.center();
        // The centre of the tile's picture area must have about the fixture's disc colour (240,
        // 200, 60), so the rebuilt thumbnail is really drawn there.
        const QColor inside = picfix::Pixel(shot, centre.x(), centre.y());
        EXPECT_NEAR(inside.red(), 240, 40);
        EXPECT_NEAR(inside.blue(), 60, 40);
    }
    cfg_.Config(ini());
    for (const auto& c : cases) EXPECT_EQ(cfg_.ReadPicsInfo(std::string(c.name) + ".jpg", "CopyNum"), "3") << c.name;

    // A further visit reads the rebuilt files, so nothing is decoded again.
    Visit(folder());
    EXPECT_EQ(list_.LastVisitStats().SourceDecodes, 0);
    EXPECT_EQ(list_.LastVisitStats().CacheLoads, 3);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(list_.GetPicCopy(k), 3);
}
