/*
 * Asks the kernel to start reading files into the page cache ahead of their use. ReadAhead walks
 * the paths in order and stops once the byte budget is spent. BackgroundReadAhead runs ReadAhead
 * on its own std::jthread.
 */
#include "platform/files/ReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace files {

std::size_t ReadAhead(const std::vector<std::string>& paths, std::uint64_t budgetBytes) {
    std::size_t asked = 0;
    std::uint64_t spent = 0;
    for (const std::string& path : paths) {
        // Once the budget is used up, the rest of the paths are never opened.
        if (spent >= budgetBytes) break;
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. fstat then passes over
        // anything that is not a regular file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            const std::uint64_t size = std::uint64_t(st.st_size);
            // With the default 1 GiB budget, 900 MiB already spent and a 300 MiB file, only the
            // first 124 MiB of that file are asked for.
            const std::uint64_t length = std::min(size, budgetBytes - spent);
            // Length 0 would mean the whole file; a file cut by the budget gets its head.
            if (::posix_fadvise(fd, 0, off_t(length == size ? 0 : length), POSIX_FADV_WILLNEED) == 0) {
                // Only a hint that posix_fadvise accepted counts toward the budget and the answer.
                spent += length;
                ++asked;
            }
        }
        ::close(fd);
    }
    return asked;
}

// The jthread joins when the object is destroyed or move-assigned over. The owner therefore blocks
// until ReadAhead returns.
BackgroundReadAhead::BackgroundReadAhead(std::vector<std::string> paths)
    : thread_([paths = std::move(paths)] { ReadAhead(paths); }) {}

}  // namespace files
