#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace files {

LockState LockOpenFile(int fd) {
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) return LockState::Held;
    return errno == EWOULDBLOCK ? LockState::Busy : LockState::Unlockable;
}

LockedFile::LockedFile(const std::string& path) {
    // Never blocking on a pipe, never following a link.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    fd_ = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(path.c_str(), O_WRONLY | kFlags);
    bool lockable = fd_ >= 0;
    if (fd_ < 0) {
        error_ = errno;
        fd_ = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd_ < 0) return;
    if (::fstat(fd_, &st_) != 0) {
        error_ = errno;
        Close();
        return;
    }
    if (lockable) state_ = LockOpenFile(fd_);
}

LockedFile::~LockedFile() { Close(); }

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), state_(other.state_), st_(other.st_) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        state_ = other.state_;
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
    return fd_ >= 0 && ::lstat(path.c_str(), &there) == 0 && there.st_dev == st_.st_dev && there.st_ino == st_.st_ino;
}

}  // namespace files
