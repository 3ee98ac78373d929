#include "platform/files/PublishFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/ReplaceFile.h"

namespace files {
namespace {

std::function<void(PublishStep, const std::string&)>& Seam() {
    static std::function<void(PublishStep, const std::string&)> seam;
    return seam;
}

void Before(PublishStep step, const std::string& target) {
    if (Seam()) Seam()(step, target);
}

FileSystemLimits& Limits() {
    static FileSystemLimits limits;
    return limits;
}

Published Fail(int error) {
    errno = error;
    return Published::Failed;
}

// A rename with flags, or a link, that this file system does not make.
bool Unsupported(int error) { return error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EPERM; }

// The file that was looked at: moving or exchanging names changes only its change time.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether what a move took out (now named `name`) is still the file that was looked at and
// accepted: the same inode, size and modification time, and accepted again as it is now.
bool StillAccepted(const std::string& name, const struct stat& seen, const MayReplace& mayReplace) {
    const int fd = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat out {};
    const bool still = ::fstat(fd, &out) == 0 && SameFile(out, seen) && mayReplace(out, fd, true);
    ::close(fd);
    return still;
}

// Gives the file named `from` the name `to` only while `to` is free; `from` is gone on Done.
Published PlaceNamed(const std::string& from, const std::string& to) {
    if (!Limits().NoRenameNoReplace) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Published::Done;
        if (errno == EEXIST) return Published::Taken;
        if (!Unsupported(errno)) return Published::Failed;
    }
    // No such rename (NFS): a link refuses a taken name too.
    if (Limits().NoHardLinks) {
        errno = EPERM;
        return Published::Unsupported;
    }
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return errno == EEXIST ? Published::Taken : Unsupported(errno) ? Published::Unsupported : Published::Failed;
    ::unlink(from.c_str());
    return Published::Done;
}

// Puts a file moved aside back at its name, which must be free. Where the file system cannot
// refuse a taken name, a plain rename is the one way back, made only while the name is free.
void PutBack(const std::string& aside, const std::string& target) {
    if (PlaceNamed(aside, target) != Published::Unsupported) return;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 && errno == ENOENT) ::rename(aside.c_str(), target.c_str());
}

// Gives the new file the name `to` only while it is free, and puts the name on the disk; a name
// that cannot be is taken away again.
Published Place(NewFile& file, const std::string& to) {
    if (Limits().PlaceError) return Fail(Limits().PlaceError);
    Published placed = Published::Done;
    if (!file.Name().empty()) {
        placed = PlaceNamed(file.Name(), to);
        if (placed == Published::Done) file.ForgetName();
    } else if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        placed = errno == EEXIST ? Published::Taken : Published::Failed;
    }
    if (placed != Published::Done || SyncFolder(file.Folder())) return placed;
    const int error = errno;
    if (file.NamedBy(to)) ::unlink(to.c_str());
    return Fail(error);
}

// Where the file system exchanges no names: what stands at the name is moved aside and looked at.
// It is dropped once the new file has the name; otherwise it goes back (and stays beside it under
// the hidden name only when the name was taken once more in between).
Published ReplaceMovingAside(NewFile& file, const std::string& target, const struct stat& seen,
                             const MayReplace& mayReplace) {
    const std::string aside = HiddenTemporaryName(file.Folder(), file.Mark());
    int moved = -1;
    if (!Limits().NoRenameNoReplace)
        moved = ::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (Limits().NoRenameNoReplace || Unsupported(errno))) moved = ::rename(target.c_str(), aside.c_str());
    if (moved != 0) return errno == ENOENT ? Place(file, target) : Published::Failed;
    if (!StillAccepted(aside, seen, mayReplace)) {
        PutBack(aside, target);
        return Published::Taken;
    }
    Before(PublishStep::MovedAside, target);
    const Published placed = Place(file, target);
    const int error = errno;
    if (placed == Published::Done) {
        ::unlink(aside.c_str());
        return placed;
    }
    PutBack(aside, target);
    errno = error;
    return placed;
}

// Exchanges the new file with what stands at the target, and undoes it when what came out is not
// the file that was looked at, or when the exchange cannot be put on the disk.
Published Exchange(NewFile& file, const std::string& target, const struct stat& seen, const MayReplace& mayReplace) {
    // The exchange needs the new file under a name: a hidden one, for its instant only.
    // (Once named, an unnamed file cannot be linked again after that name goes: it keeps the name
    // until it is published or dropped.)
    for (int attempt = 0; file.Name().empty(); ++attempt) {
        const std::string name = HiddenTemporaryName(file.Folder(), file.Mark());
        if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            file.SetName(name);
        else if (errno != EEXIST || attempt == 7)
            return Published::Failed;
    }
    const std::string name = file.Name();
    const int exchanged = Limits().NoExchange ? (errno = EINVAL, -1)
                                              : ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(),
                                                            RENAME_EXCHANGE);
    if (exchanged != 0) {
        const int error = errno;
        if (error != ENOENT && !Unsupported(error)) return Fail(error);
        // Gone since it was seen: the name is free.
        if (error == ENOENT) return Place(file, target);
        return ReplaceMovingAside(file, target, seen, mayReplace);
    }
    // `name` now names what stood at the target.
    const bool accepted = StillAccepted(name, seen, mayReplace);
    const int syncError = accepted && !SyncFolder(file.Folder()) ? errno : 0;
    if (accepted && !syncError) {
        ::unlink(name.c_str());
        file.ForgetName();
        return Published::Done;
    }
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return syncError ? Fail(syncError) : Published::Taken;
    // The new file's name is gone either way: what came in is put back over it, or, where neither
    // way back works, stays under the hidden name, never removed.
    file.ForgetName();
    if (syncError) return Fail(syncError);
    if (::rename(name.c_str(), target.c_str()) == 0) return Published::Taken;
    return Published::Failed;
}

Published Replace(NewFile& file, const std::string& target, const MayReplace& mayReplace) {
    const int standing = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (standing < 0) {
        if (errno != ENOENT) return Published::Failed;
        Before(PublishStep::Act, target);
        return Place(file, target);
    }
    struct stat seen {};
    const bool looked = ::fstat(standing, &seen) == 0;
    const int error = errno;
    const bool accepted = looked && !S_ISDIR(seen.st_mode) && mayReplace(seen, standing, false);
    ::close(standing);
    if (!looked) return Fail(error);
    if (!accepted) return Published::Taken;
    Before(PublishStep::Act, target);
    return Exchange(file, target, seen, mayReplace);
}

}  // namespace

Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published) {
    struct stat made {};
    Published result = Published::Failed;
    if (file.Fd() < 0 || ::fstat(file.Fd(), &made) != 0) {
        if (file.Fd() < 0) errno = EBADF;
    } else if (!S_ISREG(made.st_mode)) {
        errno = EINVAL;
    } else if (!file.Sync()) {
        // Never a name for content that may not be on the disk.
    } else if (mayReplace) {
        result = Replace(file, target, mayReplace);
    } else {
        Before(PublishStep::Act, target);
        result = Place(file, target);
    }
    const int error = errno;
    // A new file that did not take the name keeps no hidden name.
    if (result != Published::Done) file.DropName();
    if (result == Published::Done && published && ::fstat(file.Fd(), published) != 0) result = Published::Failed;
    if (result != Published::Done) errno = error;
    return result;
}

void SetBeforePublishForTests(std::function<void(PublishStep step, const std::string& target)> seam) {
    Seam() = std::move(seam);
}

const FileSystemLimits& FileSystemForTests() { return Limits(); }

void SetFileSystemForTests(const FileSystemLimits& limits) { Limits() = limits; }

}  // namespace files
