#pragma once
// The hidden names a job gives the files it works with beside a target: ".qv", the owner's mark,
// ten random letters and digits, and then one of three endings:
// - none: a name an exchange or a move gives to what it takes out. It can come to hold another's
//   file (an exchange undone, a process killed in between), so what it holds is told by its bytes;
// - "-" and the digest of what was put under it (files::ContentDigest): the bytes tell whether it
//   still holds that;
// - "-writing": a new file its writer made with an exclusive create and is writing. Nothing is
//   ever moved or exchanged to such a name, so it holds nothing but what its writer wrote, whole
//   or in part.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace files {

enum class HiddenForm { Plain, Carrying, Writing };

// A short hidden name in folder ("folder/" or ""), free only as far as chance goes: creating it
// must still refuse a taken name. It carries mark (letters, digits and "-", ending in "-"; "" for
// none) and, where given, digest (the lower-case hex of files::ContentDigest).
std::string HiddenName(const std::string& folder, const std::string& mark = {}, const std::string& digest = {});
// A hidden name of the writing form, for a new file's exclusive create only.
std::string WritingName(const std::string& folder, const std::string& mark = {});

struct HiddenNameParts {
    HiddenForm Form = HiddenForm::Plain;
    std::string Digest;  // Carrying only
};
// For the last part of a path: nullopt when it is no hidden name with mark (not empty).
std::optional<HiddenNameParts> ParseHiddenName(const std::string& name, const std::string& mark);

// Gives the file at path a hidden name in folder with mark that carries digest, only while that
// name is free: the path it has now, "" where it could not be renamed (errno tells why).
std::string NameByDigest(const std::string& path, const std::string& folder, const std::string& mark,
                         const std::string& digest);

// The name "<target's stem> (kept n).<ext>" beside target ("(kept)" for n = 1), the stem shortened
// (never inside a character) so that the name fits the folder's longest name.
std::string KeptName(const std::string& target, int n);
// The same with "<n>" for the number, to tell the form of those names.
std::string KeptNamePattern(const std::string& target);

// Brings the file at a hidden name back to sight: to target while that is free, else beside it
// under a name of its own (KeptName, from *nextKept on when given, which is then moved past the
// name taken). The path it has now; the hidden one where no name could be given.
std::string BringToSight(const std::string& hidden, const std::string& target, int* nextKept = nullptr);

// Whether a file left under the owner's hidden names is the owner's own sheet (st as lstat
// describes it; digestOf gives its content's digest, "" with errno when it cannot be read, and
// reads it only when asked).
using IsOwnFile = std::function<bool(const struct stat& st, const std::function<std::string()>& digestOf)>;

// What ClearHiddenLeft found under the owner's hidden names.
struct HiddenLeft {
    int Removed = 0;
    // The owner's own sheet (isOwn) came back to the free target, so that the target shows the
    // sheet it showed before the process that hid it was ended.
    bool OwnBack = false;
    struct File {
        std::string Hidden;  // where it was
        std::string Now;     // where it is: the target, a kept name beside it, or Hidden still
    };
    std::vector<File> Others;  // each file not shown to be the owner's, brought back to sight
};

// Clears what a process of the owner left under hidden names with mark (not empty) in target's
// folder when it was ended in the middle of its work, and under earlierMark (names of an earlier
// form without the writing ending; "" for none):
// - a file of the writing form is removed unread;
// - a regular file whose bytes have the digest its name carries (what the process wrote) is removed;
// - a regular file isOwn accepts is brought back to the target while that is free (once), else
//   removed;
// - any other regular file (also one that cannot be read) is brought back to sight (BringToSight).
// Folders, links and other names are left as they are, and so is a folder that cannot be listed.
HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn,
                           const std::string& earlierMark = {});

}  // namespace files
