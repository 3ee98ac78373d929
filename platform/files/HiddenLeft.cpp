#include "platform/files/HiddenLeft.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>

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

// The content of the small regular file open at fd; nullopt where it cannot be read whole.
std::optional<std::string> SmallContent(int fd) {
    const int file = ::open(DescriptorPath(fd).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    std::string text(kMostRecord + 1, '\0');
    const ssize_t n = ::pread(file, text.data(), text.size(), 0);
    ::close(file);
    if (n < 0 || std::size_t(n) > kMostRecord) return std::nullopt;
    text.resize(std::size_t(n));
    return text;
}

// A record of a file: what SameFile compares. The change time is left out: moving the file to the
// target moved it.
std::string RecordOf(const struct stat& st) {
    char text[kMostRecord];
    std::snprintf(text, sizeof text, "%llu %llu %lld %lld %ld\n", (unsigned long long)st.st_dev,
                  (unsigned long long)st.st_ino, (long long)st.st_size, (long long)st.st_mtim.tv_sec,
                  (long)st.st_mtim.tv_nsec);
    return text;
}

// Writes the record of st under a told name: complete before it has its name.
std::string WriteRecord(const std::string& folder, const std::string& mark, const struct stat& st) {
    const std::string record = RecordOf(st);
    NewFile file;
    if (!file.Create(folder, mark) || !WriteAll(file.Fd(), record.data(), record.size()) || !file.Sync()) return {};
    const std::string name = ToldName(folder, mark, DigestOfText(record));
    if (!file.Name().empty()) {
        if (RenameToFree(file.Name(), name) != Published::Done) return {};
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

// What a file found under a hidden name is, as it was looked at.
enum class Verdict {
    Written,     // a writing file: removed unread
    Carried,     // what its carrying name says was put under it: removed
    Own,         // the owner's own file
    FromTarget,  // what came from the target's name: brought back to sight
    Holding,     // the owner's file held, no longer accepted as its own: stays held
    Told,        // a record of a file at the target
    Unknown,     // left and named
};

struct Found {
    std::string path;
    HiddenNameParts parts;
    bool earlier = false;  // under an earlier mark
    struct stat st {};
    Verdict verdict = Verdict::Unknown;
    std::string digest;  // of its content, where it was read
};

// Judges what stands at f.path, opened and locked as `locked`: false where another process holds
// it (it is left alone).
bool Judge(Found& f, const LockedFile& locked, const IsOwnFile& isOwn) {
    if (locked.Fd() < 0 || locked.State() == LockState::Busy) return false;
    f.st = locked.Stat();
    const HiddenForm form = f.parts.Form;
    if (form == HiddenForm::Writing) {
        f.verdict = locked.State() == LockState::Held || locked.Error() == 0 ? Verdict::Written : Verdict::Unknown;
        return true;
    }
    const bool regular = S_ISREG(f.st.st_mode);
    bool read = false;
    int error = 0;
    const std::function<std::string()> digestOf = [&] {
        if (!read) {
            f.digest = regular ? DigestThrough(locked.Fd()) : std::string();
            error = regular ? errno : EINVAL;
            read = true;
        }
        errno = error;
        return f.digest;
    };
    const bool carries = !f.parts.Digest.empty() && regular && digestOf() == f.parts.Digest;
    const bool own = regular && isOwn && isOwn(f.st, digestOf);
    switch (form) {
        case HiddenForm::Carrying:
            f.verdict = own ? Verdict::Own : carries ? Verdict::Carried : f.earlier ? Verdict::Unknown : Verdict::FromTarget;
            break;
        case HiddenForm::Held:
            f.verdict = !carries ? Verdict::Unknown : own ? Verdict::Own : f.earlier ? Verdict::Unknown : Verdict::Holding;
            break;
        case HiddenForm::Told:
            f.verdict = carries && !f.earlier ? Verdict::Told : Verdict::Unknown;
            break;
        case HiddenForm::Plain:
        case HiddenForm::Writing:
            f.verdict = own ? Verdict::Own : Verdict::Unknown;
            break;
    }
    return true;
}

// The clean-up of one target.
class Clearing {
public:
    Clearing(const std::string& target, const std::string& mark, const IsOwnFile& isOwn)
        : target_(target), folder_(FolderOf(target)), mark_(mark), isOwn_(isOwn) {}

    void Find(const std::string& mark, bool earlier) {
        for (const std::string& name : HiddenNamesIn(folder_, mark)) {
            Found f{folder_ + name, *ParseHiddenName(name, mark), earlier, {}, Verdict::Unknown, {}};
            // The oldest form of the names had no writing one.
            if (earlier && f.parts.Form == HiddenForm::Writing && mark.find('-') == mark.size() - 1) continue;
            const LockedFile locked(f.path);
            if (Judge(f, locked, isOwn_)) found_.push_back(std::move(f));
        }
    }

    HiddenLeft Act() {
        LookAtTarget();
        // The owner's own files first, so that its file has the first claim on a free target.
        std::stable_partition(found_.begin(), found_.end(), [](const Found& f) { return f.verdict == Verdict::Own; });
        for (const Found& f : found_) {
            if (f.verdict == Verdict::Holding || f.verdict == Verdict::Unknown) {
                (f.verdict == Verdict::Holding ? left_.Held : left_.Unknown).push_back({f.path, f.st.st_size});
                continue;
            }
            // Acted on only as it was judged, and while no other process holds it.
            const LockedFile locked(f.path);
            if (locked.Fd() < 0 || locked.State() == LockState::Busy || !SameFile(locked.Stat(), f.st)) continue;
            switch (f.verdict) {
                case Verdict::Written:
                case Verdict::Carried: Remove(f, locked); break;
                case Verdict::Own: OwnFile(f, locked); break;
                case Verdict::FromTarget: FromTarget(f); break;
                case Verdict::Told: Record(f, locked); break;
                case Verdict::Holding:
                case Verdict::Unknown: break;
            }
        }
        return std::move(left_);
    }

private:
    void LookAtTarget() {
        targetFree_ = ::lstat(target_.c_str(), &targetSt_) != 0 && errno == ENOENT;
        targetRead_ = false;
        targetDigest_.clear();
    }

    void Remove(const Found& f, const LockedFile& locked) {
        if (RemoveLocked(f.path, locked)) ++left_.Removed;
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
        if (targetFree_ && PlaceIfFree(f.path, target_) == Published::Done) {
            targetFree_ = false;
            LookAtTarget();
            // Whatever came to the hidden name since it was judged is at the target now.
            if (SameFile(targetSt_, f.st))
                left_.OwnBack = true;
            else
                left_.Others.push_back({f.path, target_});
            return;
        }
        LookAtTarget();
        // A second name of the file at the target, a copy of the owner's file there, or the file the
        // target's new one replaced: gone.
        struct stat st {};
        if (!targetFree_ && ::lstat(f.path.c_str(), &st) == 0 && st.st_dev == targetSt_.st_dev &&
            st.st_ino == targetSt_.st_ino) {
            Remove(f, locked);
            return;
        }
        if (left_.OwnBack || TargetIsOwn()) {
            Remove(f, locked);
            return;
        }
        const bool cameOut = f.parts.Form == HiddenForm::Carrying && !f.earlier;
        if (cameOut && !targetFree_ && TargetDigest() == f.parts.Digest) {
            left_.PublishedDigest = f.parts.Digest;
            left_.Published = targetSt_;
            Remove(f, locked);
            return;
        }
        // Held until a new file of the owner takes the target's name (once: a copy of one held goes).
        // Where it came out of the target's name for the file its name carries, what stands there
        // now is not the owner's.
        const std::string digest = f.digest.empty() ? DigestThrough(locked.Fd()) : f.digest;
        if (!digest.empty() && !heldDigests_.insert(digest).second) {
            Remove(f, locked);
            return;
        }
        std::string held = f.path;
        if (f.parts.Form != HiddenForm::Held && !digest.empty()) {
            held = HoldByDigest(f.path, folder_, mark_, digest);
            if (held.empty()) held = f.path;
        }
        left_.Held.push_back({held, f.st.st_size});
        if (cameOut && !targetFree_ && !WriteRecord(folder_, mark_, targetSt_).empty()) left_.TargetNotOwn = true;
    }

    void FromTarget(const Found& f) {
        // The record goes first: a process ended between the two leaves the record, never the file at
        // the target without it.
        std::string record;
        if (targetFree_) record = WriteRecord(folder_, mark_, f.st);
        HiddenLeft::File other{f.path, {}, 0};
        const Brought brought = BringToSight(f.path, target_, &nextKept_);
        other.Now = brought.Now;
        other.Error = brought.Error;
        if (other.Now == target_) {
            targetFree_ = false;
            LookAtTarget();
            left_.TargetNotOwn = !record.empty();
        } else if (!record.empty()) {
            ::unlink(record.c_str());
        }
        left_.Others.push_back(other);
    }

    void Record(const Found& f, const LockedFile& locked) {
        const std::optional<std::string> record = SmallContent(locked.Fd());
        if (record && !targetFree_ && *record == RecordOf(targetSt_))
            left_.TargetNotOwn = true;
        else
            Remove(f, locked);  // the target holds another file now
    }

    const std::string& target_;
    const std::string folder_;
    const std::string& mark_;
    const IsOwnFile& isOwn_;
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
                           const std::vector<std::string>& earlierMarks) {
    if (mark.empty()) return {};
    Clearing clearing(target, mark, isOwn);
    clearing.Find(mark, false);
    for (const std::string& earlier : earlierMarks)
        if (!earlier.empty() && earlier != mark) clearing.Find(earlier, true);
    return clearing.Act();
}

std::vector<std::string> ClearHeld(const std::string& target, const std::string& mark) {
    std::vector<std::string> removed;
    const std::string folder = FolderOf(target);
    for (const std::string& name : HiddenNamesIn(folder, mark)) {
        const HiddenNameParts parts = *ParseHiddenName(name, mark);
        if (parts.Form != HiddenForm::Held && parts.Form != HiddenForm::Told) continue;
        const std::string path = folder + name;
        const LockedFile locked(path);
        if (locked.Fd() < 0 || locked.State() == LockState::Busy || !S_ISREG(locked.Stat().st_mode)) continue;
        if (DigestThrough(locked.Fd()) != parts.Digest) continue;
        if (RemoveLocked(path, locked) && parts.Form == HiddenForm::Held) removed.push_back(path);
    }
    return removed;
}

}  // namespace files
