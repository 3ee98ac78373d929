#pragma once
// Locks that tell the files a live job holds: an exclusive open file description lock (flock),
// which every other description excludes, those of the same process too. A job holds one on each
// hidden file it makes or takes out; a clean-up leaves what it cannot lock.
#include <sys/stat.h>

#include <string>

namespace files {

enum class LockState {
    Held,        // this description holds the lock
    Busy,        // another description holds one
    Unlockable,  // the file cannot be opened to be locked, or its file system offers no locks
};

// Takes the lock on the file open at fd without waiting; fd must not be an O_PATH descriptor.
LockState LockOpenFile(int fd);

// What stands at a path itself (a link is not followed) opened and, where it can be, locked:
// the lock is held while the object lives.
class LockedFile {
public:
    LockedFile() = default;
    // Opened for reading where that is allowed, else for writing (a write-only file), else only
    // as a path (a link, a barred file), which cannot be locked.
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // -1 where nothing could be opened at the path (errno of the open in Error).
    int Fd() const { return fd_; }
    int Error() const { return error_; }
    LockState State() const { return state_; }
    // What was opened, as fstat describes it (valid while Fd() >= 0).
    const struct stat& Stat() const { return st_; }
    // Whether the path still names what was opened.
    bool NamedBy(const std::string& path) const;

private:
    void Close();

    int fd_ = -1;
    int error_ = 0;
    LockState state_ = LockState::Unlockable;
    struct stat st_ {};
};

}  // namespace files
