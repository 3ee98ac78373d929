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
#include <vector>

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

// A view's server uses the FUSE device; a failed server gives no reason of its own.
bool FuseDeviceOpens() {
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string KindName(FuseView::Kind kind) {
    switch (kind) {
        case FuseView::Kind::Bindfs: return "bindfs";
        case FuseView::Kind::Advisory: return "sharefs advisory";
        case FuseView::Kind::Smb: return "sharefs smb";
        case FuseView::Kind::Nfs: return "sharefs nfs";
        case FuseView::Kind::NoLinks: return "sharefs nolinks";
    }
    return "";
}

// The program that serves a view of that kind: bindfs, or sharefs of the program folder (the
// tests' own folder).
std::string ServerOf(FuseView::Kind kind) {
    if (kind == FuseView::Kind::Bindfs) return "/usr/bin/bindfs";
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "sharefs").string();
}

std::vector<std::string> ServerArgs(FuseView::Kind kind, const std::string& server) {
    switch (kind) {
        case FuseView::Kind::Bindfs: return {server};
        case FuseView::Kind::Advisory: return {server, "--mode=advisory"};
        case FuseView::Kind::Smb: return {server, "--mode=smb"};
        case FuseView::Kind::Nfs: return {server, "--mode=nfs"};
        case FuseView::Kind::NoLinks: return {server, "--mode=nolinks"};
    }
    return {server};
}

}  // namespace

FuseView::FuseView(const std::string& source, const std::string& folder, Kind kind)
    : PrivateMount(folder, "no " + KindName(kind) + " view of " + source + " at " + folder),
      source_(source),
      kind_(kind) {
    const std::string server = ServerOf(kind);
    const std::string missing = kind == Kind::Bindfs ? "" : " (built only where libfuse-dev is installed)";
    if (!Step(std::filesystem::exists(server) || (errno = ENOENT, false), "finding " + server + missing) ||
        !Step(FuseDeviceOpens(), "opening the FUSE device /dev/fuse") || !OwnNamespace())
        return;
    mounted_ = Serve(folder);
}

bool FuseView::Serve(const std::string& at) {
    // The server returns once the view is mounted and serves it from a process of its own, which
    // ends when the view is taken away.
    const std::string server = ServerOf(kind_);
    std::vector<std::string> args = ServerArgs(kind_, server);
    args.insert(args.end(), {source_, at});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    const int spawned = ::posix_spawn(&pid, server.c_str(), nullptr, nullptr, argv.data(), environ);
    if (!Step(spawned == 0 || (errno = spawned, false), "starting " + server)) return false;
    const bool ended = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    struct statfs fs {};
    constexpr long kFuse = 0x65735546;
    return Step(ended || (errno = EIO, false), server) &&
           Step(::statfs(at.c_str(), &fs) == 0 && (fs.f_type == kFuse || (errno = EINVAL, false)),
                "the view's file system");
}

bool FuseView::Remount() {
    if (!mounted_) return false;
    char staging[] = "/tmp/fuseview-XXXXXX";
    if (!Step(::mkdtemp(staging) != nullptr, "a folder to mount the new view at")) return false;
    bool moved = false;
    if (Serve(staging)) {
        ::umount2(folder_.c_str(), MNT_DETACH);
        moved = Step(::mount(staging, folder_.c_str(), nullptr, MS_MOVE, nullptr) == 0, "moving the new view");
        if (!moved) ::umount2(staging, MNT_DETACH);
        mounted_ = moved;
    }
    ::rmdir(staging);
    return moved;
}

FuseView::~FuseView() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
}

const char* KindParamName(FuseView::Kind kind) {
    switch (kind) {
        case FuseView::Kind::Bindfs: return "Bindfs";
        case FuseView::Kind::Advisory: return "Advisory";
        case FuseView::Kind::Smb: return "Smb";
        case FuseView::Kind::Nfs: return "Nfs";
        case FuseView::Kind::NoLinks: return "NoLinks";
    }
    return "Unknown";
}

}  // namespace testsupport
