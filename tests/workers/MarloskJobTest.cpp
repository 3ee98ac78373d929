// Whole jobs of the print worker on the CUPS PDF queue "QuorvelPDF".
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <sstream>
#include <filesystem>

#include "CupsPdf.h"
#include "WorkerTestSupport.h"
#include "model/mdlDevMode.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/clsPicPrint.h"

using namespace jobfixture;
using namespace workertest;

namespace {

const char* kQueue = "QuorvelPDF";

class MarloskJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        if (!clsPicPrint::PrinterExists(kQueue)) {
            if (testsupport::InCi()) FAIL() << "the CUPS queue " << kQueue << " is needed (scripts/start-cups)";
            GTEST_SKIP() << "no CUPS queue " << kQueue << "; run scripts/start-cups";
        }
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 200, 150, Uniform(Rgb{200, 60, 40}), kAdobe));
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "b.jpg", 150, 100, Uniform(Rgb{40, 120, 200})));
        device = ImageDevice(100, 6, 4, "");
        device.Printer = kQueue;
        device.PrinteMargin = 2;
        deviceId = folder.AddDevice(device);
        layoutId = folder.AddLayout(LayoutOf(deviceId, device, "(2)240305-1"));
        ASSERT_TRUE(folder.AddDetail(layoutId, Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150, false, 1, 30)));
        ASSERT_TRUE(folder.AddDetail(layoutId, Placed(folder.PicPath() + "b.jpg", 150, 100, 230, 10, 100, 150, true, 2, 30)));
    }
    void WriteSettings(int16_t dpi) {
        ASSERT_TRUE(WritePrinterSettings(folder, deviceId, kQueue, 1524, 1016, dpi));  // 6 x 4 inches
    }
    std::string Run() {
        const auto r = Drive("Marlosk", folder, layoutId, {"--printer", kQueue});
        return r.out.empty() ? "<no report: " + r.err + ">" : r.out.substr(0, r.out.size() - 1);
    }

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    clsDevice device;
    int32_t deviceId = 0, layoutId = 0;
};

// The first page of a PDF rendered at dpi.
QImage RenderPage(const std::string& pdf, int dpi, const testsupport::TempDir& dir) {
    const std::string base = dir.file("page");
    testdb::RunProgram("/usr/bin/pdftoppm", {"-f", "1", "-l", "1", "-singlefile", "-r", std::to_string(dpi), "-png", pdf,
                                             base});
    return ReadSheet(base + ".png");
}

std::size_t CompletedJobs() {
    const auto r = testdb::RunProgram("/usr/bin/lpstat", {"-W", "completed", "-o", kQueue});
    return std::count(r.out.begin(), r.out.end(), '\n');
}

}  // namespace

TEST_F(MarloskJobTest, WithoutStoredPrinterSettingsTheJobEndsWithAText) {
    EXPECT_EQ(Run(), "Read Printer Settings Err!");
    ASSERT_TRUE(testsupport::WriteFile(folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc",
                                       std::string("\x10\0\0\0short", 9)));
    EXPECT_EQ(Run(), "Read Printer Settings Err!");
}

TEST_F(MarloskJobTest, PrintsTheLayoutAtThePrintersResolution) {
    WriteSettings(300);
    const std::size_t before = CompletedJobs();
    const auto since = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
    const std::string report = Run();
    const auto lines = LogLines(folder.DataPath(), "PicPrint.txt");
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::string> start{"1-Dovrine Config End", "2-CreatePaper", "       LayoutPixel : 600-400",
                                         "       Pager : 1524-1016"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5), start);
    // The printer's resolution for 100-dpi layout pixels.
    EXPECT_EQ(lines[5].rfind("       GetPpiUseWH OK : ", 0), 0u) << lines[5];
    const std::string dpi = lines[5].substr(std::string("       GetPpiUseWH OK : ").size());
    const int x = std::stoi(dpi);
    ASSERT_GT(x, 0);
    EXPECT_EQ(lines[6].rfind("       LayoutDpi,xBl ,yBl : 100," + std::to_string(x / 100), 0), 0u) << lines[6];
    EXPECT_EQ(lines[7], "3-SetPrinter");
    ASSERT_EQ(report, "");
    EXPECT_EQ(lines.back(), "6-Printer End");
    ASSERT_TRUE(Eventually([&] { return CompletedJobs() > before; }, std::chrono::seconds(60)));

    // One page of 6 x 4 inches; the 2 mm margin moves the pictures 8 layout pixels right.
    std::vector<std::filesystem::path> pdfs;
    ASSERT_TRUE(Eventually([&] { return !(pdfs = PdfsSince(since, 432, 288)).empty(); }, std::chrono::seconds(30)))
        << "no PDF of 6 x 4 inches in the cups-pdf output folders";
    const QImage page = RenderPage(pdfs.back().string(), 100, tmp);
    ASSERT_FALSE(page.isNull());
    const Rgb orange = Transicc(kAdobe, kSrgb, Rgb{200, 60, 40});
    EXPECT_TRUE(Near(Probe(page, 118, 85), orange, 16)) << Show(Probe(page, 118, 85)) << " vs " << Show(orange);
    EXPECT_TRUE(Near(Probe(page, 288, 85), Transicc(kSrgb, kSrgb, Rgb{40, 120, 200}), 16)) << Show(Probe(page, 288, 85));
    EXPECT_TRUE(Near(Probe(page, 9, 85), Rgb{255, 255, 255}, 8)) << Show(Probe(page, 9, 85));
    EXPECT_TRUE(Near(Probe(page, 400, 300), Rgb{255, 255, 255}, 8));
}
