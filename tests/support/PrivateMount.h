#pragma once
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace testsupport {

// A mount over a folder that only this test sees: made in a mount namespace of its own, with "/"
// private so that nothing of it reaches the machine's mounts. In a process with threads,
// unshare(CLONE_NEWNS) moves only the calling thread; threads and programs started from it
// afterwards share the namespace. A thread moves on its first mount and stays: its later mounts are
// made in the same namespace. Taken away again when the object ends.
// Making one needs root with the mount capability (CAP_SYS_ADMIN); where the machine allows no
// mount (not root, a chroot, a container without that capability) Mounted() is false and
// Problem() says which step failed and why.
class PrivateMount {
public:
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool Mounted() const { return mounted_; }
    // "" when mounted; else what was asked, the step that failed and its errno text.
    const std::string& Problem() const { return problem_; }

protected:
    PrivateMount(const std::string& folder, const std::string& what);
    // Moves the calling thread into a mount namespace of its own whose mounts stay in it.
    bool OwnNamespace();
    // Records a failed step with the errno it left; returns ok.
    bool Step(bool ok, const std::string& step);

    std::string folder_;
    bool mounted_ = false;

private:
    std::string what_;
    std::string problem_;
};

// The folder made read-only, which also holds for root: a read-only bind mount of it over itself.
class ReadOnlyFolder : public PrivateMount {
public:
    explicit ReadOnlyFolder(const std::string& folder);
};

// What source holds, seen at folder too: a bind mount, as a folder is reached by another path.
class BindMount : public PrivateMount {
public:
    BindMount(const std::string& source, const std::string& folder);
};

// A small disk at the folder: a tmpfs of `bytes`, empty, that hides what the folder holds.
class SmallDisk : public PrivateMount {
public:
    SmallDisk(const std::string& folder, std::uintmax_t bytes);
};

// A view of source at folder through a file system in user space, as shares are: no unnamed files,
// no rename that refuses a taken name and no exchange of names; links work. Its kind:
// - Bindfs: bindfs, whose flock locks are advisory, kept by the kernel for the view;
// - Advisory, Smb, Nfs: the tests' own sharefs (build/bin), whose locks are kept for the view alone
//   (two views of one folder are two machines) and are those of a local disk, of SMB (mandatory: an
//   exclusive lock bars reading and writing through every other open file description) or of NFS
//   (an exclusive lock needs a description open for writing); NoLinks: advisory, without hard links
//   either, so that no call refuses a taken name (FAT on a share).
// Needs the program, /dev/fuse and the mount capability. Views made on one thread, at the same time
// or one after another, share its mount namespace.
class FuseView : public PrivateMount {
public:
    enum class Kind { Bindfs, Advisory, Smb, Nfs, NoLinks };

    FuseView(const std::string& source, const std::string& folder, Kind kind = Kind::Bindfs);
    ~FuseView();

    // Mounted again as after a restart: the same files, at the same inode numbers, under another
    // device number (the new view is mounted before the old one goes, so that it cannot get the
    // old one's number back). False, with Problem(), where the new view could not be made; the old
    // one then stays.
    bool Remount();

private:
    // Mounts a view of source_ at `at`.
    bool Serve(const std::string& at);

    std::string source_;
    Kind kind_;
};

// The kind's name, for the names of tests run on each kind.
const char* KindParamName(FuseView::Kind kind);

}  // namespace testsupport

// Skips the test where the machine allows no mount, with the reason; in CI, where the tests run
// as root, a mount that cannot be made fails the test.
#define REQUIRE_MOUNT(mount)                                      \
    do {                                                          \
        if (!(mount).Mounted()) {                                 \
            if (testsupport::InCi()) FAIL() << (mount).Problem(); \
            GTEST_SKIP() << (mount).Problem();                    \
        }                                                         \
    } while (0)
