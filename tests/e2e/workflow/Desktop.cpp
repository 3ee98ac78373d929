/*
 * Gives tests a keyboard, mouse and screen on a virtual X display through xdotool. The constructor
 * checks the display and tools, starts openbox, and waits until it reports its desktops. Ready is
 * set only then. Every xdotool call runs under timeout with DISPLAY set to this display, and input
 * to a window activates it first. Screenshots call the e2e-grab helper with the window's inner
 * geometry.
 */
#include "Desktop.h"

#include <filesystem>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

bool Within(std::chrono::steady_clock::time_point until) { return std::chrono::steady_clock::now() < until; }

// The window id that xdotool prints ends in a newline, which would spoil the comparison. Text with
// no newline is returned whole.
std::string FirstLine(std::string text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

// Done is asked at least once, even with a zero limit, and there is no final check after the last
// sleep.
bool PollUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    } while (Within(until));
    return false;
}

// Each early return leaves Ready false with Problem saying why.
Desktop::Desktop(const std::string& home) {
    if (Display().empty()) {
        problem_ = "Xvfb did not start (run scripts/deps)";
        return;
    }
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/openbox"})
        if (!std::filesystem::exists(tool)) {
            problem_ = std::string(tool) + " is missing (run scripts/deps)";
            return;
        }
    wm_ = std::make_unique<programtest::Child>(
        "/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
        std::map<std::string, std::string>{{"DISPLAY", Display()}, {"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}},
        home + "/openbox.log");
    // The manager announces its desktops once it manages the screen.
    const auto until = std::chrono::steady_clock::now() + 60s;
    // Gives up early if openbox has exited.
    while (Within(until) && wm_->Running()) {
        const auto r = Xdotool({"get_num_desktops"});
        // Non-numeric output reads as 0, so only a positive desktop count counts.
        if (r.exitCode == 0 && std::atoi(r.out.c_str()) > 0) {
            ready_ = true;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    problem_ = "the window manager did not come up: " + testsupport::ReadFile(home + "/openbox.log");
}

testdb::ProcessResult Desktop::Xdotool(const std::vector<std::string>& args) const {
    // Bounded: a --sync wait for a window that never gets there (a modal dialog on top, say)
    // would otherwise wait for ever.
    std::vector<std::string> bounded{"30", "/usr/bin/xdotool"};
    // Timeout gets 30 seconds, then the xdotool command and its arguments.
    bounded.insert(bounded.end(), args.begin(), args.end());
    // Sets DISPLAY to this desktop's display for the run.
    testsupport::ScopedEnv display("DISPLAY", Display());
    return testdb::RunProgram("/usr/bin/timeout", bounded);
}

// True once the id no longer appears among the process's windows.
bool Desktop::WaitGone(pid_t pid, const std::string& id, std::chrono::seconds limit) const {
    return PollUntil(
        [&] {
            for (const auto& [w, n] : Windows(pid))
                if (w == id) return false;
            return true;
        },
        limit);
}

bool Desktop::Activate(const std::string& id) const {
    // The manager may still be mapping a new window: ask again until the focus is there.
    return PollUntil(
        [&] {
            // Its exit code is ignored; success is judged only by the focus queries below.
            Xdotool({"windowactivate", "--sync", id});
            return FirstLine(Xdotool({"getwindowfocus", "-f"}).out) == id ||
                   FirstLine(Xdotool({"getactivewindow"}).out) == id;
        },
        60s);
}

bool Desktop::Keys(const std::string& id, const std::vector<std::string>& chords) const {
    return Activate(id) && KeysToFocus(chords);
}

bool Desktop::KeysToFocus(const std::vector<std::string>& chords) const {
    // No chords succeeds without running xdotool.
    if (chords.empty()) return true;
    std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "40"};
    args.insert(args.end(), chords.begin(), chords.end());
    return Xdotool(args).exitCode == 0;
}

bool Desktop::TypeToFocus(const std::string& text) const {
    return Xdotool({"type", "--clearmodifiers", "--delay", "30", text}).exitCode == 0;
}

// The move is relative to the window, and --sync waits until the pointer is there. Then button 1
// is clicked count times, 80 ms apart.
bool Desktop::Click(const std::string& id, int x, int y, int count) const {
    return Activate(id) &&
           Xdotool({"mousemove", "--sync", "--window", id, std::to_string(x), std::to_string(y)}).exitCode == 0 &&
           Xdotool({"click", "--repeat", std::to_string(count), "--delay", "80", "1"}).exitCode == 0;
}

bool Desktop::Drag(const std::string& id, int fromX, int fromY, int toX, int toY) const {
    if (!Activate(id)) return false;
    const auto moveTo = [&](int x, int y) {
        return Xdotool({"mousemove", "--sync", "--window", id, std::to_string(x), std::to_string(y)}).exitCode == 0;
    };
    if (!moveTo(fromX, fromY) || Xdotool({"mousedown", "1"}).exitCode != 0) return false;
    // In steps, as a hand moves, so that the program sees the frame grow.
    constexpr int kSteps = 8;
    bool ok = true;
    // Integer steps end exactly on the target: (0,0) to (100,0) gives x 12, 25, 37, 50, 62, 75,
    // 87, 100.
    for (int i = 1; i <= kSteps && ok; ++i)
        ok = moveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    // The button is released even when a step failed, so it is never left held.
    return Xdotool({"mouseup", "1"}).exitCode == 0 && ok;
}

Geometry Desktop::WindowGeometry(const std::string& id) const {
    // xdotool's own window position counts the manager's frame in; the pointer placed at the
    // window's origin tells where its inner area really is.
    Geometry g;
    std::istringstream size(Xdotool({"getwindowgeometry", "--shell", id}).out);
    for (std::string line; std::getline(size, line);) {
        // The offset skips the key and its equals sign. A line that is missing leaves the field at
        // 0.
        if (line.rfind("WIDTH=", 0) == 0) g.width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) g.height = std::atoi(line.c_str() + 7);
    }
    // This leaves the pointer at the window's origin, for this call and for any Screenshot of a
    // window.
    Xdotool({"mousemove", "--sync", "--window", id, "0", "0"});
    std::istringstream at(Xdotool({"getmouselocation", "--shell"}).out);
    for (std::string line; std::getline(at, line);) {
        if (line.rfind("X=", 0) == 0) g.x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) g.y = std::atoi(line.c_str() + 2);
    }
    return g;
}

// An empty window name grabs the whole screen.
bool Desktop::Screenshot(const std::string& file, const std::string& window) const {
    std::vector<std::string> args{file};
    if (!window.empty()) {
        const Geometry g = WindowGeometry(window);
        for (int v : {g.x, g.y, g.width, g.height}) args.push_back(std::to_string(v));
    }
    testsupport::ScopedEnv display("DISPLAY", Display());
    return testdb::RunProgram(testdb::ProgramFolder() + "/e2e-grab", args).exitCode == 0;
}

}  // namespace e2e
