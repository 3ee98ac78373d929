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
//
// Reopening a stored layout of a 12 x 120 inch roll at 300 dpi (Layout > Edit layout: the
// workbench opens on it) over a folder of 1,900 photos of 2000 x 1500 pixels, whose picture
// information file holds 2,000 records (the photos' and others'); the layout places the first
// 500 or all 1,900 in a grid, each once, one copy each stored:
//   Reopen<n>/thumbs - their thumbnails are there;
//   Reopen<n>/nothumbs - their thumbnails are gone and are made again;
//   ThumbsOneThread<n> - the reference: the same thumbnails made one after another on one thread.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/frmMainNew.h"
#include "model/clsDevices.h"
#include "support/OffscreenScreen.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"
#include "model/clsLayouts.h"
#include "platform/db/Connection.h"
#include "workbench/LayoutRestoring.h"
#include "workbench/MainForm.h"
#include "workbench/PicFolderVisit.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/PlacedPreview.h"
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

// A folder of 1,900 photos with their cache and 2,000 information records, and two stored layouts
// of a 12 x 120 inch roll: the first 500 photos and all 1,900, in a grid of 300 x 225 places.
struct ReopenBench {
    static constexpr int kPhotos = 1900, kRecords = 2000, kColumns = 12, kPlaceW = 300, kPlaceH = 225;
    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    jobfixture::DataFolder folder{tmp.str()};
    std::unique_ptr<frmMainNew> main;
    std::map<int, int32_t> layouts;  // by count of photos
    std::vector<std::string> photos;
    double shownScale = 0;
    bool ok = false;

    ReopenBench() {
        mdlMain::CloseConnection();
        if (!folder.Ok() || !testdb::LoadTestLanguage(tmp.str())) return;
        std::filesystem::create_directories(folder.DataPath() + "/Layout");
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::gAreaFormat = "0.00";
        mdlMain::SetMsgHook([](mdlMain::MsgKind, const std::string&) -> int16_t { return 1; });
        // Two photos encoded, copied to make the rest: a soft pattern, as photos are.
        const std::string first = folder.PicPath() + "p1000.jpg", second = folder.PicPath() + "p1001.jpg";
        const auto soft = [](int shift) {
            return [shift](int x, int y) {
                return jobfixture::Rgb{uint8_t((x + shift) / 8), uint8_t((y * 3 + x) / 16), uint8_t((x ^ y) + shift)};
            };
        };
        if (!jobfixture::WriteJpeg(first, 2000, 1500, soft(0), jobfixture::kSrgb, 300) ||
            !jobfixture::WriteJpeg(second, 2000, 1500, soft(40), jobfixture::kSrgb, 300))
            return;
        for (int i = 0; i < kPhotos; ++i) {
            photos.push_back(folder.PicPath() + "p" + std::to_string(1000 + i) + ".jpg");
            std::error_code ec;
            if (i >= 2) std::filesystem::copy_file(i % 2 ? second : first, photos.back(), ec);
            if (ec) return;
        }
        clsDevice d = jobfixture::ImageDevice(300, 12, 120, folder.OutPath());
        d.InPath = folder.PicPath();
        d.NewLayoutName = "(1)240305-1";
        const int32_t device = folder.AddDevice(d);
        for (int count : {500, kPhotos}) {
            clsLayout layout = jobfixture::LayoutOf(device, d, "roll" + std::to_string(count));
            layout.State = "1";  // stored, not sent
            const int32_t id = folder.AddLayout(layout);
            db::Transaction t(folder.Db());
            for (int i = 0; i < count; ++i) {
                const std::string& photo = photos[std::size_t(i)];
                clsLayoutDetail detail = jobfixture::Placed(photo, 2000, 1500, (i % kColumns) * kPlaceW,
                                                            (i / kColumns) * kPlaceH, kPlaceW, kPlaceH);
                detail.PicPathFileName = mdlMain::GetPc1FileName(photo);
                if (!folder.AddDetail(id, detail)) return;
            }
            if (!t.Commit()) return;
            layouts[count] = id;
        }
        main = std::make_unique<frmMainNew>();
        gMainForm = main.get();
        if (!main->Form_Load()) return;
        // The cache as the browser leaves it, then the other records and the copies stored.
        PicFolderVisit(100).Run({folder.PicPath()}, {});
        {
            clsPrivateCfg info;
            info.Config(mdlMain::GetPicInfoIniOfFolder(folder.PicPath()));
            for (int i = kPhotos; i < kRecords; ++i)
                info.BuildPicsInfo("gone" + std::to_string(i) + ".jpg", "2000", "1500", "3", "300", "2024-03-05 10:00:00");
            for (int i = 0; i < kPhotos; ++i) info.WritePicsInfo("p" + std::to_string(1000 + i) + ".jpg", "CopyNum", "1");
            if (!info.Flush()) return;
        }
        std::unique_ptr<frmTypesetingNew> wb = Reopen(layouts[500]);
        if (!wb || wb->PbPaper()->PicNum() != 500) return;
        shownScale = std::max(wb->PbPaper()->SheetTransform().m11(), wb->PbPaper()->SheetTransform().m22());
        ok = true;
    }
    ~ReopenBench() {
        main.reset();
        mdlMain::SetMsgHook(nullptr);
        mdlMain::CloseConnection();
    }

    // The workbench opened on the stored layout, as Layout > Edit layout opens it.
    std::unique_ptr<frmTypesetingNew> Reopen(int32_t id) {
        if (!main->LoadOldLayout(id)) return nullptr;
        auto wb = std::make_unique<frmTypesetingNew>();
        wb->show();
        QApplication::processEvents();
        return wb;
    }
    void RemoveThumbs(int count) {
        for (int i = 0; i < count; ++i) std::filesystem::remove(mdlMain::GetPc1FileName(photos[std::size_t(i)]));
    }
};

std::unique_ptr<ReopenBench> gReopen;

// The folder and layouts, made on first use; null (the state told) when they could not be.
ReopenBench* TheReopenBench(benchmark::State& state) {
    if (!gReopen) {
        gBench.reset();
        gReopen = std::make_unique<ReopenBench>();
    }
    if (gReopen->ok) return gReopen.get();
    state.SkipWithError("the layouts could not be set up");
    return nullptr;
}

void Reopen(benchmark::State& state, int count, bool thumbs) {
    ReopenBench* bench = TheReopenBench(state);
    if (!bench) return;
    ReopenBench& b = *bench;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!thumbs) b.RemoveThumbs(count);
        state.ResumeTiming();
        std::unique_ptr<frmTypesetingNew> wb = b.Reopen(b.layouts[count]);
        state.PauseTiming();
        shown = wb ? wb->PbPaper()->PicNum() : 0;
        wb.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
    if (shown != count) state.SkipWithError("not every picture came back");
}

void ThumbsOneThread(benchmark::State& state, int count) {
    ReopenBench* bench = TheReopenBench(state);
    if (!bench) return;
    ReopenBench& b = *bench;
    clsLayoutDetail d = jobfixture::Placed("", 2000, 1500, 0, 0, ReopenBench::kPlaceW, ReopenBench::kPlaceH);
    const int side = LayoutRestoring::PreviewSide(d, b.shownScale);
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.RemoveThumbs(count);
        made = 0;
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            const std::string& photo = b.photos[std::size_t(i)];
            made += !PlacedPreview::Rebuild(photo, mdlMain::GetPc1FileName(photo), side).isNull();
        }
    }
    state.counters["made"] = made;
    if (made != count) state.SkipWithError("a thumbnail was not made");
}

BENCHMARK(Place500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Save1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileCheck1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Reopen, 500/thumbs, 500, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Reopen, 1900/thumbs, 1900, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Reopen, 500/nothumbs, 500, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Reopen, 1900/nothumbs, 1900, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ThumbsOneThread, 1900, 1900)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const auto screen = testsupport::OffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gBench.reset();
    gReopen.reset();
    return 0;
}
