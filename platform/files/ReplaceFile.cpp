#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace files {
namespace {

// The file a symbolic link finally points to; the path itself when it is no link or when the
// link dangles.
std::string FollowLinks(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// "folder/" of a path ("./" for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    folder = FolderOf(path);
    name = path.substr(folder.size());
    if (folder.empty()) folder = "./";
}

}  // namespace

// The process's umask is read from /proc, since setting it to learn it would race with other
// threads creating files.
mode_t DefaultFileMode() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// Keeps errno of the failure across the clean-up after it.
bool Failed(int error) {
    errno = error;
    return false;
}

// Gives the complete unnamed file its name: linked straight to the target when there is none,
// else linked under a short temporary name and renamed over the target.
bool Publish(const std::string& self, const std::string& folder, const std::string& target) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = HiddenTemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::rename(temp.c_str(), target.c_str()) == 0) return true;
        const int error = errno;
        ::unlink(temp.c_str());
        return Failed(error);
    }
    return false;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::string HiddenTemporaryName(const std::string& folder) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string name = folder + ".qv";
    for (int i = 0; i < 10; ++i) name += kDigits[random() % 36];
    return name;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplaceFile(const std::string& targetPath, const FileWriter& write, const ReplaceOptions& options) {
    const std::string target = options.FollowLinks ? FollowLinks(targetPath) : targetPath;
    std::string folder, name;
    SplitPath(target, folder, name);
    if (name.empty() || name == "." || name == "..") return Failed(EINVAL);
    mode_t mode = DefaultFileMode();
    struct stat st {};
    if (options.KeepExisting && ::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
        // A read-only file is refused, as a write in place would be.
        if (::access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    }
    // Unnamed where the file system allows it; elsewhere a hidden named file beside the target.
    std::string temp;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        temp = folder + ".qvXXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
    }
    const std::string self = temp.empty() ? "/proc/self/fd/" + std::to_string(fd) : temp;
    bool ok = ::fchmod(fd, mode) == 0 && write(fd, self) && (!options.Sync || ::fsync(fd) == 0);
    if (ok) ok = temp.empty() ? Publish(self, folder, target) : ::rename(temp.c_str(), target.c_str()) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return Failed(error);
    }
    if (options.Sync) SyncFolder(folder);
    return true;
}

}  // namespace files
