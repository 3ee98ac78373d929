// The picture browser on a folder of 2,000 camera photos (3000 x 2000, 300 dpi, ICC profile,
// plus a few PNGs and bad files), each visit in a fresh process of its own:
//   DecodeFloor  - a plain libjpeg-turbo decode of every photo at the DCT scale the browser uses,
//                  on all cores: the least any cold visit must spend;
//   ColdVisit    - the first visit, which builds the folder cache (x_floor: its time / the floor);
//   WarmVisit    - a visit with a valid cache (peak_MB: the whole process);
//   WarmVisit4000- the same photos under two names each (x_2000: its time / the 2,000 one).
// max_block_ms is the longest the event loop went without turning during the visit.
// The machine is shared, so every figure is the best of three runs, the floor and the cold visit
// taking turns; cpu_x_floor compares the processor time both spent (user and system).
// The photos are made once into build/bench-data/folder_bench (or $QUORVEL_BENCH_DATA).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PhotoFolder.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"
#include "platform/kit/KitThreads.h"
#include "workbench/PicProbe.h"
#include "workbench/PicThumbs.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/ucPicList.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string gData;         // holds the two folders
std::string gExe;          // this program, run again for each visit

std::string Folder2000() { return gData + "/photos2000/"; }
std::string Folder4000() { return gData + "/photos4000/"; }

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// ---- the child processes ----

int ChildVisit(const std::string& folder) {
    const std::string screens = fs::temp_directory_path().string() + "/folder_bench_screen_" +
                                std::to_string(::getpid()) + ".json";
    {
        std::FILE* f = std::fopen(screens.c_str(), "w");
        std::fputs(R"({"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96}]})", f);
        std::fclose(f);
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(screens));
    int argc = 1;
    char name[] = "folder_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    fs::remove(screens);

    clsPrivateCfg cfg;
    gPrivateCfg = &cfg;
    ucPicList list;
    list.Config(nullptr, nullptr, "Pictures in the folder", "Loading...");
    list.InitShow(330, 700);
    list.show();
    QApplication::processEvents();

    double maxGap = 0, maxGapAt = 0;
    auto last = Clock::now();
    auto start = last;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (Seconds(last) > maxGap) {
            maxGap = Seconds(last);
            maxGapAt = std::chrono::duration<double>(last - start).count();
        }
        last = Clock::now();
    });
    ticker.start();
    start = Clock::now();
    last = start;
    list.LoadPicFromPath(folder);
    const double wall = Seconds(start);
    if (Seconds(last) > maxGap) {
        maxGap = Seconds(last);
        maxGapAt = std::chrono::duration<double>(last - start).count();
    }
    if (std::getenv("FOLDER_BENCH_DEBUG")) std::fprintf(stderr, "longest block began at %.3f s of %.3f s\n", maxGapAt, wall);
    ticker.stop();
    gPrivateCfg = nullptr;
    const VisitStats& stats = list.LastVisitStats();
    std::printf("wall=%.6f peak=%.1f block=%.6f pics=%d decodes=%d cached=%d\n", wall, PeakMegabytes(), maxGap,
                list.PicNum(), stats.SourceDecodes, stats.CacheLoads);
    return 0;
}

int ChildFloor(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("photo", 0) == 0) files.push_back(e.path().string());
    std::vector<uint8_t> first;
    PicProbe::Header header;
    if (files.empty() || PicProbe::Probe(files[0], header, first) != kit::KIT_SUCCESS) return 1;
    const QSize thumb = PicThumbs::ThumbSize(header.Width, header.Height);
    const int scale = PicThumbs::DctScaleFor(header.Width, header.Height, thumb.width(), thumb.height());
    std::atomic<int> next{0}, failed{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kit::WorkerCount(); ++t)
        threads.emplace_back([&] {
            std::vector<uint8_t> bytes;
            kit::KitBitmap bmp;
            for (int i = next++; i < int(files.size()); i = next++) {
                if (kit::ReadWholeFile(files[std::size_t(i)], bytes) != kit::KIT_SUCCESS ||
                    kit::DecodeJpegScaled(bytes, scale, bmp) != kit::KIT_SUCCESS)
                    ++failed;
            }
        });
    for (auto& t : threads) t.join();
    std::printf("wall=%.6f files=%zu scale=%d failed=%d\n", Seconds(start), files.size(), scale, failed.load());
    return 0;
}

// ---- the parent ----

constexpr int kRounds = 3;

struct Run {
    double wall = 0, cpu = 0, peak = 0, block = 0;
    int pics = 0, decodes = 0;
    bool ok = false;
};

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs this program again in the given mode; cpu is the processor time the child spent.
std::string RunChild(const std::string& mode, const std::string& folder, double& cpu) {
    const std::string command = "'" + gExe + "' --child " + mode + " '" + folder + "'";
    std::string out;
    const double before = ChildCpuSeconds();
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    cpu = ChildCpuSeconds() - before;
    return out;
}

Run RunVisit(const std::string& folder) {
    Run r;
    int cached = 0;
    const std::string out = RunChild("visit", folder, r.cpu);
    r.ok = std::sscanf(out.c_str(), "wall=%lf peak=%lf block=%lf pics=%d decodes=%d cached=%d", &r.wall, &r.peak,
                       &r.block, &r.pics, &r.decodes, &cached) == 6;
    return r;
}

Run RunFloor(const std::string& folder, int& scale) {
    Run r;
    std::size_t files = 0;
    const std::string out = RunChild("floor", folder, r.cpu);
    r.ok = std::sscanf(out.c_str(), "wall=%lf files=%zu scale=%d", &r.wall, &files, &scale) == 3;
    r.pics = int(files);
    return r;
}

// The best of several runs: least time and processor time; the longest block and the highest
// peak of all of them.
Run Best(const std::vector<Run>& runs) {
    Run best = runs.front();
    for (const Run& r : runs) {
        best.wall = std::min(best.wall, r.wall);
        best.cpu = std::min(best.cpu, r.cpu);
        best.peak = std::max(best.peak, r.peak);
        best.block = std::max(best.block, r.block);
        best.ok = best.ok && r.ok;
    }
    return best;
}

Run gFloor, gCold;
int gScale = 0;

// The floor and the cold visit, taking turns.
bool MeasureColdAndFloor() {
    photofolder::ReadAll(Folder2000());
    std::vector<Run> floors, colds;
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(RunFloor(Folder2000(), gScale));
        photofolder::DropCache(Folder2000());
        colds.push_back(RunVisit(Folder2000()));
    }
    gFloor = Best(floors);
    gCold = Best(colds);
    return gFloor.ok && gCold.ok;
}

void Report(benchmark::State& state, const Run& r) {
    state.SetIterationTime(r.wall);
    state.counters["cpu_s"] = r.cpu;
    if (r.peak > 0) state.counters["peak_MB"] = r.peak;
    if (r.block > 0) state.counters["max_block_ms"] = r.block * 1000;
    state.counters["pictures"] = r.pics;
}

void DecodeFloor(benchmark::State& state) {
    for (auto _ : state) {
        if (!MeasureColdAndFloor()) {
            state.SkipWithError("the decode floor or the cold visit did not run");
            return;
        }
        Report(state, gFloor);
        state.counters["scale_of_8"] = gScale;
    }
}

void ColdVisit(benchmark::State& state) {
    for (auto _ : state) {
        if (!gCold.ok || gFloor.wall <= 0) {
            state.SkipWithError("run together with DecodeFloor");
            return;
        }
        Report(state, gCold);
        state.counters["decodes"] = gCold.decodes;
        state.counters["x_floor"] = gCold.wall / gFloor.wall;
        state.counters["cpu_x_floor"] = gCold.cpu / gFloor.cpu;
    }
}

double gWarm2000 = 0;

void WarmVisit(benchmark::State& state, const std::string& folder, bool is4000) {
    if (!fs::exists(folder + "@P$%#/PicInfo.ini")) RunVisit(folder);  // builds the cache, not measured
    for (auto _ : state) {
        std::vector<Run> runs;
        for (int round = 0; round < kRounds; ++round) runs.push_back(RunVisit(folder));
        const Run best = Best(runs);
        // Only the damaged photos are tried again.
        if (!best.ok || best.decodes > (is4000 ? 2 : 1)) {
            state.SkipWithError("the visit did not run from the cache");
            return;
        }
        Report(state, best);
        if (!is4000) gWarm2000 = best.wall;
        else if (gWarm2000 > 0) state.counters["x_2000"] = best.wall / gWarm2000;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--child") {
        if (std::string(argv[2]) == "visit") return ChildVisit(argv[3]);
        if (std::string(argv[2]) == "floor") return ChildFloor(argv[3]);
        return 2;
    }
    gExe = fs::read_symlink("/proc/self/exe").string();
    const char* data = std::getenv("QUORVEL_BENCH_DATA");
    gData = data && *data ? data : (fs::path(gExe).parent_path().parent_path() / "bench-data/folder_bench").string();
    {
        int qargc = 1;
        char name[] = "folder_bench";
        char* qargv[] = {name, nullptr};
        QCoreApplication app(qargc, qargv);  // image writers for the generator
        std::fprintf(stderr, "photo folders in %s (made once)\n", gData.c_str());
        if (!photofolder::MakePhotos(Folder2000(), 2000) || !photofolder::MakeDoubled(Folder4000(), Folder2000())) {
            std::fprintf(stderr, "cannot make the photo folders\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("DecodeFloor", DecodeFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ColdVisit", ColdVisit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WarmVisit", [](benchmark::State& s) { WarmVisit(s, Folder2000(), false); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WarmVisit4000", [](benchmark::State& s) { WarmVisit(s, Folder4000(), true); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
