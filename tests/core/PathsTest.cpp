/*
 * Table-driven checks for the free helpers in mdlMain. They cover splitting paths into folder and
 * file parts, and mapping a picture to its .PC1 file and PicInfo.ini in the "@P$%#" folder beside
 * it and back. They also cover recognising info paths and skipped files, and converting between
 * millimetres, pixels, inches and centimetres.
 */
#include "core/mdlMain.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mdlMain;

namespace {

// routine only names the helper in a failure message, and fn wraps each helper so one table can
// hold all of them.
struct PathCase {
    const char* routine;
    std::function<std::string(const std::string&)> fn;
    std::string in;
    std::string out;
};

// Folder parts keep their trailing slash, and a name with no slash has neither a folder part nor a
// file name. GetPicPathOfPc1 gives "" for input that is not a .PC1 path.
TEST(PathHelpers, SplitAndCacheNames) {
    const PathCase cases[] = {
        {"GetFolderPart", GetFolderPart, "/pics/a.jpg", "/pics/"},
        {"GetFolderPart", GetFolderPart, "a.jpg", ""},
        {"GetFolderPart", GetFolderPart, "/pics/2010/", "/pics/2010/"},
        {"GetFileName", GetFileName, "/pics/a.jpg", "a.jpg"},
        {"GetFileName", GetFileName, "/pics/", ""},
        {"GetFileName", GetFileName, "a.jpg", ""},
        {"GetFolderName", GetFolderName, "/pics/2010/", "2010"},
        {"GetFolderName", GetFolderName, "/pics/", "pics"},
        {"GetFolderName", GetFolderName, "C:/", "C:"},
        {"GetFolderName", GetFolderName, "/", ""},
        {"GetFolderName", GetFolderName, "", ""},
        {"GetFolderName", GetFolderName, "/pics/a.jpg", "a.jp"},  // given a file, the last character is lost
        {"GetPc1FileName", GetPc1FileName, "/pics/a.jpg", "/pics/@P$%#/a.jpg.PC1"},
        {"GetPc1FileName", GetPc1FileName, "/pics/照片 1.JPG", "/pics/@P$%#/照片 1.JPG.PC1"},
        {"GetPicInfoIniOfPic", GetPicInfoIniOfPic, "/pics/a.jpg", "/pics/@P$%#/PicInfo.ini"},
        {"GetPicInfoIniOfFolder", GetPicInfoIniOfFolder, "/pics/", "/pics/@P$%#/PicInfo.ini"},
        {"GetPicPathOfPc1", GetPicPathOfPc1, "/pics/@P$%#/a.jpg.PC1", "/pics/a.jpg"},
        {"GetPicPathOfPc1", GetPicPathOfPc1, "/pics/@P$%#/照片 1.JPG.PC1", "/pics/照片 1.JPG"},
        {"GetPicPathOfPc1", GetPicPathOfPc1, "/@P$%#/a.jpg.PC1", "/a.jpg"},
        {"GetPicPathOfPc1", GetPicPathOfPc1, "x", ""},
        {"GetPicNameOfPc1", GetPicNameOfPc1, "/pics/@P$%#/a.jpg.PC1", "a.jpg"},
        {"GetPicNameOfPc1", GetPicNameOfPc1, "/pics/@P$%#/PC1", ""},
    };
    for (const PathCase& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.routine << "(" << c.in << ")";
}

TEST(PathHelpers, Pc1NameRoundTrip) {
    // The third picture's folder begins with the cache folder's name, so the reverse mapping must
    // match the whole folder name, not a prefix.
    for (const char* pic : {"/pics/a.jpg", "/a/b/c/x.y.z.tif", "/pics/@P$%#x/a.jpg"}) {
        EXPECT_EQ(GetPicPathOfPc1(GetPc1FileName(pic)), pic);
        EXPECT_EQ(GetPicNameOfPc1(GetPc1FileName(pic)), GetFileName(pic));
    }
}

TEST(PathHelpers, InfoPathAndSkippedFiles) {
    EXPECT_TRUE(IsInfoPath("/pics/@P$%#/a.jpg.PC1"));
    // The cache-folder marker is compared case-sensitively.
    EXPECT_FALSE(IsInfoPath("/pics/@p$%#/a.jpg.PC1"));
    EXPECT_FALSE(IsInfoPath("/pics/a.jpg"));

    struct {
        const char* name;
        bool skipped;
    } cases[] = {
        {"readme.txt", true}, {"x.yc_thumb", true}, {"/pics/A.DOC", true}, {"b.Xml ", true}, {"c.xlm", true},
        {"a.jpg", false},     {"", false},          {"   ", false},         {"txt", false},  {"/pics/txt.d/a", false},
        {"a.txt.jpg", false}, {"a.docx", false},
    };
    // Skipping goes by the last extension, compared without case after blanks are trimmed. So
    // "a.txt.jpg" and "a.docx" are kept, and neither a bare "txt" nor a folder named "txt.d"
    // counts.
    for (const auto& c : cases) EXPECT_EQ(IsSkippedFile(c.name), c.skipped) << "[" << c.name << "]";
}

TEST(Units, Conversions) {
    // 5 mm at 300 dpi is 5 / 25.4 * 300 = 59.06 px, giving 59; 1 mm at 127 dpi is exactly 5 px.
    EXPECT_EQ(MmToPixel(5, 300), 59);
    EXPECT_EQ(MmToPixel(1, 127), 5);
    EXPECT_EQ(MmToPixel(10, 300), 118);
    EXPECT_EQ(MmToPixel(0, 300), 0);
    // 59 px at 300 dpi is 4.995 mm, so the result is rounded, not truncated, to 5.
    EXPECT_EQ(PixelToMm(59, 300), 5);
    EXPECT_EQ(PixelToMm(118, 300), 10);
    EXPECT_EQ(PixelToMm(59, 0), 0);  // no division by zero
    // The result is capped at 32767 rather than wrapping.
    EXPECT_EQ(PixelToMm(2000000000, 1), 32767);
    // Halves go to the even neighbour: 25 px at 254 dpi is 2.5 mm, 35 px is 3.5 mm.
    EXPECT_EQ(PixelToMm(25, 254), 2);
    EXPECT_EQ(PixelToMm(35, 254), 4);

    // Unit 0 is inches: 10 in is 25.4 cm.
    EXPECT_FLOAT_EQ(ConvertLength(10, 0, 1), 25.4f);
    EXPECT_FLOAT_EQ(ConvertLength(25.4f, 1, 0), 10.0f);
    EXPECT_FLOAT_EQ(ConvertLength(3, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(ConvertLength(3, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(ConvertLength(2.54f, 7, 0), 1.0f);  // any unit but 0 counts as centimetre
    // One square inch is 0.00064516 square metres, so 100 gives 0.064516.
    EXPECT_FLOAT_EQ(SqInchToSqMetre(100), 0.064516f);
    EXPECT_FLOAT_EQ(SqInchToSqMetre(0), 0.0f);
}

}  // namespace
