#include "platform/files/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileLock.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HiddenNames.h"

namespace files {

NewFile::~NewFile() {
    if (fd_ < 0) return;
    DropName();
    ::close(fd_);
}

void NewFile::DropName() {
    if (!name_.empty() && NamedBy(name_)) ::unlink(name_.c_str());
    name_.clear();
}

bool NewFile::NamedBy(const std::string& path) const {
    struct stat mine {}, there {};
    return ::fstat(fd_, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
           mine.st_ino == there.st_ino;
}

bool NewFile::Create(const std::string& folder, const std::string& mark, const FileSystemLimits& limits) {
    folder_ = folder;
    mark_ = mark;
    limits_ = limits;
    const std::string where = folder.empty() ? "." : folder;
    if (!limits_.NoHardLinks) {
        fd_ = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        // (EISDIR: a kernel that knows no unnamed files.)
        if (fd_ < 0 && !NotOffered(errno) && errno != EISDIR) return false;
    }
    if (fd_ >= 0) LockOpenFile(fd_);
    for (int attempt = 0; fd_ < 0 && attempt < 8; ++attempt) {
        const std::string name = WritingName(folder, mark);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            if (errno != EEXIST) return false;
            continue;
        }
        // Locked before anything is written; a clean-up that took the name in the instant before
        // (and removes it unread) leaves this one to try another.
        if (LockOpenFile(fd_) != LockState::Busy && NamedBy(name)) {
            name_ = writingName_ = name;
        } else {
            ::close(fd_);
            fd_ = -1;
            errno = EEXIST;
        }
    }
    if (fd_ < 0) return false;
    if (SetMode(DefaultFileMode())) return true;
    const int error = errno;
    if (!name_.empty()) ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
    name_.clear();
    errno = error;
    return false;
}

bool NewFile::SetMode(mode_t mode) {
    const int injected = limits_.ModeError;
    if (injected == 0 && ::fchmod(fd_, mode) == 0) return true;
    if (injected) errno = injected;
    // A file system that keeps no permissions of its own (FAT, some shares) refuses to set them.
    return NotOffered(errno);
}

bool NewFile::Sync() { return SyncFile(fd_, limits_); }

std::string NewFile::Path() const { return name_.empty() ? DescriptorPath(fd_) : name_; }

}  // namespace files
