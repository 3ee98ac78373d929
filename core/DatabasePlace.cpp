#include "core/DatabasePlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The link's target as written, made absolute against the link's folder.
std::string LinkTarget(const std::string& link) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec) return {};
    if (target.is_absolute()) return target.lexically_normal().string();
    return (fs::path(link).parent_path() / target).lexically_normal().string();
}

}  // namespace

DatabasePlace DatabasePlace::Look(const std::string& path) {
    DatabasePlace place;
    place.path_ = path;
    if (path.empty()) return place;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        place.kind_ = errno == ENOENT || errno == ENOTDIR ? Kind::Nothing : Kind::NoAccess;
        return place;
    }
    if (S_ISLNK(own.st_mode)) place.linkTarget_ = LinkTarget(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // lstat found the link itself, so a missing target or a loop is what leads nowhere.
        place.kind_ = errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Kind::DanglingLink : Kind::NoAccess;
        return place;
    }
    if (S_ISDIR(st.st_mode)) place.kind_ = Kind::Folder;
    else if (!S_ISREG(st.st_mode)) place.kind_ = Kind::NotAFile;
    // The program writes its database: a file it may only read is as barred as one it may not.
    else if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) place.kind_ = Kind::NoAccess;
    else place.kind_ = st.st_size == 0 ? Kind::Empty : Kind::File;
    return place;
}
