// Composes the reference sheet and a mixed one (turned and upright pictures of two sizes from
// four source sizes) through libEkkolane.so, through libvips doing the same work, and as the
// floor under one-picture-at-a-time composing (plain libjpeg-turbo decodes and the sheet's
// encode, one after another), all six interleaved round by round. Every run happens
// in a child process of its own, so that its peak resident memory and CPU time are its own.
// Reports medians of wall and CPU time, peak memory per side, the JPEG decodes Ekkolane's kit
// counted, the ratios and the load average.
// Each side's one-time start (loading its library) runs in the child before the clock.
// --reference-sheet=FILE also reports how far Ekkolane's sheet lies from an earlier one;
// --only=NAME runs one side alone (for a profiler), --layout=reference|mixed one layout.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "Jobs.h"
#include "ReferencePhotos.h"
#include "SheetCompare.h"

using namespace composebench;

namespace {

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKb = 0;
    unsigned long long decodes = 0;
    int ok = 0;
};

struct Side {
    const char* name;
    const char* layout;
    std::function<bool()> start;  // before the clock
    std::function<bool()> job;
    std::vector<Run> runs;
};

std::string gFolder;
std::string gProgramFolder;
const char* gArgv0 = "compose_bench";
std::vector<Placement> gLayout, gMixed;
std::vector<Side> gSides;

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

Run InChild(const std::function<bool()>& start, const std::function<bool()>& job) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Run r;
        rusage before{};
        r.ok = !start || start() ? 1 : 0;
        getrusage(RUSAGE_SELF, &before);
        const auto begin = std::chrono::steady_clock::now();
        r.ok = r.ok && job() ? 1 : 0;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        r.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime) - Seconds(before.ru_utime) -
                       Seconds(before.ru_stime);
        r.peakKb = usage.ru_maxrss;
        r.decodes = KitDecodes();
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    Run r;
    if (read(fds[0], &r, sizeof r) != sizeof r) r = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

// One round runs every side once, starting with a different side each round, so that a
// change of load on the shared machine falls on all sides alike.
void BM_ReferenceSheetRounds(benchmark::State& state) {
    size_t round = 0;
    for (auto _ : state) {
        double total = 0;
        for (size_t k = 0; k < gSides.size(); ++k) {
            Side& side = gSides[(round + k) % gSides.size()];
            const Run r = InChild(side.start, side.job);
            if (!r.ok) {
                state.SkipWithError((std::string(side.name) + " " + side.layout + " job failed").c_str());
                return;
            }
            side.runs.push_back(r);
            total += r.seconds;
        }
        state.SetIterationTime(total);
        ++round;
    }
}

BENCHMARK(BM_ReferenceSheetRounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

template <typename Get>
double Median(const std::vector<Run>& runs, Get get) {
    if (runs.empty()) return 0;
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(get(r));
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long Peak(const std::vector<Run>& runs) {
    long peak = 0;
    for (const Run& r : runs) peak = std::max(peak, r.peakKb);
    return peak;
}

int AllowedCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int allowed = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    return allowed > 0 ? allowed : int(std::max(1u, std::thread::hardware_concurrency()));
}

double MedianWall(const char* name, const char* layout) {
    for (const Side& s : gSides)
        if (std::strcmp(s.name, name) == 0 && std::strcmp(s.layout, layout) == 0)
            return Median(s.runs, [](const Run& r) { return r.seconds; });
    return 0.0;
}

void ReportLayout(const char* layout, const char* title) {
    bool any = false;
    for (const Side& s : gSides) any = any || std::strcmp(s.layout, layout) == 0;
    if (!any) return;
    std::printf("\n%s\n", title);
    std::printf("  %-9s %9s %9s %9s %9s\n", "", "wall s", "CPU s", "peak MB", "decodes");
    for (const Side& s : gSides) {
        if (std::strcmp(s.layout, layout) != 0) continue;
        std::printf("  %-9s %9.3f %9.3f %9.1f", s.name, Median(s.runs, [](const Run& r) { return r.seconds; }),
                    Median(s.runs, [](const Run& r) { return r.cpuSeconds; }), Peak(s.runs) / 1024.0);
        if (std::strcmp(s.name, "Ekkolane") == 0)
            std::printf(" %9.0f", Median(s.runs, [](const Run& r) { return double(r.decodes); }));
        std::printf("\n");
    }
    const double ekko = MedianWall("Ekkolane", layout), vips = MedianWall("libvips", layout),
                 floor = MedianWall("floor", layout);
    if (vips > 0) std::printf("  Ekkolane / libvips (median wall): %.2f\n", ekko / vips);
    if (floor > 0) std::printf("  Ekkolane / floor   (median wall): %.2f\n", ekko / floor);
}

void Report(const std::string& referenceSheet) {
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("\n%d cores, %zu rounds, load average %.1f %.1f %.1f\n", AllowedCores(),
                gSides.empty() ? size_t(0) : gSides.front().runs.size(), load[0], load[1], load[2]);
    std::printf("Same work on every side: decode at Ekkolane's DCT scale for the place, Lanczos 3 to the place,\n"
                "embedded profiles converted to the device profile (perceptual), turn, corrections, frame, note\n"
                "strip, JPEG quality %d 4:4:4 with the profile. Floor: the same decodes and the sheet's encode,\n"
                "one after another on one thread, with plain libjpeg-turbo. Each side's one-time start (the\n"
                "library loaded with its text service; vips_init) is made before the clock, as a running worker\n"
                "has. Wall and CPU times are medians of interleaved rounds, peak memory the largest of the runs;\n"
                "decodes: the JPEG decodes Ekkolane's kit made (the photos' count is the least).\n",
                kSheetQuality);
    ReportLayout("reference", "Reference sheet (10x12 in at 300 dpi, 20 photos of 12 MP, all decoded at 1/2)");
    ReportLayout("mixed", "Mixed sheet (10x12 in at 300 dpi, 20 photos of 6, 12 and 24 MP, turned and upright,\n"
                          "two sizes; decoded at 1/8 and 1/4)");
    if (!referenceSheet.empty()) {
        const SheetDifference d = CompareSheets(gFolder + "/sheet-ekkolane.jpg", referenceSheet);
        if (!d.ok) std::printf("  reference sheet %s cannot be compared\n", referenceSheet.c_str());
        else
            std::printf("  against %s: largest difference %d levels (at %d, %d), %.4f%% of the values differ\n",
                        referenceSheet.c_str(), d.largest, d.x, d.y, d.differingPercent);
    }
}

}  // namespace

int main(int argc, char** argv) {
    gArgv0 = argv[0];
    gProgramFolder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    std::string referenceSheet, only, onlyLayout;
    for (int i = 1; i < argc; ++i) {
        const bool reference = std::strncmp(argv[i], "--reference-sheet=", 18) == 0;
        const bool one = std::strncmp(argv[i], "--only=", 7) == 0;
        const bool layout = std::strncmp(argv[i], "--layout=", 9) == 0;
        if (!reference && !one && !layout) continue;
        (reference ? referenceSheet : one ? only : onlyLayout) = std::strchr(argv[i], '=') + 1;
        std::copy(argv + i + 1, argv + argc + 1, argv + i);  // not for the benchmark library
        --argc, --i;
    }
    const char* tmp = std::getenv("TMPDIR");
    gFolder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-compose-bench";
    // The photos are made in a child too, so that this process stays small for the forks.
    InChild(nullptr, [] {
        MakeReferencePhotos(gFolder);
        MakeOtherPhotos(gFolder);
        return true;
    });
    // Only names now: the files exist.
    gLayout = ReferenceLayout(MakeReferencePhotos(gFolder));
    gMixed = MixedLayout(MakeReferencePhotos(gFolder), MakeOtherPhotos(gFolder));
    gSides = {
        {"Ekkolane", "reference", [] { return StartEkkolane(gProgramFolder); },
         [] { return RunEkkolaneJob(gLayout, gFolder + "/sheet-ekkolane.jpg"); }, {}},
        {"libvips", "reference", [] { return StartVips(gArgv0); },
         [] { return RunVipsJob(gLayout, gFolder + "/sheet-vips.jpg"); }, {}},
        {"floor", "reference", nullptr, [] { return RunFloorJob(gLayout, gFolder + "/sheet-floor.jpg"); }, {}},
        {"Ekkolane", "mixed", [] { return StartEkkolane(gProgramFolder); },
         [] { return RunEkkolaneJob(gMixed, gFolder + "/mixed-ekkolane.jpg"); }, {}},
        {"libvips", "mixed", [] { return StartVips(gArgv0); },
         [] { return RunVipsJob(gMixed, gFolder + "/mixed-vips.jpg"); }, {}},
        {"floor", "mixed", nullptr, [] { return RunFloorJob(gMixed, gFolder + "/mixed-floor.jpg"); }, {}},
    };
    gSides.erase(std::remove_if(gSides.begin(), gSides.end(),
                                [&](const Side& s) {
                                    return (!only.empty() && only != s.name) ||
                                           (!onlyLayout.empty() && onlyLayout != s.layout);
                                }),
                 gSides.end());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report(referenceSheet);
    return 0;
}
