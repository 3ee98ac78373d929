// sharefs: a folder seen through FUSE as a share shows it to the machine that mounts it, for the
// tests of what the workers do on the shares labs write to.
//
//   sharefs [--mode=advisory|smb|nfs|nolinks] SOURCE MOUNTPOINT
//
// Every call goes to SOURCE as it is. Like SMB and NFS, the view has no unnamed files (O_TMPFILE)
// and no rename with flags (RENAME_NOREPLACE, RENAME_EXCHANGE: EINVAL); links work. flock(2) locks
// are kept here, for this mount alone (two mounts of one folder are two machines: neither sees the
// other's locks), each held by the open file description that took it until LOCK_UN or its release:
// - advisory: as on a local disk; a lock another description holds refuses a conflicting one;
// - smb: as CIFS since Linux 5.5, a mandatory lock on the whole file: while a description holds an
//   exclusive lock, reading or writing through any other fails with EACCES (writing too while it
//   holds a shared one);
// - nfs: an exclusive lock needs the file open for writing (EBADF through a read-only
//   description); otherwise advisory;
// - nolinks: advisory, and no hard links either (EPERM), as FAT on a share: no call refuses a
//   taken name.
// A lock that would have to wait is refused as one asked without waiting (EWOULDBLOCK): the view
// serves one request at a time, so that a description's release is served before anything its
// process or another asks after the close.
// Like bindfs, it returns once the view is mounted and serves it from a process of its own, which
// ends when the view is unmounted.
#define FUSE_USE_VERSION 29
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Mode { Advisory, Smb, Nfs, NoLinks };

// An open file description of the view: the source file's own, opened alike.
struct Handle {
    int fd = -1;
    bool readOnly = false;
    ino_t ino = 0;
};

struct Share {
    int source = -1;  // opened before the mount, which may cover it
    Mode mode = Mode::Advisory;
    std::map<uint64_t, Handle> handles;
    uint64_t nextHandle = 1;
    // The flock locks of this mount: by the source file's inode, the handles that hold one
    // (exclusive or shared). Requests are served one at a time: no locking needed.
    std::map<ino_t, std::map<uint64_t, bool>> locks;
};

Share share;

// The view's paths ("/", "/a/b") within the source folder.
const char* Rel(const char* path) { return path[1] ? path + 1 : "."; }

int Result(int r) { return r < 0 ? -errno : 0; }

Handle& HandleOf(const fuse_file_info* fi) { return share.handles.at(fi->fh); }

// Whether a lock of another handle bars reading or writing through this one (SMB's mandatory locks).
bool Barred(uint64_t id, ino_t ino, bool writing) {
    if (share.mode != Mode::Smb) return false;
    const auto file = share.locks.find(ino);
    if (file == share.locks.end()) return false;
    for (const auto& [holder, exclusive] : file->second)
        if (holder != id && (exclusive || writing)) return true;
    return false;
}

void DropLock(uint64_t id, ino_t ino) {
    const auto file = share.locks.find(ino);
    if (file == share.locks.end()) return;
    file->second.erase(id);
    if (file->second.empty()) share.locks.erase(file);
}

void* Init(fuse_conn_info* conn) {
    // flock(2) reaches the file system instead of being kept by the kernel for the one mount.
    if (conn->capable & FUSE_CAP_FLOCK_LOCKS) conn->want |= FUSE_CAP_FLOCK_LOCKS;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st) {
    return Result(::fstatat(share.source, Rel(path), st, AT_SYMLINK_NOFOLLOW));
}

int FGetAttr(const char*, struct stat* st, fuse_file_info* fi) { return Result(::fstat(HandleOf(fi).fd, st)); }

int Access(const char* path, int mask) { return Result(::faccessat(share.source, Rel(path), mask, 0)); }

int ReadLink(const char* path, char* buf, size_t size) {
    const ssize_t n = ::readlinkat(share.source, Rel(path), buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* fi) {
    const int fd = ::openat(share.source, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int ReadDir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info* fi) {
    // Read whole each time, from a description of its own: the folder's names as they are now.
    const int fd = ::openat(int(fi->fh), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return -error;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = mode_t(entry->d_type) << 12;
        if (fill(buf, entry->d_name, &st, 0)) break;
    }
    ::closedir(dir);
    return 0;
}

int ReleaseDir(const char*, fuse_file_info* fi) { return Result(::close(int(fi->fh))); }

int FsyncDir(const char*, int, fuse_file_info* fi) { return Result(::fsync(int(fi->fh))); }

int MkNod(const char* path, mode_t mode, dev_t rdev) { return Result(::mknodat(share.source, Rel(path), mode, rdev)); }
int MkDir(const char* path, mode_t mode) { return Result(::mkdirat(share.source, Rel(path), mode)); }
int Unlink(const char* path) { return Result(::unlinkat(share.source, Rel(path), 0)); }
int RmDir(const char* path) { return Result(::unlinkat(share.source, Rel(path), AT_REMOVEDIR)); }
int Symlink(const char* to, const char* path) { return Result(::symlinkat(to, share.source, Rel(path))); }
int Rename(const char* from, const char* to) {
    return Result(::renameat(share.source, Rel(from), share.source, Rel(to)));
}
int Link(const char* from, const char* to) {
    if (share.mode == Mode::NoLinks) return -EPERM;
    return Result(::linkat(share.source, Rel(from), share.source, Rel(to), 0));
}
int ChMod(const char* path, mode_t mode) { return Result(::fchmodat(share.source, Rel(path), mode, 0)); }
int ChOwn(const char* path, uid_t uid, gid_t gid) {
    return Result(::fchownat(share.source, Rel(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}
int UTimeNs(const char* path, const timespec times[2]) {
    return Result(::utimensat(share.source, Rel(path), times, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size) {
    const int fd = ::openat(share.source, Rel(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    const int r = Result(::ftruncate(fd, size));
    ::close(fd);
    return r;
}

int FTruncate(const char*, off_t size, fuse_file_info* fi) { return Result(::ftruncate(HandleOf(fi).fd, size)); }

int Opened(int fd, fuse_file_info* fi) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return -error;
    }
    fi->fh = share.nextHandle++;
    share.handles[fi->fh] = Handle{fd, (fi->flags & O_ACCMODE) == O_RDONLY, st.st_ino};
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    return Opened(::openat(share.source, Rel(path), fi->flags | O_CLOEXEC), fi);
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
    return Opened(::openat(share.source, Rel(path), fi->flags | O_CREAT | O_CLOEXEC, mode), fi);
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    const Handle& h = HandleOf(fi);
    if (Barred(fi->fh, h.ino, false)) return -EACCES;
    const ssize_t n = ::pread(h.fd, buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int Write(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    const Handle& h = HandleOf(fi);
    if (Barred(fi->fh, h.ino, true)) return -EACCES;
    const ssize_t n = ::pwrite(h.fd, buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int StatFs(const char*, struct statvfs* st) { return Result(::fstatvfs(share.source, st)); }

int Fsync(const char*, int dataOnly, fuse_file_info* fi) {
    const int fd = HandleOf(fi).fd;
    return Result(dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

int Release(const char*, fuse_file_info* fi) {
    const auto h = share.handles.find(fi->fh);
    if (h == share.handles.end()) return 0;
    DropLock(fi->fh, h->second.ino);
    ::close(h->second.fd);
    share.handles.erase(h);
    return 0;
}

int Flock(const char*, fuse_file_info* fi, int op) {
    const Handle& h = HandleOf(fi);
    const int kind = op & (LOCK_SH | LOCK_EX | LOCK_UN);
    if (kind == LOCK_UN) {
        DropLock(fi->fh, h.ino);
        return 0;
    }
    const bool exclusive = kind == LOCK_EX;
    if (share.mode == Mode::Nfs && exclusive && h.readOnly) return -EBADF;
    auto& holders = share.locks[h.ino];
    for (const auto& [holder, held] : holders)
        if (holder != fi->fh && (held || exclusive)) return -EWOULDBLOCK;
    holders[fi->fh] = exclusive;
    return 0;
}

fuse_operations Operations() {
    fuse_operations ops {};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.fgetattr = FGetAttr;
    ops.access = Access;
    ops.readlink = ReadLink;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.fsyncdir = FsyncDir;
    ops.mknod = MkNod;
    ops.mkdir = MkDir;
    ops.unlink = Unlink;
    ops.rmdir = RmDir;
    ops.symlink = Symlink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = ChMod;
    ops.chown = ChOwn;
    ops.utimens = UTimeNs;
    ops.truncate = Truncate;
    ops.ftruncate = FTruncate;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.statfs = StatFs;
    ops.fsync = Fsync;
    ops.release = Release;
    ops.flock = Flock;
    // Open files are reached by their handles alone, also once their names are gone.
    ops.flag_nullpath_ok = 1;
    ops.flag_nopath = 1;
    ops.flag_utime_omit_ok = 1;
    return ops;
}

// A value within FUSE's -o list, where "," and "\" are escaped.
std::string OptionValue(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == ',' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--mode=advisory|smb|nfs|nolinks] SOURCE MOUNTPOINT\n", program);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> places;
    std::string mode = "advisory";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--mode=", 0) == 0)
            mode = arg.substr(7);
        else
            places.push_back(arg);
    }
    const std::map<std::string, Mode> modes{{"advisory", Mode::Advisory}, {"smb", Mode::Smb}, {"nfs", Mode::Nfs}, {"nolinks", Mode::NoLinks}};
    if (places.size() != 2 || !modes.count(mode)) return Usage(argv[0]);
    share.mode = modes.at(mode);
    share.source = ::open(places[0].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (share.source < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], places[0].c_str(), std::strerror(errno));
        return 1;
    }
    // One request at a time (-s): see above. Every read and write comes here, never from the page
    // cache, so that a lock can bar it (direct_io). The source's own inode numbers (use_ino,
    // readdir_ino), as a share keeps them across mounts. No names or attributes cached (the
    // timeouts): a change through another mount shows at once. The name of an open file that is
    // removed becomes a hidden one of the file system's own (".fuse_hidden…") until the file is
    // closed, as an NFS client's does (".nfs…"): it can still be looked at.
    const std::string options = "use_ino,readdir_ino,direct_io,attr_timeout=0,entry_timeout=0,"
                                "negative_timeout=0,big_writes,subtype=sharefs-" + mode +
                                ",fsname=" + OptionValue(places[0]);
    std::vector<std::string> args{argv[0], places[1], "-s", "-o", options};
    std::vector<char*> fuseArgv;
    for (std::string& a : args) fuseArgv.push_back(a.data());
    fuseArgv.push_back(nullptr);
    const fuse_operations ops = Operations();
    return fuse_main(int(args.size()), fuseArgv.data(), &ops, nullptr);
}
