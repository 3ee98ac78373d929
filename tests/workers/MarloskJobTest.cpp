// Whole jobs of the print worker on a cups-pdf queue of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "WorkerTestSupport.h"
#include "platform/kit/KitCodes.h"
#include "platform/printing/CupsTestSupport.h"
#include "workers/clsPicPrint.h"

using namespace jobfixture;
using namespace workertest;

namespace {

class MarloskJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        REQUIRE_CUPS();
        ASSERT_TRUE(queue.ok()) << "cannot add the queue " << queue.name();
        ASSERT_TRUE(clsPicPrint::PrinterExists(queue.name()));
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 200, 150, Uniform(Rgb{200, 60, 40}), kAdobe));
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "b.jpg", 150, 100, Uniform(Rgb{40, 120, 200})));
        device = ImageDevice(100, 6, 4, "");
        device.Printer = queue.name();
        device.PrinteMargin = 2;
        deviceId = folder.AddDevice(device);
        layoutId = folder.AddLayout(LayoutOf(deviceId, device, "(2)240305-1"));
        ASSERT_TRUE(folder.AddDetail(layoutId, Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150, false, 1, 30)));
        ASSERT_TRUE(folder.AddDetail(layoutId, Placed(folder.PicPath() + "b.jpg", 150, 100, 230, 10, 100, 150, true, 2, 30)));
    }
    void WriteSettings(int16_t dpi) {
        ASSERT_TRUE(WritePrinterSettings(folder, deviceId, queue.name(), 1524, 1016, dpi));  // 6 x 4 inches
    }
    std::string Run() {
        const auto r = Drive("Marlosk", folder, layoutId, {"--printer", queue.name()});
        return r.out.empty() ? "<no report: " + r.err + ">" : r.out.substr(0, r.out.size() - 1);
    }

    cupstest::TestQueue queue{"Marlosk"};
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

}  // namespace

TEST_F(MarloskJobTest, WithoutStoredPrinterSettingsTheJobEndsWithAText) {
    EXPECT_EQ(Run(), "Read Printer Settings Err!");
    ASSERT_TRUE(testsupport::WriteFile(folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc",
                                       std::string("\x10\0\0\0short", 9)));
    EXPECT_EQ(Run(), "Read Printer Settings Err!");
}

// A failed job's day log ends with the step the job ended at and then the text the job reports.
TEST_F(MarloskJobTest, TheDayLogEndsAFailedJobWithTheTextItReports) {
    WriteSettings(300);
    ASSERT_TRUE(std::filesystem::remove(folder.PicPath() + "b.jpg"));
    const std::string report = Run();
    EXPECT_EQ(report, "Load subPic " + folder.PicPath() + "b.jpg err:" + std::to_string(kit::KIT_ERR_FILE_NOT_FOUND));
    bool crlf = false;
    const auto lines = LogLines(folder.DataPath(), "PicPrint.txt", &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"         LoadPic", report}));
    EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
}

// The device's printer is read when the job starts: one removed from the printing system after
// the job was handed to the worker, or one that refuses jobs, ends the job with a code naming
// that cause, and nothing is printed; a device without a printer name ends it with the kit's
// general failure.
TEST_F(MarloskJobTest, APrinterGoneOrRefusingWhenTheJobStartsIsNamedInTheState) {
    cupstest::TestQueue gone{"MarloskGone"};
    ASSERT_TRUE(gone.ok());
    struct Case {
        const char* what;
        std::string printer;
        std::string command;  // makes the printer unusable
        int code;
    };
    const Case cases[] = {
        {"removed", gone.name(), "lpadmin -x '" + gone.name() + "'", kit::KIT_ERR_PRINTER_MISSING},
        {"rejecting jobs", queue.name(), "cupsreject '" + queue.name() + "'", kit::KIT_ERR_PRINTER_REFUSES},
        {"no printer name", "", "true", kit::KIT_ERR_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder.Db().Execute("UPDATE Devices SET Printer=? WHERE DeviceId=?", {c.printer, deviceId}));
        ASSERT_TRUE(WritePrinterSettings(folder, deviceId, c.printer, 1524, 1016, 300));
        ASSERT_TRUE(cupstest::Run(c.command));
        EXPECT_EQ(Run(), "Start Printer Err-" + std::to_string(c.code));
        EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
        ASSERT_TRUE(cupstest::Run("cupsaccept '" + queue.name() + "'"));
    }
}

// b.jpg, placed turned, replaced by a copy turned on its side: printed, it would be stretched.
// The job ends naming it with its code, and nothing reaches the printer.
TEST_F(MarloskJobTest, APictureWhoseProportionsChangedSincePlacingPrintsNothing) {
    WriteSettings(300);
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "b.jpg", 100, 150, Uniform(Rgb{40, 120, 200})));
    EXPECT_EQ(Run(), "SubPic '" + folder.PicPath() + "b.jpg' proportions changed since placing err:" +
                         std::to_string(kit::KIT_ERR_PROPORTIONS));
    EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
    const auto lines = LogLines(folder.DataPath(), "PicPrint.txt");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "3-SetPrinter"), 0);  // ended before the printer
}

// A picture is printed at the printer's resolution and sized in memory: one larger there than a
// picture can be ends the job with the text the image-file worker gives, naming the picture, its
// size at the printer's resolution and the limit, and for a picture placed by its size its own
// pixels and resolution. A 4000 x 3000 photo tagged 72 dpi is 23 MP on the 100 dpi layout but
// 209 MP on a 300 dpi printer. The job ends once that resolution is known, before any picture
// is decoded or the printer opened: nothing is printed and the layout is not output.
TEST_F(MarloskJobTest, APictureTooLargeAtThePrintersResolutionNamesItsSizeTheLimitAndPrintsNothing) {
    const std::string above = ", above the ";
    struct Case {
        const char* name;
        float inchWidth, inchHeight;  // the 100 dpi device
        int16_t paperWidth;           // its printer's paper, in tenths of a millimetre
        const char* printerResolution;
        int fileWidth, fileHeight;
        bool turned;
        int width, height;    // the place on the layout, as turned
        int16_t typesetting;  // 1: placed by its size
        int code;
        std::string why;
    };
    const Case cases[] = {
        {"photo.jpg", 60, 45, 15240, "300dpi", 4000, 3000, false, 5556, 4167, 1, kit::KIT_ERR_IMAGE_TOO_LARGE,
         "the picture of 4000 x 3000 pixels at 72 dpi is 16668 x 12501 pixels (209 MP) at the printer's 300 dpi" +
             above + "120 MP a picture can have"},
        {"turned.jpg", 60, 45, 15240, "300dpi", 3000, 4000, true, 5556, 4167, 1, kit::KIT_ERR_IMAGE_TOO_LARGE,
         "the picture of 3000 x 4000 pixels at 72 dpi is 16668 x 12501 pixels (209 MP) at the printer's 300 dpi" +
             above + "120 MP a picture can have"},
        // A page has the same side limit, so only a picture beyond a paper narrower than the layout
        // has a side above it; placed by its pixels, it is named without its own resolution.
        {"strip.jpg", 60, 10, 2540, "1200dpi", 5500, 100, false, 5500, 100, 0, kit::KIT_ERR_INV_PARAMETER,
         "the picture is 66000 x 1200 pixels (80 MP) at the printer's 1200 dpi" + above + "65500 pixels a side can have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDevice large = ImageDevice(100, c.inchWidth, c.inchHeight, "");
        large.Printer = queue.name();
        const int32_t largeId = folder.AddDevice(large);
        ASSERT_TRUE(WritePrinterSettings(folder, largeId, queue.name(), c.paperWidth, 1016, 300));
        ASSERT_TRUE(cupstest::Run("lpadmin -p '" + queue.name() + "' -o Resolution=" + c.printerResolution));
        const std::string pic = folder.PicPath() + c.name;
        ASSERT_TRUE(WriteJpeg(pic, c.fileWidth, c.fileHeight, Uniform(Rgb{40, 120, 200}), "", 72));
        const int32_t id = folder.AddLayout(LayoutOf(largeId, large, c.name));
        ASSERT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 200, 150, 0, 0, 200, 150)));
        ASSERT_TRUE(folder.AddDetail(id, Placed(pic, c.fileWidth, c.fileHeight, 300, 200, c.width, c.height, c.turned,
                                                0, 0, c.typesetting)));
        const auto r = Drive("Marlosk", folder, id, {"--printer", queue.name()});
        EXPECT_EQ(r.out, "SubPic '" + pic + "' Margin calculation: " + c.why + " err:" + std::to_string(c.code) + "\n");
        EXPECT_EQ(r.err.find("Output "), std::string::npos) << r.err;
    }
    EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
    for (const std::string& line : LogLines(folder.DataPath(), "PicPrint.txt")) {
        EXPECT_EQ(line.find("LoadPic"), std::string::npos) << line;
        EXPECT_EQ(line.find("SetPrinter"), std::string::npos) << line;
    }
}

TEST_F(MarloskJobTest, PrintsTheLayoutAtThePrintersResolution) {
    WriteSettings(300);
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
    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0) << "one job for the sheet";
    ASSERT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);

    // One page of 6 x 4 inches; the 2 mm margin moves the pictures 8 layout pixels right.
    const std::filesystem::path pdf = cupstest::PdfOfJob(job);
    ASSERT_FALSE(pdf.empty()) << "no PDF of job " << job;
    const auto info = testdb::RunProgram("/usr/bin/pdfinfo", {pdf.string()});
    double width = 0, height = 0;
    const auto at = info.out.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info.out;
    ASSERT_EQ(std::sscanf(info.out.c_str() + at + 10, " %lf x %lf", &width, &height), 2);
    EXPECT_NEAR(width, 432, 3);
    EXPECT_NEAR(height, 288, 3);
    const QImage page = RenderPage(pdf.string(), 100, tmp);
    ASSERT_FALSE(page.isNull());
    const Rgb orange = Transicc(kAdobe, kSrgb, Rgb{200, 60, 40});
    EXPECT_TRUE(Near(Probe(page, 118, 85), orange, 16)) << Show(Probe(page, 118, 85)) << " vs " << Show(orange);
    EXPECT_TRUE(Near(Probe(page, 288, 85), Transicc(kSrgb, kSrgb, Rgb{40, 120, 200}), 16)) << Show(Probe(page, 288, 85));
    EXPECT_TRUE(Near(Probe(page, 9, 85), Rgb{255, 255, 255}, 8)) << Show(Probe(page, 9, 85));
    EXPECT_TRUE(Near(Probe(page, 400, 300), Rgb{255, 255, 255}, 8));
}

// Large pictures, one of them turned, printed at the printer's resolution: the kit is told each
// picture's printed size before its load and decodes each one once.
TEST_F(MarloskJobTest, EachPrintedPictureIsDecodedOnce) {
    WriteSettings(300);
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 2400, 1800, Uniform(Rgb{200, 60, 40}), kAdobe));
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "b.jpg", 3000, 2000, Uniform(Rgb{40, 120, 200})));
    const std::string counts = tmp.file("decodes.txt");
    std::string report;
    {
        const testsupport::ScopedEnv counting("QUORVEL_DECODE_COUNT_FILE", counts);
        report = Run();
    }
    ASSERT_EQ(report, "");
    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0);
    ASSERT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
    std::istringstream lines(testsupport::ReadFile(counts));
    uint64_t decodes = 0;
    for (uint64_t n = 0; lines >> n;) decodes += n;  // one line per process that decoded
    EXPECT_EQ(decodes, 2u);
}

// Pictures without a profile of their own reach the page converted from the profile for them to
// the device profile; a device without profiles prints the pictures' own values.
TEST_F(MarloskJobTest, TheDevicesProfilesChangeWhatIsPrinted) {
    WriteSettings(300);
    const Rgb green{40, 200, 60};
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 200, 150, Uniform(green)));
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "b.jpg", 150, 100, Uniform(green)));
    const Rgb converted = Transicc(kSrgb, kAdobe, green);
    ASSERT_FALSE(Near(converted, green, 40)) << Show(converted);
    const struct {
        const char* what;
        std::string icc, picIcc;
        Rgb expected;
    } cases[] = {
        {"sRGB pictures on an Adobe RGB device", kAdobe, kSrgb, converted},
        {"no profiles", "", "", green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder.Db().Execute("UPDATE Devices SET Icc=?, PicDefaultIcc=? WHERE DeviceId=?",
                                        {c.icc, c.picIcc, deviceId}));
        const std::vector<int> before = cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL);
        ASSERT_EQ(Run(), "");
        std::vector<int> jobs = cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL);
        std::erase_if(jobs, [&](int id) { return std::find(before.begin(), before.end(), id) != before.end(); });
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(cupstest::WaitForJobEnd(jobs[0]), IPP_JSTATE_COMPLETED);
        const std::filesystem::path pdf = cupstest::PdfOfJob(jobs[0]);
        ASSERT_FALSE(pdf.empty()) << "no PDF of job " << jobs[0];
        const QImage page = RenderPage(pdf.string(), 100, tmp);
        ASSERT_FALSE(page.isNull());
        for (const auto& [x, y] : {std::pair{118, 85}, std::pair{288, 85}})  // a.jpg, and b.jpg turned
            EXPECT_TRUE(Near(Probe(page, x, y), c.expected, 12)) << Show(Probe(page, x, y)) << " vs " << Show(c.expected);
    }
}

// Only a damaged or hand-made database holds a layout without pictures: no blank page is printed.
TEST_F(MarloskJobTest, AnEmptyLayoutIsRefusedWithItsCodeAndPrintsNothing) {
    WriteSettings(300);
    ASSERT_TRUE(folder.Db().Execute("DELETE FROM LayoutDetails WHERE LayoutId=?", {layoutId}));
    EXPECT_EQ(Run(), "Layout has no pictures err:" + std::to_string(kit::KIT_ERR_EMPTY_LAYOUT));
    EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
}
