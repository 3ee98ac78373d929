#pragma once
#include <functional>

namespace kit {

// Runs body(begin, end) over [0, count) in chunks spread over the cores; the caller takes
// part and returns when every chunk is done. Small jobs (count * cost below a threshold)
// run on the calling thread.
void ParallelFor(int count, const std::function<void(int begin, int end)>& body, long long costPerItem = 1);

// Threads a ParallelFor uses: the cores this process may run on, at most 16.
int WorkerCount();

}  // namespace kit
