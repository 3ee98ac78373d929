// The search for unplaced pictures over 500 camera photos (3000 x 2000 JPEGs) that no layout
// holds. Never browsed, each file is decoded as the browser decodes it (at the smallest scale,
// on all cores), so that a file the browser leaves out is not listed; this is compared with
// reading every file whole, as a full probe does. Searched again in the same run, a file's
// decode is remembered while it stays unchanged. Once the browser has visited the folder, its
// cache entries decide without opening the photos.
// The photos are made once into build/bench-data/unplaced_bench (or $QUORVEL_BENCH_DATA).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/folder_bench/PhotoFolder.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "workbench/FolderCache.h"
#include "workbench/PicFolderVisit.h"
#include "workbench/PicProbe.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 500;
std::string gFolder;

void BM_SearchBeforeTheBrowsersVisit(benchmark::State& state) {
    photofolder::DropCache(gFolder);
    photofolder::ReadAll(gFolder);
    std::size_t found = 0;
    for (auto _ : state) {
        UnTypesetPics::ForgetDecodes();
        found = UnTypesetPics::Search(gFolder, 1).Pics.size();
    }
    state.counters["found"] = double(found);
}

// The same folder searched again in the same run: only new or changed files are decoded.
void BM_SearchAgainBeforeTheBrowsersVisit(benchmark::State& state) {
    photofolder::ReadAll(gFolder);
    UnTypesetPics::ForgetDecodes();
    UnTypesetPics::Search(gFolder, 1);
    std::size_t found = 0;
    for (auto _ : state) found = UnTypesetPics::Search(gFolder, 1).Pics.size();
    state.counters["found"] = double(found);
}

void BM_ReadingEveryFileWhole(benchmark::State& state) {
    photofolder::ReadAll(gFolder);
    std::size_t pictures = 0;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        pictures = 0;
        for (const auto& name : FolderCache::ListFiles(gFolder)) {
            PicProbe::Header header;
            if (PicProbe::Probe(gFolder + name, header, bytes) == kit::KIT_SUCCESS) ++pictures;
        }
    }
    state.counters["found"] = double(pictures);
}

void BM_SearchAfterTheBrowsersVisit(benchmark::State& state) {
    photofolder::DropCache(gFolder);
    clsPrivateCfg cfg;
    gPrivateCfg = &cfg;
    PicFolderVisit(100).Run({gFolder}, {});
    cfg.Flush();
    gPrivateCfg = nullptr;
    std::size_t found = 0;
    for (auto _ : state) found = UnTypesetPics::Search(gFolder, 1).Pics.size();
    state.counters["found"] = double(found);
}

}  // namespace

BENCHMARK(BM_SearchBeforeTheBrowsersVisit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchAgainBeforeTheBrowsersVisit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadingEveryFileWhole)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchAfterTheBrowsersVisit)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const char* data = std::getenv("QUORVEL_BENCH_DATA");
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    gFolder = (data && *data ? fs::path(data) : exe.parent_path().parent_path() / "bench-data/unplaced_bench").string() + "/";
    if (!photofolder::MakePhotos(gFolder, kPhotos)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
