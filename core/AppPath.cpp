/*
 * Reads the /proc/self/exe link to find the running executable's folder.
 */
#include "core/AppPath.h"

#include <filesystem>
#include <system_error>

std::string AppPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A failed read gives "" instead of throwing.
    if (ec) return {};
    return exe.parent_path().string();
}
