#pragma once
// The hidden names a job gives the files it works with beside a target: ".qv", the owner's mark,
// ten random letters and digits, and for a file whose content is known "-" and the digest of it.
// A name given can come to hold another's file (an exchange undone, a process killed in between),
// so what a name holds is told by its bytes, never by the name alone.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace files {

// A short hidden name in folder ("folder/" or ""), free only as far as chance goes: creating it
// must still refuse a taken name. It carries mark (letters, digits and "-", ending in "-"; "" for
// none) and, where given, digest (the lower-case hex of files::ContentDigest).
std::string HiddenName(const std::string& folder, const std::string& mark = {}, const std::string& digest = {});

// For the last part of a path: nullopt when it is no hidden name with mark (not empty); else the
// digest it carries ("" for none).
std::optional<std::string> HiddenNameDigest(const std::string& name, const std::string& mark);

// Brings the file at a hidden name back to sight: to target while that is free, else beside it
// under a name of its own ("<target's stem> (kept).<ext>", then "(kept 2)" and on). The path it
// has now; the hidden one where no name could be given.
std::string BringToSight(const std::string& hidden, const std::string& target);

// Whether a file left under the owner's hidden names is the owner's own (st as lstat describes it;
// digestOf gives its content's digest, "" with errno when it cannot be read).
using IsOwnFile = std::function<bool(const struct stat& st, const std::function<std::string()>& digestOf)>;

// What ClearHiddenLeft found under the owner's hidden names.
struct HiddenLeft {
    int Removed = 0;
    std::vector<std::string> BroughtBack;  // where each file not shown to be the owner's is now
};

// Clears what a process of the owner left under hidden names with mark (not empty) in target's
// folder when it was ended in the middle of its work. A regular file is removed only where its
// bytes show it is the owner's: they have the digest its name carries (what the process wrote), or
// isOwn accepts it. Any other regular file (also one that cannot be read) is brought back to sight
// (BringToSight); folders, links and other names are left as they are. A folder that cannot be
// listed is left as it is.
HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn);

}  // namespace files
