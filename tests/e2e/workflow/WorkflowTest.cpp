// An operator's first day with the program, on a real X display and driven only through it:
// the first start on an empty data folder, an image-file device added in the device editor and
// its workbench opened at once with Ctrl+N, a printer device added, a layout of twenty photos composed, saved and sent to each device (the
// second device's workbench opened from the main window's keyboard alone), the sheet JPEG and
// the printed page checked, the layout opened again, the settings looked at,
// the program closed and started again twice (its start-up list closed with Escape, then with
// Return).
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Operator.h"
#include "Photos.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitFixtures.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::string kSrgb = "/usr/share/color/icc/sRGB.icc";
constexpr int kPhotos = 20;

// Points of the workbench's inner area on the 1280 x 1024 screen of the test: its toolbar runs
// along the top edge from the left (New, Empty, Save, Dir, Search, List, turn, delete, notes,
// Exit), the copy-count box is on the second row, the picture browser takes the left quarter
// with four thumbnails to a row, the sheet area starts at 469 of 1024 grid units.
struct Spot {
    int x, y;
};
constexpr Spot kDirArrow{173, 20}, kExit{387, 20}, kCopies{525, 56};
constexpr Spot kFirstThumbnail{48, 137}, kBelowThumbnails{375, 760}, kBrowserTopLeft{3, 85};
constexpr double kSheetAreaLeft = 469.0 / 1024;
// The main window's first rows of its two lists, from the window's arrangement.
constexpr Spot kFirstDeviceRow{74, 99}, kFirstLayoutRow{461, 101};

class Workflow : public Operator {
protected:
    // The main window of a first start: the only window, titled by the product, no devices.
    void FirstStart() {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        mainWindow = Window("Quorvel");
        ASSERT_FALSE(mainWindow.empty()) << ProgramLog();
        EXPECT_EQ(desktop->Windows(Pid()).size(), 1u) << "a first start shows the main window alone";
        EXPECT_EQ(Rows("SELECT DeviceId FROM Devices").RecordCount(), 0u);
        Shot("01-first-start", mainWindow);
    }

    // Device menu (Alt+D), Add (N): the editor opens in image-file mode with the focus on the
    // chosen output option; the fields follow the editor's tab order.
    std::string OpenDeviceEditor() {
        Do(mainWindow, {Key{"alt+d"}, Key{"n"}});
        return Window("Device");
    }

    void AddImageDevice() {
        const std::string editor = OpenDeviceEditor();
        ASSERT_FALSE(editor.empty());
        ASSERT_NO_FATAL_FAILURE(Do(editor, {
                                               Key{"Tab", 3}, Text{"Lab JPEG"},   // number kept, name
                                               Key{"Tab"}, Text{"300"},            // DPI
                                               Key{"Tab", 3}, Text{"8"},           // centre, turn kept; width
                                               Key{"Tab"}, Text{"10"},             // height
                                               Key{"Tab", 3}, Text{kSrgb},         // cut lists kept; device ICC
                                               Key{"Tab"}, Text{kSrgb},            // profile for untagged photos
                                               Key{"Tab"}, Text{photos},           // input folder
                                               Key{"Tab"}, Text{output},           // output folder
                                           }));
        Shot("02-device-editor", editor);
        // The colour button: after the five colour boxes, OK, Cancel and the profile button.
        ASSERT_NO_FATAL_FAILURE(Do(editor, {Key{"Tab", 9}, Key{"space"}}));
        const std::string colour = Window("Colour correction");
        ASSERT_FALSE(colour.empty());
        // Red up by five on its slider, then OK after the five sliders and their boxes.
        ASSERT_NO_FATAL_FAILURE(Do(colour, {Key{"Right", 5}}));
        Shot("03-colour-dialog", colour);
        ASSERT_NO_FATAL_FAILURE(Do(colour, {Key{"Tab", 10}, Key{"space"}}));
        ASSERT_TRUE(desktop->WaitGone(Pid(), colour));
        // The focus is back on the colour button: OK is three fields before it.
        ASSERT_NO_FATAL_FAILURE(Do(editor, {Key{"shift+Tab", 3}, Key{"space"}}));
        ASSERT_TRUE(desktop->WaitGone(Pid(), editor)) << "the editor stays open: a check failed";

        const auto rows = Rows("SELECT * FROM Devices WHERE Name='Lab JPEG'");
        ASSERT_EQ(rows.RecordCount(), 1u);
        EXPECT_EQ(rows.Field("Bh").Int(), 1);
        EXPECT_EQ(rows.Field("Dpi").Int(), 300);
        EXPECT_DOUBLE_EQ(rows.Field("InchWidth").Real(), 8.0);
        EXPECT_DOUBLE_EQ(rows.Field("InchHeight").Real(), 10.0);
        EXPECT_EQ(rows.Field("r").Int(), 5);
        EXPECT_EQ(rows.Field("Icc").Bytes(), kSrgb);
        EXPECT_EQ(rows.Field("InPath").Bytes(), photos + "/");
        EXPECT_EQ(rows.Field("OutPath").Bytes(), output + "/");
        EXPECT_EQ(rows.Field("Printer").Bytes(), "");
    }

    void AddPrinterDevice() {
        const std::string editor = OpenDeviceEditor();
        ASSERT_FALSE(editor.empty());
        ASSERT_NO_FATAL_FAILURE(Do(editor, {
                                               Key{"Tab", 2}, Key{"shift+Tab", 2}, // to the output options
                                               Key{"Down"},                        // printer
                                               Key{"Tab"}, Text{queue.name()},     // the test's own queue
                                               Key{"shift+Tab", 2}, Key{"space"},  // printer settings
                                           }));
        const std::string settings = Window("Printer settings - " + queue.name());
        ASSERT_FALSE(settings.empty());
        Shot("04-printer-settings", settings);
        ASSERT_NO_FATAL_FAILURE(Do(settings, {Key{"Return"}}));  // OK, the printer's defaults
        ASSERT_TRUE(desktop->WaitGone(Pid(), settings));
        // From the settings button: the printer option, the printer list, the number, the name.
        ASSERT_NO_FATAL_FAILURE(Do(editor, {
                                               Key{"Tab", 4}, Text{"Lab printer"},
                                               // centre, width, height, margin, two corrections, two
                                               // cut lists, two profiles: then the input folder
                                               Key{"Tab", 11}, Text{photos},
                                               // the five colour boxes, then OK
                                               Key{"Tab", 6}, Key{"space"},
                                           }));
        ASSERT_TRUE(desktop->WaitGone(Pid(), editor)) << "the editor stays open: a check failed";

        const auto rows = Rows("SELECT * FROM Devices WHERE Name='Lab printer'");
        ASSERT_EQ(rows.RecordCount(), 1u);
        EXPECT_EQ(rows.Field("Bh").Int(), 2);
        EXPECT_EQ(rows.Field("Printer").Bytes(), queue.name());
        EXPECT_GT(rows.Field("Dpi").Int(), 0) << "the resolution comes from the printer settings";
        EXPECT_GT(rows.Field("InchWidth").Real(), 0);
        EXPECT_EQ(rows.Field("OutPath").Bytes(), "");
        const std::string settingsFile =
            dataHome + "/Quorvel/DeviceP/" + std::to_string(rows.Field("DeviceId").Int()) + ".Tdc";
        EXPECT_TRUE(fs::exists(settingsFile)) << "every added printer device keeps its printer settings";
    }

    // Layout menu (Alt+L), New (N): the device submenu, whose Position-th entry opens the
    // workbench with a new layout of that device.
    void OpenWorkbench(int position) {
        ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"alt+l"}, Key{"n"}, Key{"Down", position - 1}, Key{"Return"}}));
        workbench = Window("Quorvel", {mainWindow});
        ASSERT_FALSE(workbench.empty());
    }

    // The Dir button's second entry: the folder dialog, which takes the folder typed.
    void LoadPhotoFolder() {
        ASSERT_TRUE(desktop->Click(workbench, kDirArrow.x, kDirArrow.y));
        ASSERT_NO_FATAL_FAILURE(Press({Key{"Down", 2}, Key{"Return"}}));
        const std::string dialog = Window("Quorvel", {mainWindow, workbench});
        ASSERT_FALSE(dialog.empty());
        ASSERT_NO_FATAL_FAILURE(Do(dialog, {Text{photos}, Key{"Return"}}));
        ASSERT_TRUE(desktop->WaitGone(Pid(), dialog));
        ASSERT_TRUE(WaitForScreen([](const QImage& shot) {
            return PhotoColoursShown(shot, QRect(0, 0, shot.width() / 3, shot.height()), kPhotos) == kPhotos;
        })) << "the browser does not show the twenty photos";
    }

    // A frame dragged over the whole browser selects every photo; a double click on one of them
    // places each selected photo Copies times.
    void PlaceAllPhotos(int copies) {
        ASSERT_TRUE(desktop->Click(workbench, kCopies.x, kCopies.y));
        // The box selects its text just after the click; on a busy machine the keys may come
        // first, so the old count is erased by the keys themselves.
        ASSERT_NO_FATAL_FAILURE(Press({Key{"End"}, Key{"BackSpace", 4}, Text{std::to_string(copies)}, Key{"Tab"}}));
        ASSERT_TRUE(desktop->Drag(workbench, kBelowThumbnails.x, kBelowThumbnails.y, kBrowserTopLeft.x, kBrowserTopLeft.y));
        ASSERT_TRUE(desktop->Click(workbench, kFirstThumbnail.x, kFirstThumbnail.y, 2));
    }

    // Answers the question the workbench asks now: Tab from No to Yes (or Return on the default
    // button of a list dialog).
    void Confirm(const std::vector<Input>& keys) {
        const std::string question = Window("Quorvel", {mainWindow, workbench});
        ASSERT_FALSE(question.empty());
        ASSERT_NO_FATAL_FAILURE(Do(question, keys));
        ASSERT_TRUE(desktop->WaitGone(Pid(), question));
    }

    // Runs Check on screenshots until it holds (the program draws in its own time).
    bool WaitForScreen(const std::function<bool(const QImage&)>& check) {
        const std::string file = tmp.file("screen.png");
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (desktop->Screenshot(file)) {
                const QImage shot(QString::fromStdString(file));
                if (!shot.isNull() && check(shot)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    int SheetColours(const QImage& shot) const {
        const int left = int(shot.width() * kSheetAreaLeft);
        return PhotoColoursShown(shot, QRect(left, 0, shot.width() - left, shot.height()), kPhotos);
    }

    // Ctrl+S: stores the layout and sends it; the workbench goes on with a new empty layout.
    // Waits until the device's layout has been output (state "2"); its row.
    db::RecordSet SaveAndSend(int64_t deviceId) {
        Do(workbench, {Key{"ctrl+s"}});
        const std::string sql = "SELECT * FROM Layouts WHERE DeviceId=" + std::to_string(deviceId);
        auto rows = WaitRows(sql, [](const db::RecordSet& r) { return r.RecordCount() == 1 && r.Field("State").Bytes() == "2"; });
        EXPECT_EQ(rows.RecordCount(), 1u);
        EXPECT_EQ(rows.Field("State").Bytes(), "2") << "the layout was not output";
        return rows;
    }

    void ExitWorkbench() {
        ASSERT_TRUE(desktop->Click(workbench, kExit.x, kExit.y));
        ASSERT_TRUE(desktop->WaitGone(Pid(), workbench));
        workbench.clear();
    }

    int64_t DeviceId(const std::string& name) {
        return Rows("SELECT DeviceId FROM Devices WHERE Name='" + name + "'").Field("DeviceId").Int();
    }

    // The workers' day logs, for a failure message.
    std::string WorkerLogs() const {
        std::string text;
        std::error_code ec;
        for (fs::directory_iterator it(dataHome + "/Quorvel/Info", ec), end; !ec && it != end; it.increment(ec))
            text += it->path().filename().string() + ":\n" + testsupport::ReadFile(it->path().string());
        return text;
    }

    std::string workbench;
};

TEST_F(Workflow, FromFirstStartToPrintedSheetsAndBack) {
    ASSERT_EQ(WritePhotos(photos, 20).size(), 20u);
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    ASSERT_NO_FATAL_FAILURE(AddImageDevice());
    // The first device's row is the selected one: Ctrl+N at once, the list untouched, opens its
    // workbench.
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"ctrl+n"}}));
    workbench = Window("Quorvel", {mainWindow});
    ASSERT_FALSE(workbench.empty()) << "Ctrl+N after the first device opened no workbench";
    // The workbench fills the screen; a message box ("Please select a device.") would not.
    EXPECT_GT(desktop->WindowGeometry(workbench).width, 1000) << "Ctrl+N answered with a message";
    Shot("05-first-device-workbench");
    ASSERT_NO_FATAL_FAILURE(ExitWorkbench());
    ASSERT_NO_FATAL_FAILURE(AddPrinterDevice());
    Shot("05-devices", mainWindow);

    // A sheet of the image-file device: every photo twice.
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench(1));
    ASSERT_NO_FATAL_FAILURE(LoadPhotoFolder());
    ASSERT_NO_FATAL_FAILURE(PlaceAllPhotos(2));
    ASSERT_NO_FATAL_FAILURE(Confirm({Key{"Tab"}, Key{"space"}}));  // place each photo twice: Yes
    ASSERT_TRUE(WaitForScreen([this](const QImage& shot) { return SheetColours(shot) == kPhotos; }))
        << "the sheet does not show every photo";
    Shot("06-workbench");
    const auto jpegLayout = SaveAndSend(DeviceId("Lab JPEG"));
    ASSERT_EQ(jpegLayout.RecordCount(), 1u);
    EXPECT_EQ(jpegLayout.Field("PicNum").Int(), 2 * kPhotos);
    Shot("07-browser-marks");  // the browser counts the stored copies

    const std::string sheet = jpegLayout.Field("FinallyPicPathFileName").Bytes();
    EXPECT_EQ(sheet, output + "/" + jpegLayout.Field("Name").Bytes() + ".Jpg");
    const kittest::JpegFacts facts = kittest::ReadJpegFacts(sheet);
    EXPECT_EQ(facts.width, 2400);  // 8 inches at 300 dpi
    EXPECT_EQ(facts.height, jpegLayout.Field("LayoutPixelHeight").Int());
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 300);
    std::vector<uint8_t> profile;
    ASSERT_EQ(kit::LoadICCProfileFile(kSrgb, profile), 1);
    EXPECT_EQ(facts.icc, profile) << "the sheet carries the device's profile";
    EXPECT_EQ(facts.warnings, 0);

    // A page of the printer device, in a workbench opened on the keyboard alone: back in the main
    // window, the device list's keys to the second device, then Ctrl+N. Every photo once, after
    // the list of photos placed before.
    ASSERT_NO_FATAL_FAILURE(ExitWorkbench());
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"Home"}, Key{"Down"}}));
    Shot("07-second-device", mainWindow);
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"ctrl+n"}}));
    workbench = Window("Quorvel", {mainWindow});
    ASSERT_FALSE(workbench.empty()) << "Ctrl+N opened no workbench";
    ASSERT_NO_FATAL_FAILURE(LoadPhotoFolder());
    ASSERT_NO_FATAL_FAILURE(PlaceAllPhotos(1));
    ASSERT_NO_FATAL_FAILURE(Confirm({Key{"Return"}}));  // these photos are on a layout already: OK
    ASSERT_TRUE(WaitForScreen([this](const QImage& shot) { return SheetColours(shot) == kPhotos; }));
    // Stored for the device the keys moved to.
    const auto printLayout = SaveAndSend(DeviceId("Lab printer"));
    ASSERT_EQ(printLayout.RecordCount(), 1u);
    EXPECT_EQ(printLayout.Field("PicNum").Int(), kPhotos);
    const int job = queue.OnlyJob();
    ASSERT_NE(job, 0) << "one print job for the page";
    ASSERT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
    const fs::path pdf = cupstest::PdfOfJob(job);
    ASSERT_FALSE(pdf.empty()) << "no PDF of job " << job;
    const auto info = testdb::RunProgram("/usr/bin/pdfinfo", {pdf.string()});
    const auto pagesAt = info.out.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info.out;
    EXPECT_EQ(std::atoi(info.out.c_str() + pagesAt + 6), 1) << "one page for the sheet";
    double width = 0, height = 0;
    const auto at = info.out.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info.out;
    ASSERT_EQ(std::sscanf(info.out.c_str() + at + 10, " %lf x %lf", &width, &height), 2);
    // The paper's width (A4, the queue's default); a height that holds every photo and is no
    // longer than the sheet, with the printer device's 10 mm height correction.
    const double points = 72.0 / 25.4, dpi = double(printLayout.Field("DeviceDpi").Int());
    EXPECT_NEAR(width, 210 * points, 3);
    const auto lowest = Rows("SELECT MAX(PicPixelTop + PicPixelHeight) AS Bottom FROM LayoutDetails WHERE LayoutId=" +
                             std::to_string(printLayout.Field("LayoutId").Int()));
    const double usedMm = double(lowest.Field("Bottom").Int()) / dpi * 25.4;
    const double sheetMm = double(printLayout.Field("LayoutPixelHeight").Int()) / dpi * 25.4;
    EXPECT_GE(height, (usedMm + 10) * points - 3) << WorkerLogs();
    EXPECT_LE(height, (sheetMm + 10) * points + 3) << WorkerLogs();
    ASSERT_NO_FATAL_FAILURE(ExitWorkbench());

    // The stored sheet opens again: first device, its layout, Edit (Ctrl+E).
    ASSERT_TRUE(desktop->Click(mainWindow, kFirstDeviceRow.x, kFirstDeviceRow.y));
    ASSERT_TRUE(desktop->Click(mainWindow, kFirstLayoutRow.x, kFirstLayoutRow.y));
    Shot("08-layouts", mainWindow);
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"ctrl+e"}}));
    workbench = Window("Quorvel", {mainWindow});
    ASSERT_FALSE(workbench.empty());
    EXPECT_TRUE(WaitForScreen([this](const QImage& shot) { return SheetColours(shot) == kPhotos; }))
        << "the reopened layout does not show its photos";
    Shot("09-reopened");
    ASSERT_NO_FATAL_FAILURE(ExitWorkbench());

    // The settings: Settings (Alt+S), System settings (P); shown read-only until Change, closed
    // with Escape.
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"alt+s"}, Key{"p"}}));
    const std::string settings = Window("System settings");
    ASSERT_FALSE(settings.empty());
    Shot("11-settings", settings);
    ASSERT_NO_FATAL_FAILURE(Do(settings, {Key{"Escape"}}));
    ASSERT_TRUE(desktop->WaitGone(Pid(), settings));
    ASSERT_NO_FATAL_FAILURE(CloseProgram());

    // The second start starts the stored devices and reports it.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string activation = Window("Starting devices");
    ASSERT_FALSE(activation.empty()) << ProgramLog();
    Shot("10-starting-devices", activation);
    // The dialog refuses to close while it starts the devices; Escape closes it afterwards.
    bool closed = false;
    for (int attempt = 0; attempt < 120 && !closed; ++attempt) {
        desktop->Keys(activation, {"Escape"});
        closed = desktop->WaitGone(Pid(), activation, 1s);
    }
    ASSERT_TRUE(closed);
    mainWindow = Window("Quorvel");
    ASSERT_FALSE(mainWindow.empty());
    ASSERT_NO_FATAL_FAILURE(CloseProgram());

    // The third start is answered with Return: it presses OK once the devices are started (until
    // then OK is disabled and Return does nothing).
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string again = Window("Starting devices");
    ASSERT_FALSE(again.empty()) << ProgramLog();
    closed = false;
    for (int attempt = 0; attempt < 120 && !closed; ++attempt) {
        desktop->Keys(again, {"Return"});
        closed = desktop->WaitGone(Pid(), again, 1s);
    }
    ASSERT_TRUE(closed) << "Return did not press OK";
    mainWindow = Window("Quorvel");
    ASSERT_FALSE(mainWindow.empty());
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

}  // namespace
