/*
 * Opens what stands at a path without following a link, then reopens a regular file or a folder
 * through its /proc descriptor path and takes a non-blocking exclusive flock on it. LockOpenFile
 * sorts the flock answer into held, busy, refused or unlockable. LockedFile keeps the descriptor,
 * its stat, the errno of whatever failed and whether the bytes can be read.
 */
#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/FileSystem.h"

namespace files {
namespace {

// Answers of flock that say the file system keeps no locks at all.
bool NoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// Opens the file an O_PATH descriptor holds, for reading and writing where that is allowed.
int OpenThrough(int pathFd, bool folder, bool& readable) {
    constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const std::string path = DescriptorPath(pathFd);
    // A folder cannot be opened for writing, so it starts read-only. A file tries read-write
    // first, which NFS needs for an exclusive lock.
    int fd = folder ? -1 : ::open(path.c_str(), O_RDWR | kFlags);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    readable = fd >= 0;
    // readable is set before this fallback, so a write-only file is held but reported as
    // unreadable.
    if (fd < 0 && errno == EACCES && !folder) fd = ::open(path.c_str(), O_WRONLY | kFlags);
    return fd;
}

}  // namespace

LockState LockOpenFile(int fd) {
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return LockState::Held;
    if (errno == EWOULDBLOCK) return LockState::Busy;
    return NoLocks(errno) ? LockState::Unlockable : LockState::Refused;
}

void Unlock(int fd) {
    const int error = errno;
    ::flock(fd, LOCK_UN);
    errno = error;
}

LockedFile::LockedFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (::fstat(fd_, &st_) != 0) {
        error_ = errno;
        Close();
        return;
    }
    const bool folder = S_ISDIR(st_.st_mode);
    // Links, pipes, devices and sockets keep only the O_PATH descriptor, with state Unlockable and
    // no error.
    if (!S_ISREG(st_.st_mode) && !folder) return;
    const int opened = OpenThrough(fd_, folder, readable_);
    if (opened < 0) {
        error_ = errno;
        return;
    }
    ::close(fd_);
    fd_ = opened;
    state_ = LockOpenFile(fd_);
    if (state_ == LockState::Refused) error_ = errno;
}

LockedFile::~LockedFile() { Close(); }

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      state_(other.state_),
      readable_(other.readable_),
      st_(other.st_) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        state_ = other.state_;
        readable_ = other.readable_;
        st_ = other.st_;
    }
    return *this;
}

void LockedFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LockedFile::NamedBy(const std::string& path) const {
    struct stat there {};
    // Device and inode of the path itself (not followed) are compared with those taken when the
    // object was built.
    return fd_ >= 0 && ::lstat(path.c_str(), &there) == 0 && there.st_dev == st_.st_dev && there.st_ino == st_.st_ino;
}

}  // namespace files
