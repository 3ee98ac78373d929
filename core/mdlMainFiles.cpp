/*
 * Answers file questions for the rest of the program with std::filesystem and stat, and lists
 * mounted disk file systems from /proc. GetFixedDrives crosses /proc/self/mounts with the
 * block-device types read from /proc/filesystems, leaving out read-only image types.
 * GetFixedDriveLetters joins that list with blanks. File system errors read as "no" or as empty
 * text rather than throwing.
 */
#include "core/mdlMain.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace mdlMain {
namespace {

std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty text, which then yields no types or no mounts.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// /proc/self/mounts writes blanks, tabs, line breaks and backslashes in octal ("\040").
std::string UnescapeMountField(const std::string& field) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) && octal(field[i + 3])) {
            // Example: "/media/my\040disk" becomes "/media/my disk", since octal 040 is 32, the
            // blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// File system types that live on a block device: those /proc/filesystems lists without
// "nodev". Read-only image and optical-disc types are no place for work files.
std::set<std::string> DiskFileSystems() {
    std::set<std::string> types;
    std::istringstream lines(ReadText("/proc/filesystems"));
    std::string line;
    while (std::getline(lines, line)) {
        // Lines start either with "nodev" or with a tab. The stream read drops the tab, so a line
        // of a tab and "ext4" gives "ext4".
        if (line.rfind("nodev", 0) == 0) continue;
        std::istringstream words(line);
        std::string type;
        if (words >> type) types.insert(type);
    }
    for (const char* readOnly : {"squashfs", "erofs", "iso9660", "udf", "cramfs"}) types.erase(readOnly);
    return types;
}

}  // namespace

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    // Anything that exists and is not a folder counts as a file. status follows links, so a link
    // that points to nothing is not a file.
    return !path.empty() && fs::exists(st) && !fs::is_directory(st);
}

bool DeleteFileIfExists(const std::string& path) {
    // Nothing to delete counts as success.
    if (!FileExists(path)) return true;
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
}

std::string GetFileStamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
    std::tm local {};
    if (!::localtime_r(&st.st_mtime, &local)) return {};
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(when) + std::to_string(static_cast<long long>(st.st_size));
}

std::vector<std::string> GetFixedDrives() {
    const std::set<std::string> diskTypes = DiskFileSystems();
    std::istringstream lines(ReadText("/proc/self/mounts"));
    std::vector<std::string> found;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string device, mountPoint, type;
        if (!(words >> device >> mountPoint >> type)) continue;
        mountPoint = UnescapeMountField(mountPoint);
        // A mount point that can no longer be reached as a folder is dropped.
        if (!diskTypes.count(type) || !FolderExists(mountPoint)) continue;
        // A point mounted more than once is listed once, in the order first seen.
        if (std::find(found.begin(), found.end(), mountPoint) != found.end()) continue;
        found.push_back(mountPoint);
    }
    return found;
}

std::string GetFixedDriveLetters() {
    std::string out;
    for (const auto& m : GetFixedDrives()) out += (out.empty() ? "" : " ") + m;
    return out;
}

}  // namespace mdlMain
