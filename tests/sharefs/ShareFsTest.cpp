// The views the share tests see their output folder through (testsupport::FuseView), of each kind:
// flock locks of a local disk, of SMB (mandatory) and of NFS (an exclusive lock needs a write
// open), each view's locks its own as another machine's; what shares do not offer; and a view
// mounted again keeps its files' inode numbers under a new device number.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/PrivateMount.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FuseView;

struct Kind {
    FuseView::Kind kind;
    const char* name;
    int readBarred;         // errno of a read through another description while one holds LOCK_EX
    int writeBarred;        // and of a write; 0 where it is done
    int exclusiveReadOnly;  // errno of LOCK_EX through a description open for reading only
    bool cachesNothing;     // names and attributes are asked of the folder every time
    bool links = true;      // hard links are made
};

const Kind kKinds[] = {
    {FuseView::Kind::Bindfs, "Bindfs", 0, 0, 0, false},
    {FuseView::Kind::Advisory, "Advisory", 0, 0, 0, true},
    {FuseView::Kind::Smb, "Smb", EACCES, EACCES, 0, true},
    {FuseView::Kind::Nfs, "Nfs", 0, 0, EBADF, true},
    {FuseView::Kind::NoLinks, "NoLinks", 0, 0, 0, true, false},
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

// errno of a call's result, 0 where it succeeded.
int Errno(long result) { return result < 0 ? errno : 0; }

// A descriptor closed with the object.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class ShareFs : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        for (const std::string& f : {source, at, other}) ASSERT_TRUE(fs::create_directory(f));
        ASSERT_TRUE(testsupport::WriteFile(source + "/sheet.Jpg", "the sheet's bytes"));
    }

    std::unique_ptr<FuseView> View(const std::string& folder) {
        return std::make_unique<FuseView>(source, folder, GetParam().kind);
    }

    // Reads one byte through fd; the errno, 0 where it was read.
    static int ReadsByte(int fd) {
        char c;
        return Errno(::pread(fd, &c, 1, 0));
    }
    static int WritesByte(int fd) { return Errno(::pwrite(fd, "t", 1, 0)); }
    static int Lock(int fd, int op) { return Errno(::flock(fd, op | LOCK_NB)); }

    testsupport::TempDir tmp;
    const std::string source = tmp.file("share"), at = tmp.file("view"), other = tmp.file("other machine");
};

// While one description holds LOCK_EX, another is refused any lock; on SMB it can neither read nor
// write the file, on the others it can. After LOCK_UN, or once the holder is closed, it can again.
// On NFS an exclusive lock needs a description open for writing.
TEST_P(ShareFs, LocksOfOneView) {
    const Kind& k = GetParam();
    const auto view = View(at);
    REQUIRE_MOUNT(*view);
    const std::string file = at + "/sheet.Jpg";
    Fd holder(::open(file.c_str(), O_RDWR | O_CLOEXEC)), other(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(holder.get(), 0);
    ASSERT_GE(other.get(), 0);

    ASSERT_EQ(Lock(holder.get(), LOCK_EX), 0);
    EXPECT_EQ(ReadsByte(other.get()), k.readBarred);
    EXPECT_EQ(WritesByte(other.get()), k.writeBarred);
    EXPECT_EQ(ReadsByte(holder.get()), 0);
    EXPECT_EQ(WritesByte(holder.get()), 0);
    EXPECT_EQ(Lock(other.get(), LOCK_EX), EWOULDBLOCK);
    EXPECT_EQ(Lock(other.get(), LOCK_SH), EWOULDBLOCK);
    // A description opened anew, as a path reopened through /proc is, is another description.
    {
        Fd again(::open(("/proc/self/fd/" + std::to_string(holder.get())).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(again.get(), 0);
        EXPECT_EQ(ReadsByte(again.get()), k.readBarred);
    }

    ASSERT_EQ(Lock(holder.get(), LOCK_UN), 0);
    EXPECT_EQ(ReadsByte(other.get()), 0);
    EXPECT_EQ(WritesByte(other.get()), 0);
    ASSERT_EQ(Lock(other.get(), LOCK_EX), 0);
    ASSERT_EQ(Lock(other.get(), LOCK_UN), 0);

    ASSERT_EQ(Lock(holder.get(), LOCK_EX), 0);
    holder.Close();
    EXPECT_EQ(ReadsByte(other.get()), 0);
    EXPECT_EQ(Lock(other.get(), LOCK_EX), 0);
    other.Close();

    Fd readOnly(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(readOnly.get(), 0);
    EXPECT_EQ(Lock(readOnly.get(), LOCK_EX), k.exclusiveReadOnly);
    EXPECT_EQ(Lock(readOnly.get(), LOCK_SH), 0);
    EXPECT_EQ(testsupport::ReadFile(source + "/sheet.Jpg"), "the sheet's bytes");
}

// Two views of one folder are two machines: a lock taken through one does not exclude one through
// the other, nor bar its reading; what one writes the other sees at once (bindfs: once its cache of
// names and attributes has run out).
TEST_P(ShareFs, TwoViewsOfOneFolderAreTwoMachines) {
    const auto first = View(at);
    REQUIRE_MOUNT(*first);
    const auto second = View(other);
    REQUIRE_MOUNT(*second);
    Fd here(::open((at + "/sheet.Jpg").c_str(), O_RDWR | O_CLOEXEC));
    Fd there(::open((other + "/sheet.Jpg").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(here.get(), 0);
    ASSERT_GE(there.get(), 0);
    ASSERT_EQ(Lock(here.get(), LOCK_EX), 0);
    EXPECT_EQ(Lock(there.get(), LOCK_EX), 0);
    EXPECT_EQ(ReadsByte(there.get()), 0);

    if (!GetParam().cachesNothing) return;
    ASSERT_TRUE(testsupport::WriteFile(at + "/new.Jpg", "written on the first machine"));
    EXPECT_EQ(testsupport::ReadFile(other + "/new.Jpg"), "written on the first machine");
    ASSERT_TRUE(testsupport::WriteFile(other + "/new.Jpg", "rewritten on the second"));
    EXPECT_EQ(testsupport::ReadFile(at + "/new.Jpg"), "rewritten on the second");
    EXPECT_EQ(fs::file_size(at + "/new.Jpg"), fs::file_size(other + "/new.Jpg"));
    fs::remove(other + "/new.Jpg");
    EXPECT_FALSE(fs::exists(at + "/new.Jpg"));
}

// No unnamed files, no rename with flags; links (but on a share without them), plain renames and
// FIFOs work. The name of an open
// file that is removed is hidden until the file is closed (as an NFS client does): the file can
// still be read and looked at.
TEST_P(ShareFs, WhatSharesDoNotOffer) {
    const auto view = View(at);
    REQUIRE_MOUNT(*view);
    EXPECT_EQ(Errno(::open(at.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)), EOPNOTSUPP);
    const std::string sheet = at + "/sheet.Jpg", copy = at + "/copy.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(copy, "a copy"));
    EXPECT_EQ(Errno(::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, (at + "/free.Jpg").c_str(), RENAME_NOREPLACE)),
              EINVAL);
    EXPECT_EQ(Errno(::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, sheet.c_str(), RENAME_EXCHANGE)), EINVAL);
    struct stat a {}, b {};
    if (!GetParam().links) {
        EXPECT_EQ(Errno(::link(sheet.c_str(), (at + "/linked.Jpg").c_str())), EPERM);
        ASSERT_TRUE(testsupport::WriteFile(at + "/linked.Jpg", "no link"));
    } else {
        ASSERT_EQ(::link(sheet.c_str(), (at + "/linked.Jpg").c_str()), 0);
        ASSERT_EQ(::lstat(sheet.c_str(), &a), 0);
        ASSERT_EQ(::lstat((at + "/linked.Jpg").c_str(), &b), 0);
        EXPECT_EQ(a.st_ino, b.st_ino);
        if (GetParam().cachesNothing) {
            EXPECT_EQ(a.st_nlink, 2u);
        }
    }
    ASSERT_EQ(::rename(copy.c_str(), (at + "/renamed.Jpg").c_str()), 0);
    ASSERT_EQ(::mkfifo((at + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::lstat((at + "/fifo").c_str(), &a), 0);
    EXPECT_TRUE(S_ISFIFO(a.st_mode));

    const std::set<std::string> named{"fifo", "linked.Jpg", "sheet.Jpg"};
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(at)) found.insert(e.path().filename());
        return found;
    };
    Fd open(::open((at + "/renamed.Jpg").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(open.get(), 0);
    ASSERT_EQ(::unlink((at + "/renamed.Jpg").c_str()), 0);
    EXPECT_FALSE(fs::exists(at + "/renamed.Jpg"));
    EXPECT_EQ(names().size(), named.size() + 1);
    EXPECT_EQ(ReadsByte(open.get()), 0);
    EXPECT_EQ(Errno(::fstat(open.get(), &a)), 0);
    open.Close();
    EXPECT_EQ(names(), named);
}

// A view mounted again, as after a restart, shows each file at the inode number it had (the
// folder's own), under another device number.
TEST_P(ShareFs, AFileKeepsItsInodeAcrossARemountUnderANewDevice) {
    const auto view = View(at);
    REQUIRE_MOUNT(*view);
    struct stat before {}, after {}, real {};
    ASSERT_EQ(::lstat((at + "/sheet.Jpg").c_str(), &before), 0);
    ASSERT_EQ(::lstat((source + "/sheet.Jpg").c_str(), &real), 0);
    ASSERT_TRUE(view->Remount()) << view->Problem();
    ASSERT_EQ(::lstat((at + "/sheet.Jpg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ino, real.st_ino);
    EXPECT_NE(after.st_dev, before.st_dev);
    EXPECT_EQ(testsupport::ReadFile(at + "/sheet.Jpg"), "the sheet's bytes");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShareFs, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
