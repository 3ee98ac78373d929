#pragma once
// Giving a complete new file its final name only over what the caller last saw there. The act itself
// is the check: a link refuses a taken name, and an atomic exchange is undone when what it took
// out is not the file the caller looked at. Whatever else stands at the name is kept as it is.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/files/NewFile.h"

namespace files {

enum class Published {
    Done,   // the file has the target's name
    Taken,  // something the caller may not replace stands at the name: it is kept
    Failed, // the file system refused; errno tells why
    // The file system can neither rename to a name only while it is free nor link: the file cannot
    // take the name without risking what may come to stand there meanwhile.
    Unsupported,
};

// Whether what stands at the name is the file the caller may replace: st as lstat describes it,
// and a descriptor (O_PATH) of that very thing, through which a regular file can be read. Asked
// before the act, and again of what the act took out (moved: the act itself moved its change time).
using MayReplace = std::function<bool(const struct stat& st, int fd, bool moved)>;

// Gives the complete file the name `target`. Without mayReplace the name must be free; with it, a
// file that mayReplace accepts is replaced (a free name is taken too): what the exchange takes out
// must still be that file, with the inode, size and modification time it had when it was accepted,
// and still accepted by mayReplace.
// An unnamed file taking a free name is linked straight to it; a hidden name (with the file's mark)
// stands only for the instant of an exchange. The file's content is on the disk before it takes
// the name, and the folder's names are after, before a replaced file is removed; a synchronisation
// that fails is a failure. On Done, *published describes the published file, read from its own
// descriptor after the last change of its names. On anything else the target is as it was found
// (or holds what came in meanwhile) and the new file is left unnamed or removed.
Published PublishFile(NewFile& file, const std::string& target, const MayReplace& mayReplace,
                      struct stat* published);

// Tests only: runs right before the publishing act, after every check of the caller (step Act),
// and, where the replaced file is moved aside, after it was moved (step MovedAside).
enum class PublishStep { Act, MovedAside };
void SetBeforePublishForTests(std::function<void(PublishStep step, const std::string& target)> seam);

// Tests only: the file system as publishing sees it.
struct FileSystemLimits {
    bool NoExchange = false;   // names are not exchanged (NFS, SMB): the replaced file is moved aside
    bool NoHardLinks = false;  // no hard links and no unnamed files (FAT, exFAT)
    int PlaceError = 0;        // placing the new file at a free name fails with this errno
    bool NoRenameNoReplace = false;  // no rename that refuses a taken name (some shares)
    int ModeError = 0;         // setting a new file's permissions fails with this errno
    int FileSyncError = 0;     // synchronising a file fails with this errno
    int FolderSyncError = 0;   // synchronising a folder fails with this errno
};
const FileSystemLimits& FileSystemForTests();
void SetFileSystemForTests(const FileSystemLimits& limits);

}  // namespace files
