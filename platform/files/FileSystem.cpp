/*
 * Wraps POSIX file calls with the fallbacks that shared file systems need: publishing a file under
 * a name only if that name is free, syncing files and folders, and small helpers for paths,
 * default modes and complete writes. FileSystemLimits decides which calls are tried and can inject
 * sync errors. Failures come back as false or as a Published result, with errno describing the
 * cause.
 */
#include "platform/files/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace files {
namespace {

bool Failed(int error) {
    errno = error;
    return false;
}

// fsync on a file or folder for which the file system synchronises nothing. (EROFS is no such
// answer: a file system turned read-only after an error gives it for what it could not write.)
bool Synced(int result) { return result == 0 || errno == EINVAL; }

}  // namespace

// These answers mean that the file system or kernel lacks the call, as opposed to the call
// failing.
bool NotOffered(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EPERM; }

// Size and nanosecond modification time are compared too, so a file rewritten in place counts as a
// different file.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

Published RenameToFree(const std::string& from, const std::string& to, const FileSystemLimits& limits) {
    if (!limits.NoRenameNoReplace) {
        // RENAME_NOREPLACE makes the check for a taken name and the move a single atomic step.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Published::Done;
        if (errno == EEXIST) return Published::Taken;
        if (!NotOffered(errno)) return Published::Failed;
    }
    // No such rename (NFS): a link refuses a taken name too.
    if (limits.NoHardLinks) {
        errno = EPERM;
        return Published::Unsupported;
    }
    // A hard link fails with EEXIST on a taken name. The source is unlinked only after the link
    // exists, so the file always has a name.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return errno == EEXIST ? Published::Taken : NotOffered(errno) ? Published::Unsupported : Published::Failed;
    ::unlink(from.c_str());
    return Published::Done;
}

Published PlaceIfFree(const std::string& from, const std::string& to, const FileSystemLimits& limits) {
    const Published placed = RenameToFree(from, to, limits);
    if (placed != Published::Unsupported) return placed;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return Published::Taken;
    // This is the last resort when neither atomic way is offered: the name is checked with lstat,
    // and the plain rename runs only when nothing is found there.
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0 ? Published::Done : Published::Failed;
}

bool SyncFile(int fd, const FileSystemLimits& limits) {
    if (const int injected = limits.FileSyncError) return Failed(injected);
    return Synced(::fsync(fd));
}

bool SyncFolder(const std::string& folder, int fileInIt, const FileSystemLimits& limits) {
    if (const int injected = limits.FolderSyncError) return Failed(injected);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // When the folder cannot be opened for lack of access, syncfs on a file inside it flushes
        // that file's whole file system instead.
        if ((errno != EACCES && errno != EPERM) || fileInIt < 0) return false;
        return ::syncfs(fileInIt) == 0;
    }
    const bool ok = Synced(::fsync(fd));
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool CanList(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash, so "a/b" gives "a/", and a bare name gives "", which
    // SyncFolder and CanList take as the current folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The process's umask is read from /proc, since setting it to learn it would race with other
// threads creating files.
mode_t DefaultFileMode() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        // For example, a Umask line of 0022 gives 0666 & ~022 = 0644.
        if (found) return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 bytes ends the loop as a failure instead of being retried.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace files
