#include "workers/DayLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string Format(std::time_t when, const char* pattern) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, n);
}

}  // namespace

DayLog::DayLog(std::string mainAppDataPath, std::string fileSuffix) : suffix_(std::move(fileSuffix)) {
    if (!mainAppDataPath.empty() && mainAppDataPath.back() != '/') mainAppDataPath += '/';
    folder_ = mainAppDataPath.empty() ? std::string() : mainAppDataPath + "Info/";
}

std::string DayLog::FileName(std::time_t when) const {
    if (folder_.empty()) return {};
    return folder_ + Format(when, "%Y-%m-%d") + suffix_;
}

void DayLog::WriteLog(const std::string& text) const {
    const std::string file = FileName(std::time(nullptr));
    if (file.empty()) return;
    // O_APPEND without O_CREAT of the folder: a missing "Info" folder loses the line. The open
    // does not wait, and only a regular file is written: a FIFO in its place cannot hold the job.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    // A text of several lines keeps every line ended by CR LF.
    std::string line;
    line.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) line += '\r';
        line += text[i];
    }
    line += "\r\n";
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string DayLog::JobHeader(std::time_t when) {
    return Format(when, "%Y-%m-%d %H:%M:%S") + std::string(29, '=');
}
