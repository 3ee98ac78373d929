#pragma once
// What an owner's processes left under its hidden names (HiddenNames) beside a target, when they
// were ended in the middle of their work, and what a live process of the owner did not finish:
// looked at by each name's form, the bytes where the form asks, and never a file another process
// holds locked (FileLock).
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"

namespace files {

// Whether a file left under the owner's hidden names is the owner's own file (st as lstat
// describes it; digestOf gives its content's digest, "" with errno when it cannot be read, and
// reads it only when asked).
using IsOwnFile = std::function<bool(const struct stat& st, const std::function<std::string()>& digestOf)>;

// What ClearHiddenLeft found, did and left.
struct HiddenLeft {
    int Removed = 0;
    // The owner's own file came back to the free target, so that the target shows the file it
    // showed before the process that hid it was ended.
    bool OwnBack = false;
    // The target holds the new file an ended process of the owner published (its hidden name
    // carried that file's digest, which the target's bytes have): Published describes it.
    std::string PublishedDigest;
    struct stat Published {};
    // The target holds a file the owner has been told, now or earlier, is not its own.
    bool TargetNotOwn = false;
    // A new file an ended process of the owner wrote and never gave the target's name was found
    // (and removed): that process published nothing.
    bool UnpublishedRemoved = false;

    // What came from the target's name (the owner's file aside): brought back to sight.
    struct File {
        std::string Hidden;  // where it was
        std::string Now;     // where it is: the target, a kept name beside it, or Hidden still
        int Error = 0;       // why it is still hidden: the errno of the rename, 0 where no name was free
    };
    std::vector<File> Others;

    // Files that stay hidden, with their size in bytes.
    struct Standing {
        std::string Path;
        off_t Size = 0;
        int Error = 0;  // InUse: the errno of a lock the file system refused; 0 for another's lock
    };
    // The owner's own file, held while another file stands at the target; the owner's next new
    // file at the target's name removes it (ClearHeld).
    std::vector<Standing> Held;
    // Of no form this version gives with what it holds (an earlier version's names, a name under an
    // earlier mark that would go to sight, what is not what its name says, what is no file or
    // folder): left where it is.
    std::vector<Standing> Unknown;
    // Locked by another process (a live job, or one stopped and never ended), or whose lock the file
    // system refused: left as it is.
    std::vector<Standing> InUse;
    // The owner's own file could not come back to the free target: its file system can neither
    // refuse a taken name nor link, so the move would risk a file that comes there meanwhile.
    bool TargetFreeButUnsafe = false;
};

// Clears what the owner left under hidden names with mark (not empty) in target's folder, and under
// each of earlierMarks (marks the owner had before; the oldest form of the names among them). Every
// file is locked before it is read, and stays locked until what is done with it is done: one
// another process holds, or whose lock is refused, is left as it is (HiddenLeft::InUse). The
// owner's own files are looked at first, so that its file has the first claim on a free target.
// - a regular file of the writing form is removed unread;
// - a regular file isOwn accepts comes back to the target while that is free (once); where the
//   target holds the new file its carrying name shows was put there, it is removed; else it is
//   held (HiddenLeft::Held);
// - a regular file whose bytes have the digest its carrying name carries is removed (where it is a
//   second name of the file at the target, that file is what was published);
// - what else stands under a carrying name of mark (a file, a folder, a link: it came from the
//   target's name) is brought back to sight (BringToSight), with a record that the file put at the
//   target is not the owner's;
// - records of such files are read, and removed where the target holds another file now;
// - anything else is left and named (HiddenLeft::Unknown), as is a held file no longer accepted and
//   what is no file, folder or link (a pipe, a socket, a device).
// Nothing is found in a folder that cannot be listed.
HiddenLeft ClearHiddenLeft(const std::string& target, const std::string& mark, const IsOwnFile& isOwn,
                           const std::vector<std::string>& earlierMarks = {}, const FileSystemLimits& limits = {});

// After the owner put a new file at target: removes the files held under mark (HiddenLeft::Held)
// and the records of files that stood at the target, each locked and read through its lock. The
// paths of the held files removed.
std::vector<std::string> ClearHeld(const std::string& target, const std::string& mark);

// Where no file of the owner comes to the target again: removes the records of files that stood
// there under any of marks, each locked and read through its lock. The paths removed.
std::vector<std::string> ClearTold(const std::string& target, const std::vector<std::string>& marks);

}  // namespace files
