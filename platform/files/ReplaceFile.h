#pragma once
// Replacing a file as one step: the new content goes to a file without a name in the target's
// folder (a hidden temporary name where the file system has no such files), which takes the
// target's name only when complete. A process that ends at any moment leaves the old file or
// the new one, never a partial one, and a failure leaves the target untouched.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace files {

struct ReplaceOptions {
    // A symbolic link is followed to the file it names, which is replaced (a dangling link is
    // itself replaced); otherwise the link is replaced by the file.
    bool FollowLinks = true;
    // An existing target keeps its permissions, and one that is not a regular file or cannot be
    // written is refused; otherwise the new file gets the default permissions of a new file.
    bool KeepExisting = true;
    // The data and the folder are on the disk before the call returns.
    bool Sync = true;
};

// Fills the new file: through fd, or by opening path (a name that reaches the same file), for
// writers that take a path. False fails the replace.
using FileWriter = std::function<bool(int fd, const std::string& path)>;

// False when the target's name is empty, ".", ".." or ends in "/", when the folder cannot take
// the file, when a kept target is refused, or when write fails; errno tells why.
bool ReplaceFile(const std::string& target, const FileWriter& write, const ReplaceOptions& options = {});

// A short hidden name in folder ("folder/" or ""), independent of any target's length; free only
// as far as chance goes: creating it must still refuse a taken name. It carries mark (of letters,
// digits and "-", ending in "-"), so that what one owner left behind can be told from any other
// hidden file (RemoveHiddenLeft).
std::string HiddenTemporaryName(const std::string& folder, const std::string& mark = {});

// Removes the regular files in folder ("folder/" or "") whose names HiddenTemporaryName made with
// mark (not empty); nothing else is touched. The number removed.
int RemoveHiddenLeft(const std::string& folder, const std::string& mark);

// The content of the file open at fd on the disk; the names in folder ("folder/" or "") on the
// disk. Where the file system has nothing to synchronise, that is no failure. False with errno.
bool SyncFile(int fd);
bool SyncFolder(const std::string& folder);

// The folder part of a path with its separator ("folder/"), or "" for a bare name.
std::string FolderOf(const std::string& path);

// Permissions of a newly created file under the process's umask.
mode_t DefaultFileMode();

// Writes all bytes to fd, across short writes and interruptions.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace files
