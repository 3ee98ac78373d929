// Reading files ahead: which files are asked for, and that their pages come into the cache.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Which pages of the file are in the system's cache; empty when the file cannot be mapped.
std::vector<bool> CachedPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return {};
    }
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return {};
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((size_t(st.st_size) + page - 1) / page);
    std::vector<bool> cached(in.size(), false);
    if (::mincore(map, size_t(st.st_size), in.data()) == 0)
        for (size_t i = 0; i < in.size(); ++i) cached[i] = in[i] & 1;
    ::munmap(map, size_t(st.st_size));
    return cached;
}

bool All(const std::vector<bool>& pages) {
    return !pages.empty() && std::all_of(pages.begin(), pages.end(), [](bool p) { return p; });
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
    ASSERT_FALSE(All(CachedPages(paths[0]))) << "the file system keeps the file cached: nothing to show";
    {
        files::BackgroundReadAhead ahead(paths);
    }
    // Only the read-ahead reads the files; the reads finish after the asking, so they are waited
    // for with a generous bound. A page counts once it was seen in the cache: under memory
    // pressure (tests running beside this one) the system may drop it again before the last
    // page comes.
    std::vector<std::vector<bool>> seen(paths.size());
    auto allSeen = [&] {
        bool all = true;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::vector<bool> now = CachedPages(paths[i]);
            if (seen[i].size() != now.size()) seen[i].assign(now.size(), false);
            for (size_t p = 0; p < now.size(); ++p) seen[i][p] = seen[i][p] || now[p];
            all = all && All(seen[i]);
        }
        return all;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allSeen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(allSeen());
}

}  // namespace
