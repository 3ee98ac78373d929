#pragma once
// Replacing a file as one step: the new content goes to a file without a name in the target's
// folder (a hidden temporary name where the file system has no such files), which takes the
// target's name only when complete. A process that ends at any moment leaves the old file or
// the new one, never a partial one, and a failure leaves the target untouched (but for a folder
// that cannot be synchronised once the new file has the name).
#include <functional>
#include <string>

#include "platform/files/FileSystem.h"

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
    // The file system as the replace sees it (tests); the file system itself by default.
    FileSystemLimits FileSystem;
};

// Fills the new file: through fd, or by opening path (a name that reaches the same file), for
// writers that take a path. False fails the replace.
using FileWriter = std::function<bool(int fd, const std::string& path)>;

// False when the target's name is empty, ".", ".." or ends in "/", when the folder cannot take
// the file, when a kept target is refused, when write fails, or (with Sync) when the file or the
// folder cannot be put on the disk; errno tells why.
bool ReplaceFile(const std::string& target, const FileWriter& write, const ReplaceOptions& options = {});

}  // namespace files
