/*
 * Treats work drives as plain folders: existence check, trailing slash, and the system temporary
 * path as fallback.
 */
#include "workers/WorkDisk.h"

#include <filesystem>

#include "core/clsPath.h"

namespace WorkDisk {

bool DriveExists(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // Any file system error counts as absent.
    return std::filesystem::is_directory(folder, ec);
}

std::string RootFolder(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

std::string DefaultFolder() { return clsPath().TempPath(); }

}  // namespace WorkDisk
