/*
 * Keeps and compares identities of a layout's sheet file, so that a job replaces or removes only a
 * file it can take as its own. An identity holds the inode, size, modification and change times,
 * and optionally a content digest. A kept text may hold several identities joined by '|', and a
 * leading '?' marks it unconfirmed. JudgeKept matches a stat result against each kept identity and
 * reads the content at most once. Replacing::MayReplace without moved sets accepted_ and matched_,
 * which a later call with moved needs; only that second call sets confirmed_, which ToKeep
 * requires.
 */
#include "model/SheetFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/ContentDigest.h"

namespace SheetFile {
namespace {

constexpr char kUnconfirmed = '?';
// The current form starts with this mark (a seen identity with the other); the earlier form starts
// with the device number.
constexpr char kCurrent = 'i';
// Marks an identity recorded from a file found on disk. IsWritten requires the other mark.
constexpr char kSeen = 's';
// Between the identities a kept one holds.
constexpr char kBetween = '|';

// Seconds and nanoseconds are joined without zero-padding: tv_sec 12 with tv_nsec 5 gives "12.5".
// The text is therefore only compared, never parsed.
std::string Time(const struct timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return fields;
        start = colon + 1;
    }
}

bool Number(std::string_view text, uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text and trailing characters, so "12x" and "" both fail.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A kept identity, read from any of its forms.
struct Kept {
    uint64_t inode = 0, size = 0;
    std::string_view modified, changed, digest;  // changed is empty in the earliest form
};

bool Read(std::string_view identity, Kept& kept) {
    if (identity.empty()) return false;
    if (identity.front() == kCurrent || identity.front() == kSeen) {
        // i<inode>:<size>:<modification time>:<change time>[:<digest>]; s with the digest
        const std::vector<std::string_view> f = Fields(identity.substr(1));
        // Four fields without a digest or five with one. An empty change time or an empty digest
        // is refused.
        if ((f.size() != 4 && f.size() != 5) || f[3].empty() || (f.size() == 5 && f[4].empty())) return false;
        kept.changed = f[3];
        if (f.size() == 5) kept.digest = f[4];
        kept.modified = f[2];
        return Number(f[0], kept.inode) && Number(f[1], kept.size);
    }
    // The earliest form: device:inode:size:modification time. The device number is left out, as it
    // can change when the disk or share is mounted again.
    const std::vector<std::string_view> f = Fields(identity);
    // The earliest form leaves kept.changed empty, so JudgeOne takes a matching inode, size and
    // modification time as Own.
    if (f.size() != 4) return false;
    kept.modified = f[3];
    return Number(f[1], kept.inode) && Number(f[2], kept.size);
}

// The identities a kept one holds, without the mark, the first first.
std::vector<std::string> Parts(const std::string& kept) {
    std::vector<std::string> parts;
    // The unconfirmed mark is dropped before splitting, and empty pieces are skipped: "?a||b"
    // gives a and b.
    const std::string text = Confirmed(kept);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(kBetween, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string First(const std::string& kept) {
    const std::vector<std::string> parts = Parts(kept);
    return parts.empty() ? std::string() : parts.front();
}

// The identities as one kept identity, each once.
std::string Joined(const std::vector<std::string>& parts) {
    std::vector<std::string> once;
    std::string text;
    for (const std::string& part : parts) {
        // The first occurrence wins and order is kept: a, b, a gives "a|b".
        if (part.empty() || std::find(once.begin(), once.end(), part) != once.end()) continue;
        once.push_back(part);
        text += (text.empty() ? "" : std::string(1, kBetween)) + part;
    }
    return text;
}

// What st is to one identity (not a folder).
Standing JudgeOne(const std::string& identity, const struct stat& st, const std::function<std::string()>& digestOf,
                  bool changeTimeMoved) {
    Kept kept;  // its fields point into identity
    if (!Read(identity, kept)) return Standing::Other;
    const bool sameInode = kept.inode == uint64_t(st.st_ino);
    const bool sameSize = kept.size == uint64_t(st.st_size);
    if (sameInode && sameSize && kept.modified == Time(st.st_mtim)) {
        // changeTimeMoved means the change time is expected to differ, so it is not compared.
        if (kept.changed.empty() || (!changeTimeMoved && kept.changed == Time(st.st_ctim))) return Standing::Own;
        // When a digest is kept, a moved change time is settled by the content below instead.
        if (kept.digest.empty()) return changeTimeMoved ? Standing::Own : Standing::Changed;
    }
    // The same inode with different metadata is Changed, and a different inode is Other, unless
    // the digest below proves the content is the same.
    const Standing otherwise = sameInode ? Standing::Changed : Standing::Other;
    // What the file holds decides, wherever it stands and whatever its times.
    if (kept.digest.empty() || !S_ISREG(st.st_mode) || !sameSize || !digestOf) return otherwise;
    const std::string digest = digestOf();
    if (digest.empty()) return Standing::Unreadable;
    // Letter case is ignored, so digests that differ only in case match.
    const bool same = std::equal(digest.begin(), digest.end(), kept.digest.begin(), kept.digest.end(),
                                 [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
    return same ? Standing::Own : otherwise;
}

}  // namespace

std::string IdentityOf(const struct stat& st, const std::string& digest) {
    std::string identity = kCurrent + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                           Time(st.st_mtim) + ":" + Time(st.st_ctim);
    if (!digest.empty()) identity += ":" + digest;
    return identity;
}

std::string SeenIdentityOf(const struct stat& st, const std::string& digest) {
    return kSeen + IdentityOf(st, digest).substr(1);
}

std::string SeenIdentityOf(const std::string& path) {
    // O_PATH with O_NOFOLLOW opens a symbolic link itself, not its target. The stat and the digest
    // both come from that one descriptor.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::string seen;
    if (::fstat(fd, &st) == 0) seen = SeenIdentityOf(st, S_ISREG(st.st_mode) ? files::DigestThrough(fd) : "");
    ::close(fd);
    return seen;
}

std::string IdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
    return IdentityOf(st);
}

std::string Agreed(const std::string& looked, const std::string& kept) {
    std::vector<std::string> parts = Parts(kept);
    // With nothing looked at, the kept identities are only cleared of duplicates and of the
    // unconfirmed mark.
    if (looked.empty()) return Joined(parts);
    std::string seen = looked;
    // A current-form identity becomes a seen one and is placed first, so First and DigestIn use
    // it.
    if (seen.front() == kCurrent) seen.front() = kSeen;
    parts.insert(parts.begin(), seen);
    return Joined(parts);
}

std::string WithReplaced(const std::string& now, const std::string& replaced) {
    std::vector<std::string> parts = Parts(now);
    if (!replaced.empty()) parts.push_back(replaced);
    return Joined(parts);
}

std::string Replaced(const std::string& kept, const std::string& part, const std::string& now) {
    std::vector<std::string> parts = Parts(kept);
    // For example, kept "?a|b", part a and now c give "?c|b".
    std::erase(parts, part);
    parts.insert(parts.begin(), now);
    const std::string replaced = Joined(parts);
    return IsUnconfirmed(kept) ? Unconfirmed(replaced) : replaced;
}

std::string Unconfirmed(const std::string& kept) { return IsUnconfirmed(kept) ? kept : kUnconfirmed + kept; }

bool IsUnconfirmed(const std::string& kept) { return !kept.empty() && kept.front() == kUnconfirmed; }

std::string Confirmed(const std::string& kept) { return IsUnconfirmed(kept) ? kept.substr(1) : kept; }

bool HasDigest(const std::string& kept) { return !DigestIn(kept).empty(); }

std::string DigestIn(const std::string& keptText) {
    const std::string identity = First(keptText);
    Kept kept;
    return Read(identity, kept) ? std::string(kept.digest) : std::string();
}

// Counts as written only when the first identity has a digest and the current-form mark.
bool IsWritten(const std::string& kept) { return HasDigest(kept) && First(kept).front() == kCurrent; }

bool IsSeen(const std::string& identity) {
    const std::string first = First(identity);
    return !first.empty() && first.front() == kSeen;
}

Judgement JudgeKept(const std::string& kept, const struct stat& st, const std::function<std::string()>& digestOf,
                    bool changeTimeMoved) {
    if (S_ISDIR(st.st_mode)) return {Standing::Folder, {}};
    // The content is read once, whichever identities ask for it.
    bool read = false;
    std::string digest;
    int error = 0;
    // The wrapper saves errno from the single read and restores it on each call, so every caller
    // sees that read's error.
    const std::function<std::string()> once = !digestOf ? std::function<std::string()>() : [&] {
        if (!read) {
            digest = digestOf();
            error = errno;
            read = true;
        }
        errno = error;
        return digest;
    };
    Judgement judged;
    for (const std::string& identity : Parts(kept)) {
        const Standing standing = JudgeOne(identity, st, once, changeTimeMoved);
        if (standing == Standing::Own) return {Standing::Own, identity};
        // Unreadable before Changed before Other: what cannot be read may be any of them.
        if (standing == Standing::Unreadable)
            judged = {Standing::Unreadable, {}};
        else if (standing == Standing::Changed && judged.Standing == Standing::Other)
            judged = {Standing::Changed, identity};
    }
    // Later calls may have changed errno, so the read's error is put back for the caller.
    if (judged.Standing == Standing::Unreadable) errno = error;
    return judged;
}

Standing Judge(const std::string& kept, const struct stat& st, const std::function<std::string()>& digestOf,
               bool changeTimeMoved) {
    return JudgeKept(kept, st, digestOf, changeTimeMoved).Standing;
}

Look LookAt(const std::string& path, const std::string& kept) {
    Look look;
    if (path.empty()) return look;
    // A path that cannot be opened leaves the default look.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return look;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const Judgement judged = JudgeKept(kept, st, [fd] { return files::DigestThrough(fd); });
        look.Standing = judged.Standing;
        // This errno is the one JudgeKept restored from the failed content read.
        if (look.Standing == Standing::Unreadable) look.Error = errno;
        look.Identity = IdentityOf(st);
        look.Kept = judged.Kept;
    }
    ::close(fd);
    return look;
}

Standing Check(const std::string& path, const std::string& kept) { return LookAt(path, kept).Standing; }

bool Replacing::Refuse(const Judgement& judged, const struct stat& st) {
    // errno is read first, while it still holds the error JudgeKept restored.
    const int error = judged.Standing == Standing::Unreadable ? errno : 0;
    refusal_ = {judged.Standing, IdentityOf(st), error, judged.Kept};
    return false;
}

// With moved, the file is judged again against accepted_ with the change time allowed to differ,
// and Own sets confirmed_. Without moved, it is judged against the whole kept text.
bool Replacing::MayReplace(const struct stat& st, int fd, bool moved) {
    const auto digestOf = [fd] { return files::DigestThrough(fd); };
    if (moved) {
        // What it was found to be is told, not the identity this job learnt of it.
        const Standing standing = Judge(accepted_, st, digestOf, true);
        // On a change, the identity the first call matched is reported, not the one it learnt.
        if (standing != Standing::Own) return Refuse({standing, standing == Standing::Changed ? matched_ : ""}, st);
        confirmed_ = true;
        return true;
    }
    // A fresh judgement clears whatever an earlier attempt learnt or confirmed.
    refusal_ = {};
    learned_.clear();
    confirmed_ = false;
    const Judgement judged = JudgeKept(kept_, st, digestOf);
    if (judged.Standing != Standing::Own) return Refuse(judged, st);
    accepted_ = matched_ = judged.Kept;
    // A matched identity with a digest, or a file that is not regular, is accepted as it is.
    if (HasDigest(accepted_) || !S_ISREG(st.st_mode)) return true;
    const std::string digest = digestOf();
    if (digest.empty()) return true;  // as lstat shows it
    // Otherwise the file's digest is learnt as a seen identity, so the moved check can compare
    // content.
    accepted_ = learned_ = SeenIdentityOf(st, digest);
    return true;
}

std::string Replacing::ToKeep() const {
    // Returns nothing unless a digest was learnt and the moved check confirmed it. Otherwise the
    // matched identity is swapped for the learnt one, and any unconfirmed mark is kept.
    if (learned_.empty() || !confirmed_) return {};
    return Replaced(kept_, matched_, learned_);
}

std::string Replacing::OwnAs(const struct stat& st, const std::function<std::string()>& digestOf) const {
    // The change time is not compared here, so matching metadata without a kept digest, or equal
    // content, decides.
    const Judgement judged = JudgeKept(kept_, st, digestOf, true);
    return judged.Standing == Standing::Own ? judged.Kept : std::string();
}

bool Replacing::MayRemove(const struct stat& st, const std::function<std::string()>& digestOf) const {
    return !OwnAs(st, digestOf).empty();
}

}  // namespace SheetFile
