// The main road end to end: the main window's New opens the workbench, double-clicked photos go
// onto the sheet, Ctrl+S stores the layout and the real worker outputs it.
#include <cstdio>
#include <filesystem>

#include "WorkbenchFixture.h"
#include "platform/printing/CupsTestSupport.h"
#include "platform/kit/KitFile.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;
// The number of pages of a PDF file as pdfinfo reads it; 0 when it cannot.
int PdfPages(const fs::path& pdf) {
    const auto info = testdb::RunProgram("/usr/bin/pdfinfo", {pdf.string()});
    const auto at = info.out.find("Pages:");
    int pages = 0;
    return at != std::string::npos && std::sscanf(info.out.c_str() + at + 6, " %d", &pages) == 1 ? pages : 0;
}

// Run for an image-file device and for a device printing on a PDF queue of the test's own.
class MainRoad : public WorkbenchTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Printer() const { return GetParam(); }
    std::unique_ptr<cupstest::TestQueue> queue;
};

TEST_P(MainRoad, ThreePhotosTwiceEachAreStoredAndOutput) {
    if (Printer()) {
        REQUIRE_CUPS();
        queue = std::make_unique<cupstest::TestQueue>("Workbench");
        ASSERT_TRUE(queue->ok()) << "cannot add the queue " << queue->name();
    }
    Photo("a.jpg", 150, 100);
    Photo("b.jpg", 100, 150, 100, {40, 120, 200});
    Photo("c.jpg", 120, 120, 100, {60, 160, 60});
    Photo("d.jpg", 80, 80);
    const int32_t device = AddDevice(100, 6, 4, 1, Printer() ? queue->name() : "");
    if (Printer()) {  // 6 x 4 inches at 300 dpi
        ASSERT_TRUE(jobfixture::WritePrinterSettings(folder, device, queue->name(), 1524, 1016, 300));
    }
    LoadMain();
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));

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
        const int job = queue->OnlyJob();
        ASSERT_NE(job, 0) << "one job for the sheet";
        ASSERT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
        const fs::path pdf = cupstest::PdfOfJob(job);
        ASSERT_FALSE(pdf.empty()) << "no PDF of job " << job;
        EXPECT_EQ(PdfPages(pdf), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, MainRoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Printer" : "ImageFile"; });

}  // namespace
}  // namespace wbtest
