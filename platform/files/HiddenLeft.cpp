#include "platform/files/HiddenLeft.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/files/ContentDigest.h"
#include "platform/files/FileLock.h"
#include "platform/files/FileSystem.h"
#include "platform/files/HiddenNames.h"
#include "platform/files/NewFile.h"

namespace files {
namespace {

constexpr std::size_t kMostRecord = 256;  // bytes a record of a file at the target holds

// The names in folder that are hidden names with mark; none where it cannot be listed.
std::vector<std::string> HiddenNamesIn(const std::string& folder, const std::string& mark) {
    std::vector<std::string> names;
    if (mark.empty()) return names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir))
        if (ParseHiddenName(entry->d_name, mark)) names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

std::string DigestOfText(const std::string& text) {
    ContentDigest digest;
    digest.Add(text.data(), text.size());
    return digest.Hex();
}

// The content of the small regular file locked as `locked`, read through its lock; nullopt where it
// cannot be read whole.
std::optional<std::string> SmallContent(const LockedFile& locked) {
    if (!locked.Readable() || locked.Stat().st_size > off_t(kMostRecord)) return std::nullopt;
    std::string text(kMostRecord + 1, '\0');
    ssize_t n;
    do n = ::pread(locked.Fd(), text.data(), text.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0 || std::size_t(n) > kMostRecord) return std::nullopt;
    text.resize(std::size_t(n));
    return text;
}

// A record of a file at the target: its inode, size and modification time. The device number is left
// out, as a share mounted again gets another, and so is the change time: moving the file to the
// target moved it.
std::string RecordOf(const struct stat& st) {
    char text[kMostRecord];
    std::snprintf(text, sizeof text, "%llu %lld %lld %ld\n", (unsigned long long)st.st_ino, (long long)st.st_size,
                  (long long)st.st_mtim.tv_sec, (long)st.st_mtim.tv_nsec);
    return text;
}

// Whether a record describes st: RecordOf's form, or the earlier one that began with the device number.
bool RecordDescribes(const std::string& record, const struct stat& st) {
    std::vector<long long> fields;
    std::size_t at = 0;
    while (at < record.size() && fields.size() < 6) {
        std::size_t used = 0;
        try {
            fields.push_back(std::stoll(record.substr(at), &used));
        } catch (const std::exception&) {
            return false;
        }
        at += used;
        while (at < record.size() && (record[at] == ' ' || record[at] == '\n')) ++at;
    }
    if (fields.size() == 5) fields.erase(fields.begin());
    return fields.size() == 4 && at == record.size() && (unsigned long long)fields[0] == st.st_ino &&
           fields[1] == st.st_size && fields[2] == st.st_mtim.tv_sec && fields[3] == st.st_mtim.tv_nsec;
}

// Writes the record of st under a told name: complete before it has its name.
std::string WriteRecord(const std::string& folder, const std::string& mark, const struct stat& st,
                        const FileSystemLimits& limits) {
    const std::string record = RecordOf(st);
    NewFile file;
    if (!file.Create(folder, mark, limits) || !WriteAll(file.Fd(), record.data(), record.size()) || !file.Sync()) return {};
    const std::string name = ToldName(folder, mark, DigestOfText(record));
    if (!file.Name().empty()) {
        if (RenameToFree(file.Name(), name, limits) != Published::Done) return {};
        file.ForgetName();
    } else if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return {};
    }
    return name;
}

// Removes path where it still names the file locked (a name is removed, never what came to it).
bool RemoveLocked(const std::string& path, const LockedFile& locked) {
    return locked.NamedBy(path) && ::unlink(path.c_str()) == 0;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What a file found under a hidden name is, as it was looked at.
enum class Verdict {
    Written,     // a writing file: removed unread
    Carried,     // what its carrying name says was put under it: removed
    Own,         // the owner's own file
    FromTarget,  // what came from the target's name: brought back to sight
    Holding,     // the owner's file held, no longer accepted as its own: stays held
    Told,        // a record of a file at the target
    Unknown,     // left and named
    InUse,       // locked by another process, or its lock refused: left and named
    Later,       // not the owner's own file: looked at in the second round
    Gone,        // nothing there any more, or nothing that can be looked at
};

struct Found {
    std::string path;
    HiddenNameParts parts;
    bool earlier = false;  // under an earlier mark
    struct stat st {};
    std::string digest;  // of its content, once read
    bool read = false;
    int readError = 0;
};

// Judges what stands at f.path, opened and locked as `locked`. With ownOnly, only whether it is the
// owner's own file (else Later), reading no more than that needs.
Verdict Judge(Found& f, const LockedFile& locked, const IsOwnFile& isOwn, bool ownOnly) {
    if (locked.Fd() < 0) return Verdict::Gone;
    const LockState state = locked.State();
    if (state == LockState::Busy || state == LockState::Refused) return ownOnly ? Verdict::Later : Verdict::InUse;
    f.st = locked.Stat();
    const bool regular = S_ISREG(f.st.st_mode);
    // A pipe, a socket or a device was never a sheet nor put under such a name by a job.
    if (!regular && !S_ISDIR(f.st.st_mode) && !S_ISLNK(f.st.st_mode)) return ownOnly ? Verdict::Later : Verdict::Unknown;
    const HiddenForm form = f.parts.Form;
    if (form == HiddenForm::Writing) {
        if (ownOnly) return Verdict::Later;
        // Removed unread where it could be opened (locked, or on a file system without locks).
        return regular && (state == LockState::Held || locked.Error() == 0) ? Verdict::Written : Verdict::Unknown;
    }
    const std::function<std::string()> digestOf = [&] {
        if (!f.read) {
            f.digest = regular ? DigestThrough(locked.Fd()) : std::string();
            f.readError = regular ? errno : EINVAL;
            f.read = true;
        }
        errno = f.readError;
        return f.digest;
    };
    // Where the name says how large its file is, a file of another size is never read.
    const bool sized = form == HiddenForm::Held ? f.parts.Size < 0 || f.st.st_size == f.parts.Size
                                                : form != HiddenForm::Told || f.st.st_size <= off_t(kMostRecord);
    const auto carries = [&] { return !f.parts.Digest.empty() && regular && sized && digestOf() == f.parts.Digest; };
    const auto own = [&] { return regular && isOwn && isOwn(f.st, digestOf); };
    switch (form) {
        case HiddenForm::Carrying:
            if (own()) return Verdict::Own;
            if (ownOnly) return Verdict::Later;
            return carries() ? Verdict::Carried : f.earlier ? Verdict::Unknown : Verdict::FromTarget;
        case HiddenForm::Held:
            if (!carries()) return ownOnly ? Verdict::Later : Verdict::Unknown;
            if (own()) return Verdict::Own;
            return ownOnly ? Verdict::Later : f.earlier ? Verdict::Unknown : Verdict::Holding;
        case HiddenForm::Told:
            if (ownOnly) return Verdict::Later;
            return carries() && !f.earlier ? Verdict::Told : Verdict::Unknown;
        case HiddenForm::Plain:
        case HiddenForm::Writing:
            break;
    }
    return own() ? Verdict::Own : ownOnly ? Verdict::Later : Verdict::Unknown;
}

// The clean-up of one target.
class Clearing {
public:
    Clearing(const std::string& target, const std::string& mark, const IsOwnFile& isOwn, const FileSystemLimits& limits)
        : target_(target), folder_(FolderOf(target)), mark_(mark), isOwn_(isOwn), limits_(limits) {}

    void Find(const std::string& mark, bool earlier) {
        for (const std::string& name : HiddenNamesIn(folder_, mark)) {
            const HiddenNameParts parts = *ParseHiddenName(name, mark);
            // The oldest form of the names had no writing one.
            if (earlier && parts.Form == HiddenForm::Writing && mark.find('-') == mark.size() - 1) continue;
            Found f;
            f.path = folder_ + name;
            f.parts = parts;
            f.earlier = earlier;
            found_.push_back(std::move(f));
        }
    }

    // Each file is locked, judged and acted on in one go. The owner's own files first, so that its
    // file has the first claim on a free target; the rest is looked at afresh in a second round.
    HiddenLeft Act() {
        LookAtTarget();
        std::vector<Found> later;
        for (const Found& listed : found_) {
            Found f = listed;
            const LockedFile locked(f.path);
            if (Judge(f, locked, isOwn_, true) == Verdict::Own)
                OwnFile(f, locked);
            else
                later.push_back(listed);
        }
        for (Found& f : later) {
            const LockedFile locked(f.path);
            Do(f, Judge(f, locked, isOwn_, false), locked);
        }
        return std::move(left_);
    }

private:
    void Do(const Found& f, Verdict verdict, const LockedFile& locked) {
        const HiddenLeft::Standing standing{f.path, locked.Stat().st_size,
                                            locked.State() == LockState::Refused ? locked.Error() : 0};
        switch (verdict) {
            case Verdict::Written:
            case Verdict::Carried: Unpublished(f, locked); break;
            case Verdict::Own: OwnFile(f, locked); break;
            case Verdict::FromTarget: FromTarget(f); break;
            case Verdict::Told: Record(f, locked); break;
            case Verdict::Holding: left_.Held.push_back(standing); break;
            case Verdict::Unknown: left_.Unknown.push_back(standing); break;
            case Verdict::InUse: left_.InUse.push_back(standing); break;
            case Verdict::Later:
            case Verdict::Gone: break;
        }
    }

    void LookAtTarget() {
        targetFree_ = ::lstat(target_.c_str(), &targetSt_) != 0 && errno == ENOENT;
        targetRead_ = false;
        targetDigest_.clear();
    }

    void Remove(const Found& f, const LockedFile& locked) {
        if (RemoveLocked(f.path, locked)) ++left_.Removed;
    }

    // A new file an ended process of the owner wrote. Where it is a second name of the file at the
    // target (the process was ended between linking the file there and removing the hidden name), that
    // file is what it published; else it never took the target's name, and it goes unread.
    void Unpublished(const Found& f, const LockedFile& locked) {
        LookAtTarget();
        if (!targetFree_ && SameInode(targetSt_, f.st)) {
            const std::string digest =
                f.parts.Form == HiddenForm::Carrying ? f.parts.Digest : DigestThrough(locked.Fd());
            if (!digest.empty()) {
                left_.PublishedDigest = digest;
                left_.Published = targetSt_;
            }
            Remove(f, locked);
            return;
        }
        if (!RemoveLocked(f.path, locked)) return;
        ++left_.Removed;
        left_.UnpublishedRemoved = true;
    }

    // The digest of what stands at the target, read once.
    const std::string& TargetDigest() {
        if (!targetRead_) {
            targetRead_ = true;
            const int fd = ::open(target_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && SameFile(st, targetSt_))
                targetDigest_ = DigestThrough(fd);
            if (fd >= 0) ::close(fd);
        }
        return targetDigest_;
    }

    bool TargetIsOwn() {
        if (targetFree_ || !isOwn_ || !S_ISREG(targetSt_.st_mode)) return false;
        return isOwn_(targetSt_, [this]() -> std::string { return TargetDigest(); });
    }

    void OwnFile(const Found& f, const LockedFile& locked) {
        LookAtTarget();
        bool unsafe = false;
        if (targetFree_) {
            // Only a call that refuses a taken name: a file that came to the target stays there.
            const Published placed = RenameToFree(f.path, target_, limits_);
            if (placed == Published::Done) {
                LookAtTarget();
                // Whatever came to the hidden name since it was looked at is at the target now.
                if (SameInode(targetSt_, f.st))
                    left_.OwnBack = true;
                else
                    left_.Others.push_back({f.path, target_});
                return;
            }
            unsafe = placed == Published::Unsupported;
            LookAtTarget();
        }
        // A second name of the file at the target, a copy of the owner's file there, or the file the
        // target's new one replaced: gone.
        if (!targetFree_ && SameInode(f.st, targetSt_)) {
            Remove(f, locked);
            return;
        }
        if (left_.OwnBack || TargetIsOwn()) {
            Remove(f, locked);
            return;
        }
        // Taken out of the target's name for the new file its name carries, under this mark or an
        // earlier one: where the target holds that file, it is what the ended process published.
        const bool cameOut = f.parts.Form == HiddenForm::Carrying;
        if (cameOut && !targetFree_ && TargetDigest() == f.parts.Digest) {
            left_.PublishedDigest = f.parts.Digest;
            left_.Published = targetSt_;
            Remove(f, locked);
            return;
        }
        // Held until a new file of the owner takes the target's name (once: a copy of one held goes).
        // Where it came out of the target's name for the file its name carries, what stands there
        // now is not the owner's.
        const std::string digest = f.read ? f.digest : DigestThrough(locked.Fd());
        if (!digest.empty() && !heldDigests_.insert(digest).second) {
            Remove(f, locked);
            return;
        }
        std::string held = f.path;
        if (f.parts.Form != HiddenForm::Held && !digest.empty()) {
            held = HoldByDigest(f.path, folder_, mark_, f.st.st_size, digest, limits_);
            if (held.empty()) held = f.path;
        }
        left_.Held.push_back({held, f.st.st_size});
        if (unsafe) left_.TargetFreeButUnsafe = true;
        if (cameOut && !targetFree_ && !WriteRecord(folder_, mark_, targetSt_, limits_).empty())
            left_.TargetNotOwn = true;
    }

    void FromTarget(const Found& f) {
        LookAtTarget();
        // The record goes first: a process ended between the two leaves the record, never the file at
        // the target without it.
        std::string record;
        if (targetFree_) record = WriteRecord(folder_, mark_, f.st, limits_);
        HiddenLeft::File other{f.path, {}, 0};
        const Brought brought = BringToSight(f.path, target_, &nextKept_, limits_);
        other.Now = brought.Now;
        other.Error = brought.Error;
        if (other.Now == target_) {
            LookAtTarget();
            left_.TargetNotOwn = !record.empty();
        } else if (!record.empty()) {
            ::unlink(record.c_str());
        }
        left_.Others.push_back(other);
    }

    void Record(const Found& f, const LockedFile& locked) {
        LookAtTarget();
        const std::optional<std::string> record = SmallContent(locked);
        if (record && !targetFree_ && RecordDescribes(*record, targetSt_))
            left_.TargetNotOwn = true;
        else
            Remove(f, locked);  // the target holds another file now
    }

    const std::string& target_;
    const std::string folder_;
    const std::string& mark_;
    const IsOwnFile& isOwn_;
    const FileSystemLimits& limits_;
    std::vector<Found> found_;
    HiddenLeft left_;
    bool targetFree_ = false;
    struct stat targetSt_ {};
    bool targetRead_ = false;
    std::string targetDigest_;
    int nextKept_ = 0;
    std::set<std::string> heldDigests_;
};

}  // namespace

HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn,
                           const std::vector<std::string>& earlierMarks, const FileSystemLimits& limits) {
    if (mark.empty()) return {};
    Clearing clearing(target, mark, isOwn, limits);
    clearing.Find(mark, false);
    for (const std::string& earlier : earlierMarks)
        if (!earlier.empty() && earlier != mark) clearing.Find(earlier, true);
    return clearing.Act();
}

namespace {

// Removes folder's file of that name where it is what the name says, read through its lock: a
// regular file of the size a held name records, or small as a record, carrying the name's digest.
// One another process holds, or whose lock is refused, stays.
bool RemoveAsNamed(const std::string& folder, const std::string& name, const HiddenNameParts& parts) {
    const std::string path = folder + name;
    const LockedFile locked(path);
    if (locked.Fd() < 0 || locked.State() == LockState::Busy || locked.State() == LockState::Refused) return false;
    const struct stat& st = locked.Stat();
    const off_t size = parts.Form == HiddenForm::Told ? -1 : parts.Size;
    if (!S_ISREG(st.st_mode) || (size >= 0 && st.st_size != size) ||
        (parts.Form == HiddenForm::Told && st.st_size > off_t(kMostRecord)))
        return false;
    return DigestThrough(locked.Fd()) == parts.Digest && RemoveLocked(path, locked);
}

}  // namespace

std::vector<std::string> ClearHeld(const std::string& target, const std::string& mark) {
    std::vector<std::string> removed;
    const std::string folder = FolderOf(target);
    for (const std::string& name : HiddenNamesIn(folder, mark)) {
        const HiddenNameParts parts = *ParseHiddenName(name, mark);
        if ((parts.Form == HiddenForm::Held || parts.Form == HiddenForm::Told) && RemoveAsNamed(folder, name, parts) &&
            parts.Form == HiddenForm::Held)
            removed.push_back(folder + name);
    }
    return removed;
}

std::vector<std::string> ClearTold(const std::string& target, const std::vector<std::string>& marks) {
    std::vector<std::string> removed;
    const std::string folder = FolderOf(target);
    for (const std::string& mark : marks)
        for (const std::string& name : HiddenNamesIn(folder, mark)) {
            const HiddenNameParts parts = *ParseHiddenName(name, mark);
            if (parts.Form == HiddenForm::Told && RemoveAsNamed(folder, name, parts)) removed.push_back(folder + name);
        }
    return removed;
}

}  // namespace files
