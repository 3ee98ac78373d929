// Composes the reference sheet through libEkkolane.so and through libvips in one run and
// reports wall time and peak memory of each. Every run happens in a child process of its
// own, so that its peak resident memory is its own.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <benchmark/benchmark.h>

#include "Jobs.h"
#include "ReferencePhotos.h"

using namespace composebench;

namespace {

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int ok = 0;
};

std::string gFolder;
std::string gProgramFolder;
const char* gArgv0 = "compose_bench";
std::vector<Placement> gLayout;
std::map<std::string, std::vector<Run>> gRuns;

Run InChild(const std::function<bool()>& job) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        Run r;
        r.ok = job() ? 1 : 0;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        r.peakKb = usage.ru_maxrss;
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

void Measure(benchmark::State& state, const std::string& name, const std::function<bool()>& job) {
    for (auto _ : state) {
        const Run r = InChild(job);
        if (!r.ok) {
            state.SkipWithError((name + " job failed").c_str());
            return;
        }
        gRuns[name].push_back(r);
        state.SetIterationTime(r.seconds);
        state.counters["peak_MB"] = double(r.peakKb) / 1024.0;
    }
}

void BM_EkkolaneSheet(benchmark::State& state) {
    Measure(state, "Ekkolane", [] { return RunEkkolaneJob(gProgramFolder, gLayout, gFolder + "/sheet-ekkolane.jpg"); });
}
void BM_VipsSheet(benchmark::State& state) {
    Measure(state, "libvips", [] { return RunVipsJob(gArgv0, gLayout, gFolder + "/sheet-vips.jpg"); });
}

BENCHMARK(BM_EkkolaneSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_VipsSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

Run Median(std::vector<Run> runs) {
    if (runs.empty()) return {};
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run m = runs[runs.size() / 2];
    for (const Run& r : runs) m.peakKb = std::max(m.peakKb, r.peakKb);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    gArgv0 = argv[0];
    gProgramFolder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    const char* tmp = std::getenv("TMPDIR");
    gFolder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-compose-bench";
    // The photos are made in a child too, so that this process stays small for the forks.
    std::vector<std::string> photos;
    InChild([] { MakeReferencePhotos(gFolder); return true; });
    photos = MakeReferencePhotos(gFolder);  // only names now: the files exist
    gLayout = ReferenceLayout(photos);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Run ekko = Median(gRuns["Ekkolane"]), vips = Median(gRuns["libvips"]);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int allowed = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    std::printf("\nReference sheet (10x12 in at 300 dpi, 20 photos of 12 MP, %d cores):\n",
                allowed > 0 ? allowed : int(std::max(1u, std::thread::hardware_concurrency())));
    std::printf("  Ekkolane: %7.3f s wall (median), peak %6.1f MB\n", ekko.seconds, ekko.peakKb / 1024.0);
    std::printf("  libvips : %7.3f s wall (median), peak %6.1f MB\n", vips.seconds, vips.peakKb / 1024.0);
    if (vips.seconds > 0) std::printf("  ratio Ekkolane / libvips: %.2f\n", ekko.seconds / vips.seconds);
    return 0;
}
