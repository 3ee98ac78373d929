#include "platform/files/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files/HiddenNames.h"
#include "platform/files/NewFile.h"

namespace files {
namespace {

// The file a symbolic link finally points to; the path itself when it is no link or when the
// link dangles.
std::string FollowLinks(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// "folder/" of a path ("./" for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    folder = FolderOf(path);
    name = path.substr(folder.size());
    if (folder.empty()) folder = "./";
}

// Keeps errno of the failure across the clean-up after it.
bool Failed(int error) {
    errno = error;
    return false;
}

// Gives the complete new file its name, whatever stands there: linked straight to a free name,
// else linked under a hidden name and renamed over the target.
bool Publish(NewFile& file, const std::string& target) {
    if (!file.Name().empty()) {
        if (::rename(file.Name().c_str(), target.c_str()) != 0) return false;
        file.ForgetName();
        return true;
    }
    if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = HiddenName(file.Folder());
        if (::linkat(AT_FDCWD, file.Path().c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        file.SetName(temp);
        return Publish(file, target);
    }
    return false;
}

}  // namespace

bool ReplaceFile(const std::string& targetPath, const FileWriter& write, const ReplaceOptions& options) {
    const std::string target = options.FollowLinks ? FollowLinks(targetPath) : targetPath;
    std::string folder, name;
    SplitPath(target, folder, name);
    if (name.empty() || name == "." || name == "..") return Failed(EINVAL);
    struct stat st {};
    bool keepMode = false;
    if (options.KeepExisting && ::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failed(EINVAL);
        // A read-only file is refused, as a write in place would be.
        if (::access(target.c_str(), W_OK) != 0) return false;
        keepMode = true;
    }
    bool ok = false;
    int error = 0;
    {
        NewFile file;
        ok = file.Create(folder, {}, options.FileSystem) && (!keepMode || file.SetMode(st.st_mode & 07777)) &&
             write(file.Fd(), file.Path()) && (!options.Sync || file.Sync()) && Publish(file, target) &&
             (!options.Sync || SyncFolder(folder, file.Fd(), options.FileSystem));
        error = errno;
    }
    return ok || Failed(error);
}

}  // namespace files
