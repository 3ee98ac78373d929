#pragma once
// The operator's desktop for one test: a virtual X server on a display it picks itself, a small
// window manager on it, and the operator's hands (xdotool: keys, typing, clicks) and eyes
// (screenshots, window names and geometry). Everything reaches the program from outside, as
// the X server delivers it.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/ProgramRun.h"
#include "tools/TestDatabase.h"

namespace e2e {

using namespace std::chrono_literals;

// Asks Done every 50 ms until it holds or Limit has passed; whether it held.
bool PollUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit);

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class Desktop {
public:
    // Starts the window manager with Home as its home folder (its settings stay there).
    explicit Desktop(const std::string& home);
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The server and the window manager answer.
    bool Ready() const { return ready_; }
    // Why Ready is false.
    const std::string& Problem() const { return problem_; }
    const std::string& Display() const { return server_.Display(); }

    // xdotool on this display.
    testdb::ProcessResult Xdotool(const std::vector<std::string>& args) const;

    // Visible windows of a process, id and name.
    std::vector<std::pair<std::string, std::string>> Windows(pid_t pid) const { return server_.Windows(pid); }
    // Waits until the window is no longer shown; false after Limit.
    bool WaitGone(pid_t pid, const std::string& id, std::chrono::seconds limit = 120s) const;

    // Brings the window to the front with the keyboard focus and waits until it has it.
    bool Activate(const std::string& id) const;
    // Key chords ("alt+d", "Tab", "ctrl+s") to the window, which is activated first.
    bool Keys(const std::string& id, const std::vector<std::string>& chords) const;
    // Key chords and typed text to whatever holds the keyboard focus now (an open menu, say).
    bool KeysToFocus(const std::vector<std::string>& chords) const;
    bool TypeToFocus(const std::string& text) const;
    // Clicks (count times) with the left button at a point of the window's inner area.
    bool Click(const std::string& id, int x, int y, int count = 1) const;
    // Drags with the left button from one point of the window's inner area to another.
    bool Drag(const std::string& id, int fromX, int fromY, int toX, int toY) const;
    // The window's inner area on the screen.
    Geometry WindowGeometry(const std::string& id) const;

    // The whole screen, or the part a window covers, as a PNG file.
    bool Screenshot(const std::string& file, const std::string& window = {}) const;

private:
    programtest::XServer server_;
    std::unique_ptr<programtest::Child> wm_;
    bool ready_ = false;
    std::string problem_;
};

}  // namespace e2e
