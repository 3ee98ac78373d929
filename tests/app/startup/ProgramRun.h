#pragma once
// The real program under a virtual X server of the test's own: the server (Xvfb on a display
// it picks itself, so parallel tests never share one), the program as a child process with an
// environment of the test's making, and its windows as xdotool sees them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace programtest {

using namespace std::chrono_literals;

// A child process, killed and reaped when the object goes unless it has ended.
class Child {
public:
    Child(const std::string& exe, const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
          const std::string& outFile = "/dev/null") {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (value != kUnset) envText.push_back(name + "=" + value);
        std::vector<char*> envp, argv{const_cast<char*>(exe.c_str())};
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    static inline const std::string kUnset = "\x01unset";

    pid_t pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    bool Running() { return Started() && !exit_ && !Reap(false); }
    // The exit code once the process has ended within Limit (-1 for an end by a signal).
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!exit_ && !Reap(false) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
        return exit_;
    }
    void Signal(int sig) {
        if (Running()) ::kill(pid_, sig);
    }

private:
    bool Reap(bool block) {
        int status = 0;
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_) return false;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    pid_t pid_ = -1;
    std::optional<int> exit_;
};

// Xvfb on a free display; Display() is "" when it could not be started.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // -noreset: a server whose last client goes (a program killed by a test) resets, and a
        // program started in that moment cannot connect.
        const char* argv[] = {"Xvfb",   "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
                              "1280x1024x24", nullptr};
        const bool spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (!spawned) {
            pid_ = -1;
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 60000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Display() const { return display_; }

    // The visible windows of a process: id and name.
    std::vector<std::pair<std::string, std::string>> Windows(pid_t pid) const {
        std::vector<std::pair<std::string, std::string>> found;
        const auto ids = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
        std::istringstream lines(ids.out);
        for (std::string id; std::getline(lines, id);) {
            if (id.empty()) continue;
            std::string name = Xdotool({"getwindowname", id}).out;
            while (!name.empty() && name.back() == '\n') name.pop_back();
            found.emplace_back(id, name);
        }
        return found;
    }
    // Waits until the process shows a window of that name; its id, or "" after Limit.
    std::string WaitWindow(pid_t pid, const std::string& name, std::chrono::seconds limit = 60s) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        do {
            for (const auto& [id, n] : Windows(pid))
                if (n == name) return id;
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < until);
        return {};
    }
    // A key that closes the window as it goes down leaves xdotool failing to send its release
    // there, and held down in the server it repeats into the next program's window: it is let go.
    void PressKey(const std::string& window, const std::string& key) const {
        Xdotool({"key", "--window", window, key});
        Xdotool({"keyup", key});
    }
    // The window's width in pixels; 0 when it cannot be had.
    int Width(const std::string& window) const {
        const std::string shell = Xdotool({"getwindowgeometry", "--shell", window}).out;
        const std::size_t at = shell.find("WIDTH=");
        return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + 6);
    }

private:
    testdb::ProcessResult Xdotool(const std::vector<std::string>& args) const {
        testsupport::ScopedEnv display("DISPLAY", display_);
        return testdb::RunProgram("/usr/bin/xdotool", args);
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace programtest
