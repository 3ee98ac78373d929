/*
 * Makes and reads the hidden names beside a target: the folder, then ".qv", the mark, ten random
 * characters, then an ending that gives the form (none, "-writing", "-held-" with an optional size
 * and a digest, "-told-" with a digest, or "-" with a digest for the carrying form).
 * ParseHiddenName takes apart what the name makers build. The renaming helpers give a file a fresh
 * random name only while it is free, and BringToSight moves a hidden file to the target or to a
 * kept name beside it, resuming from a shared counter.
 */
#include "platform/files/HiddenNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/Utf8Text.h"
#include "platform/files/FileSystem.h"

namespace files {
namespace {

constexpr char kPrefix[] = ".qv";
constexpr char kRandomDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandom = 10;
constexpr std::size_t kDigest = 64;  // SHA-256 in hex
constexpr char kWriting[] = "-writing";
constexpr char kHeld[] = "-held-";
constexpr char kTold[] = "-told-";
// Kept names tried beside a target before a file stays hidden.
constexpr int kMostKept = 9999;

bool IsDigest(const std::string& text) {
    return text.size() == kDigest && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A size in decimal digits, as HeldName writes it.
bool IsSize(const std::string& text) {
    // At most 18 digits, so std::stoll in ParseHiddenName cannot overflow: 19 nines exceed the
    // long long range.
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string RandomName(const std::string& folder, const std::string& mark) {
    std::random_device random;
    std::string name = folder + kPrefix + mark;
    for (std::size_t i = 0; i < kRandom; ++i) name += kRandomDigits[random() % 36];
    return name;
}

// The longest name the folder takes, in bytes.
std::size_t LongestName(const std::string& folder) {
    const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 where the folder sets no limit or cannot be asked; 255 bytes is assumed
    // then.
    return most > 0 ? std::size_t(most) : 255;
}

// target's stem, shortened to fit the folder's longest name, then kept and target's extension.
std::string KeptNameWith(const std::string& target, const std::string& kept) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    const std::size_t dot = name.find_last_of('.');
    // dot > 0 keeps a name that only begins with a dot, such as ".profile", wholly as its stem.
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? name.substr(0, dot) : name, ext = hasExt ? name.substr(dot) : "";
    const std::size_t most = LongestName(folder);
    // Example: most 255, kept " (kept)" (7 bytes), ext ".txt" (4 bytes) leaves 244 bytes for the
    // stem; where kept and ext alone fill the name, the stem still keeps 1 byte.
    const std::size_t room = most > kept.size() + ext.size() ? most - kept.size() - ext.size() : 1;
    return folder + CutUtf8(stem, room) + kept + ext;
}

// Gives the file at path a name `nameFor()` makes, only while that name is free.
template <typename NameFor>
std::string RenameToAFreeName(const std::string& path, NameFor nameFor, const FileSystemLimits& limits) {
    // Taken only means the random name was in use, so another is drawn. Failed or Unsupported
    // returns "" with PlaceIfFree's errno. After eight taken names, errno is EEXIST.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string named = nameFor();
        const Published placed = PlaceIfFree(path, named, limits);
        if (placed == Published::Done) return named;
        if (placed != Published::Taken) return {};
    }
    errno = EEXIST;
    return {};
}

// Whether a and b (lstat) are one file under two names.
bool SameInode(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::string HiddenName(const std::string& folder, const std::string& mark, const std::string& digest) {
    const std::string name = RandomName(folder, mark);
    // An empty digest gives a name with no ending, which ParseHiddenName reads as the default
    // parts.
    return digest.empty() ? name : name + "-" + digest;
}

std::string WritingName(const std::string& folder, const std::string& mark) {
    return RandomName(folder, mark) + kWriting;
}

std::string HeldName(const std::string& folder, const std::string& mark, off_t size, const std::string& digest) {
    return RandomName(folder, mark) + kHeld + std::to_string(size) + "-" + digest;
}

std::string ToldName(const std::string& folder, const std::string& mark, const std::string& digest) {
    return RandomName(folder, mark) + kTold + digest;
}

std::optional<HiddenNameParts> ParseHiddenName(const std::string& name, const std::string& mark) {
    const std::string prefix = kPrefix + mark;
    // A name shorter than the prefix plus ten characters, or with another prefix, is no hidden
    // name of this mark.
    if (mark.empty() || name.size() < prefix.size() + kRandom || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string random = name.substr(prefix.size(), kRandom), rest = name.substr(prefix.size() + kRandom);
    if (random.find_first_not_of(kRandomDigits) != std::string::npos) return std::nullopt;
    if (rest.empty()) return HiddenNameParts{};
    if (rest == kWriting) return HiddenNameParts{HiddenForm::Writing, {}};
    for (const auto& [ending, form] : {std::pair{kHeld, HiddenForm::Held}, std::pair{kTold, HiddenForm::Told}}) {
        const std::string e = ending;
        if (rest.compare(0, e.size(), e) != 0) continue;
        const std::string after = rest.substr(e.size());
        // A bare digest after "-held-" is accepted, so a held name without a size parses too, and
        // its Size stays at the default.
        if (IsDigest(after)) return HiddenNameParts{form, after};
        const std::size_t dash = after.find('-');
        if (form == HiddenForm::Held && dash != std::string::npos && IsSize(after.substr(0, dash)) &&
            IsDigest(after.substr(dash + 1)))
            return HiddenNameParts{form, after.substr(dash + 1), off_t(std::stoll(after.substr(0, dash)))};
    }
    // A rest that began "-held-" or "-told-" but failed above also fails here, since the text
    // after the dash is not a 64-digit hex string.
    if (rest.front() != '-' || !IsDigest(rest.substr(1))) return std::nullopt;
    return HiddenNameParts{HiddenForm::Carrying, rest.substr(1)};
}

std::string NameByDigest(const std::string& path, const std::string& folder, const std::string& mark,
                         const std::string& digest, const FileSystemLimits& limits) {
    return RenameToAFreeName(path, [&] { return HiddenName(folder, mark, digest); }, limits);
}

std::string HoldByDigest(const std::string& path, const std::string& folder, const std::string& mark, off_t size,
                         const std::string& digest, const FileSystemLimits& limits) {
    return RenameToAFreeName(path, [&] { return HeldName(folder, mark, size, digest); }, limits);
}

std::string KeptName(const std::string& target, int n) {
    // n 1 gives "name (kept).ext"; n 3 gives "name (kept 3).ext".
    return KeptNameWith(target, n == 1 ? " (kept)" : " (kept " + std::to_string(n) + ")");
}

std::string KeptNamePattern(const std::string& target) { return KeptNameWith(target, " (kept <n>)"); }

Brought BringToSight(const std::string& hidden, const std::string& target, int* nextKept,
                     const FileSystemLimits& limits) {
    int n = nextKept ? *nextKept : 0;
    Brought brought{hidden};
    // A link made before the hidden name could be removed shows the file at the target already.
    if (n > 0 && SameInode(hidden, target) && ::unlink(hidden.c_str()) == 0) return {target};
    // n 0 is the target itself; starting from *nextKept skips kept numbers this clearing has
    // already used.
    for (; n <= kMostKept; ++n) {
        const std::string to = n == 0 ? target : KeptName(target, n);
        // Looking first and renaming after would replace a file that comes to the target meanwhile.
        const Published placed = n == 0 ? RenameToFree(hidden, to, limits) : PlaceIfFree(hidden, to, limits);
        // A file system without a rename that refuses taken names cannot take the target this way,
        // so the next kept name is tried.
        if (placed == Published::Unsupported) continue;
        if (placed == Published::Done) {
            if (nextKept) *nextKept = n + 1;
            return {to};
        }
        if (placed != Published::Taken) {
            brought.Error = errno;
            break;
        }
        // A taken name that is already this file (a link made before the hidden name was removed)
        // counts as brought once the hidden name is gone.
        if (SameInode(hidden, to) && ::unlink(hidden.c_str()) == 0) return {to};
    }
    // The next call resumes from here. When every name up to kMostKept was taken, Error stays 0.
    if (nextKept) *nextKept = n;
    return brought;
}

}  // namespace files
