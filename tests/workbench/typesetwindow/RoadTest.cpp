// The main road end to end: the main window's New opens the workbench, double-clicked photos go
// onto the sheet, Ctrl+S stores the layout and the real worker outputs it.
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "WorkbenchFixture.h"
#include "platform/kit/KitFile.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "model/mdlDevMode.h"
#include "model/mdlPrinter.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;
const char* kQueue = "QuorvelPDF";

// Where cups-pdf writes this user's jobs: its "Out" setting with ${HOME} and ${USER} filled in.
fs::path CupsPdfFolder() {
    const passwd* pw = ::getpwuid(::getuid());
    const std::string home = pw && pw->pw_dir ? pw->pw_dir : "", user = pw && pw->pw_name ? pw->pw_name : "";
    std::string out = "/var/spool/cups-pdf/${USER}";
    std::istringstream conf(testsupport::ReadFile("/etc/cups/cups-pdf.conf"));
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"${HOME}", home}, {"${USER}", user}})
        for (std::size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), value);
    return out;
}

// The pdfinfo reports of the PDFs of 6 x 4 inch pages that cups-pdf wrote since `since`.
std::vector<std::string> PdfsSince(fs::file_time_type since) {
    std::vector<std::string> found;
    for (const fs::path& folder : {CupsPdfFolder(), fs::path("/var/spool/cups-pdf/ANONYMOUS")}) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            if (it->path().extension() != ".pdf" || fs::last_write_time(it->path(), ignored) < since) continue;
            const std::string info = testdb::RunProgram("/usr/bin/pdfinfo", {it->path().string()}).out;
            double w = 0, h = 0;
            const auto at = info.find("Page size:");
            if (at != std::string::npos && std::sscanf(info.c_str() + at + 10, " %lf x %lf", &w, &h) == 2 &&
                std::abs(w - 432) < 3 && std::abs(h - 288) < 3)
                found.push_back(info);
        }
    }
    return found;
}

bool QueueInstalled() {
    std::vector<std::string> names;
    mdlPrinter::GetPrinterNames(names);
    return std::find(names.begin(), names.end(), kQueue) != names.end();
}

class MainRoad : public WorkbenchTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Printer() const { return GetParam(); }
    void WritePrinterSettings(int32_t deviceId) {
        printing::PrinterSettings s;
        s.printerName = kQueue;
        s.paperWidth = 1524;  // 6 x 4 inches
        s.paperLength = 1016;
        s.printQuality = 300;
        s.yResolution = 300;
        ASSERT_TRUE(mdlDevMode::WriteBytesToFile(folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc",
                                                 printing::EncodeSettings(s)));
    }
};

TEST_P(MainRoad, ThreePhotosTwiceEachAreStoredAndOutput) {
    if (Printer() && !QueueInstalled()) {
        if (testsupport::InCi()) FAIL() << "the CUPS queue " << kQueue << " is needed (scripts/start-cups)";
        GTEST_SKIP() << "no CUPS queue " << kQueue << "; run scripts/start-cups";
    }
    Photo("a.jpg", 150, 100);
    Photo("b.jpg", 100, 150, 100, {40, 120, 200});
    Photo("c.jpg", 120, 120, 100, {60, 160, 60});
    Photo("d.jpg", 80, 80);
    const int32_t device = AddDevice(100, 6, 4, 1, Printer() ? kQueue : "");
    if (Printer()) WritePrinterSettings(device);
    LoadMain();
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    const auto since = fs::file_time_type::clock::now() - std::chrono::seconds(2);

    // What the operator does in the workbench the main window opens (modally).
    bool done = false;
    std::string name;
    int placed = 0, afterSave = -1;
    QString unplaced;
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [&] {
        auto* w = qobject_cast<frmTypesetingNew*>(mdlMain::gTypesettingForm);
        if (!w || !w->isVisible() || !w->isActiveWindow()) return;
        watch->stop();
        watch->deleteLater();
        w->LoadPicList(folder.PicPath());
        Type(*w, "txtCopyNum", "2");
        for (const char* photo : {"a.jpg", "b.jpg", "c.jpg"}) DoubleClick(*w, photo);
        placed = w->PbPaper()->PicNum();
        name = Child<QLineEdit>(w, "txtLayoutName")->text().toStdString();
        CtrlKey(*w, Qt::Key_S);
        afterSave = w->PbPaper()->PicNum();
        // Leaving: d.jpg of the history folder was never placed.
        OnDialog("frmCheck", [&](QDialog* d) {
            unplaced = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
            d->findChild<QPushButton*>("cmdArray0")->click();
        });
        Child<QToolButton>(w, "Button_Exit")->defaultAction()->trigger();
        done = true;
    });
    watch->start();
    main->findChild<QAction*>("MenuLayouts_New")->trigger();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done && !mdlMain::gTypesettingForm; }, 60s))
        << ::testing::PrintToString(messages);

    EXPECT_EQ(placed, 6);
    EXPECT_EQ(afterSave, 0);  // a fresh layout for the same device
    EXPECT_EQ(unplaced.toStdString(), folder.PicPath() + "d.jpg\n");
    EXPECT_EQ(messages, Strings(3, "ask:{F_Typeseting_CopyNTimes0}"));
    const int32_t id = LastLayoutId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "Name"), name);
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LayoutDetails WHERE LayoutId=" + std::to_string(id)), 6);
    EXPECT_TRUE(fs::is_regular_file(folder.DataPath() + "/Layout/" + std::to_string(id)));
    for (const char* photo : {"a.jpg", "b.jpg", "c.jpg"}) EXPECT_EQ(CopyNumOf(photo), "2") << photo;
    EXPECT_EQ(CopyNumOf("d.jpg"), "0");

    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
    EXPECT_EQ(Stored(id, "State"), "2");
    EXPECT_EQ(main->Layouts()->GetLayoutById(id)->State, "2");
    if (!Printer()) {
        const std::string sheet = folder.OutPath() + name + ".Jpg";
        kit::KitBitmap saved;
        ASSERT_EQ(kit::LoadBitmap(sheet, saved, 24), kit::KIT_SUCCESS) << sheet;
        EXPECT_EQ(saved.Width, 600);
        EXPECT_EQ(saved.Height, 400);
        EXPECT_EQ(saved.XResolution, 100);
        std::vector<uint8_t> embedded, profile;
        ASSERT_EQ(kit::ReadEmbeddedICCProfile(sheet, embedded), kit::KIT_SUCCESS);
        ASSERT_EQ(kit::LoadICCProfileFile(jobfixture::kSrgb, profile), kit::KIT_SUCCESS);
        EXPECT_EQ(embedded, profile);
    } else {
        std::vector<std::string> pdfs;
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !(pdfs = PdfsSince(since)).empty(); }, 60s))
            << "no PDF of the layout in the cups-pdf output folders";
        int pages = 0;
        const auto at = pdfs.back().find("Pages:");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(std::sscanf(pdfs.back().c_str() + at + 6, " %d", &pages), 1);
        EXPECT_EQ(pages, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, MainRoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Printer" : "ImageFile"; });

}  // namespace
}  // namespace wbtest
