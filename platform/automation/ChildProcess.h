#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/automation/UniqueFd.h"

namespace automation {

// A started program that this process waits for. It is reaped as soon as it is seen to have
// ended, and killed and reaped when the object goes, so it never stays behind as a zombie.
class ChildProcess {
public:
    // Descriptor number under which the child receives the descriptor handed to Spawn.
    static constexpr int kPassedFd = 3;

    // Starts path with args (not including argv[0]) and the parent's environment; the child
    // gets passFd as kPassedFd, keeps 0-2 and no other descriptor, and starts with default
    // signal handling and an empty signal mask. Nullopt and *errInfo when it cannot be started.
    static std::optional<ChildProcess> Spawn(const std::string& path, const std::vector<std::string>& args,
                                             int passFd, std::string* errInfo);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();  // Kill()

    pid_t Pid() const { return pid_; }
    // Readable once the process has ended; -1 when the system offers no process descriptors.
    int PidFd() const { return pidfd_.Get(); }
    // False once the process has ended; reaps it then.
    bool IsAlive();
    // Waits up to timeoutMs for the process to end; true when it has.
    bool WaitExit(int timeoutMs);
    // Waits graceMs for the process to end by itself, then asks it to end (SIGTERM) and waits
    // termMs, then kills it; always reaps it.
    void End(int graceMs, int termMs);
    // Kills the process at once and reaps it.
    void Kill();

private:
    ChildProcess(pid_t pid, UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
    void ReapBlocking();

    pid_t pid_ = -1;
    UniqueFd pidfd_;
    bool reaped_ = true;
};

}  // namespace automation
