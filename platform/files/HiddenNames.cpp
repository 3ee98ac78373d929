#include "platform/files/HiddenNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/files/ContentDigest.h"
#include "platform/files/FileSystem.h"

namespace files {
namespace {

constexpr char kPrefix[] = ".qv";
constexpr char kRandomDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandom = 10;
constexpr std::size_t kDigest = 64;  // SHA-256 in hex

bool IsDigest(const std::string& text) {
    return text.size() == kDigest && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Gives `from` the name `to` only while it is free. Where the file system cannot refuse a taken
// name, a plain rename is the one way, made only while the name is free.
Published PlaceIfFree(const std::string& from, const std::string& to) {
    const Published placed = RenameToFree(from, to);
    if (placed != Published::Unsupported) return placed;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return Published::Taken;
    return errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0 ? Published::Done : Published::Failed;
}

// "<stem> (kept).<ext>" beside target, the n-th from 2 on "<stem> (kept n).<ext>".
std::string KeptName(const std::string& target, int n) {
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    const std::size_t dot = name.find_last_of('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? name.substr(0, dot) : name, ext = hasExt ? name.substr(dot) : "";
    return folder + stem + (n == 1 ? " (kept)" : " (kept " + std::to_string(n) + ")") + ext;
}

// The names in folder that are hidden names with mark; none where it cannot be listed.
std::vector<std::string> HiddenNamesIn(const std::string& folder, const std::string& mark) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir))
        if (HiddenNameDigest(entry->d_name, mark)) names.push_back(entry->d_name);
    ::closedir(dir);
    return names;
}

}  // namespace

std::string HiddenName(const std::string& folder, const std::string& mark, const std::string& digest) {
    std::random_device random;
    std::string name = folder + kPrefix + mark;
    for (std::size_t i = 0; i < kRandom; ++i) name += kRandomDigits[random() % 36];
    if (!digest.empty()) name += "-" + digest;
    return name;
}

std::optional<std::string> HiddenNameDigest(const std::string& name, const std::string& mark) {
    const std::string prefix = kPrefix + mark;
    if (mark.empty() || name.size() < prefix.size() + kRandom || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string random = name.substr(prefix.size(), kRandom), rest = name.substr(prefix.size() + kRandom);
    if (random.find_first_not_of(kRandomDigits) != std::string::npos) return std::nullopt;
    if (rest.empty()) return std::string();
    if (rest.front() != '-' || !IsDigest(rest.substr(1))) return std::nullopt;
    return rest.substr(1);
}

std::string BringToSight(const std::string& hidden, const std::string& target) {
    for (int n = 0; n < 100; ++n) {
        const std::string to = n == 0 ? target : KeptName(target, n);
        const Published placed = PlaceIfFree(hidden, to);
        if (placed == Published::Done) return to;
        if (placed != Published::Taken) break;
    }
    return hidden;
}

HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn) {
    HiddenLeft left;
    if (mark.empty()) return left;
    const std::string folder = FolderOf(target);
    for (const std::string& name : HiddenNamesIn(folder, mark)) {
        const std::string path = folder + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const int openError = errno;
        bool digested = false;
        std::string digest;
        int readError = openError;
        const auto digestOf = [&] {
            if (!digested && fd >= 0) {
                digest = DigestOfFile(fd);
                readError = errno;
            }
            digested = true;
            errno = readError;
            return digest;
        };
        const std::string carried = HiddenNameDigest(name, mark).value_or("");
        const bool own = (!carried.empty() && digestOf() == carried) || (isOwn && isOwn(st, digestOf));
        if (fd >= 0) ::close(fd);
        if (!own) {
            left.BroughtBack.push_back(BringToSight(path, target));
            continue;
        }
        // Removed under a fresh name of its own, once that name is seen to hold what was judged: a
        // file moved to the name meanwhile is brought back to sight instead.
        const std::string taken = HiddenName(folder, mark);
        const Published moved = PlaceIfFree(path, taken);
        if (moved != Published::Done) continue;
        struct stat now {};
        if (::lstat(taken.c_str(), &now) == 0 && SameFile(now, st) && ::unlink(taken.c_str()) == 0)
            ++left.Removed;
        else
            left.BroughtBack.push_back(BringToSight(taken, target));
    }
    return left;
}

}  // namespace files
