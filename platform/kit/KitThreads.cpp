#include "platform/kit/KitThreads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {
namespace {

// A fixed set of threads that help with one ParallelFor at a time.
class Pool {
public:
    explicit Pool(int helpers) {
        for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void Run(int chunks, const std::function<void(int)>& chunk) {
        std::lock_guard runLock(runMutex_);  // one job at a time
        {
            std::lock_guard lock(mutex_);
            job_ = &chunk;
            chunks_ = chunks;
            next_ = 0;
            pending_ = chunks;
            ++generation_;
        }
        wake_.notify_all();
        Work();
        std::unique_lock lock(mutex_);
        // Also wait for helpers to leave, so none can take a chunk of the next job with this one.
        done_.wait(lock, [this] { return pending_ == 0 && active_ == 0; });
        job_ = nullptr;
    }

private:
    void Work() {
        for (;;) {
            int i = next_.fetch_add(1);
            if (i >= chunks_) return;
            (*job_)(i);
            std::lock_guard lock(mutex_);
            if (--pending_ == 0) done_.notify_all();
        }
    }
    void Loop() {
        unsigned seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || (generation_ != seen && job_ != nullptr); });
                if (stop_) return;
                seen = generation_;
                ++active_;
            }
            Work();
            std::lock_guard lock(mutex_);
            if (--active_ == 0) done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int chunks_ = 0;
    std::atomic<int> next_{0};
    int pending_ = 0;
    int active_ = 0;
    unsigned generation_ = 0;
    bool stop_ = false;
};

Pool& ThePool() {
    static Pool pool(WorkerCount() - 1);
    return pool;
}

}  // namespace

// The cores this process may run on (a CPU set or taskset may allow fewer than the machine has).
int WorkerCount() {
    static const int n = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int allowed = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
        return std::clamp(allowed > 0 ? allowed : int(std::thread::hardware_concurrency()), 1, 16);
    }();
    return n;
}

void ParallelFor(int count, const std::function<void(int, int)>& body, long long costPerItem) {
    if (count <= 0) return;
    const long long total = (long long)count * std::max(1LL, costPerItem);
    const int workers = WorkerCount();
    if (workers == 1 || total < 200'000 || count == 1) {
        body(0, count);
        return;
    }
    const int chunks = std::min(count, workers * 4);
    const std::function<void(int)> chunk = [&](int i) {
        const int begin = int((long long)count * i / chunks);
        const int end = int((long long)count * (i + 1) / chunks);
        if (begin < end) body(begin, end);
    };
    ThePool().Run(chunks, chunk);
}

}  // namespace kit
