/*
 * Checks the file helpers of mdlMain, with each FilesTest case getting a fresh temporary folder
 * from its fixture. The helpers covered are the existence checks for files and folders, a delete
 * that accepts a missing target, the file stamp, and the list of mounted disk folders. The stamp
 * cases set TZ, fix a file's modification time with utimes, and expect the local wall-clock time
 * followed directly by the byte count. The mount test reads /proc/self/mounts itself and checks
 * every listed mount point against it.
 */
#include "core/mdlMain.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace mdlMain;
using testsupport::WriteFile;

namespace {

class FilesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

// A path counts only as the kind it is. A file is no folder, and a folder is no file, with or
// without a trailing slash. An empty path is neither.
TEST_F(FilesTest, ExistenceOfFilesAndFolders) {
    const std::string file = dir.file("a.jpg");
    ASSERT_TRUE(WriteFile(file, "x"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_TRUE(FolderExists(dir.str()));
    EXPECT_TRUE(FolderExists(dir.str() + "/"));
    EXPECT_FALSE(FileExists(dir.str()));
    EXPECT_FALSE(FileExists(dir.file("b.jpg")));
    EXPECT_FALSE(FolderExists(dir.file("sub")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FolderExists(""));
}

// DeleteFileIfExists reports true whenever no file is left at the path: after deleting one, when
// nothing was there, and when a folder stands there, which it leaves in place.
TEST_F(FilesTest, DeleteFileIfExists) {
    const std::string file = dir.file("a.jpg");
    ASSERT_TRUE(WriteFile(file, "x"));
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_TRUE(DeleteFileIfExists(file));  // read-only files go too
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(DeleteFileIfExists(file));  // nothing to do
    EXPECT_TRUE(DeleteFileIfExists(dir.str()));  // a folder is no file: left alone
    EXPECT_TRUE(FolderExists(dir.str()));
}

// The time_t of a local wall-clock time.
time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    // Value-initialised, so every field not set below starts at zero.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date in the current TZ, so 18
    // October 2010 in Berlin maps to the intended summer wall-clock time.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

bool SetMtime(const std::string& path, time_t when) {
    // utimes takes the access time, then the modification time; both get `when` with zero
    // microseconds, so the stamp sees whole seconds.
    timeval times[2] = {{when, 0}, {when, 0}};
    return ::utimes(path.c_str(), times) == 0;
}

TEST_F(FilesTest, FileStampIsLocalTimeFollowedBySize) {
    // Each stamp is the local time as YYYY-MM-DD HH:MM:SS with the file size appended without a
    // separator. For example, 4 seconds and 7 bytes give "09:38:04" + "7" = "09:38:047", and an
    // empty file ends in 0.
    struct Case {
        const char* tz;
        int y, mo, d, h, mi, s;
        std::string bytes;
        std::string stamp;
    } cases[] = {
        {"Europe/Berlin", 2010, 10, 18, 9, 38, 4, "1234567", "2010-10-18 09:38:047"},
        {"UTC", 2010, 10, 18, 9, 38, 4, "1234567", "2010-10-18 09:38:047"},
        {"America/New_York", 1999, 1, 2, 23, 5, 59, "", "1999-01-02 23:05:590"},
        {"Asia/Shanghai", 2024, 12, 31, 0, 0, 0, std::string(12345, 'x'), "2024-12-31 00:00:0012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        // The variable lives for one iteration, and tzset makes the C library reread TZ. This way
        // the time LocalTime builds and the time GetFileStamp reports come from the same zone.
        testsupport::ScopedEnv tz("TZ", c.tz);
        ::tzset();
        const std::string file = dir.file("pic.jpg");
        ASSERT_TRUE(WriteFile(file, c.bytes));
        ASSERT_TRUE(SetMtime(file, LocalTime(c.y, c.mo, c.d, c.h, c.mi, c.s)));
        EXPECT_EQ(GetFileStamp(file), c.stamp);
    }
    ::tzset();
}

TEST_F(FilesTest, FileStampOfMissingFileIsEmpty) {
    // Nothing to stamp gives an empty string, whether the path is a missing file, a folder or
    // empty.
    EXPECT_EQ(GetFileStamp(dir.file("none.jpg")), "");
    EXPECT_EQ(GetFileStamp(dir.str()), "");
    EXPECT_EQ(GetFileStamp(""), "");
}

// GetFixedDriveLetters yields mount points separated by single spaces, with none at either end.
// Each must be an existing folder found in /proc/self/mounts, and none may be one of the listed
// pseudo file systems.
TEST(FixedDrives, AreMountedDiskFolders) {
    std::ifstream mounts("/proc/self/mounts");
    std::stringstream all;
    all << mounts.rdbuf();
    const std::string drives = GetFixedDriveLetters();
    EXPECT_EQ(drives.find("  "), std::string::npos);
    if (!drives.empty()) {
        EXPECT_NE(drives.front(), ' ');
        EXPECT_NE(drives.back(), ' ');
    }
    std::istringstream list(drives);
    std::string mountPoint;
    while (list >> mountPoint) {
        EXPECT_TRUE(FolderExists(mountPoint)) << mountPoint;
        // The spaces on both sides make this a whole-field match, so "/" is not found inside
        // "/boot".
        EXPECT_NE(all.str().find(" " + mountPoint + " "), std::string::npos) << mountPoint;
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/dev/shm", "/run", "/sys/fs/cgroup"})
            EXPECT_NE(mountPoint, pseudo);
    }
    // Where the root is on a disk file system, it is listed first among its mounts.
    std::istringstream lines(all.str());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string device, point, type;
        words >> device >> point >> type;
        // "/" is required first only when the root itself is mounted from ext4, xfs or btrfs. The
        // first-character check alone would also pass for "/boot", so the first word is compared
        // as well.
        if (point == "/" && (type == "ext4" || type == "xfs" || type == "btrfs")) {
            EXPECT_EQ(drives.substr(0, 1), "/");
            std::istringstream again(drives);
            std::string first;
            again >> first;
            EXPECT_EQ(first, "/");
        }
    }
}

}  // namespace
