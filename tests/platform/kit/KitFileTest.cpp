// Loading and saving pictures and ICC profiles with the kit, including damaged files.
#include <signal.h>
#include <sys/wait.h>

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "KitChild.h"
#include "KitFixtures.h"
#include "support/Bounded.h"
#include "support/TempDir.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"

using namespace kittest;
using kit::KIT_SUCCESS;

namespace {

const char* kSrgb = "/usr/share/color/icc/sRGB.icc";
const char* kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const char* kGray = "/usr/share/color/icc/Gray.icc";

std::vector<uint8_t> Profile(const char* path) {
    std::vector<uint8_t> p;
    EXPECT_EQ(kit::LoadICCProfileFile(path, p), KIT_SUCCESS) << path;
    return p;
}

}  // namespace

TEST(KitFile, SavedJpegCarriesDensitySamplingAndProfile) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> icc = Profile(kAdobe);
    // Tall enough to be written in several strips joined by restart markers.
    kit::KitBitmap bmp = Make(1203, 2405, Photo);
    bmp.XResolution = bmp.YResolution = 300;
    const std::string file = dir.file("sheet.jpg");
    WriteJpeg(file, bmp, &icc);
    const JpegFacts facts = ReadJpegFacts(file);
    EXPECT_EQ(facts.width, 1203);
    EXPECT_EQ(facts.height, 2405);
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 300);
    EXPECT_TRUE(facts.sampling444);
    EXPECT_EQ(facts.icc, icc);
    EXPECT_EQ(facts.warnings, 0);
    // Written piece by piece, the file is the one encoding gives in one buffer (quality 98).
    std::vector<uint8_t> joined;
    ASSERT_EQ(kit::EncodeJpeg(bmp, 98, &icc, joined), KIT_SUCCESS);
    EXPECT_TRUE(ReadBytes(file) == joined);
    // Quality 98: close to the original everywhere.
    kit::KitBitmap back;
    ASSERT_EQ(kit::LoadBitmap(file, back, 24), KIT_SUCCESS);
    ASSERT_EQ(kit::Realize(back), KIT_SUCCESS);
    EXPECT_EQ(back.XResolution, 300);
    EXPECT_EQ(back.IccProfile, icc);
    EXPECT_LT(MeanDifference(back, bmp), 1.5);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(KitFile, EmbeddingAProfileReplacesTheOldOneAndKeepsThePicture) {
    testsupport::TempDir dir;
    kit::KitBitmap bmp = Make(64, 64, Photo);
    bmp.XResolution = bmp.YResolution = 200;
    const std::string file = dir.file("a.jpg");
    const std::vector<uint8_t> adobe = Profile(kAdobe), srgb = Profile(kSrgb);
    WriteJpeg(file, bmp, &adobe);
    ASSERT_EQ(kit::SaveICCProfile(file, srgb), KIT_SUCCESS);
    std::vector<uint8_t> present;
    ASSERT_EQ(kit::ReadEmbeddedICCProfile(file, present), KIT_SUCCESS);
    EXPECT_EQ(present, srgb);
    const JpegFacts facts = ReadJpegFacts(file);
    EXPECT_EQ(facts.icc, srgb);
    EXPECT_EQ(facts.xDensity, 200);
    EXPECT_EQ(facts.warnings, 0);
}

// The profile is read from the file's start; a profile reaching far beyond the first read
// is still read whole, and a large picture without one reads as having none.
TEST(KitFile, EmbeddedProfilesOfAnySizeAreReadFromTheFilesStart) {
    testsupport::TempDir dir;
    std::vector<uint8_t> large = Profile(kSrgb);
    large.resize(large.size() + (700 << 10), 0x5A);  // beyond its declared size: kept as it is
    kit::KitBitmap bmp = Make(1800, 1400, Photo);
    bmp.XResolution = bmp.YResolution = 300;
    const std::string withLarge = dir.file("large.jpg"), without = dir.file("none.jpg");
    WriteJpeg(withLarge, bmp, &large);
    WriteJpeg(without, bmp, nullptr);
    ASSERT_GT(std::filesystem::file_size(without), size_t(256) << 10);
    std::vector<uint8_t> present;
    ASSERT_EQ(kit::ReadEmbeddedICCProfile(withLarge, present), KIT_SUCCESS);
    EXPECT_EQ(present, large);
    EXPECT_EQ(kit::ReadEmbeddedICCProfile(without, present), kit::KIT_ERR_ICC_NONE);
    // Segments that run past the end of the file.
    std::vector<uint8_t> cut = ReadBytes(withLarge);
    cut.resize(400 << 10);
    WriteBytes(dir.file("cut.jpg"), cut);
    EXPECT_EQ(kit::ReadEmbeddedICCProfile(dir.file("cut.jpg"), present), kit::KIT_ERR_FILE_FORMAT);
}

TEST(KitFile, BadProfilesAreRefused) {
    std::vector<uint8_t> p;
    EXPECT_EQ(kit::LoadICCProfileFile(kGray, p), kit::KIT_ERR_ICC_INVALID);  // not RGB
    EXPECT_EQ(kit::LoadICCProfileFile("/nonexistent/x.icc", p), kit::KIT_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(kit::LoadICCProfileFile("", p), kit::KIT_ERR_FILE_NOT_FOUND);
    testsupport::TempDir dir;
    WriteBytes(dir.file("junk.icc"), std::vector<uint8_t>(500, 7));
    EXPECT_EQ(kit::LoadICCProfileFile(dir.file("junk.icc"), p), kit::KIT_ERR_ICC_INVALID);
    EXPECT_TRUE(p.empty());
}

namespace {

struct BadFile {
    const char* name;
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>& good);
    int code;
};

std::vector<uint8_t> HugeHeader(const std::vector<uint8_t>& good) {
    std::vector<uint8_t> j = good;
    for (size_t i = 2; i + 9 < j.size(); ++i)
        if (j[i] == 0xFF && j[i + 1] == 0xC0) {  // frame header: height and width 60000
            j[i + 5] = 0xEA, j[i + 6] = 0x60, j[i + 7] = 0xEA, j[i + 8] = 0x60;
            break;
        }
    return j;
}

const BadFile kBadFiles[] = {
    {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }, kit::KIT_ERR_FILE_FORMAT},
    {"text", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}; }, kit::KIT_ERR_FILE_FORMAT},
    {"header only", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.begin(), g.begin() + 200); },
     kit::KIT_ERR_FILE_TRUNCATED},
    {"half", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.begin(), g.begin() + long(g.size() / 2)); },
     kit::KIT_ERR_FILE_TRUNCATED},
    {"60000 x 60000", HugeHeader, kit::KIT_ERR_IMAGE_TOO_LARGE},
    {"garbage scan", [](const std::vector<uint8_t>& g) {
         std::vector<uint8_t> j = g;
         for (size_t i = j.size() / 3; i < j.size() - 2; i += 97) j[i] = 0xFF, j[i + 1] = 0x00 + uint8_t(i % 2);
         return j;
     }, kit::KIT_ERR_FILE_CORRUPT},
};

}  // namespace

TEST(KitFile, DamagedFilesFailWithTheirCode) {
    testsupport::TempDir dir;
    for (int big : {0, 1}) {  // decoded at once, and held back until its size is known
        kit::KitBitmap src = big ? Make(2200, 1400, Photo) : Make(320, 240, Photo);
        WriteJpeg(dir.file("good.jpg"), src);
        const std::vector<uint8_t> good = ReadBytes(dir.file("good.jpg"));
        for (const BadFile& bad : kBadFiles) {
            const std::string file = dir.file(std::string(bad.name) + ".jpg");
            WriteBytes(file, bad.make(good));
            // Also when the load is told the size the picture is wanted at.
            const pictureuse::Use use{600, 400};
            for (const pictureuse::Use* told : {static_cast<const pictureuse::Use*>(nullptr), &use}) {
                kit::KitBitmap bmp;
                EXPECT_EQ(kit::LoadBitmap(file, bmp, 24, nullptr, told), bad.code) << bad.name << " big " << big;
                EXPECT_FALSE(bmp.Allocated()) << bad.name;
            }
        }
    }
    kit::KitBitmap bmp;
    EXPECT_EQ(kit::LoadBitmap(dir.file("missing.jpg"), bmp, 24), kit::KIT_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(kit::LoadBitmap(dir.str(), bmp, 24), kit::KIT_ERR_FILE_READ);
    EXPECT_EQ(kit::LoadBitmap(dir.file("good.jpg"), bmp, 8), kit::KIT_ERR_INV_PARAMETER);
}

TEST(KitFile, OtherFormatsLoadThroughQtWithTheirProfiles) {
    testsupport::TempDir dir;
    QImage image(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, 100));
    image.setDotsPerMeterX(11811);  // 300 dpi
    image.setDotsPerMeterY(11811);
    QFile adobe(kAdobe);
    ASSERT_TRUE(adobe.open(QIODevice::ReadOnly));
    image.setColorSpace(QColorSpace::fromIccProfile(adobe.readAll()));
    for (const char* format : {"png", "tiff", "bmp"}) {
        const std::string file = dir.file(std::string("p.") + format);
        ASSERT_TRUE(image.save(QString::fromStdString(file), format)) << format;
        kit::KitBitmap bmp;
        ASSERT_EQ(kit::LoadBitmap(file, bmp, 24), KIT_SUCCESS) << format;
        ASSERT_EQ(bmp.Width, 40);
        ASSERT_EQ(bmp.Height, 30);
        EXPECT_EQ(At(bmp, 5, 7), (Bgr{100, 56, 30})) << format;
        EXPECT_EQ(bmp.XResolution, 300) << format;
        if (std::string(format) != "bmp") {
            EXPECT_FALSE(bmp.IccProfile.empty()) << format;
        }
    }
    WriteBytes(dir.file("broken.png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0});
    kit::KitBitmap bmp;
    EXPECT_LT(kit::LoadBitmap(dir.file("broken.png"), bmp, 24), 0);
    EXPECT_FALSE(bmp.Allocated());
}

TEST(KitFile, BitmapsInTemporaryFilesNeedAUsableFolder) {
    testsupport::TempDir dir;
    EXPECT_EQ(kit::SetTempDirectory(dir.file("missing")), kit::KIT_ERR_TEMP_FOLDER);
    EXPECT_EQ(kit::SetTempDirectory(""), kit::KIT_ERR_TEMP_FOLDER);
    ASSERT_EQ(kit::SetTempDirectory(dir.str()), KIT_SUCCESS);
    kit::KitBitmap canvas;
    ASSERT_EQ(kit::CreateBitmap(canvas, 1000, 800, kit::KitMemory::TempFile), KIT_SUCCESS);
    ASSERT_EQ(kit::FillBitmap(canvas, 0x00FF8040), KIT_SUCCESS);
    EXPECT_EQ(At(canvas, 999, 799), (Bgr{0xFF, 0x80, 0x40}));
    // The file is unlinked at once: nothing is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
    EXPECT_EQ(kit::CreateBitmap(canvas, 0, 10, kit::KitMemory::Heap), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::CreateBitmap(canvas, 70000, 10, kit::KitMemory::Heap), kit::KIT_ERR_INV_PARAMETER);
}

TEST(KitFile, FailedSaveLeavesTheTargetAlone) {
    testsupport::TempDir dir;
    kit::KitBitmap bmp = Make(16, 16, Photo), none;
    const std::string file = dir.file("keep.jpg");
    WriteBytes(file, {1, 2, 3});
    EXPECT_EQ(kit::SaveBitmap(file, none, kit::KIT_FILE_JPEG, 24, 2, nullptr), kit::KIT_ERR_NO_BITMAP);
    EXPECT_EQ(kit::SaveBitmap(file, bmp, 3, 24, 2, nullptr), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::SaveBitmap(dir.file("no/such/folder.jpg"), bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr),
              kit::KIT_ERR_FILE_WRITE);
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(kit::SaveICCProfile(file, Profile(kSrgb)), kit::KIT_ERR_FILE_FORMAT);
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{1, 2, 3}));
}

// Outside files are read only when they are regular files; anything else is refused before
// a read could wait on it.
TEST(KitFile, OnlyRegularFilesAreRead) {
    testsupport::TempDir dir;
    const std::string fifo = dir.file("fifo.jpg");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    for (const std::string& path : {fifo, dir.str(), std::string("/dev/zero")}) {
        int picture = 0, profile = 0, embedded = 0;
        ASSERT_TRUE(testsupport::ReturnsWithin(std::chrono::seconds(60), [&] {
            kit::KitBitmap bmp;
            std::vector<uint8_t> bytes;
            picture = kit::LoadBitmap(path, bmp, 24);
            profile = kit::LoadICCProfileFile(path, bytes);
            embedded = kit::ReadEmbeddedICCProfile(path, bytes);
        })) << path;
        EXPECT_EQ(picture, kit::KIT_ERR_FILE_READ) << path;
        EXPECT_EQ(profile, kit::KIT_ERR_FILE_READ) << path;
        EXPECT_EQ(embedded, kit::KIT_ERR_FILE_READ) << path;
    }
}

// Formats read through Qt load up to the kit's own limit: Qt's readers would refuse a 36 MP
// picture (144 MB in 32-bit pixels) as damaged.
TEST(KitFile, OtherFormatsLoadUpToTheKitsLimit) {
    testsupport::TempDir dir;
    QImage image(6000, 6000, QImage::Format_RGB888);
    image.fill(QColor(30, 90, 150));
    for (int x = 0; x < 6000; ++x) image.setPixel(x, 5999, qRgb(200, 10, 10));
    for (const char* format : {"png", "tiff"}) {
        const std::string file = dir.file(std::string("big.") + format);
        QImageWriter writer(QString::fromStdString(file), format);
        if (std::string(format) == "tiff") writer.setCompression(1);  // LZW; PNG compresses anyway
        ASSERT_TRUE(writer.write(image)) << format;
        kit::KitBitmap bmp;
        ASSERT_EQ(kit::LoadBitmap(file, bmp, 24), KIT_SUCCESS) << format;
        EXPECT_EQ(bmp.Width, 6000);
        EXPECT_EQ(bmp.Height, 6000);
        EXPECT_EQ(At(bmp, 10, 10), (Bgr{150, 90, 30})) << format;
        EXPECT_EQ(At(bmp, 3000, 5999), (Bgr{10, 10, 200})) << format;
    }
}

namespace {

// Every name in a folder.
std::set<std::string> Names(const testsupport::TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// A save leaves only the finished file: its temporary has no name, so the longest name the
// folder takes can be saved, and a process ended half-way through the write leaves the
// folder as it was, also without a hidden file.
TEST(KitFile, SaveLeavesOnlyTheFinishedFile) {
    testsupport::TempDir dir;
    kit::KitBitmap bmp = Make(300, 300, Noise);
    const std::string longest = dir.file(std::string(251, 'n') + ".jpg");  // 255 bytes
    ASSERT_EQ(kit::SaveBitmap(longest, bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr), KIT_SUCCESS);
    ASSERT_EQ(kit::SaveBitmap(longest, bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr), KIT_SUCCESS);  // over itself
    ASSERT_EQ(Names(dir), std::set<std::string>{std::filesystem::path(longest).filename().string()});
    const std::vector<uint8_t> saved = ReadBytes(longest);

    for (const std::string& target : {dir.file("new.jpg"), longest}) {
        SCOPED_TRACE(target);
        const std::set<std::string> before = Names(dir);
        // The save runs in a process of its own whose file size limit ends it (SIGXFSZ) at its
        // first write beyond 4 KB.
        const int status = RunChild({"save-over-size-limit", target, "4096"});
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(Names(dir), before);
        EXPECT_EQ(ReadBytes(longest), saved);
    }
}
