#include "platform/files/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/PublishFile.h"
#include "platform/files/ReplaceFile.h"

namespace files {

NewFile::~NewFile() {
    if (fd_ < 0) return;
    DropName();
    ::close(fd_);
}

void NewFile::DropName() {
    struct stat mine {}, there {};
    if (!name_.empty() && ::fstat(fd_, &mine) == 0 && ::lstat(name_.c_str(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
        ::unlink(name_.c_str());
    name_.clear();
}

bool NewFile::Create(const std::string& folder) {
    folder_ = folder;
    const std::string where = folder.empty() ? "." : folder;
    if (!FileSystemForTests().NoHardLinks) {
        fd_ = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    for (int attempt = 0; fd_ < 0 && attempt < 8; ++attempt) {
        const std::string name = HiddenTemporaryName(folder);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) name_ = name;
        else if (errno != EEXIST) return false;
    }
    if (fd_ < 0) return false;
    if (::fchmod(fd_, DefaultFileMode()) == 0) return true;
    const int error = errno;
    if (!name_.empty()) ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
    name_.clear();
    errno = error;
    return false;
}

std::string NewFile::Path() const { return name_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : name_; }

}  // namespace files
