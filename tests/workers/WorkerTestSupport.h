#pragma once
// Reading what a worker produced: pixels of the saved sheet, day-log lines, colour
// conversions by Little CMS's own calculator; waiting for another process, and continuing one
// that is held stopped.
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "model/StationMarks.h"
#include "support/TempDir.h"
#include "workers/DayLog.h"

namespace workertest {

using jobfixture::Rgb;

// Average colour of the 5 x 5 pixels around (x, y).
inline Rgb Probe(const QImage& image, int x, int y) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(x + dx, y + dy);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    return Rgb{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)};
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The colour converted from one profile to another by transicc (perceptual intent).
inline Rgb Transicc(const std::string& from, const std::string& to, Rgb c) {
    const auto result = testdb::RunProgram("/usr/bin/transicc", {"-t0", "-i" + from, "-o" + to, "-n"},
                                           std::to_string(c.r) + " " + std::to_string(c.g) + " " +
                                               std::to_string(c.b) + "\n");
    std::istringstream in(result.out);
    double r = -1, g = -1, b = -1;
    in >> r >> g >> b;
    auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    return Rgb{byte(r), byte(g), byte(b)};
}

// The lines of today's day log, without their CR LF; lines[0] is the first line of the file.
inline std::vector<std::string> LogLines(const std::string& dataPath, const std::string& suffix, bool* crlfOnly = nullptr) {
    const std::string text = testsupport::ReadFile(DayLog(dataPath, suffix).FileName(std::time(nullptr)));
    std::vector<std::string> lines;
    bool crlf = text.empty() || text.ends_with("\r\n");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) crlf = false;
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (crlfOnly) *crlfOnly = crlf;
    return lines;
}

template <typename Fn>
bool Eventually(Fn fn, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fn()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// strace, which delivers faults to a worker at a chosen call: a test without it is skipped, and
// fails in CI (the caller returns when this is false).
inline constexpr const char* kStrace = "/usr/bin/strace";
inline void SkipWithoutStrace() { GTEST_SKIP() << "strace is not installed"; }
inline bool StraceReady() {
    if (std::filesystem::exists(kStrace)) return true;
    if (testsupport::InCi())
        ADD_FAILURE() << "strace is needed in CI";
    else
        SkipWithoutStrace();
    return false;
}

// The events worker-drive wrote to the standard error before the job's report: each Output event's
// identity and each Notice event's text.
inline void ReadEvents(const std::string& err, std::vector<std::string>& outputs, std::vector<std::string>& notices) {
    outputs.clear();
    notices.clear();
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Output ")) outputs.push_back(line.substr(7));
        if (line.starts_with("Notice ")) notices.push_back(line.substr(7));
    }
}

// A sanitizer option added to those given in the variable (the last one given counts).
inline std::string WithOption(const char* variable, const std::string& option) {
    const char* given = std::getenv(variable);
    return given && *given ? std::string(given) + ":" + option : option;
}

// A job of the layout through worker-drive under strace with its options. Leak checking traces a
// sanitized process at its end, which strace already does: it is off for the traced programs.
inline testdb::ProcessResult RunTraced(const jobfixture::DataFolder& folder, int32_t layoutId,
                                       std::vector<std::string> options) {
    options.insert(options.begin(), {"-E", "ASAN_OPTIONS=" + WithOption("ASAN_OPTIONS", "detect_leaks=0")});
    options.insert(options.end(), {testdb::ProgramFolder() + "/worker-drive", "Halvisk", "--db", folder.DbFile(),
                                   "--data-dir", folder.DataPath(), "--layout", std::to_string(layoutId)});
    return testdb::RunProgram(kStrace, options);
}

// The process strace's log (-o, one line a call, each led by its process) reports stopped by the
// SIGSTOP strace delivered; 0 while none is.
inline pid_t StoppedIn(const std::string& log) {
    std::istringstream lines(testsupport::ReadFile(log));
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with("--- stopped by SIGSTOP ---")) return static_cast<pid_t>(std::atol(line.c_str()));
    return 0;
}

// The station's mark the folder's jobs give hidden names on this machine; "" where it cannot be read.
inline std::string StationOf(jobfixture::DataFolder& folder) {
    StationMarks marks;
    std::string why;
    return LoadStationMarks(folder.Db(), marks, why) ? marks.Current : std::string();
}

// The processes of that name (as /proc shows it) that descend from this one: a worker started
// through strace and worker-drive, say.
inline std::vector<pid_t> Descendants(const std::string& name) {
    std::map<pid_t, pid_t> parents;
    std::vector<pid_t> named;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string stat = testsupport::ReadFile(e.path().string() + "/stat");
        // pid (comm) state ppid ...; comm may hold blanks and parentheses.
        const std::size_t open = stat.find(" ("), close = stat.rfind(") ");
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const pid_t pid = std::atoi(stat.c_str());
        parents[pid] = std::atoi(stat.c_str() + close + 4);
        if (stat.compare(open + 2, close - open - 2, name) == 0) named.push_back(pid);
    }
    std::vector<pid_t> found;
    for (const pid_t pid : named)
        for (pid_t p = parents[pid]; p > 1; p = parents.count(p) ? parents[p] : 0)
            if (p == ::getpid()) {
                found.push_back(pid);
                break;
            }
    return found;
}

// Sends SIGCONT to the processes of that name that descend from this one until done() holds (a
// continue that comes before the stop it answers takes effect is lost); false when it never does.
template <typename Fn>
bool ContinueUntil(const std::string& name, Fn done, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
    return Eventually(
        [&] {
            for (const pid_t pid : Descendants(name)) ::kill(pid, SIGCONT);
            return done();
        },
        limit);
}

inline QImage ReadSheet(const std::string& file) {
    QImage image(QString::fromStdString(file));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace workertest
