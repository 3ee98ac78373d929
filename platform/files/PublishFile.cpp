#include "platform/files/PublishFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/HiddenNames.h"

namespace files {
namespace {

std::function<void(PublishStep, const std::string&)>& Seam() {
    static std::function<void(PublishStep, const std::string&)> seam;
    return seam;
}

std::optional<PublishStep>& StopAt() {
    static std::optional<PublishStep> step;
    return step;
}

bool& Stopped() {
    static bool stopped = false;
    return stopped;
}

// False where a test stops publishing at this step.
bool Before(PublishStep step, const std::string& target) {
    if (Seam()) Seam()(step, target);
    if (StopAt() != step) return true;
    Stopped() = true;
    errno = EINTR;
    return false;
}

Published Fail(int error) {
    errno = error;
    return Published::Failed;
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

// A publication under way: the new file, its target, and where a file the act took out and could
// not put back at the target now is.
struct Publishing {
    NewFile& file;
    const std::string& target;
    std::string keptBeside;

    // Puts what a move took out (now at `hidden`) back at the target, or beside it where the target
    // was taken meanwhile.
    void GiveBack(const std::string& hidden) {
        const std::string now = BringToSight(hidden, target);
        if (now != target) keptBeside = now;
    }

    // Gives the new file the target's name only while it is free, and puts the name on the disk; a
    // name that cannot be is taken away again.
    Published Place() {
        if (FileSystemForTests().PlaceError) return Fail(FileSystemForTests().PlaceError);
        Published placed = Published::Done;
        if (!file.Name().empty()) {
            placed = RenameToFree(file.Name(), target);
            if (placed == Published::Done) file.ForgetName();
        } else if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            placed = errno == EEXIST ? Published::Taken : Published::Failed;
        }
        if (placed != Published::Done || SyncFolder(file.Folder(), file.Fd())) return placed;
        const int error = errno;
        if (file.NamedBy(target)) ::unlink(target.c_str());
        return Fail(error);
    }

    // Where the file system exchanges no names: what stands at the name is moved aside and looked
    // at. It is dropped once the new file has the name; otherwise it goes back.
    Published ReplaceMovingAside(const struct stat& seen, const MayReplace& mayReplace) {
        const std::string aside = HiddenName(file.Folder(), file.Mark());
        int moved = -1;
        if (!FileSystemForTests().NoRenameNoReplace)
            moved = ::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (FileSystemForTests().NoRenameNoReplace || NotOffered(errno)))
            moved = ::rename(target.c_str(), aside.c_str());
        if (moved != 0) return errno == ENOENT ? Place() : Published::Failed;
        Published placed = Published::Taken;
        if (StillAccepted(aside, seen, mayReplace)) {
            if (!Before(PublishStep::MovedAside, target)) return Published::Failed;
            placed = Place();
            if (placed == Published::Done) {
                ::unlink(aside.c_str());
                return placed;
            }
        }
        const int error = errno;
        if (!Before(PublishStep::PutBack, target)) return Published::Failed;
        GiveBack(aside);
        errno = error;
        return placed;
    }

    // Exchanges the new file with what stands at the target, and undoes it when what came out is
    // not the file that was looked at, or when the exchange cannot be put on the disk.
    Published Exchange(const struct stat& seen, const MayReplace& mayReplace) {
        // The exchange needs the new file under a name: a hidden one, for its instant only.
        // (Once named, an unnamed file cannot be linked again after that name goes: it keeps the
        // name until it is published or dropped.)
        for (int attempt = 0; file.Name().empty(); ++attempt) {
            const std::string name = HiddenName(file.Folder(), file.Mark(), file.Digest());
            if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                file.SetName(name);
            else if (errno != EEXIST || attempt == 7)
                return Published::Failed;
        }
        const std::string name = file.Name();
        const int exchanged = FileSystemForTests().NoExchange
                                  ? (errno = EINVAL, -1)
                                  : ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        if (exchanged != 0) {
            const int error = errno;
            if (error != ENOENT && !NotOffered(error)) return Fail(error);
            // Gone since it was seen: the name is free.
            if (error == ENOENT) return Place();
            return ReplaceMovingAside(seen, mayReplace);
        }
        // `name` now names what stood at the target.
        const bool accepted = StillAccepted(name, seen, mayReplace);
        const int syncError = accepted && !SyncFolder(file.Folder(), file.Fd()) ? errno : 0;
        if (accepted && !syncError) {
            ::unlink(name.c_str());
            file.ForgetName();
            return Published::Done;
        }
        const Published undone = syncError ? Fail(syncError) : Published::Taken;
        if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            // Back as it was, unless another file came to the target meanwhile: the exchange back
            // then took that one out, and it goes beside what went back.
            if (!file.NamedBy(name)) {
                file.ForgetName();
                GiveBack(name);
            }
        } else {
            // The target went meanwhile: what came out goes back to it, or beside what came in.
            file.ForgetName();
            GiveBack(name);
        }
        if (syncError) errno = syncError;
        return undone;
    }

    Published Replace(const MayReplace& mayReplace) {
        const int standing = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (standing < 0) {
            if (errno != ENOENT) return Published::Failed;
            if (!Before(PublishStep::Act, target)) return Published::Failed;
            return Place();
        }
        struct stat seen {};
        const bool looked = ::fstat(standing, &seen) == 0;
        const int error = errno;
        const bool accepted = looked && !S_ISDIR(seen.st_mode) && mayReplace(seen, standing, false);
        ::close(standing);
        if (!looked) return Fail(error);
        if (!accepted) return Published::Taken;
        if (!Before(PublishStep::Act, target)) return Published::Failed;
        return Exchange(seen, mayReplace);
    }
};

// A new file under a hidden name made before its content was known (no unnamed files here) takes
// a name that carries its digest, so that a process ended from here on leaves it known as its own.
void NameByDigest(NewFile& file) {
    if (file.Name().empty() || file.Digest().empty() ||
        HiddenNameDigest(file.Name().substr(file.Folder().size()), file.Mark()).value_or("") == file.Digest())
        return;
    const std::string named = HiddenName(file.Folder(), file.Mark(), file.Digest());
    if (RenameToFree(file.Name(), named) == Published::Done) file.SetName(named);
}

}  // namespace

Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published, std::string* keptBeside) {
    struct stat made {};
    Published result = Published::Failed;
    Publishing publishing{file, target, {}};
    Stopped() = false;
    if (file.Fd() < 0 || ::fstat(file.Fd(), &made) != 0) {
        if (file.Fd() < 0) errno = EBADF;
    } else if (!S_ISREG(made.st_mode)) {
        errno = EINVAL;
    } else if (!file.Sync()) {
        // Never a name for content that may not be on the disk.
    } else {
        NameByDigest(file);
        if (mayReplace)
            result = publishing.Replace(mayReplace);
        else if (Before(PublishStep::Act, target))
            result = publishing.Place();
    }
    const int error = errno;
    if (keptBeside) *keptBeside = publishing.keptBeside;
    if (Stopped()) return Published::Failed;  // as a process ended there: nothing more is done
    // A new file that did not take the name keeps no hidden name.
    if (result != Published::Done) file.DropName();
    if (result == Published::Done && published && ::fstat(file.Fd(), published) != 0) result = Published::Failed;
    if (result != Published::Done) errno = error;
    return result;
}

void SetBeforePublishForTests(std::function<void(PublishStep step, const std::string& target)> seam) {
    Seam() = std::move(seam);
}

void SetStopPublishingAtForTests(std::optional<PublishStep> step) { StopAt() = step; }

}  // namespace files
