#pragma once
// The hidden names a job gives the files it works with beside a target: ".qv", the owner's mark,
// ten random letters and digits, and an ending that says what the name holds:
// - "-" and a digest (files::ContentDigest), a carrying name: the new file put under it for an
//   exchange, whose bytes have that digest; or, where its bytes do not have it, what an exchange
//   or a move took out of the target's name in place of the file of that digest. A file replaced
//   that could not be removed is renamed to one carrying its own digest;
// - "-writing": a new file its writer made with an exclusive create and is writing. Nothing is
//   ever moved or exchanged to such a name;
// - "-held-", its size in bytes, "-" and a digest: the owner's own file, taken out of the target's
//   name, held hidden while another file stands there, until the owner puts a new file at that
//   name (an earlier form has the digest alone);
// - "-told-" and a digest: a record (its bytes have the digest) of a file at the target's name the
//   owner was told is not its own;
// - none: made by an earlier version, what it holds is not known by its name.
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/files/FileSystem.h"

namespace files {

enum class HiddenForm { Plain, Carrying, Writing, Held, Told };

// A short hidden name in folder ("folder/" or ""), free only as far as chance goes: creating it
// must still refuse a taken name. It carries mark (letters, digits and "-", ending in "-"; "" for
// none) and, where given, digest (the lower-case hex of files::ContentDigest).
std::string HiddenName(const std::string& folder, const std::string& mark = {}, const std::string& digest = {});
// A hidden name of the writing form, for a new file's exclusive create only.
std::string WritingName(const std::string& folder, const std::string& mark = {});
// A hidden name of the held form, carrying the size and digest of what it holds.
std::string HeldName(const std::string& folder, const std::string& mark, off_t size, const std::string& digest);
// A hidden name of the told form, carrying digest.
std::string ToldName(const std::string& folder, const std::string& mark, const std::string& digest);

struct HiddenNameParts {
    HiddenForm Form = HiddenForm::Plain;
    std::string Digest;  // Carrying, Held and Told
    off_t Size = -1;     // Held: the size of what it holds (-1 in the earlier form)
};
// For the last part of a path: nullopt when it is no hidden name with mark (not empty).
std::optional<HiddenNameParts> ParseHiddenName(const std::string& name, const std::string& mark);

// Gives the file at path a hidden name in folder with mark that carries digest, only while that
// name is free: the path it has now, "" where it could not be renamed (errno tells why).
std::string NameByDigest(const std::string& path, const std::string& folder, const std::string& mark,
                         const std::string& digest, const FileSystemLimits& limits = {});
// The same with a held name, carrying size too.
std::string HoldByDigest(const std::string& path, const std::string& folder, const std::string& mark, off_t size,
                         const std::string& digest, const FileSystemLimits& limits = {});

// The name "<target's stem> (kept n).<ext>" beside target ("(kept)" for n = 1), the stem shortened
// (never inside a character) so that the name fits the folder's longest name.
std::string KeptName(const std::string& target, int n);
// The same with "<n>" for the number, to tell the form of those names.
std::string KeptNamePattern(const std::string& target);

// Where BringToSight brought what stood at a hidden name.
struct Brought {
    std::string Now;  // the target, a kept name beside it, or the hidden name still
    int Error = 0;    // why it is still hidden: the errno of the rename, 0 where every name was taken
};
// Brings what stands at a hidden name (a file, a folder or a link, as it is) back to sight: to
// target while that is free, else beside it under a name of its own (KeptName, from *nextKept on
// when given, which is then moved past the name taken). Where one of those names already shows
// the same file (a link made before the hidden name could be removed), only the hidden name goes.
// The target is taken only by a call that refuses a taken name (RenameToFree): on a file system
// that has none, what comes back goes beside it.
Brought BringToSight(const std::string& hidden, const std::string& target, int* nextKept = nullptr,
                     const FileSystemLimits& limits = {});

}  // namespace files
