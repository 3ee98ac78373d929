#pragma once
#include <sched.h>
#include <sys/mount.h>

#include <string>

namespace testsupport {

// A folder made read-only for this test's process alone: a read-only bind mount of it in a
// mount namespace of the process's own, which also holds for root. Threads and programs started
// afterwards share it. Taken away again when the object ends.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
        mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount(folder.c_str());
            mounted_ = false;
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount(folder_.c_str());
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace testsupport
