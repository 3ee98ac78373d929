/*
 * Exercises image saving in mdlGdip on Qt images. It checks that the JPEG quality reaches the
 * file, that PNG and GIF round trips keep their pixels, that an existing target is replaced, and
 * that failures leave the old file and create nothing. Each fixture case gets its own temporary
 * folder, and FileCount confirms that a save leaves exactly the files expected. StartGdiPlus runs
 * once for the suite before any case. The encoder lookup maps a MIME type to a Qt format name and
 * a position.
 */
#include "core/mdlGdip.h"

#include "support/TempDir.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A gradient whose channels change with x and y, so lossy saving alters pixels while the size
// stays checkable; 64 by 48 unless told otherwise.
QImage Picture(int w = 64, int h = 48) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, (x * y) % 256));
    return image;
}

// The first entry of the first quantization table of a JPEG file (the DC step of luminance).
int FirstQuantStep(const std::string& jpeg) {
    // In JPEG, the DQT marker FF DB is followed by a two-byte length and one byte of precision and
    // table number, so at + 5 is the first table entry. The function returns -1 when there is no
    // marker or the data ends before that byte.
    auto at = jpeg.find("\xFF\xDB");
    if (at == std::string::npos || at + 5 >= jpeg.size()) return -1;
    return static_cast<unsigned char>(jpeg[at + 5]);
}

// QImageReader also reports the format it detected; for the extension-less thumbnail file that
// format can only come from the contents.
QImage Load(const std::string& file, QByteArray* format = nullptr) {
    QImageReader reader(QString::fromStdString(file));
    if (format) *format = reader.format();
    return reader.read();
}

class GdipTest : public ::testing::Test {
protected:
    // Runs once before all cases of the suite; a failed start is reported as a failure there.
    static void SetUpTestSuite() { ASSERT_TRUE(mdlGdip::StartGdiPlus()); }
    int FileCount() const {
        int n = 0;
        // Counts regular files only, so any file a save leaves beside its target raises the count.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
        return n;
    }
    testsupport::TempDir dir;
};

TEST_F(GdipTest, JpegCarriesItsQuality) {
    // libjpeg's standard luminance DC step 16, scaled for the quality.
    struct {
        int quality;
        int step;
    } cases[] = {{30, 27}, {95, 2}, {50, 16}, {100, 1}, {150, 1}};
    // With libjpeg scaling, quality below 50 scales by 5000/q percent and above by 200 - 2q. So 30
    // gives 166% and (16*166 + 50)/100 = 27, 95 gives 10% and so 2, and 50 keeps 16. 100 gives 0,
    // raised to the minimum of 1, and 150 gives the same 1.
    for (const auto& c : cases) {
        const std::string file = dir.file("thumb");  // layout thumbnails have no extension
        ASSERT_TRUE(mdlGdip::SaveImageAs(Picture(), file, mdlGdip::kJpeg, c.quality));
        EXPECT_EQ(FirstQuantStep(ReadFile(file)), c.step) << c.quality;
        QByteArray format;
        EXPECT_EQ(Load(file, &format).size(), QSize(64, 48));
        EXPECT_EQ(format, "jpeg");
    }
    // Five saves to one path leave one file, so each save replaces the target in place with
    // nothing beside it.
    EXPECT_EQ(FileCount(), 1);
}

TEST_F(GdipTest, PngIgnoresQualityAndKeepsPixels) {
    const QImage image = Picture();
    const std::string a = dir.file("a.png"), b = dir.file("b.png");
    // Qualities 0 and 100 give byte-identical PNG files, and the reloaded pixels equal the source
    // exactly.
    ASSERT_TRUE(mdlGdip::SaveImageAs(image, a, mdlGdip::kPng, 0));
    ASSERT_TRUE(mdlGdip::SaveImageAs(image, b, mdlGdip::kPng, 100));
    EXPECT_EQ(ReadFile(a), ReadFile(b));
    QByteArray format;
    EXPECT_EQ(Load(a, &format).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(format, "png");
}

TEST_F(GdipTest, GifKeepsFewColoursExactly) {
    // Two flat colours, which a GIF palette can hold exactly, so the reload must match pixel for
    // pixel once both sides are compared as RGB32.
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(qRgb(10, 200, 30));
    QPainter(&image).fillRect(5, 5, 10, 10, qRgb(250, 0, 128));
    const std::string file = dir.file("a.gif");
    ASSERT_TRUE(mdlGdip::SaveImageAs(image, file, mdlGdip::kGif, 30));
    QByteArray format;
    EXPECT_EQ(Load(file, &format).convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(format, "gif");
}

TEST_F(GdipTest, ExistingTargetIsReplaced) {
    const std::string file = dir.file("a.jpg");
    ASSERT_TRUE(WriteFile(file, "old bytes"));
    ASSERT_TRUE(mdlGdip::SaveImageAs(Picture(), file, mdlGdip::kJpeg, 30));
    EXPECT_EQ(Load(file).size(), QSize(64, 48));
    EXPECT_EQ(FileCount(), 1);
}

TEST_F(GdipTest, FailedSaveKeepsTheOldFile) {
    const std::string file = dir.file("a.jpg");
    ASSERT_TRUE(WriteFile(file, "old bytes"));
    // An empty image, the unknown format numbers 3 and -1, and a folder as target all fail. None
    // of them touches the existing file or adds one.
    EXPECT_FALSE(mdlGdip::SaveImageAs(QImage(), file, mdlGdip::kJpeg, 30));
    EXPECT_FALSE(mdlGdip::SaveImageAs(Picture(), file, 3, 30));
    EXPECT_FALSE(mdlGdip::SaveImageAs(Picture(), file, -1, 30));
    EXPECT_FALSE(mdlGdip::SaveImageAs(Picture(), dir.str(), mdlGdip::kPng, 0));  // a folder
    EXPECT_EQ(ReadFile(file), "old bytes");
    EXPECT_EQ(FileCount(), 1);

    const std::string missing = dir.file("missing/a.jpg");
    // A target in a folder that does not exist fails without creating that folder.
    EXPECT_FALSE(mdlGdip::SaveImageAs(Picture(), missing, mdlGdip::kJpeg, 30));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(GdipTest, EncodersAreFoundByMimeTypeWhateverTheCase) {
    // The identity is a format name the writer takes; JPEG has two.
    struct {
        const char* mimeType;
        std::vector<std::string> clsids;
    } cases[] = {{"IMAGE/JPEG", {"jpeg", "jpg"}},
                 {"image/jpeg", {"jpeg", "jpg"}},
                 {"Image/Png", {"png"}},
                 {"image/gif", {"gif"}}};
    std::vector<int> positions;
    for (const auto& c : cases) {
        std::string clsid = "untouched";
        // GetEncoderClsid matches the MIME type regardless of case, writes a format name into
        // clsid and returns a position of 1 or more. Both JPEG spellings must give the same
        // position, and PNG and GIF must give different ones.
        const int position = mdlGdip::GetEncoderClsid(c.mimeType, clsid);
        EXPECT_GE(position, 1) << c.mimeType;
        EXPECT_NE(std::find(c.clsids.begin(), c.clsids.end(), clsid), c.clsids.end()) << c.mimeType << " " << clsid;
        positions.push_back(position);
    }
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_NE(positions[0], positions[2]);
    EXPECT_NE(positions[2], positions[3]);

    // Unknown types, the empty string, and a type that only begins like a known one all return -1
    // and leave clsid unchanged.
    for (const char* unknown : {"image/x-none", "", "image/jpeg2"}) {
        std::string clsid = "untouched";
        EXPECT_EQ(mdlGdip::GetEncoderClsid(unknown, clsid), -1) << unknown;
        EXPECT_EQ(clsid, "untouched");
    }
}

TEST_F(GdipTest, StartKeepsAnApplicationMadeByOthers) {
    // The tests run under a QCoreApplication made elsewhere; starting again and then stopping must
    // neither replace nor remove it.
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(mdlGdip::StartGdiPlus());
    mdlGdip::StopGdiPlus();
    EXPECT_EQ(QCoreApplication::instance(), app);
}

}  // namespace
