#pragma once
// Locks that tell the files a live job holds: an exclusive open file description lock (flock),
// which every other description excludes, those of the same process too. A job holds one on each
// hidden file it makes or takes out; a clean-up leaves what it cannot lock.
//
// On a share such a lock means more than on a local disk: over SMB it is mandatory (every read
// or write of the file through another description fails while it is held), and over NFS an
// exclusive lock needs a description open for writing. So a locked file is opened for reading and
// writing where it can be, and read only through the description that holds the lock.
#include <sys/stat.h>

#include <string>

namespace files {

enum class LockState {
    Held,        // this description holds the lock
    Busy,        // another description holds one
    Refused,     // the file system refused the lock for another reason than having none (Error says why)
    Unlockable,  // the file cannot be opened to be locked, or its file system offers no locks
};

// Takes the lock on the file open at fd without waiting; fd must not be an O_PATH descriptor.
// errno tells why where the result is Refused or Unlockable.
LockState LockOpenFile(int fd);
// Gives the lock up before the description is closed (a file published under its visible name).
void Unlock(int fd);

// What stands at a path itself (a link is not followed) opened and, where it can be, locked:
// the lock is held while the object lives.
class LockedFile {
public:
    LockedFile() = default;
    // A regular file or a folder is opened for reading and writing where that is allowed, else for
    // reading, else for writing (a write-only file); anything else (a link, a pipe, a device, a
    // socket) and what cannot be opened is held only as a path, which cannot be locked. The file is
    // opened through the very thing looked at, so that nothing renamed in between is opened instead.
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // -1 where nothing could be opened at the path (errno of the open in Error).
    int Fd() const { return fd_; }
    // The errno of an open that failed, or of a lock that was refused.
    int Error() const { return error_; }
    LockState State() const { return state_; }
    // Whether the file's bytes can be read through Fd().
    bool Readable() const { return readable_; }
    // What was opened, as fstat describes it (valid while Fd() >= 0).
    const struct stat& Stat() const { return st_; }
    // Whether the path still names what was opened.
    bool NamedBy(const std::string& path) const;

private:
    void Close();

    int fd_ = -1;
    int error_ = 0;
    LockState state_ = LockState::Unlockable;
    bool readable_ = false;
    struct stat st_ {};
};

}  // namespace files
