// Picture files whose names are not UTF-8 (folders copied from old shares): shown, placed, stored
// and output with their exact bytes; a name the browser cannot take is named to the operator.
#include <cstdlib>
#include <filesystem>
#include <map>

#include "WorkbenchFixture.h"
#include "platform/kit/KitFile.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

const std::string kOdd = "bad\xff\xfename.jpg";
const QString kOddShown = QString::fromUtf8("bad\xef\xbf\xbd\xef\xbf\xbdname.jpg");  // U+FFFD twice
constexpr jobfixture::Rgb kRed{200, 60, 40};
constexpr jobfixture::Rgb kBlue{40, 120, 200};

class OddNames : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 450, 120, 100, kRed);
        Photo(kOdd, 450, 120, 100, kBlue);
        ASSERT_TRUE(fs::is_regular_file(fs::path(folder.PicPath() + kOdd)));
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    }
    void TearDown() override {
        mdlMain::gPicNotesHold = 0;
        WorkbenchTest::TearDown();
    }
    std::vector<std::string> StoredDetails(int32_t id, const char* column) {
        std::vector<std::string> values;
        auto rs = folder.Db().Query(std::string("SELECT ") + column + " AS v FROM LayoutDetails WHERE LayoutId=" +
                                    std::to_string(id) + " ORDER BY LayoutDetailId");
        for (; rs && !rs->Eof(); rs->MoveNext()) values.push_back(rs->Field("v").AsText().value_or("<not text>"));
        return values;
    }

    int32_t device = 0;
};

// The colour of the sheet at the middle of a frame, within what JPEG leaves of it.
void ExpectColourAt(const kit::KitBitmap& sheet, const cRect& frame, jobfixture::Rgb c, const char* what) {
    const int x = frame.Left() + frame.Width() / 2, y = frame.Top() + frame.Height() / 2;
    ASSERT_TRUE(x < sheet.Width && y < sheet.Height) << what;
    const uint8_t* px = sheet.Row(y) + 3 * x;
    EXPECT_NEAR(px[2], c.r, 12) << what;
    EXPECT_NEAR(px[1], c.g, 12) << what;
    EXPECT_NEAR(px[0], c.b, 12) << what;
}

// The pixels of text (near black) in the lowest fifth of a frame, where its note strip is.
int DarkPixelsBelow(const kit::KitBitmap& sheet, const cRect& frame) {
    int dark = 0;
    for (int y = frame.Top() + frame.Height() * 4 / 5; y < frame.Top() + frame.Height() && y < sheet.Height; ++y)
        for (int x = frame.Left(); x < frame.Left() + frame.Width() && x < sheet.Width; ++x) {
            const uint8_t* px = sheet.Row(y) + 3 * x;
            dark += px[0] < 80 && px[1] < 80 && px[2] < 80;
        }
    return dark;
}

TEST_F(OddNames, APictureNotNamedInUtf8GoesTheWholeRoad) {
    mdlMain::gPicNotesLocation = 1;  // the picture's path in a strip below it, its tail kept
    mdlMain::gPicNotesHold = 1;
    frmTypesetingNew& w = OpenOnFolder(device);
    ASSERT_EQ(w.PicList()->PicNum(), 2);
    const int32_t k = IndexOf(w, kOdd);
    ASSERT_GT(k, 0);
    EXPECT_EQ(w.PicList()->Pics(k)->lblCaption(), kOddShown);
    EXPECT_EQ(w.PicList()->Pics(k)->lblWH(), "4.5x1.2");

    DoubleClick(w, "a.jpg");
    DoubleClick(w, kOdd);
    ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    std::map<std::string, cRect> frames;
    for (const auto& [index, pic] : w.PbPaper()->Pics())
        if (index != 0) frames[pic->PathFileName()] = pic->Frame();
    ASSERT_EQ(frames.count(folder.PicPath() + kOdd), 1U);
    Child<QLineEdit>(&w, "txtLayoutName")->setText("Odd");
    CtrlKey(w, Qt::Key_S);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);

    // The bytes of the name as they are on the disk, in the layout and in the folder's cache.
    const std::string odd = folder.PicPath() + kOdd;
    EXPECT_EQ(StoredDetails(id, "OPicPathFileName"), (Strings{folder.PicPath() + "a.jpg", odd}));
    EXPECT_EQ(StoredDetails(id, "PicPathFileName"), (Strings{mdlMain::GetPc1FileName(folder.PicPath() + "a.jpg"),
                                                             mdlMain::GetPc1FileName(odd)}));
    EXPECT_TRUE(fs::is_regular_file(fs::path(mdlMain::GetPc1FileName(odd))));
    EXPECT_EQ(CopyNumOf(kOdd), "1");

    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
    EXPECT_EQ(Stored(id, "State"), "2");
    kit::KitBitmap sheet;
    ASSERT_EQ(kit::LoadBitmap(folder.OutPath() + "Odd.Jpg", sheet, 24), kit::KIT_SUCCESS);
    ExpectColourAt(sheet, frames.at(folder.PicPath() + "a.jpg"), kRed, "a.jpg");
    ExpectColourAt(sheet, frames.at(odd), kBlue, "the picture not named in UTF-8");
    EXPECT_GT(DarkPixelsBelow(sheet, frames.at(odd)), 20) << "no name in the note strip";
    if (const char* keep = std::getenv("QUORVEL_SCREENS"))  // the sheet, for people to look at
        fs::copy_file(folder.OutPath() + "Odd.Jpg", fs::path(keep) / "OddNames.jpg", fs::copy_options::overwrite_existing);

    // Reopened from the database: the same picture at the same place, marked in the browser.
    wb.reset();
    frmTypesetingNew& again = OpenStored(id);
    again.LoadPicList(folder.PicPath());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_EQ(again.PbPaper()->PicNum(), 2);
    EXPECT_TRUE(again.PbPaper()->ThePicIsIn(odd));
    for (const auto& [index, pic] : again.PbPaper()->Pics()) {
        if (index == 0) continue;
        EXPECT_EQ(pic->Frame(), frames.at(pic->PathFileName()));
    }
    const int32_t shown = IndexOf(again, kOdd);
    ASSERT_GT(shown, 0);
    EXPECT_TRUE(again.PicList()->Pics(shown)->Marked());
    EXPECT_EQ(again.PicList()->Pics(shown)->CopyNum(), 1);
}

// A picture whose name holds a control character is not shown: the operator is told which, and
// why.
TEST_F(OddNames, APictureLeftOutForItsNameIsNamed) {
    Photo("tab\t\xff.jpg", 80, 80);
    ASSERT_TRUE(testsupport::WriteFile(folder.PicPath() + "notes\x01.txt", "no picture"));
    frmTypesetingNew& w = OpenOnFolder(device);
    EXPECT_EQ(w.PicList()->PicNum(), 2);
    EXPECT_EQ(messages, Strings{"info:{F_Typeseting_PicsLeftOut}\n" + folder.PicPath() +
                                "tab\xef\xbf\xbd\xef\xbf\xbd.jpg: {F_Typeseting_LeftOutName}\n"});
}

}  // namespace
}  // namespace wbtest
