#include "model/SheetFile.h"

#include <sys/stat.h>

namespace SheetFile {

std::string IdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
    // A file changed in place keeps its inode: its size or time then differs.
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

Standing Check(const std::string& path, const std::string& kept) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return Standing::Nothing;
    if (S_ISDIR(st.st_mode)) return Standing::Folder;
    return !kept.empty() && IdentityOf(path) == kept ? Standing::Own : Standing::Other;
}

}  // namespace SheetFile
