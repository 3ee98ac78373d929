#include "support/PrivateMount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

PrivateMount::PrivateMount(const std::string& folder, const std::string& what) : folder_(folder), what_(what) {}

PrivateMount::~PrivateMount() {
    if (mounted_) ::umount(folder_.c_str());
}

bool PrivateMount::OwnNamespace() {
    return Step(::unshare(CLONE_NEWNS) == 0, "unshare(CLONE_NEWNS)") &&
           Step(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "making / private");
}

bool PrivateMount::Step(bool ok, const std::string& step) {
    if (ok) return true;
    const int error = errno;
    problem_ = what_ + ": " + step + ": " + std::strerror(error);
    if (error == EPERM) problem_ += " (needs root and the mount capability)";
    return false;
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder)
    : PrivateMount(folder, "no read-only bind mount of " + folder) {
    mounted_ = OwnNamespace() &&
               Step(::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0, "the bind mount");
    if (mounted_ &&
        !Step(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0,
              "the read-only remount")) {
        ::umount(folder.c_str());
        mounted_ = false;
    }
}

SmallDisk::SmallDisk(const std::string& folder, std::uintmax_t bytes)
    : PrivateMount(folder, "no tmpfs of " + std::to_string(bytes) + " bytes at " + folder) {
    mounted_ = OwnNamespace() && Step(::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                                              ("size=" + std::to_string(bytes)).c_str()) == 0,
                                      "the tmpfs mount");
}

}  // namespace testsupport
