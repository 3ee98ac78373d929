/*
 * Starts a program with posix_spawn and owns it until it is reaped. Spawn builds argv and a
 * SpawnSetup that passes one descriptor as kPassedFd, resets signal handling and closes every
 * higher descriptor. reaped_ is true for moved-from objects and set false only by a successful
 * Spawn, so Kill, which the destructor runs, does nothing without a live child. IsAlive reaps with
 * a non-blocking waitpid. WaitExit polls the pid descriptor, or sleeps in short steps, until a
 * deadline. End escalates from waiting to SIGTERM to SIGKILL.
 */
#include "platform/automation/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace automation {

namespace {

using Clock = std::chrono::steady_clock;

// Remaining time clamped at 0 and truncated to whole milliseconds, so 0.9 ms left already reads as
// expired.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

UniqueFd OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    (void)pid;
    return UniqueFd();
#endif
}

// posix_spawn attributes and file actions, released with the object.
struct SpawnSetup {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int Prepare(int passFd) {
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // SETSIGMASK and SETSIGDEF make the child start with nothing blocked and every signal at
        // its default action, whatever the parent blocked or ignored.
        int rc = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (rc == 0) rc = posix_spawnattr_setsigmask(&attr, &none);
        if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr, &all);
        // dup2 onto itself clears close-on-exec, so passFd == kPassedFd works too.
        if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, passFd, ChildProcess::kPassedFd);
        // Closes every descriptor from kPassedFd + 1 upward in the child, so only 0-2 and the
        // passed one survive.
        if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, ChildProcess::kPassedFd + 1);
        return rc;
    }
};

}  // namespace

std::optional<ChildProcess> ChildProcess::Spawn(const std::string& path, const std::vector<std::string>& args,
                                                int passFd, std::string* errInfo) {
    std::vector<char*> argv;
    // argv[0] is the path itself; the pointers stay valid because path and args outlive the
    // posix_spawn call.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = -1;
    int rc = setup.Prepare(passFd);
    // posix_spawn returns an error number rather than setting errno, so rc goes straight to
    // strerror.
    if (rc == 0) rc = ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
    if (rc != 0) {
        if (errInfo) *errInfo = "Cannot start " + path + ": " + std::strerror(rc);
        return std::nullopt;
    }
    ChildProcess child(pid, OpenPidFd(pid));
    // Only from here on does the object own a live child that Kill must end.
    child.reaped_ = false;
    return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(std::move(other.pidfd_)), reaped_(other.reaped_) {
    // The source gives up the child, so its destructor neither signals nor waits.
    other.reaped_ = true;
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::IsAlive() {
    while (!reaped_) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == 0) return true;
        if (r < 0 && errno == EINTR) continue;
        // Once reaped_ is set, waitpid and kill are never used on this pid again, because the
        // number may then belong to another process.
        reaped_ = true;  // ended, or reaped by someone else (ECHILD)
    }
    return false;
}

bool ChildProcess::WaitExit(int timeoutMs) {
    // A zero or negative timeout puts the deadline now or earlier, so only one liveness check is
    // made.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsAlive()) {
        const int left = MsLeft(deadline);
        if (left == 0) return false;
        if (pidfd_.Valid()) {
            pollfd p{pidfd_.Get(), POLLIN, 0};
            ::poll(&p, 1, left);  // EINTR just loops
        } else {
            // Sleeps at most 10 ms at a time, so without a pid descriptor an exit is noticed
            // within about 10 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
        }
    }
    return true;
}

void ChildProcess::ReapBlocking() {
    while (!reaped_) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, 0);
        if (r < 0 && errno == EINTR) continue;
        reaped_ = true;
    }
}

void ChildProcess::End(int graceMs, int termMs) {
    // Returns at once when the child already ended or ends within graceMs, without sending a
    // signal.
    if (!IsAlive() || WaitExit(graceMs)) return;
    // Not yet reaped, so the pid still names our child.
    ::kill(pid_, SIGTERM);
    if (WaitExit(termMs)) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this blocking wait ends.
    ReapBlocking();
}

}  // namespace automation

namespace automation {

void ChildProcess::Kill() {
    if (!IsAlive()) return;
    ::kill(pid_, SIGKILL);
    ReapBlocking();
}

}  // namespace automation
