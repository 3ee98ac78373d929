#include "platform/files/PublishFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/ReplaceFile.h"

namespace files {
namespace {

std::function<void(const std::string&)>& Seam() {
    static std::function<void(const std::string&)> seam;
    return seam;
}

void BeforeTheAct(const std::string& target) {
    if (Seam()) Seam()(target);
}

// Keeps errno across the clean-up after a failure.
Published Fail(int error) {
    errno = error;
    return Published::Failed;
}

// A hidden name beside path.
std::string AsideName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return HiddenTemporaryName(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

// File systems without hard links (FAT, exFAT) take the name by a rename that refuses a taken one.
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

// Gives `from` the name `to` only while `to` is free; `from` is gone afterwards unless Failed.
Published Place(const std::string& from, const std::string& to) {
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
        ::unlink(from.c_str());
        return Published::Done;
    }
    if (errno == EEXIST) return Published::Taken;
    if (!NoHardLinks(errno)) return Published::Failed;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Published::Done;
    return errno == EEXIST ? Published::Taken : Published::Failed;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Where the file system exchanges no names: what stands at the name is moved aside, looked at, and
// either dropped for the new file or put back.
Published ReplaceMovingAside(const std::string& temp, const std::string& target, const struct stat& seen) {
    const std::string aside = AsideName(target);
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(target.c_str(), aside.c_str()) != 0))
        return errno == ENOENT ? Place(temp, target) : Published::Failed;
    struct stat out {};
    if (::lstat(aside.c_str(), &out) == 0 && SameFile(out, seen)) {
        // The replaced sheet goes whether the new one takes the name or something came in between.
        const Published placed = Place(temp, target);
        ::unlink(aside.c_str());
        return placed;
    }
    // Not what was seen: it goes back, and is left under the hidden name only when the name was
    // taken once more in between.
    Place(aside, target);
    return Published::Taken;
}

Published Replace(const std::string& temp, const std::string& target, const MayReplace& mayReplace) {
    const int standing = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (standing < 0) {
        if (errno != ENOENT) return Published::Failed;
        BeforeTheAct(target);
        return Place(temp, target);
    }
    struct stat seen {};
    const bool looked = ::fstat(standing, &seen) == 0;
    const int error = errno;
    ::close(standing);
    if (!looked) return Fail(error);
    if (S_ISDIR(seen.st_mode) || !mayReplace(seen)) return Published::Taken;
    BeforeTheAct(target);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT) return Place(temp, target);  // gone since it was seen: the name is free
        if (errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) return ReplaceMovingAside(temp, target, seen);
        return Published::Failed;
    }
    // `temp` now names what stood at the target.
    struct stat out {};
    if (::lstat(temp.c_str(), &out) == 0 && SameFile(out, seen)) return Published::Done;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0 ||
        ::rename(temp.c_str(), target.c_str()) == 0)
        return Published::Taken;
    // Neither way back: what came in stays under the hidden name, never removed.
    return Published::Failed;
}

}  // namespace

Published PublishFile(const std::string& temp, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Published::Failed;
    struct stat made {};
    Published result = Published::Failed;
    if (::fstat(fd, &made) != 0) {
        result = Published::Failed;
    } else if (!S_ISREG(made.st_mode)) {
        errno = EINVAL;
    } else if (mayReplace) {
        result = Replace(temp, target, mayReplace);
    } else {
        BeforeTheAct(target);
        result = Place(temp, target);
    }
    const int error = errno;
    // What is left under the temporary name: the new file when it was not published, or the file
    // it replaced; never something else (the exchange put that back, or it is left in place).
    struct stat left {};
    if (result != Published::Failed || (::lstat(temp.c_str(), &left) == 0 && SameFile(left, made)))
        ::unlink(temp.c_str());
    if (result == Published::Done && published && ::fstat(fd, published) != 0) result = Published::Failed;
    ::close(fd);
    if (result == Published::Failed) errno = error;
    return result;
}

void SetBeforePublishForTests(std::function<void(const std::string& target)> seam) { Seam() = std::move(seam); }

}  // namespace files
