/*
 * Works out the user's folders on a POSIX system from the XDG environment variables, the home
 * folder ($HOME, else the password database) and Qt's standard locations. Every folder passes
 * through UsableFolder, so a relative, empty or root-only value becomes "". Folders built from it
 * by Under or XdgFolder then stay "" as well, instead of landing at the root. Properties with no
 * counterpart here return "" outright.
 */
#include "core/clsPath.h"

#include <pwd.h>
#include <unistd.h>

#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kProgramName = "Quorvel";

// An absolute folder without trailing "/"; "" for a relative or root-only text.
std::string UsableFolder(std::string path) {
    // Examples: "/home/u//" becomes "/home/u"; "relative/x" and "" give ""; "///" trims down to
    // "/" and is then refused.
    if (path.empty() || path.front() != '/') return {};
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path == "/" ? std::string() : path;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeFolder() {
    if (std::string home = UsableFolder(Env("HOME")); !home.empty()) return home;
    // sysconf may answer -1 when the system sets no limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A lookup error, no entry for the user or a null pw_dir all give "", meaning the home folder
    // is unknown.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return UsableFolder(found->pw_dir);
}

// $<name> when set to an absolute folder, else the home folder joined with `fallback`.
std::string XdgFolder(const char* name, const char* fallback) {
    // Example: with XDG_DATA_HOME unset and home "/home/u", fallback ".local/share" gives
    // "/home/u/.local/share"; a relative XDG value is ignored like an unset one.
    if (std::string folder = UsableFolder(Env(name)); !folder.empty()) return folder;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

// Qt works these out from $HOME; without a usable $HOME it would answer with the root.
std::string StandardFolder(QStandardPaths::StandardLocation location) {
    // A home found only through the password database does not count here, so the desktop and
    // documents folders can read "" while AppDataPath is known.
    if (UsableFolder(Env("HOME")).empty()) return {};
    return UsableFolder(QStandardPaths::writableLocation(location).toStdString());
}

std::string Under(const std::string& folder, const char* name) { return folder.empty() ? folder : folder + "/" + name; }

}  // namespace

std::string clsPath::WinPath() const { return {}; }
std::string clsPath::Sys32Path() const { return {}; }

std::string clsPath::TempPath() const {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing; "/tmp" is used then, and a
    // missing trailing "/" is added.
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec || temp.empty()) temp = "/tmp";
    if (temp.back() != '/') temp += '/';
    return temp;
}

std::string clsPath::DeskTopPath() const { return StandardFolder(QStandardPaths::DesktopLocation); }
std::string clsPath::SendToPath() const { return {}; }
std::string clsPath::DocPath() const { return StandardFolder(QStandardPaths::DocumentsLocation); }
std::string clsPath::StartMenuPath() const { return {}; }
std::string clsPath::ProgramsPath() const { return Under(AppDataPath(), "applications"); }
std::string clsPath::StartUpPath() const { return Under(XdgFolder("XDG_CONFIG_HOME", ".config"), "autostart"); }
std::string clsPath::FavoritesPath() const { return {}; }
std::string clsPath::LastOpenPath() const { return {}; }
std::string clsPath::NetHoodPath() const { return {}; }
std::string clsPath::FontsPath() const { return Under(AppDataPath(), "fonts"); }
std::string clsPath::CookiesPath() const { return {}; }
std::string clsPath::HistoryPath() const { return {}; }
std::string clsPath::PageTmpPath() const { return XdgFolder("XDG_CACHE_HOME", ".cache"); }
std::string clsPath::ShellNewPath() const { return {}; }
std::string clsPath::AppDataPath() const { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string clsPath::PrintHoodPath() const { return {}; }
std::string clsPath::MyDataPath() const { return Under(AppDataPath(), kProgramName); }

clsPath& gPath() {
    static clsPath path;
    return path;
}
