/*
 * Runs kit calls under resource limits in a separate process. RunChild starts this same executable
 * again, found through /proc/self/exe, with "--child" and the given arguments, and waits for its
 * status. ChildMain is what that child runs: it picks the case by args[0], prepares its bitmap,
 * sets the limit just before the kit call, and maps the kit's answer to an exit status.
 */
#include "KitChild.h"

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"

extern char** environ;

namespace kittest {
namespace {

// This process's address space in bytes.
long long AddressSpace() {
    // VmSize is given in kB and is scaled to bytes; 0 when the line is absent.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
    return 0;
}

}  // namespace

int RunChild(const std::vector<std::string>& args) {
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::vector<std::string> all{self, "--child"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waits again whenever a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

int ChildMain(const std::vector<std::string>& args) {
    // No core file when a child crashes under its limit.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (args.size() == 3 && args[0] == "save-over-size-limit") {
        kit::KitBitmap bmp = Make(300, 300, Noise);
        // The file size limit is set after the bitmap is built, so only the save is bounded; exit
        // 3 when the save fails.
        const rlimit limit{rlim_t(std::atoll(args[2].c_str())), rlim_t(std::atoll(args[2].c_str()))};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return kit::SaveBitmap(args[1], bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr) == kit::KIT_SUCCESS ? 0 : 3;
    }
    if (args.size() == 2 && args[0] == "encode-under-memory-limit") {
        // One core: the strips are encoded one after another on this thread, and no thread is
        // started once the limit holds.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ::sched_setaffinity(0, sizeof one, &one);
        kit::KitBitmap bmp = Make(2000, 2000, Noise);
        bmp.XResolution = bmp.YResolution = 300;
        std::vector<uint8_t> out;
        out.reserve(1);
        const long long spare = std::atoll(args[1].c_str()) << 20;
        // The spare is MB shifted by 20, e.g. 64 gives 67,108,864 bytes above the current address
        // space.
        const rlimit limit{rlim_t(AddressSpace() + spare), rlim_t(AddressSpace() + spare)};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            return kit::EncodeJpeg(bmp, 98, nullptr, out) == kit::KIT_ERR_NO_MEMORY ? 0 : 3;
        } catch (...) {
            return 4;
        }
    }
    return 2;
}

}  // namespace kittest
