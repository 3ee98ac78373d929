#include "platform/files/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/files/NewFile.h"
#include "platform/files/PublishFile.h"

namespace files {
namespace {

constexpr char kHiddenPrefix[] = ".qv";
constexpr char kHiddenDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kHiddenRandom = 10;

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

// Keeps errno of the failure across the clean-up after it.
bool Failed(int error) {
    errno = error;
    return false;
}

// A synchronisation the file system does not offer for this kind of file.
bool Synced(int result) { return result == 0 || errno == EINVAL; }

// Gives the complete new file its name, whatever stands there: linked straight to a free name,
// else linked under a hidden name and renamed over the target.
bool Publish(NewFile& file, const std::string& target) {
    if (!file.Name().empty()) {
        if (::rename(file.Name().c_str(), target.c_str()) != 0) return false;
        file.ForgetName();
        return true;
    }
    if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = HiddenTemporaryName(file.Folder());
        if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        file.SetName(temp);
        return Publish(file, target);
    }
    return false;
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

std::string HiddenTemporaryName(const std::string& folder, const std::string& mark) {
    std::random_device random;
    std::string name = folder + kHiddenPrefix + mark;
    for (std::size_t i = 0; i < kHiddenRandom; ++i) name += kHiddenDigits[random() % 36];
    return name;
}

int RemoveHiddenLeft(const std::string& folder, const std::string& mark) {
    if (mark.empty()) return 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const std::string prefix = kHiddenPrefix + mark;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kHiddenRandom || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of(kHiddenDigits, prefix.size()) != std::string::npos)
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool SyncFile(int fd) {
    if (const int injected = FileSystemForTests().FileSyncError) return Failed(injected);
    return Synced(::fsync(fd));
}

bool SyncFolder(const std::string& folder) {
    if (const int injected = FileSystemForTests().FolderSyncError) return Failed(injected);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = Synced(::fsync(fd));
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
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
    struct stat st {};
    bool keepMode = false;
    if (options.KeepExisting && ::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
        // A read-only file is refused, as a write in place would be.
        if (::access(target.c_str(), W_OK) != 0) return false;
        keepMode = true;
    }
    bool ok = false;
    int error = 0;
    {
        NewFile file;
        ok = file.Create(folder) && (!keepMode || file.SetMode(st.st_mode & 07777)) &&
             write(file.Fd(), file.Path()) && (!options.Sync || file.Sync()) && Publish(file, target);
        error = errno;
    }
    if (!ok) return Failed(error);
    if (options.Sync) SyncFolder(folder);
    return true;
}

}  // namespace files
