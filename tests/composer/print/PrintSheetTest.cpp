// Sheets printed through libDovrine.so into real cups-pdf queues: the page that arrives, and
// the failures that must leave no job behind.
#include <cups/cups.h>

#include <algorithm>
#include <functional>

#include "PrintTestSupport.h"
#include "composer/PrintJob.h"
#include "platform/kit/KitCodes.h"
#include "platform/printing/CupsTestSupport.h"

namespace {

using namespace printtest;
using composer::PagePixels;
namespace fs = std::filesystem;

// 127.3 x 88.9 mm at 150 dpi.
constexpr int32_t kPaperWidth = 1273, kPaperLength = 889;
constexpr int kDpi = 150;
constexpr double kPaperWidthPt = 127.3 / 25.4 * 72, kPaperLengthPt = 88.9 / 25.4 * 72;
const Rgb kLeft{200, 40, 40}, kRight{40, 70, 200}, kWhite{255, 255, 255};

class PrintSheet : public testing::Test {
protected:
    // One library per process, its imaging service started on the main thread.
    static Dovrine& Lib() {
        static Dovrine library;
        static const bool started = library.StartGdip() == -1;
        EXPECT_TRUE(started);
        return library;
    }
    void SetUp() override { Lib().EndPrint(); }  // no printer left from an earlier test
    void TearDown() override { Lib().EndPrint(); }
};

int DarkPixels(const Region& region) {
    int dark = 0;
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            const Rgb p = region.At(x, y);
            dark += p.r < 100 && p.g < 100 && p.b < 100;
        }
    return dark;
}

TEST_F(PrintSheet, SheetArrivesAsOnePageOfTheCustomSizeWithThePictureInPlace) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Sheet");
    ASSERT_TRUE(queue.ok());
    Dovrine& d = Lib();
    testsupport::TempDir dir;
    const std::string picture = WriteTwoColourPng(dir, "two.png", 40, 20, kLeft, kRight);

    // The printer's current defaults are the device's stored settings; their paper is replaced.
    cupstest::WithPrivateCupsConfig([&] {
        std::string error;
        ASSERT_TRUE(printing::CupsPrinterService().SetDefaultOptions(
            queue.name(), {{"printer-resolution", "150dpi"}, {"media", "iso_a4_210x297mm"}}, error))
            << error;
        EXPECT_EQ(d.CreateBitmap(kPaperWidth, kPaperLength), -1);
        d.SetPrinter(queue.name().c_str());
        ASSERT_EQ(d.BeginPrint(), -1);
        ASSERT_EQ(d.Load(picture), -1);
        EXPECT_EQ(d.BitmapResize(300, 150), -1);
        EXPECT_EQ(d.CombineBitmap(59, 89, -1, 0), -1);  // lands at (60, 90)
        EXPECT_EQ(d.AddCommentText(30, 20, "DejaVu Sans", "IMG_0001.jpg [2x1 :Sheet]", 0, 0), -1);
        EXPECT_EQ(d.EndPrint(), -1);
        EXPECT_EQ(d.EndPrint(), 0);  // no printer is left open
    });

    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0) << "one job per sheet";
    const auto attributes = JobAttributes(job);
    EXPECT_EQ(attributes.at("job-name"), "PrintBitmap");
    EXPECT_EQ(attributes.at("media"), "Custom.127.3x88.9mm");
    EXPECT_EQ(attributes.at("printer-resolution"), "150dpi");  // a stored option travels with the job
    EXPECT_EQ(attributes.at("print-scaling"), "none");
    ASSERT_EQ(WaitForJobEnd(job), IPP_JSTATE_COMPLETED);

    const fs::path pdf = PdfOfJob(job);
    ASSERT_FALSE(pdf.empty()) << "no PDF of job " << job << " in the cups-pdf output folders";
    PdfInfo info;
    ASSERT_TRUE(ReadPdfInfo(pdf, info));
    EXPECT_NEAR(info.width, kPaperWidthPt, 1.5);
    EXPECT_NEAR(info.height, kPaperLengthPt, 1.5);
    EXPECT_EQ(info.pages, 1);
    Region page;
    ASSERT_TRUE(RenderRegion(pdf, kDpi, 0, 0, 740, 520, page));
    // The picture occupies printer pixels 60..359 x 90..239, its note strip 240..270 below it.
    EXPECT_TRUE(Near(page.At(135, 165), kLeft, 24));
    EXPECT_TRUE(Near(page.At(285, 165), kRight, 24));
    for (auto [x, y] : {std::pair{30, 30}, {420, 165}, {600, 450}, {200, 290}})
        EXPECT_TRUE(Near(page.At(x, y), kWhite, 12)) << x << "," << y;
    Region strip;
    ASSERT_TRUE(RenderRegion(pdf, kDpi, 66, 244, 288, 22, strip));
    EXPECT_GT(DarkPixels(strip), 20) << "the note text is on the page";
}

// On the printed page the note text keeps two white rows from the strip's frame above and
// below, so that the underscore of a file name stays apart from the frame line.
TEST_F(PrintSheet, NoteTextKeepsClearOfTheStripFrame) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Note");
    ASSERT_TRUE(queue.ok());
    Dovrine& d = Lib();
    testsupport::TempDir dir;
    const Rgb grey{150, 150, 150};
    const std::string picture = WriteTwoColourPng(dir, "grey.png", 40, 20, grey, grey);
    constexpr int kDpi300 = 300, kStrip = 35;  // 3 mm
    cupstest::WithPrivateCupsConfig([&] {
        std::string error;
        ASSERT_TRUE(printing::CupsPrinterService().SetDefaultOptions(queue.name(), {{"printer-resolution", "300dpi"}},
                                                                    error))
            << error;
        EXPECT_EQ(d.CreateBitmap(kPaperWidth, kPaperLength), -1);
        d.SetPrinter(queue.name().c_str());
        ASSERT_EQ(d.BeginPrint(), -1);
        ASSERT_EQ(d.Load(picture), -1);
        EXPECT_EQ(d.BitmapResize(900, 150), -1);
        EXPECT_EQ(d.CombineBitmap(59, 89, -1, 0), -1);  // 60..959 x 90..239
        EXPECT_EQ(d.AddCommentText(kStrip, kStrip - 5, "DejaVu Sans", "\xE2\x94\x94IMG_0412.JPG [gjpqy \xC3\x81g]", 0, 0),
                  -1);
        EXPECT_EQ(d.EndPrint(), -1);
    });
    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0);
    ASSERT_EQ(WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
    const fs::path pdf = PdfOfJob(job);
    ASSERT_FALSE(pdf.empty());
    // The page around the strip (rows 239 to 274), clear of its end columns. The page's pixels
    // land on the PDF's rendering within a row, so a line may spread over two rows.
    Region page;
    ASSERT_TRUE(RenderRegion(pdf, kDpi300, 63, 229, 894, kStrip + 21, page));
    auto dark = [&](int x, int y) {
        const Rgb p = page.At(x, y);
        return std::min({p.r, p.g, p.b}) < 100;
    };
    auto white = [&](int x, int y) {
        const Rgb p = page.At(x, y);
        return std::min({p.r, p.g, p.b}) >= 224;
    };
    // The frame's two lines: the first and last rows dark from end to end.
    std::vector<int> lines;
    for (int y = 0; y < page.height; ++y) {
        int across = 0;
        for (int x = 0; x < page.width; ++x) across += dark(x, y);
        if (across == page.width) lines.push_back(y);
    }
    ASSERT_GE(lines.size(), 2u);
    const int above = lines.front(), below = lines.back();
    EXPECT_NEAR(below - above, kStrip, 1);
    // In every column the text's ink is a run of its own: white lies between it and each line.
    int inked = 0;
    for (int x = 0; x < page.width; ++x) {
        int top = above + 1;
        while (top < below && !dark(x, top)) ++top;
        if (top == below) continue;  // no text in this column
        ++inked;
        int bottom = below - 1;
        while (!dark(x, bottom)) --bottom;
        bool clearAbove = false, clearBelow = false;
        for (int y = above + 1; y < top; ++y) clearAbove = clearAbove || white(x, y);
        for (int y = bottom + 1; y < below; ++y) clearBelow = clearBelow || white(x, y);
        EXPECT_TRUE(clearAbove && clearBelow) << "the text joins the frame at column " << x + 63;
    }
    EXPECT_GT(inked, 200) << "the note text is on the page";
}

TEST_F(PrintSheet, EmptySheetPrintsAndThePrinterStepsKeepTheLastError) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Empty");
    ASSERT_TRUE(queue.ok());
    Dovrine& d = Lib();
    EXPECT_EQ(d.BeginPrint(), 0);  // no printer chosen
    ASSERT_EQ(d.Load("/no/such/picture.jpg"), 0);
    const int32_t loadError = d.GetLastErr();
    ASSERT_EQ(loadError, kit::KIT_ERR_FILE_NOT_FOUND);
    d.CreateBitmap(1520, 2032);
    d.SetPrinter(queue.name().c_str());
    ASSERT_EQ(d.BeginPrint(), -1);
    EXPECT_EQ(d.EndPrint(), -1);
    EXPECT_EQ(d.GetLastErr(), loadError);
    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0);
    EXPECT_EQ(WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
}

// The page at printer resolution follows the work model: in a file of the work folder when the
// worker has one, so that a large page takes no heap; in memory otherwise.
TEST_F(PrintSheet, ThePageIsAWorkFileWhenAWorkFolderIsSet) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Page");
    ASSERT_TRUE(queue.ok());
    testsupport::TempDir work;
    Dovrine& d = Lib();
    struct Case {
        const char* what;
        bool workFolder;
        int32_t width, length;  // tenths of a millimetre
    };
    const Case cases[] = {
        {"10 x 12 in on disk", true, 2540, 3048},  // 6000 x 7200 printer pixels: 130 MB
        {"4 x 6 in in memory", false, 1016, 1524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cupstest::WithPrivateCupsConfig([&] {
            std::string error;
            const printing::CupsOptions options{{"printer-resolution", "600dpi"}};
            ASSERT_TRUE(printing::CupsPrinterService().SetDefaultOptions(queue.name(), options, error)) << error;
            // A folder that is refused leaves the library without one.
            EXPECT_EQ(d.SetTempDirectory(c.workFolder ? work.str().c_str() : ""), c.workFolder ? -1 : 0);
            d.CreateBitmap(c.width, c.length);
            d.SetPrinter(queue.name().c_str());
            const std::size_t heap = HeapInUse();
            ASSERT_EQ(d.BeginPrint(), -1);
            const std::size_t pageBytes = std::size_t(PagePixels(c.width, 600)) * PagePixels(c.length, 600) * 3;
            if (c.workFolder) {
                EXPECT_LT(HeapInUse(), heap + pageBytes / 4);
                EXPECT_TRUE(MapsFileIn(work.path()));
                EXPECT_TRUE(fs::is_empty(work.path())) << "the work file has no name";
            } else {
                EXPECT_GE(HeapInUse(), heap + pageBytes);
                EXPECT_FALSE(MapsFileIn(work.path()));
            }
            d.SetPrinter("");  // drops the page unsent
            EXPECT_FALSE(MapsFileIn(work.path()));
        });
    }
    EXPECT_TRUE(JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
}

// Every way a sheet can fail leaves the printer's queue without a job.
TEST_F(PrintSheet, FailedSheetLeavesNoJobInTheQueue) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Fail");
    ASSERT_TRUE(queue.ok());
    testsupport::TempDir dir;
    const std::string picture = WriteTwoColourPng(dir, "p.png", 20, 10, kLeft, kRight);
    const std::string& name = queue.name();
    struct Case {
        const char* what;
        std::function<void(Dovrine&)> run;
    };
    const Case cases[] = {
        {"a picture that cannot be printed ends the sheet",
         [&](Dovrine& d) {
             ASSERT_EQ(d.BeginPrint(), -1);
             EXPECT_EQ(d.CombineBitmap(10, 10, -1, 0), 0);  // nothing loaded
             EXPECT_EQ(d.GetLastErr(), kit::KIT_ERR_NO_BITMAP);
             ASSERT_EQ(d.Load(picture), -1);
             EXPECT_EQ(d.CombineBitmap(10, 10, -1, 0), 0);  // the page is gone
             EXPECT_EQ(d.EndPrint(), 0);
         }},
        {"a picture sized beyond the kit's limit ends the sheet",
         [&](Dovrine& d) {
             ASSERT_EQ(d.BeginPrint(), -1);
             ASSERT_EQ(d.Load(picture), -1);
             EXPECT_EQ(d.BitmapResize(60000, 60000), -1);  // only the print size is kept
             EXPECT_EQ(d.CombineBitmap(10, 10, -1, 0), 0);
             EXPECT_EQ(d.GetLastErr(), kit::KIT_ERR_IMAGE_TOO_LARGE);
             EXPECT_EQ(d.EndPrint(), 0);
         }},
        {"a printer that refuses jobs cannot start the sheet, and says so",
         [&](Dovrine& d) {
             ASSERT_TRUE(cupstest::Run("cupsreject '" + name + "'"));
             EXPECT_EQ(d.BeginPrint(), 0);
             EXPECT_EQ(d.GetLastErr(), kit::KIT_ERR_PRINTER_REFUSES);
             EXPECT_EQ(d.EndPrint(), 0);
         }},
        {"a printer that stops taking jobs before the sheet is sent, and says so",
         [&](Dovrine& d) {
             ASSERT_EQ(d.BeginPrint(), -1);
             ASSERT_EQ(d.Load(picture), -1);
             ASSERT_EQ(d.CombineBitmap(10, 10, -1, 0), -1);
             ASSERT_TRUE(cupstest::Run("cupsreject '" + name + "'"));
             EXPECT_EQ(d.EndPrint(), 0);
             EXPECT_EQ(d.GetLastErr(), kit::KIT_ERR_PRINTER_REFUSES);
             EXPECT_EQ(d.EndPrint(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cupstest::Run("cupsaccept '" + name + "'"));
        Dovrine& d = Lib();
        d.CreateBitmap(1520, 2032);
        d.SetPrinter(name.c_str());
        c.run(d);
        EXPECT_TRUE(JobIds(name, CUPS_WHICHJOBS_ALL).empty());
    }
}

// A printer that cannot be used gives no printer, and the sheet cannot begin. The last error
// names the cause: a printer that does not exist, a paper the settings cannot hold, else the
// kit's general failure (no name, the printing system down), never the earlier kit result.
TEST_F(PrintSheet, UnusablePrinterOrPaperCannotBegin) {
    REQUIRE_CUPS();
    struct Case {
        const char* printer;
        int32_t width, length;
        bool cupsDown;
        int32_t cause;
    };
    const Case cases[] = {
        {"", 1520, 2032, false, kit::KIT_ERR_FAILURE},
        {"QuorvelPDF", 1520, 2032, true, kit::KIT_ERR_FAILURE},
        {"QuorvelPDF", 0, 2032, false, kit::KIT_ERR_INV_PARAMETER},
        {"QuorvelPDF", 1520, 32768, false, kit::KIT_ERR_INV_PARAMETER},  // beyond the settings' 16-bit paper fields
        {"QuorvelNoSuchPrinter", 1520, 2032, false, kit::KIT_ERR_PRINTER_MISSING},
    };
    testsupport::TempDir dir;
    Dovrine& d = Lib();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.width) + "x" + std::to_string(c.length) +
                     (c.cupsDown ? " CUPS down" : ""));
        ASSERT_EQ(d.Load("/no/such/picture.jpg"), 0);
        ASSERT_EQ(d.GetLastErr(), kit::KIT_ERR_FILE_NOT_FOUND);
        // This thread's printing system: a socket where no daemon listens.
        if (c.cupsDown) cupsSetServer(dir.file("no-cupsd.sock").c_str());
        d.CreateBitmap(c.width, c.length);
        d.SetPrinter(c.printer);
        EXPECT_EQ(d.BeginPrint(), 0);
        cupsSetServer(nullptr);
        EXPECT_EQ(d.GetLastErr(), c.cause);
        EXPECT_EQ(d.EndPrint(), 0);
    }
}

}  // namespace
