// Reading files ahead: which files are asked for, and that their pages come into the cache.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/ReadAhead.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Pages of the file in the system's cache, and pages in all.
std::pair<size_t, size_t> CachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return {0, 0};
    }
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return {0, 0};
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((size_t(st.st_size) + page - 1) / page);
    size_t cached = 0;
    if (::mincore(map, size_t(st.st_size), in.data()) == 0)
        for (unsigned char c : in) cached += c & 1;
    ::munmap(map, size_t(st.st_size));
    return {cached, in.size()};
}

// Writes the file to the disk and drops it from the cache.
void DropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

TEST(ReadAhead, AsksForRegularFilesOnlyAndNeverWaitsOnAFifo) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("a.jpg"), std::string(5000, 'a')));
    ASSERT_TRUE(WriteFile(dir.file("empty.jpg"), ""));
    ASSERT_EQ(::mkfifo(dir.file("fifo.jpg").c_str(), 0600), 0);
    ASSERT_TRUE(WriteFile(dir.file("b.jpg"), std::string(5000, 'b')));
    // A FIFO without a writer would hold an ordinary open for ever.
    EXPECT_EQ(files::ReadAhead({dir.file("a.jpg"), dir.file("missing.jpg"), dir.file("empty.jpg"),
                                dir.file("fifo.jpg"), dir.str(), "", dir.file("b.jpg")}),
              2u);
}

TEST(ReadAhead, StopsAtTheBudget) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".jpg"));
        ASSERT_TRUE(WriteFile(paths.back(), std::string(1000, 'x')));
    }
    EXPECT_EQ(files::ReadAhead(paths, 2500), 3u);  // the third file's head fills the budget
    EXPECT_EQ(files::ReadAhead(paths, 2000), 2u);
    EXPECT_EQ(files::ReadAhead(paths, 0), 0u);
}

TEST(ReadAhead, BringsDroppedFilesBackIntoTheCache) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir.file(std::to_string(i) + ".jpg"));
        ASSERT_TRUE(WriteFile(paths.back(), std::string(size_t(1) << 20, char('a' + i))));
        DropFromCache(paths.back());
    }
    const auto before = CachedPages(paths[0]);
    ASSERT_LT(before.first, before.second) << "the file system keeps the file cached: nothing to show";
    {
        files::BackgroundReadAhead ahead(paths);
    }
    // The reads finish after the asking; wait for them with a generous bound. Read-ahead is
    // advice: under memory or disk pressure (tests running beside this one) the system may drop
    // part of it, so the files are asked for again now and then while waiting. Without a
    // working ask the pages never come back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto allCached = [&] {
        for (const auto& p : paths) {
            const auto pages = CachedPages(p);
            if (pages.first != pages.second) return false;
        }
        return true;
    };
    for (int round = 1; !allCached() && std::chrono::steady_clock::now() < deadline; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (round % 200 == 0) {
            EXPECT_EQ(files::ReadAhead(paths), paths.size());
        }
    }
    EXPECT_TRUE(allCached());
}

}  // namespace
