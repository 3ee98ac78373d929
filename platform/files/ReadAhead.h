#pragma once
// Asking the system to read files into its cache ahead of their use, so that a job whose files
// sit on a slow disk or a network share reads them while it works on the first ones.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace files {

// Most bytes one call asks for: further files are left to their ordinary reads, so that
// reading ahead does not push out of the cache what the first files need.
inline constexpr std::uint64_t kReadAheadBudget = std::uint64_t(1) << 30;

// Asks for the regular files among paths, in order, until the budget is spent; a file that
// is missing, unreadable or not a regular file (a FIFO is never waited on) is passed over.
// The reads go on after the call returns. Answers how many files were asked for.
std::size_t ReadAhead(const std::vector<std::string>& paths, std::uint64_t budgetBytes = kReadAheadBudget);

// ReadAhead on a thread of its own, since opening files on a share and queueing their reads may
// take a while; the owner waits for the asking (not the reads) when it goes.
class BackgroundReadAhead {
public:
    BackgroundReadAhead() = default;
    explicit BackgroundReadAhead(std::vector<std::string> paths);
    BackgroundReadAhead(BackgroundReadAhead&&) = default;
    BackgroundReadAhead& operator=(BackgroundReadAhead&&) = default;

private:
    std::jthread thread_;
};

}  // namespace files
