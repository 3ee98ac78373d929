// A program killed while its worker runs a job: the queue runs in a new start of this test
// program (the worker's real parent), which the test kills. The worker ends with it, in the
// middle of its sheet, and leaves neither the sheet nor a print job behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FakeWorkers.h"
#include "core/clsPath.h"
#include "model/clsPrinters.h"
#include "platform/printing/CupsTestSupport.h"
#include "workers/JobFixture.h"

using namespace jobfixture;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

// The child's side: "--child LAYOUT DEVICE PRINTER" queues the layout ("" as the printer for
// an image device), gives the queue its ticks and writes each state as "layout:device:state".
int QueueChild(int argc, char** argv) {
    if (argc != 5) return 2;
    QCoreApplication app(argc, argv);
    const std::string printer = argv[4];
    clsPrinters printers;
    if (!printer.empty()) printers.LoadPrinters({printer});
    clsSave queue;
    queue.setPrinters(&printers);
    queuetest::Events events;
    events.Attach(queue);
    events.onEvent = [](int32_t layoutId, int32_t deviceId, const std::string& state) {
        std::printf("%d:%d:%s\n", layoutId, deviceId, state.c_str());
        std::fflush(stdout);
    };
    if (!queue.Add(std::stoi(argv[2]), std::stoi(argv[3]), printer)) return 3;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&queue] { queue.DoWork(); });
    ticks.start(250);
    return QCoreApplication::exec();
}

namespace {

// A started queue child, killed when the object goes.
class QueueProcess {
public:
    QueueProcess(int32_t layoutId, int32_t deviceId, const std::string& printer) {
        std::error_code ec;
        std::string self = fs::read_symlink("/proc/self/exe", ec).string();
        std::vector<std::string> args{self, "--child", std::to_string(layoutId), std::to_string(deviceId), printer};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
    }
    ~QueueProcess() {
        Kill();
        if (out_) std::fclose(out_);
    }
    QueueProcess(const QueueProcess&) = delete;
    QueueProcess& operator=(const QueueProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Reads the states it writes until one equals line; false when it ends first.
    bool WaitForLine(const std::string& line) {
        char buffer[256];
        while (out_ && std::fgets(buffer, sizeof buffer, out_))
            if (std::string(buffer) == line + "\n") return true;
        return false;
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

// The /proc/<pid>/stat fields after the name: the state letter and the parent.
bool ProcessState(pid_t pid, char& state, pid_t& parent) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const auto close = stat.rfind(')');
    int ppid = 0;
    if (close == std::string::npos || std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) return false;
    parent = ppid;
    return true;
}

// The worker process that parent started (named Halvisk or Marlosk); 0 when there is none.
pid_t WorkerOf(pid_t parent, const std::string& name) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pidText = entry.path().filename();
        if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        char state = 0;
        pid_t ppid = 0;
        const pid_t pid = std::stoi(pidText);
        if (command == name && ProcessState(pid, state, ppid) && ppid == parent) return pid;
    }
    return 0;
}

// Gone, or ended and waiting to be reaped by whoever took it over.
bool Ended(pid_t pid) {
    char state = 0;
    pid_t parent = 0;
    return !ProcessState(pid, state, parent) || state == 'Z' || state == 'X';
}

template <typename Done>
bool Within(std::chrono::seconds limit, Done done, std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// True once a day log of the data folder holds the header of a job.
bool JobBegun(const std::string& infoFolder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(infoFolder, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find(std::string(29, '=')) != std::string::npos) return true;
    }
    return false;
}

// Large pictures of noise placed at their own size: a sheet whose making takes a while.
class ProgramKilled : public ::testing::Test {
protected:
    static constexpr int kSide = 1800;
    static constexpr int kPictures = 8;

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        ASSERT_EQ(gPath().MyDataPath(), folder.DataPath());
        const Painter noise = [](int x, int y) {
            return Rgb{uint8_t(x * 7 ^ y * 13), uint8_t(x * y), uint8_t(x + y * 3)};
        };
        for (int i = 0; i < kPictures; ++i)
            ASSERT_TRUE(WriteJpeg(Picture(i), kSide, kSide, noise, kSrgb));
    }
    std::string Picture(int i) const { return folder.PicPath() + "noise" + std::to_string(i) + ".jpg"; }

    // A layout of the pictures side by side on a device of 300 dpi.
    int32_t Layout(const std::string& printer, int32_t* deviceId) {
        const float inches = float(kSide * kPictures + 40) / 300;
        clsDevice device = ImageDevice(300, inches, float(kSide + 40) / 300, printer.empty() ? folder.OutPath() : "");
        device.Printer = printer;
        *deviceId = folder.AddDevice(device);
        const int32_t id = folder.AddLayout(LayoutOf(*deviceId, device, "(1)241215-1"));
        for (int i = 0; i < kPictures; ++i)
            EXPECT_TRUE(folder.AddDetail(id, Placed(Picture(i), kSide, kSide, 10 + i * kSide, 10, kSide, kSide)));
        if (!printer.empty()) {
            const auto tenths = [](float in) { return int16_t(in * 254); };
            EXPECT_TRUE(WritePrinterSettings(folder, *deviceId, printer, tenths(inches + 1), tenths(7), 300));
        }
        return id;
    }

    // Starts the job in a queue child, holds its worker once its job has begun (before any
    // output), kills the child and lets the worker go on; expects the worker to end.
    void KillTheProgramDuringTheJob(int32_t layoutId, int32_t deviceId, const std::string& printer,
                                    const std::string& workerName, const std::function<bool()>& output) {
        QueueProcess program(layoutId, deviceId, printer);
        ASSERT_GT(program.Pid(), 0);
        const std::string working = std::to_string(layoutId) + ":" + std::to_string(deviceId) + ":3";
        ASSERT_TRUE(program.WaitForLine(working));
        pid_t worker = 0;
        ASSERT_TRUE(Within(std::chrono::seconds(60), [&] { return (worker = WorkerOf(program.Pid(), workerName)) != 0; }));
        ASSERT_TRUE(Within(std::chrono::seconds(60), [&] { return JobBegun(folder.DataPath() + "/Info"); }));
        // Held in the middle of its sheet while the program goes.
        ASSERT_EQ(::kill(worker, SIGSTOP), 0);
        ASSERT_FALSE(output()) << "the worker was held only after its output";
        program.Kill();
        ::kill(worker, SIGCONT);
        EXPECT_TRUE(Within(std::chrono::seconds(60), [&] { return Ended(worker); }, std::chrono::milliseconds(20)))
            << "the worker " << worker << " still runs";
        if (!Ended(worker)) ::kill(worker, SIGKILL);
    }

    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    DataFolder folder{tmp.str()};
};

}  // namespace

TEST_F(ProgramKilled, ImageWorkerEndsWithItAndWritesNoSheet) {
    int32_t device = 0;
    const int32_t id = Layout("", &device);
    const auto sheet = [&] {
        std::error_code ec;
        return !fs::is_empty(folder.OutPath(), ec);
    };
    KillTheProgramDuringTheJob(id, device, "", "Halvisk", sheet);
    EXPECT_FALSE(sheet()) << "a sheet was written";
}

TEST_F(ProgramKilled, PrintWorkerEndsWithItAndLeavesNoJob) {
    REQUIRE_CUPS();
    cupstest::TestQueue printer("Killed");
    ASSERT_TRUE(printer.ok());
    int32_t device = 0;
    const int32_t id = Layout(printer.name(), &device);
    const auto job = [&] { return !cupstest::JobIds(printer.name(), CUPS_WHICHJOBS_ALL).empty(); };
    KillTheProgramDuringTheJob(id, device, printer.name(), "Marlosk", job);
    EXPECT_FALSE(job()) << "a job reached the printer";
}
