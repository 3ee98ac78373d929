#include "support/PrivateMount.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace testsupport {

PrivateMount::PrivateMount(const std::string& folder, const std::string& what) : folder_(folder), what_(what) {}

PrivateMount::~PrivateMount() {
    if (mounted_) ::umount(folder_.c_str());
}

namespace {

// In a chroot, "/" is a folder inside a mount: its propagation cannot be changed (EINVAL), and a
// namespace of its own, once made, cannot be left again and shows the program's own path
// (/proc/self/exe) from outside the chroot. Where the kernel cannot tell, the steps themselves do.
bool RootIsAMount() {
    struct statx st {};
    if (::statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS, &st) != 0 || !(st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return true;
    return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

}  // namespace

bool PrivateMount::OwnNamespace() {
    // A thread moves once: its later mounts are made in the same namespace, so that each is taken
    // away where it was made, and a FUSE view's server (started in it) ends with its view.
    thread_local bool own = false;
    own = own || (Step(RootIsAMount() || (errno = EINVAL, false), "making / private (/ is no mount point: a chroot)") &&
                  Step(::unshare(CLONE_NEWNS) == 0, "unshare(CLONE_NEWNS)") &&
                  Step(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "making / private"));
    return own;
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

BindMount::BindMount(const std::string& source, const std::string& folder)
    : PrivateMount(folder, "no bind mount of " + source + " at " + folder) {
    mounted_ = OwnNamespace() &&
               Step(::mount(source.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0, "the bind mount");
}

SmallDisk::SmallDisk(const std::string& folder, std::uintmax_t bytes)
    : PrivateMount(folder, "no tmpfs of " + std::to_string(bytes) + " bytes at " + folder) {
    mounted_ = OwnNamespace() && Step(::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                                              ("size=" + std::to_string(bytes)).c_str()) == 0,
                                      "the tmpfs mount");
}

namespace {

// bindfs serves its view through the FUSE device; a failed bindfs gives no reason of its own.
bool FuseDeviceOpens() {
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

FuseView::FuseView(const std::string& source, const std::string& folder)
    : PrivateMount(folder, "no bindfs view of " + source + " at " + folder) {
    constexpr char kBindfs[] = "/usr/bin/bindfs";
    if (!Step(std::filesystem::exists(kBindfs) || (errno = ENOENT, false), "finding /usr/bin/bindfs") ||
        !Step(FuseDeviceOpens(), "opening the FUSE device /dev/fuse") || !OwnNamespace())
        return;
    // bindfs returns once the view is mounted and serves it from a process of its own, which ends
    // when the view is taken away.
    const char* argv[] = {kBindfs, source.c_str(), folder.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    const int spawned = ::posix_spawn(&pid, kBindfs, nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (!Step(spawned == 0 || (errno = spawned, false), "starting bindfs")) return;
    const bool ended = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    struct statfs fs {};
    constexpr long kFuse = 0x65735546;
    mounted_ = Step(ended || (errno = EIO, false), "bindfs") &&
               Step(::statfs(folder.c_str(), &fs) == 0 && (fs.f_type == kFuse || (errno = EINVAL, false)),
                    "the view's file system");
}

FuseView::~FuseView() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
}

}  // namespace testsupport
