// The library wrappers and the worker objects' Config in this process, with the real
// composition libraries of the program folder and a printing service of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "WorkerTestSupport.h"
#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/WorkDisk.h"
#include "workers/clsDovrine.h"
#include "workers/clsEkkolane.h"
#include "workers/clsPicPrint.h"
#include "workers/clsPicSave.h"

namespace {

// One installed printer, "Lab 1", that prints at a fixed resolution.
class OnePrinter : public printing::PrinterService {
public:
    // resolution becomes the printer-resolution default option, or no option at all when it is
    // empty; printerDefault is the capability default resolution.
    explicit OnePrinter(std::string resolution, printing::Resolution printerDefault = {300, 300})
        : resolution_(std::move(resolution)), default_(printerDefault) {}
    // Whatever is asked, the installed list is the single name "Lab 1".
    bool ListPrinters(std::vector<std::string>& names) override {
        names = {"Lab 1"};
        return true;
    }
    printing::PrinterStatus QueryStatus(const std::string&) override { return {}; }
    // The default resolution is filled for any name, but success needs exactly "Lab 1", so any
    // other name reads as a printer that cannot be asked.
    bool GetCapabilities(const std::string& name, printing::PrinterCapabilities& caps, std::string&) override {
        caps.defaultResolution = default_;
        return name == "Lab 1";
    }
    // options is cleared first, so a caller never keeps stale entries; success again needs the
    // exact name.
    bool GetDefaultOptions(const std::string& name, printing::CupsOptions& options, std::string&) override {
        options.clear();
        if (!resolution_.empty()) options = {{"printer-resolution", resolution_}};
        return name == "Lab 1";
    }
    bool SetDefaultOptions(const std::string&, const printing::CupsOptions&, std::string&) override { return false; }

private:
    std::string resolution_;
    printing::Resolution default_;
};

// Encodes a settings block with a fixed paper length of 3000, carrying the stored resolution as
// printQuality.
std::vector<std::uint8_t> Settings(const std::string& printer, int16_t paperWidth, int16_t dpi) {
    printing::PrinterSettings s;
    s.printerName = printer;
    s.paperWidth = paperWidth;
    s.paperLength = 3000;
    s.printQuality = dpi;
    return printing::EncodeSettings(s);
}

}  // namespace

TEST(DovrineTest, PaperAndScalesFollowTheStoredSettingsAndThePrinter) {
    OnePrinter printer("600dpi");
    printing::ScopedPrinterService use(printer);
    testsupport::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Info");
    const DayLog log(tmp.str(), "PicPrint.txt");
    WorkerData data(WorkerData::Kind::Print);
    // The block stores 150 dpi, which the printer's 600dpi option overrides below.
    data.DevModeBytes = Settings("Lab 1", 2032, 150);
    data.DevPaperWidth = 2032;
    data.Device.PrinteWidthRevise = 1;
    data.Device.PrinteHeightRevise = -2;

    clsDovrine dovrine(data, log);
    ASSERT_TRUE(dovrine.InitOk());
    // The 300 is the layout dpi the scales below are measured against, and the spaces around the
    // profile are trimmed.
    dovrine.Config("Tahoma", " " + jobfixture::kSrgb + " ", "", 300, "");
    EXPECT_EQ(dovrine.Icc(), jobfixture::kSrgb);
    EXPECT_TRUE(dovrine.CreatePaper(2400, 3000));
    // 2042 is the stored width 2032 plus 10, and 2520 is 3000 pixels at 300 dpi (2540 tenths of a
    // millimetre) less 20; both are moved by the revises of 1 and -2.
    EXPECT_EQ(dovrine.PaperWidth(), 2042);
    EXPECT_EQ(dovrine.PaperLength(), 2520);
    // Each scale is the printer's dpi over the layout's 300: 600 / 300 = 2.
    EXPECT_EQ(dovrine.XScale(), 2.0f);  // the printer prints at 600 dpi, not the stored 150
    EXPECT_EQ(dovrine.YScale(), 2.0f);
    // The worker writes these four lines to the day log in this order, leading spaces included.
    const std::vector<std::string> lines{"       LayoutPixel : 2400-3000", "       Pager : 2042-2520",
                                         "       GetPpiUseWH OK : 600,600", "       LayoutDpi,xBl ,yBl : 300,2,2"};
    EXPECT_EQ(workertest::LogLines(tmp.str(), "PicPrint.txt"), lines);

    // A printer that cannot be asked: the stored resolution stands.
    data.DevModeBytes = Settings("Gone", 2032, 150);
    // This worker shares the day log, so its lines follow the first worker's four, and index 6 is
    // its third line.
    clsDovrine other(data, log);
    other.Config("Tahoma", "", "", 300, "");
    EXPECT_TRUE(other.CreatePaper(600, 600));
    // "Gone" cannot be asked, so the stored 150 dpi is used: 150 / 300 = 0.5.
    EXPECT_EQ(other.XScale(), 0.5f);
    EXPECT_EQ(workertest::LogLines(tmp.str(), "PicPrint.txt")[6], "       GetPpiUseWH Err : Return=0");

    // A sheet too long for the settings' 16-bit paper fields cannot be printed.
    EXPECT_FALSE(other.CreatePaper(600, 40000));
    dovrine.Dispose();
    other.Dispose();
}

TEST(DovrineTest, APrinterThatNamesNoResolutionIsScaledAsTheLibraryPrintsIt) {
    // No resolution option and no default: the library prints at its assumed resolution, so
    // the worker scales to it, not to the resolution stored in the settings block.
    OnePrinter printer("", {0, 0});
    printing::ScopedPrinterService use(printer);
    testsupport::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Info");
    const DayLog log(tmp.str(), "PicPrint.txt");
    WorkerData data(WorkerData::Kind::Print);
    data.DevModeBytes = Settings("Lab 1", 2032, 150);
    data.DevPaperWidth = 2032;
    clsDovrine dovrine(data, log);
    ASSERT_TRUE(dovrine.InitOk());
    dovrine.Config("Tahoma", "", "", 300, "");
    EXPECT_TRUE(dovrine.CreatePaper(2400, 3000));
    // 1.0 means the scale used 300 dpi, the layout's own; the stored 150 would have given 0.5.
    EXPECT_EQ(dovrine.XScale(), 1.0f);
    EXPECT_EQ(dovrine.YScale(), 1.0f);
    dovrine.Dispose();
}

TEST(EkkolaneTest, ConfigTrimsAndCompletesTheWorkFolder) {
    clsEkkolane ekkolane;
    ASSERT_TRUE(ekkolane.InitOk());
    testsupport::TempDir tmp;
    // The spaces around both profiles and the folder are trimmed, and the folder gains a trailing
    // slash; the 1 keeps the work on the folder.
    ekkolane.Config("Tahoma", "  " + jobfixture::kSrgb, jobfixture::kAdobe + "  ", 1, " " + tmp.str() + " ");
    EXPECT_EQ(ekkolane.Icc(), jobfixture::kSrgb);
    EXPECT_EQ(ekkolane.PicDefaultIcc(), jobfixture::kAdobe);
    EXPECT_EQ(ekkolane.WorkDisk(), tmp.str() + "/");
    EXPECT_FALSE(ekkolane.WorkInMemory());
    // On the work folder: the canvas lives in a temporary file there.
    EXPECT_TRUE(ekkolane.CreatePaper(100, 100, 100, 24));
    // Work model 0 moves the canvas into memory even though a folder is given.
    ekkolane.Config("Tahoma", "", "", 0, tmp.str());
    EXPECT_TRUE(ekkolane.WorkInMemory());
    EXPECT_FALSE(ekkolane.CreatePaper(100, 100, 100, 8));  // only 24 bits per pixel
    // GetLastErr holds the code as text, here "-4" for the refused 8-bit canvas.
    EXPECT_EQ(ekkolane.GetLastErr(), "-4");
    ekkolane.Dispose();
}

TEST(WorkerConfigTest, TheImageWorkerTakesItsWorkModelAndFolder) {
    int reports = 0;
    clsPicSave save([&](const std::string&) { ++reports; });
    testsupport::TempDir tmp;
    struct Case {
        int16_t model;
        std::string disk;
        int16_t expectedModel;
        std::string expectedDisk;
    };
    // An out-of-range model 5 is held to 1, a missing folder falls back to
    // WorkDisk::DefaultFolder(), and model 0 clears the folder.
    const Case cases[] = {
        {5, tmp.str(), 1, tmp.str()},
        {1, tmp.str() + "/missing", 1, WorkDisk::DefaultFolder()},
        {0, tmp.str(), 0, ""},
    };
    for (const Case& c : cases) {
        // The font is trimmed the same way in every case.
        save.Config("  Tahoma ", c.model, c.disk, "/data");
        EXPECT_EQ(save.Job().WorkModel, c.expectedModel) << c.model;
        EXPECT_EQ(save.Job().WorkDisk, c.expectedDisk) << c.model;
        EXPECT_EQ(save.Job().NoteFont, "Tahoma");
        EXPECT_EQ(save.Job().Data().MainAppDataPath, "/data");
    }
    // Not even the missing folder makes the worker report anything.
    EXPECT_EQ(reports, 0);
}

TEST(WorkerConfigTest, ThePrintWorkerRefusesAPrinterThatIsNotInstalled) {
    OnePrinter printer("300dpi");
    printing::ScopedPrinterService use(printer);
    std::vector<std::string> reports;
    testsupport::TempDir tmp;
    clsPicPrint print([&](const std::string& text) { reports.push_back(text); });
    EXPECT_TRUE(print.Config("Lab 1", " Tahoma ", "/data", tmp.str()));
    EXPECT_EQ(print.Job().WorkDisk, tmp.str());
    EXPECT_EQ(print.Job().NoteFont, "Tahoma");
    // Unlike the image worker, this one leaves WorkDisk empty for a missing folder, and Config
    // still succeeds.
    EXPECT_TRUE(print.Config("Lab 1", "Tahoma", "/data", tmp.str() + "/missing"));
    EXPECT_EQ(print.Job().WorkDisk, "");
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(print.Job().CleanedUp());
    // The name must match exactly: a change of case, a trailing space and a prefix are each
    // refused.
    for (const char* name : {"lab 1", "Lab 1 ", "Lab"}) {
        clsPicPrint refused([&](const std::string& text) { reports.push_back(text); });
        EXPECT_FALSE(refused.Config(name, "Tahoma", "/other"));
        EXPECT_EQ(refused.Job().Data().MainAppDataPath, "/other");  // taken before the test
        EXPECT_TRUE(refused.Job().CleanedUp());
    }
    // Each refused worker reports once with the same text, and the accepted Configs above reported
    // nothing.
    EXPECT_EQ(reports, std::vector<std::string>(3, "Print Config  Err!"));
}
