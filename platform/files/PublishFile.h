#pragma once
// Giving a complete new file its final name only over what the caller last saw there. The act itself
// is the check: a link refuses a taken name, and an atomic exchange is undone when what it took
// out is not the file the caller looked at. Whatever else stands at the name is kept.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/NewFile.h"

namespace files {

// Whether what stands at the name is the file the caller may replace: st as lstat describes it,
// and a descriptor (O_PATH) of that very thing, through which a regular file can be read. Asked
// before the act, and again of what the act took out (moved: the act itself moved its change time).
using MayReplace = std::function<bool(const struct stat& st, int fd, bool moved)>;

// Gives the complete file the name `target`. Without mayReplace the name must be free; with it, a
// file that mayReplace accepts is replaced (a free name is taken too): what the exchange takes out
// must still be that file, with the inode, size and modification time it had when it was accepted,
// and still accepted by mayReplace.
// An unnamed file taking a free name is linked straight to it; a hidden name (HiddenNames, with the
// file's mark and digest) stands only for the instant of an exchange. The file's content is on the
// disk before it takes the name, and the folder's names are after, before a replaced file is
// removed; a synchronisation that fails is a failure. On Done, *published describes the published
// file, read from its own descriptor after the last change of its names. On anything else the
// target holds what stood there (or what came in meanwhile) and the new file is left unnamed or
// removed; a file the act took out that could not go back to the target's name (another came in
// there) is brought back to sight beside it, and *keptBeside names where it is ("" for none).
Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published, std::string* keptBeside = nullptr);

// Tests only: runs right before the publishing act, after every check of the caller (step Act),
// and, where the replaced file is moved aside, after it was moved (step MovedAside) and before what
// was moved aside goes back to its name (step PutBack).
enum class PublishStep { Act, MovedAside, PutBack };
void SetBeforePublishForTests(std::function<void(PublishStep step, const std::string& target)> seam);
// Tests only: publishing stops at that step as a process killed there would, every name as it
// stands and nothing reported ("" for none).
void SetStopPublishingAtForTests(std::optional<PublishStep> step);

}  // namespace files
