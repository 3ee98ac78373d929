/*
 * Caches each path's decode result, in kit codes, alongside the file's device, inode, size,
 * modification time and change time. Known hands the result back only while all five still match
 * the file's current stat. Remember keeps only the results that TellsContent accepts.
 */
#include "workbench/CheckedPictures.h"

#include "platform/kit/KitCodes.h"

namespace {

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool CheckedPictures::StateOf(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

int CheckedPictures::Known(const std::string& path, const struct stat& st) const {
    const auto found = files_.find(path);
    if (found == files_.end()) return 0;
    const Entry& e = found->second;
    // Nanoseconds are compared as well, so a rewrite of the same size within the same second still
    // misses the cache.
    const bool same = e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size && Same(e.mtime, st.st_mtim) &&
                      Same(e.ctime, st.st_ctim);
    return same ? e.result : 0;
}

bool CheckedPictures::TellsContent(int result) {
    switch (result) {
        case kit::KIT_SUCCESS:
        case kit::KIT_ERR_FILE_FORMAT:
        case kit::KIT_ERR_FILE_CORRUPT:
        case kit::KIT_ERR_FILE_TRUNCATED:
        case kit::KIT_ERR_IMAGE_TOO_LARGE: return true;
        default: return false;
    }
}

void CheckedPictures::Remember(const std::string& path, const struct stat& st, int result) {
    if (!TellsContent(result)) return;
    files_[path] = Entry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, result};
}
