#pragma once
// Giving a complete new file its final name only over what the caller last saw there. The act itself
// is the check: a link refuses a taken name, and an atomic exchange is undone when what it took
// out is not the file the caller looked at. Whatever else stands at the name is kept.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/NewFile.h"

namespace files {

// Whether what stands at the name is the file the caller may replace: st as lstat describes it,
// and a descriptor (O_PATH) of that very thing, through which a regular file can be read. Asked
// before the act, and again of what the act took out (moved: the act itself moved its change time).
using MayReplace = std::function<bool(const struct stat& st, int fd, bool moved)>;

// The steps of publishing a caller may stop at (tests): right before the publishing act, after
// every check of the caller (Act); where the replaced file is moved aside, after it was moved
// (MovedAside) and before what was moved aside goes back to its name (PutBack). Returning false
// stops publishing there as a process killed there would: every name as it stands, nothing more
// done and nothing reported (the result is Failed).
enum class PublishStep { Act, MovedAside, PutBack };
using PublishSteps = std::function<bool(PublishStep step, const std::string& target)>;

// What publishing left where, whatever its result.
struct PublishOutcome {
    // The new file has the target's name, also where the act could not be undone as it should
    // have been; Published describes it, read from its own descriptor after the last change of its
    // names.
    bool AtTarget = false;
    struct stat Published {};
    // A file the act took out that could not go back to the target's name (another file came in
    // there, or the act could not be undone) is brought back to sight beside it: where it is.
    std::string KeptBeside;
    // Where that file is the one the caller accepted (moved aside over a share), it is held hidden
    // instead (HiddenNames' held form): where it is.
    std::string HeldAside;
    // The replaced file, taken out, that could not be removed: where it is (a hidden name carrying
    // its own digest where it could be read and renamed), and why.
    std::string ReplacedLeft;
    bool ReplacedByDigest = false;  // ReplacedLeft carries the digest of what it holds
    int RemoveError = 0;
};

// Gives the complete file the name `target`. Without mayReplace the name must be free; with it, a
// file that mayReplace accepts is replaced (a free name is taken too): what the exchange takes out
// must still be that file, with the inode, size and modification time it had when it was accepted,
// and still accepted by mayReplace.
// An unnamed file taking a free name is linked straight to it, a file under its writing name renamed
// to it; a hidden name that carries the file's digest (HiddenNames, with the file's mark) stands
// only for the instant of an exchange; what the act takes out of the name is locked (FileLock) until
// it is removed or given back. The file's content is on the disk before it takes the name,
// and the folder's names are after, before a replaced file is removed; a synchronisation that fails
// is a failure. On anything but Done the target holds what stood there or what came in meanwhile,
// unless the exchange could not be undone (outcome->AtTarget); the new file is left unnamed or
// removed otherwise.
Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      PublishOutcome* outcome = nullptr, const PublishSteps& steps = {});

}  // namespace files
