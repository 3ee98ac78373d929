#include "platform/files/HiddenNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/Utf8Text.h"
#include "platform/files/ContentDigest.h"
#include "platform/files/FileSystem.h"

namespace files {
namespace {

constexpr char kPrefix[] = ".qv";
constexpr char kRandomDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandom = 10;
constexpr std::size_t kDigest = 64;  // SHA-256 in hex
constexpr char kWriting[] = "-writing";
// Kept names tried beside a target before a file stays hidden.
constexpr int kMostKept = 9999;

bool IsDigest(const std::string& text) {
    return text.size() == kDigest && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string RandomName(const std::string& folder, const std::string& mark) {
    std::random_device random;
    std::string name = folder + kPrefix + mark;
    for (std::size_t i = 0; i < kRandom; ++i) name += kRandomDigits[random() % 36];
    return name;
}

// Gives `from` the name `to` only while it is free. Where the file system can neither refuse a
// taken name nor link, the name is looked at first and then renamed to: a file that comes to it
// in that instant would be replaced.
Published PlaceIfFree(const std::string& from, const std::string& to) {
    const Published placed = RenameToFree(from, to);
    if (placed != Published::Unsupported) return placed;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return Published::Taken;
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0 ? Published::Done : Published::Failed;
}

// The longest name the folder takes, in bytes.
std::size_t LongestName(const std::string& folder) {
    const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? std::size_t(most) : 255;
}

// target's stem, shortened to fit the folder's longest name, then kept and target's extension.
std::string KeptNameWith(const std::string& target, const std::string& kept) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    const std::size_t dot = name.find_last_of('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? name.substr(0, dot) : name, ext = hasExt ? name.substr(dot) : "";
    const std::size_t most = LongestName(folder);
    const std::size_t room = most > kept.size() + ext.size() ? most - kept.size() - ext.size() : 1;
    return folder + CutUtf8(stem, room) + kept + ext;
}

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

// A regular file found under a hidden name, as it was judged.
struct Found {
    std::string path;
    struct stat st {};
    enum class Verdict { Written, Carried, Own, Other } verdict = Verdict::Other;
};

// Judges the file at path (st as lstat describes it) by its name's form and, only where that asks,
// its bytes, read through a descriptor of the file that was looked at.
Found::Verdict Judge(const std::string& path, const struct stat& st, const HiddenNameParts& parts,
                     const IsOwnFile& isOwn) {
    if (parts.Form == HiddenForm::Writing) return Found::Verdict::Written;
    if (parts.Form == HiddenForm::Plain && !isOwn) return Found::Verdict::Other;
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    // What came to the name since it was looked at is judged as another's.
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !SameFile(opened, st)) {
        if (fd >= 0) ::close(fd);
        return Found::Verdict::Other;
    }
    bool read = false;
    std::string digest;
    int error = 0;
    const std::function<std::string()> digestOf = [&] {
        if (!read) {
            digest = DigestThrough(fd);
            error = errno;
            read = true;
        }
        errno = error;
        return digest;
    };
    Found::Verdict verdict = Found::Verdict::Other;
    if (parts.Form == HiddenForm::Carrying && digestOf() == parts.Digest)
        verdict = Found::Verdict::Carried;
    else if (isOwn && isOwn(st, digestOf))
        verdict = Found::Verdict::Own;
    ::close(fd);
    return verdict;
}

// Removes the file at path, judged as st describes it, under a fresh name of its own, once that
// name is seen to hold what was judged. A file that came to the path meanwhile is brought back to
// sight instead (into *other).
bool RemoveJudged(const Found& f, const std::string& folder, const std::string& mark, const std::string& target,
                  int& nextKept, HiddenLeft::File* other) {
    const std::string taken = HiddenName(folder, mark);
    if (PlaceIfFree(f.path, taken) != Published::Done) return false;
    struct stat now {};
    if (::lstat(taken.c_str(), &now) == 0 && SameFile(now, f.st) && ::unlink(taken.c_str()) == 0) return true;
    *other = {f.path, BringToSight(taken, target, &nextKept)};
    return false;
}

}  // namespace

std::string HiddenName(const std::string& folder, const std::string& mark, const std::string& digest) {
    const std::string name = RandomName(folder, mark);
    return digest.empty() ? name : name + "-" + digest;
}

std::string WritingName(const std::string& folder, const std::string& mark) {
    return RandomName(folder, mark) + kWriting;
}

std::optional<HiddenNameParts> ParseHiddenName(const std::string& name, const std::string& mark) {
    const std::string prefix = kPrefix + mark;
    if (mark.empty() || name.size() < prefix.size() + kRandom || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string random = name.substr(prefix.size(), kRandom), rest = name.substr(prefix.size() + kRandom);
    if (random.find_first_not_of(kRandomDigits) != std::string::npos) return std::nullopt;
    if (rest.empty()) return HiddenNameParts{};
    if (rest == kWriting) return HiddenNameParts{HiddenForm::Writing, {}};
    if (rest.front() != '-' || !IsDigest(rest.substr(1))) return std::nullopt;
    return HiddenNameParts{HiddenForm::Carrying, rest.substr(1)};
}

std::string NameByDigest(const std::string& path, const std::string& folder, const std::string& mark,
                         const std::string& digest) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string named = HiddenName(folder, mark, digest);
        const Published placed = PlaceIfFree(path, named);
        if (placed == Published::Done) return named;
        if (placed != Published::Taken) return {};
    }
    errno = EEXIST;
    return {};
}

std::string KeptName(const std::string& target, int n) {
    return KeptNameWith(target, n == 1 ? " (kept)" : " (kept " + std::to_string(n) + ")");
}

std::string KeptNamePattern(const std::string& target) { return KeptNameWith(target, " (kept <n>)"); }

std::string BringToSight(const std::string& hidden, const std::string& target, int* nextKept) {
    int n = nextKept ? *nextKept : 0;
    for (; n <= kMostKept; ++n) {
        const std::string to = n == 0 ? target : KeptName(target, n);
        const Published placed = PlaceIfFree(hidden, to);
        if (placed == Published::Done) {
            if (nextKept) *nextKept = n + 1;
            return to;
        }
        if (placed != Published::Taken) break;
    }
    if (nextKept) *nextKept = n;
    return hidden;
}

HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn,
                           const std::string& earlierMark) {
    HiddenLeft left;
    if (mark.empty()) return left;
    const std::string folder = FolderOf(target);
    std::vector<Found> found;
    for (const bool earlier : {false, true}) {
        const std::string& m = earlier ? earlierMark : mark;
        for (const std::string& name : HiddenNamesIn(folder, m)) {
            const HiddenNameParts parts = *ParseHiddenName(name, m);
            if (earlier && parts.Form == HiddenForm::Writing) continue;  // the earlier form had none
            Found f{folder + name};
            if (::lstat(f.path.c_str(), &f.st) != 0 || !S_ISREG(f.st.st_mode)) continue;
            f.verdict = Judge(f.path, f.st, parts, isOwn);
            found.push_back(std::move(f));
        }
    }
    // The owner's own files first, so that its sheet has the first claim on a free target.
    std::stable_partition(found.begin(), found.end(),
                          [](const Found& f) { return f.verdict != Found::Verdict::Other; });
    int nextKept = 0;
    struct stat st {};
    bool targetFree = ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
    for (const Found& f : found) {
        HiddenLeft::File other;
        switch (f.verdict) {
        case Found::Verdict::Written:
            if (::unlink(f.path.c_str()) == 0) ++left.Removed;
            continue;
        case Found::Verdict::Own:
            if (targetFree && PlaceIfFree(f.path, target) == Published::Done) {
                targetFree = false;
                // Whatever came to the hidden name since it was judged is at the target now.
                if (::lstat(target.c_str(), &st) == 0 && SameFile(st, f.st))
                    left.OwnBack = true;
                else
                    left.Others.push_back({f.path, target});
                continue;
            }
            [[fallthrough]];
        case Found::Verdict::Carried:
            if (RemoveJudged(f, folder, mark, target, nextKept, &other))
                ++left.Removed;
            else if (!other.Hidden.empty())
                left.Others.push_back(other);
            continue;
        case Found::Verdict::Other:
            left.Others.push_back({f.path, BringToSight(f.path, target, &nextKept)});
            continue;
        }
    }
    return left;
}

}  // namespace files
