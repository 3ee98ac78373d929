#include "platform/files/PublishFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files/ContentDigest.h"
#include "platform/files/FileLock.h"
#include "platform/files/HiddenNames.h"

namespace files {
namespace {

Published Fail(int error) {
    errno = error;
    return Published::Failed;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether what a move took out (now named `name`) is still the file that was looked at and
// accepted: the same inode, size and modification time, and accepted again as it is now. It is read
// through the description that holds its lock (`held`) where that is what the name shows: over SMB
// no other description can read a locked file.
bool StillAccepted(const std::string& name, const struct stat& seen, const MayReplace& mayReplace,
                   const LockedFile& held) {
    const bool through = held.Readable() && held.NamedBy(name);
    const int fd = through ? held.Fd() : ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat out {};
    const bool still = ::fstat(fd, &out) == 0 && SameFile(out, seen) && mayReplace(out, fd, true);
    if (!through) ::close(fd);
    return still;
}

// A publication under way: the new file, its target, and what it left where.
struct Publishing {
    NewFile& file;
    const std::string& target;
    const PublishSteps& steps;
    PublishOutcome out;
    bool stopped = false;
    // What the act is to take out of the target's name, locked before the act and until it is
    // removed or given back, so that no other process's clean-up takes it for left over.
    LockedFile takenOut;
    // Whether the file system can give a name only while it is free, once a rename has shown it.
    std::optional<bool> placeOffered;

    // False where the caller stops publishing at this step.
    bool Before(PublishStep step) {
        if (!steps || steps(step, target)) return true;
        stopped = true;
        errno = EINTR;
        return false;
    }

    // Puts what a move took out (now at `hidden`) back at the target, or beside it where the target
    // is taken.
    void GiveBack(const std::string& hidden) {
        if (!Exists(hidden)) return;
        const std::string now = BringToSight(hidden, target, nullptr, file.Limits()).Now;
        if (now != target) out.KeptBeside = now;
    }

    // Puts the file the caller may replace, taken out (now at `hidden`), back at the target. Where
    // another file came there meanwhile, it never goes to sight beside it as if it were that file: it
    // is held hidden under a name carrying its size and digest, which the caller's clean-up knows.
    void GiveBackAccepted(const std::string& hidden) {
        if (!Exists(hidden)) return;
        if (RenameToFree(hidden, target, file.Limits()) == Published::Done) return;
        const std::string digest = takenOut.NamedBy(hidden) && takenOut.Readable() ? DigestThrough(takenOut.Fd()) : "";
        const std::string held =
            digest.empty() ? std::string() : HoldByDigest(hidden, file.Folder(), file.Mark(), takenOut.Stat().st_size, digest, file.Limits());
        if (!held.empty()) {
            out.HeldAside = held;
            return;
        }
        GiveBack(hidden);
    }

    // Removes the file the new one replaced, taken out to `hidden`. One that cannot be removed takes
    // a name carrying its own digest, which tells it as a file whose replacement was published.
    void RemoveReplaced(const std::string& hidden) {
        if (const int injected = file.Limits().RemoveError)
            errno = injected;
        else if (::unlink(hidden.c_str()) == 0 || errno == ENOENT)
            return;
        out.RemoveError = errno;
        out.ReplacedLeft = hidden;
        if (!takenOut.NamedBy(hidden)) return;
        if (file.Limits().RenameReplacedError) return;
        const std::string digest = DigestThrough(takenOut.Fd());
        const std::string named = digest.empty() ? std::string() : NameByDigest(hidden, file.Folder(), file.Mark(), digest, file.Limits());
        if (named.empty()) return;
        out.ReplacedLeft = named;
        out.ReplacedByDigest = true;
    }

    // Locks what stands at the target (seen) before the act takes it out.
    void LockTakenOut(const struct stat& seen) {
        if (!S_ISREG(seen.st_mode)) return;
        takenOut = LockedFile(target);
        if (takenOut.Fd() >= 0 && !SameFile(takenOut.Stat(), seen)) takenOut = LockedFile();
    }

    // Gives the new file the target's name only while it is free, and puts the name on the disk; a
    // name that cannot be is taken away again.
    Published Place() {
        if (file.Limits().PlaceError) return Fail(file.Limits().PlaceError);
        Published placed = Published::Done;
        if (!file.Name().empty()) {
            placed = RenameToFree(file.Name(), target, file.Limits());
            if (placed == Published::Done) file.ForgetName();
        } else if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            placed = errno == EEXIST ? Published::Taken : Published::Failed;
        }
        if (placed != Published::Done || SyncFolder(file.Folder(), file.Fd(), file.Limits())) return placed;
        const int error = errno;
        if (file.NamedBy(target)) ::unlink(target.c_str());
        return Fail(error);
    }

    // Whether the file system can give the new file a name only while that name is free: as its last
    // rename showed, or learned by renaming it to another hidden name carrying its digest.
    Published PlaceOffered() {
        if (placeOffered) {
            errno = EPERM;
            return *placeOffered ? Published::Done : Published::Unsupported;
        }
        if (file.Name().empty()) return Published::Done;  // unnamed: links are offered
        const std::string renamed = HiddenName(file.Folder(), file.Mark(), file.Digest());
        const Published placed = RenameToFree(file.Name(), renamed, file.Limits());
        if (placed == Published::Done) file.SetName(renamed);
        return placed == Published::Taken ? Published::Done : placed;
    }

    // Where the file system exchanges no names: what stands at the name is moved aside and looked
    // at. It is removed once the new file has the name; otherwise it goes back.
    Published ReplaceMovingAside(const struct stat& seen, const MayReplace& mayReplace) {
        // Nothing is moved aside where the new file could not take the name without risking what
        // comes there meanwhile: what was moved aside could not go back safely either.
        if (const Published offered = PlaceOffered(); offered != Published::Done) return offered;
        // A name carrying the new file's digest, which what is moved aside does not have.
        const std::string aside = HiddenName(file.Folder(), file.Mark(), file.Digest());
        int moved = -1;
        if (!file.Limits().NoRenameNoReplace)
            moved = ::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (file.Limits().NoRenameNoReplace || NotOffered(errno)))
            moved = ::rename(target.c_str(), aside.c_str());
        if (moved != 0) return errno == ENOENT ? Place() : Published::Failed;
        Published placed = Published::Taken;
        const bool accepted = StillAccepted(aside, seen, mayReplace, takenOut);
        if (accepted) {
            if (!Before(PublishStep::MovedAside)) return Published::Failed;
            placed = Place();
            if (placed == Published::Done) {
                RemoveReplaced(aside);
                return placed;
            }
        }
        const int error = errno;
        if (!Before(PublishStep::PutBack)) return Published::Failed;
        if (accepted)
            GiveBackAccepted(aside);
        else
            GiveBack(aside);
        errno = error;
        return placed;
    }

    // The exchange needs the new file under a name that may come to hold what it takes out: one
    // carrying the file's digest, never the name it was written under. (Once named, an unnamed
    // file cannot be linked again after that name goes: it keeps the name until it is published or
    // dropped.)
    bool NameForExchange() {
        if (file.NamedForWriting()) {
            // Renamed only while the name is free where the file system can; what it can is kept.
            for (int attempt = 0; attempt < 8 && !placeOffered; ++attempt) {
                const std::string named = HiddenName(file.Folder(), file.Mark(), file.Digest());
                const Published placed = RenameToFree(file.Name(), named, file.Limits());
                if (placed == Published::Done) {
                    placeOffered = true;
                    file.SetName(named);
                    return true;
                }
                if (placed == Published::Unsupported) placeOffered = false;
                if (placed == Published::Failed) return false;
            }
            const std::string named =
                NameByDigest(file.Name(), file.Folder(), file.Mark(), file.Digest(), file.Limits());
            if (named.empty()) return false;
            file.SetName(named);
            return true;
        }
        if (!file.Name().empty()) return true;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string named = HiddenName(file.Folder(), file.Mark(), file.Digest());
            if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.SetName(named);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Exchanges the new file with what stands at the target, and undoes it when what came out is
    // not the file that was looked at, or when the exchange cannot be put on the disk.
    Published Exchange(const struct stat& seen, const MayReplace& mayReplace) {
        if (!NameForExchange()) return Published::Failed;
        const std::string name = file.Name();
        const int exchanged = file.Limits().NoExchange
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
        const bool accepted = StillAccepted(name, seen, mayReplace, takenOut);
        const int syncError = accepted && !SyncFolder(file.Folder(), file.Fd(), file.Limits()) ? errno : 0;
        if (accepted && !syncError) {
            file.ForgetName();
            RemoveReplaced(name);
            return Published::Done;
        }
        return Undo(name, accepted, syncError);
    }

    // Exchanges back what the exchange took out (now at `name`). Where that cannot be done, what
    // stands at the target is told as it is.
    Published Undo(const std::string& name, bool accepted, int syncError) {
        if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            // Back as it was, unless another file came to the target meanwhile: the exchange back
            // then took that one out, and it goes beside what went back.
            if (!file.NamedBy(name)) {
                file.ForgetName();
                GiveBack(name);
            }
        } else {
            file.ForgetName();
            if (file.NamedBy(target)) {
                // The new file stays at the name: what it replaced goes as on publishing, anything
                // else beside it.
                out.AtTarget = true;
                if (accepted)
                    RemoveReplaced(name);
                else
                    GiveBack(name);
            } else {
                // The new file went from the target meanwhile: what came out goes back to it, or
                // beside what came in.
                GiveBack(name);
            }
        }
        return syncError ? Fail(syncError) : Published::Taken;
    }

    Published Replace(const MayReplace& mayReplace) {
        const int standing = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (standing < 0) {
            if (errno != ENOENT) return Published::Failed;
            if (!Before(PublishStep::Act)) return Published::Failed;
            return Place();
        }
        struct stat seen {};
        const bool looked = ::fstat(standing, &seen) == 0;
        const int error = errno;
        const bool accepted = looked && !S_ISDIR(seen.st_mode) && mayReplace(seen, standing, false);
        ::close(standing);
        if (!looked) return Fail(error);
        if (!accepted) return Published::Taken;
        LockTakenOut(seen);
        if (!Before(PublishStep::Act)) return Published::Failed;
        return Exchange(seen, mayReplace);
    }
};

}  // namespace

Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      PublishOutcome* outcome, const PublishSteps& steps) {
    struct stat made {};
    Published result = Published::Failed;
    Publishing publishing{file, target, steps, {}, false, {}, {}};
    if (file.Fd() < 0 || ::fstat(file.Fd(), &made) != 0) {
        if (file.Fd() < 0) errno = EBADF;
    } else if (!S_ISREG(made.st_mode)) {
        errno = EINVAL;
    } else if (!file.Sync()) {
        // Never a name for content that may not be on the disk.
    } else if (mayReplace) {
        result = publishing.Replace(mayReplace);
    } else if (publishing.Before(PublishStep::Act)) {
        result = publishing.Place();
    }
    const int error = errno;
    PublishOutcome& out = publishing.out;
    if (!publishing.stopped) {  // as a process ended there: nothing more is done
        if (result == Published::Done) out.AtTarget = true;
        if (out.AtTarget && ::fstat(file.Fd(), &out.Published) != 0) {
            out.AtTarget = false;
            result = Published::Failed;
        }
        // Under its visible name the file is no live job's hidden file any more; over SMB the lock
        // would bar every reader of the sheet while it lasts.
        if (out.AtTarget) Unlock(file.Fd());
        // A new file that did not take the name keeps no hidden name.
        if (!out.AtTarget) file.DropName();
    } else {
        result = Published::Failed;
    }
    if (outcome) *outcome = out;
    if (result != Published::Done) errno = error;
    return result;
}

}  // namespace files
