// One Halvisk job of the reference sheet, end to end: worker-drive starts the worker, which
// reads the layout from the database, loads, turns, scales and corrects 20 pictures of 12 MP,
// draws their note strips and saves the 10 x 12 inch sheet at 300 dpi with the device profile.
// The mixed sheet does the same with turned and upright pictures of two sizes from four source
// sizes (6 to 24 MP), mixed so that most pictures need another decoding scale than the one
// before them. Reported: wall time per job (process start included), the peak resident memory
// of the worker (wait4 on worker-drive, which reaps the worker) and the JPEG decodes the
// worker's kit made per job (QUORVEL_DECODE_COUNT_FILE). The cold run drops the photos from
// the system's cache before every job (posix_fadvise on the bench's own files, no root needed),
// so that the job reads them from the disk, as from a slow disk or a share.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model/SheetFile.h"
#include "platform/files/ContentDigest.h"
#include "workers/JobFixture.h"

using namespace jobfixture;

namespace {

constexpr int kDpi = 300, kAcross = 5, kDown = 4;
constexpr int kCellW = 2 * kDpi, kCellH = 3 * kDpi;  // 2 x 3 inches
constexpr int kNotes = 40;

// A photo-like picture: smooth gradients with some grain.
Painter Photo(int seed) {
    return [seed](int x, int y) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ uint32_t(seed * 977);
        const int grain = int(h >> 28) - 8;
        auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        return Rgb{clamp(x / 16 + seed * 9 + grain), clamp(y / 12 + grain), clamp((x + y) / 28 + 40 + grain)};
    };
}

struct Reference {
    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    int32_t layoutId = 0;
    std::string name;
    std::vector<std::string> photos;

    bool Make(bool mixed) {
        if (!folder.Ok()) return false;
        clsDevice device = ImageDevice(kDpi, 10, 12, folder.OutPath());
        device.Brightness = 10, device.Contrast = 10, device.Saturation = 10;
        device.r = 5, device.sG = -5, device.hB = 5;
        device.Icc = kSrgb, device.PicDefaultIcc = kSrgb;
        const int32_t deviceId = folder.AddDevice(device);
        name = mixed ? "mixed" : "reference";
        layoutId = folder.AddLayout(LayoutOf(deviceId, device, name));
        for (int i = 0; i < kAcross * kDown; ++i) {
            const std::string file = folder.PicPath() + "photo" + std::to_string(i) + ".jpg";
            const int kind = mixed ? (i + i / kAcross) % 4 : 0;
            const int fileW = kSources[kind][0], fileH = kSources[kind][1];
            if (!WriteJpeg(file, fileW, fileH, Photo(i), i % 3 == 0 ? kAdobe : "")) return false;
            photos.push_back(file);
            const bool turned = i % 2 == 1;
            const int left = (i % kAcross) * kCellW, top = (i / kAcross) * kCellH;
            // Each picture keeps its shape, as the worker never stretches one: the reference at
            // its cell's width, the mixed sheet in two sizes, nearly the cell's width or half of it.
            int width = kCellW;
            if (mixed) width = i / 2 % 2 == 0 ? kCellW * 9 / 10 : kCellW / 2;
            const int height = turned ? width * fileW / fileH : width * fileH / fileW;
            if (!folder.AddDetail(layoutId, Placed(file, fileW, fileH, left, top, width, height, turned, 1, kNotes, 1)))
                return false;
        }
        return layoutId > 0;
    }

    // 4000 x 3000 (the reference's), 24 MP, 6 MP and 12 MP upright.
    static constexpr int kSources[4][2] = {{4000, 3000}, {6000, 4000}, {3000, 2000}, {3000, 4000}};
};

// Made once, on first use; null when it could not be made.
Reference* Shared(bool mixed) {
    static std::unique_ptr<Reference> sheets[2];
    static bool made[2] = {false, false};
    if (!made[mixed]) {
        made[mixed] = true;
        auto r = std::make_unique<Reference>();
        if (r->Make(mixed)) sheets[mixed] = std::move(r);
    }
    return sheets[mixed].get();
}

// Runs worker-drive for one job; the exit status, and the peak memory of it and its worker.
int RunJob(const Reference& ref, long& maxRssKb, const std::string& countFile) {
    const std::string drive = testdb::ProgramFolder() + "/worker-drive";
    std::vector<std::string> args{drive, "Halvisk", "--db", ref.folder.DbFile(), "--data-dir", ref.folder.DataPath(),
                                  "--layout", std::to_string(ref.layoutId)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ::setenv("QUORVEL_DECODE_COUNT_FILE", countFile.c_str(), 1);
    const int rc = ::posix_spawn(&pid, drive.c_str(), &actions, nullptr, argv.data(), environ);
    ::unsetenv("QUORVEL_DECODE_COUNT_FILE");
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes the photos to the disk and drops them from the cache; false when one cannot be dropped.
bool DropPhotos(const Reference& ref) {
    for (const std::string& photo : ref.photos) {
        const int fd = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!dropped) return false;
    }
    return true;
}

// The decodes written to the count file by the processes of one job (a line each); the file is
// emptied for the next job.
uint64_t TakeDecodes(const std::string& countFile) {
    std::ifstream in(countFile);
    uint64_t decodes = 0;
    for (uint64_t n = 0; in >> n;) decodes += n;
    std::filesystem::remove(countFile);
    return decodes;
}

// Keeps the sheet just written as the layout's own, with the digest of what it holds, as the
// program keeps what the worker told when a job has finished, so that the next job replaces it.
bool KeepSheet(Reference& ref) {
    const std::string sheet = ref.folder.OutPath() + ref.name + ".Jpg";
    struct stat st {};
    const int fd = ::open(sheet.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string digest = ::fstat(fd, &st) == 0 ? files::DigestOfFile(fd) : std::string();
    ::close(fd);
    return !digest.empty() && ref.folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                                      {SheetFile::IdentityOf(st, digest), ref.layoutId});
}

// A step of the loop outside the measured time; on false the benchmark ends with the error.
template <typename Step>
bool Untimed(benchmark::State& state, Step step, const char* error) {
    state.PauseTiming();
    const bool ok = step();
    state.ResumeTiming();
    if (!ok) state.SkipWithError(error);
    return ok;
}

void RunSheet(benchmark::State& state, bool mixed, bool cold) {
    Reference* shared = Shared(mixed);
    if (!shared) {
        state.SkipWithError("the sheet's job could not be made");
        return;
    }
    Reference& ref = *shared;
    const std::string countFile = ref.tmp.file("decodes.txt");
    long peak = 0;
    uint64_t decodes = 0;
    int jobs = 0;
    for (auto _ : state) {
        if (cold && !Untimed(state, [&] { return DropPhotos(ref); }, "the photos could not be dropped from the cache"))
            return;
        long rss = 0;
        if (RunJob(ref, rss, countFile) != 0) {
            state.SkipWithError("the job failed");
            return;
        }
        if (!Untimed(state, [&] { return KeepSheet(ref); }, "the sheet's identity could not be kept")) return;
        peak = std::max(peak, rss);
        decodes += TakeDecodes(countFile);
        ++jobs;
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
    state.counters["decodes"] = jobs ? double(decodes) / jobs : 0.0;
    state.counters["pictures"] = double(ref.photos.size());
    std::error_code ec;
    state.counters["sheet_MB"] = double(std::filesystem::file_size(ref.folder.OutPath() + ref.name + ".Jpg", ec)) / 1e6;
}

void BM_HalviskReferenceSheet(benchmark::State& state) { RunSheet(state, false, false); }
void BM_HalviskReferenceSheetColdCache(benchmark::State& state) { RunSheet(state, false, true); }
void BM_HalviskMixedSheet(benchmark::State& state) { RunSheet(state, true, false); }

}  // namespace

BENCHMARK(BM_HalviskReferenceSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HalviskReferenceSheetColdCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HalviskMixedSheet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    // The kit's readers and writers make the pictures; they need the application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
