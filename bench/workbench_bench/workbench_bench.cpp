// The workbench on a new layout of a 12 x 120 inch roll at 300 dpi, over a folder of 500 photos
// of mixed sizes (200 to 600 pixels a side at 300 dpi, upright and lying), whose cache the
// browser has built before:
//   Place500 - the 500 photos placed one by one by double-click events on their thumbnails:
//              selection, preview, engine step, sheet and counts;
//   Save500  - saving and sending the placed roll: the checks, the layout and its 500 detail
//              rows, the thumbnail, the copy counts in the folder's information file, then the
//              fresh layout (the device is stopped, so nothing is output);
//   Save1000 - the same for 1,000 photos on a 12 x 240 inch roll;
//   FileCheck1000 - of that save, the look for pictures whose file is gone or changed, alone
//              (one header read a photo).
// The database, the photos and the main window are made once per folder, in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/frmMainNew.h"
#include "model/clsDevices.h"
#include "support/OffscreenScreen.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"
#include "workbench/MainForm.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/frmTypesetingNew.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"
#include "workers/JobFixture.h"

namespace {

struct Bench {
    const int photoCount;
    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    jobfixture::DataFolder folder{tmp.str()};
    std::unique_ptr<frmMainNew> main;
    std::unique_ptr<frmTypesetingNew> wb;
    bool ok = false;

    // That many photos on a roll 12 inches wide and rollInches long.
    Bench(int photos, float rollInches) : photoCount(photos) {
        mdlMain::CloseConnection();
        if (!folder.Ok() || !testdb::LoadTestLanguage(tmp.str())) return;
        std::filesystem::create_directories(folder.DataPath() + "/Layout");
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::gTypesettingFlag = 1;
        mdlMain::gAreaFormat = "0.00";
        mdlMain::SetMsgHook([](mdlMain::MsgKind, const std::string&) -> int16_t { return 1; });
        for (int i = 0; i < photoCount; ++i) {
            const int w = 200 + (i * 37) % 400, h = 200 + (i * 61) % 400;
            const jobfixture::Rgb c{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 3)};
            if (!jobfixture::WriteJpeg(folder.PicPath() + "p" + std::to_string(1000 + i) + ".jpg", w, h,
                                       jobfixture::Uniform(c), jobfixture::kSrgb, 300))
                return;
        }
        clsDevice d = jobfixture::ImageDevice(300, 12, rollInches, folder.OutPath());
        d.InPath = folder.PicPath();
        d.NewLayoutName = "(1)240305-1";
        const int32_t device = folder.AddDevice(d);
        main = std::make_unique<frmMainNew>();
        gMainForm = main.get();
        if (!main->Form_Load() || !main->BuildLayout(main->Devices()->GetDeviceById(device).get())) return;
        wb = std::make_unique<frmTypesetingNew>();
        wb->show();
        if (!QTest::qWaitForWindowExposed(wb.get())) return;
        wb->LoadPicList(folder.PicPath());  // builds the folder cache
        ok = wb->PicList()->PicNum() == photoCount;
    }
    ~Bench() {
        wb.reset();
        main.reset();
        mdlMain::SetMsgHook(nullptr);
        mdlMain::CloseConnection();
    }

    // A double click as the mouse makes it, on thumbnail k.
    void DoubleClick(int32_t k) {
        QWidget* panel = wb->PicList()->picList();
        const QPoint at = wb->PicList()->Pics(k)->Geometry().center();
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, at);
    }
    void PlaceAll() {
        for (int32_t k = 1; k <= photoCount; ++k) DoubleClick(k);
    }
    void Save() { wb->findChild<QAction*>("S1")->trigger(); }
    // The photos count as never placed again, and the browser shows them so: the next round
    // places new photos, as an operator does, without the question about placed ones.
    void Forget() {
        clsPrivateCfg info;
        info.Config(mdlMain::GetPicInfoIniOfFolder(folder.PicPath()));
        for (int i = 0; i < photoCount; ++i) info.WritePicsInfo("p" + std::to_string(1000 + i) + ".jpg", "CopyNum", "0");
        info.Flush();
        wb->LoadPicList("");
        wb->LoadPicList(folder.PicPath());
    }
};

std::unique_ptr<Bench> gBench;  // made on first use of its folder, released before the application

Bench& TheBench(int photos, float rollInches) {
    if (!gBench || gBench->photoCount != photos) {
        gBench.reset();
        gBench = std::make_unique<Bench>(photos, rollInches);
    }
    return *gBench;
}

void Place500(benchmark::State& state) {
    Bench& b = TheBench(500, 120);
    if (!b.ok) {
        state.SkipWithError("the workbench could not be set up");
        return;
    }
    int placed = 0;
    for (auto _ : state) {
        b.PlaceAll();
        state.PauseTiming();
        placed = b.wb->PbPaper()->PicNum();
        b.Save();  // a fresh layout for the next round
        b.Forget();
        state.ResumeTiming();
    }
    state.counters["placed"] = placed;
}

void SaveRoll(benchmark::State& state, Bench& b) {
    if (!b.ok) {
        state.SkipWithError("the workbench could not be set up");
        return;
    }
    int details = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.PlaceAll();
        details = b.wb->PbPaper()->PicNum();
        if (details != b.photoCount) state.SkipWithError("not every photo was placed");
        state.ResumeTiming();
        b.Save();
        state.PauseTiming();
        if (b.wb->PbPaper()->PicNum() != 0) state.SkipWithError("the layout was not stored");
        b.Forget();
        state.ResumeTiming();
    }
    state.counters["details"] = details;
}

void Save500(benchmark::State& state) { SaveRoll(state, TheBench(500, 120)); }
void Save1000(benchmark::State& state) { SaveRoll(state, TheBench(1000, 240)); }

void FileCheck1000(benchmark::State& state) {
    Bench& b = TheBench(1000, 240);
    if (!b.ok) {
        state.SkipWithError("the workbench could not be set up");
        return;
    }
    b.PlaceAll();
    std::size_t gone = 0;
    for (auto _ : state) {
        const PlacedPicFiles::Found found = PlacedPicFiles::OfSheet(b.wb->PbPaper()->Sheet());
        gone += found.Gone.size() + found.Changed.size();
    }
    state.counters["pictures"] = b.wb->PbPaper()->PicNum();
    if (gone != 0) state.SkipWithError("a photo's file counted as gone or changed");
    b.Save();
    b.Forget();
}

BENCHMARK(Place500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileCheck1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const auto screen = testsupport::OffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gBench.reset();
    return 0;
}
