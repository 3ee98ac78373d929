#include "platform/kit/KitThreads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/kit/KitCodes.h"

namespace kit {
namespace {

// The test seam of HoldWokenHelpers.
std::atomic<bool> gHoldWokenHelpers{false};

// Set on the pool's own threads, and on a caller while it runs chunks or a background task:
// a ParallelFor from there runs on the spot instead of waiting for the pool it occupies.
// Initial-exec: kept in the threads' static TLS even in a library loaded at run time, so that
// no thread allocates a TLS block for it on first use.
thread_local bool tInsideKit __attribute__((tls_model("initial-exec"))) = false;

class InsideKit {
public:
    InsideKit() : was_(tInsideKit) { tInsideKit = true; }
    ~InsideKit() { tInsideKit = was_; }
    InsideKit(const InsideKit&) = delete;
    InsideKit& operator=(const InsideKit&) = delete;

private:
    bool was_;
};

// Runs fn; what it throws becomes a kit code.
template <typename Fn>
int Contained(Fn&& fn) noexcept {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return KIT_ERR_NO_MEMORY;
    } catch (...) {
        return KIT_ERR_FAILURE;
    }
}

}  // namespace

// A fixed set of threads that help with one ParallelFor at a time and, when no job needs
// them, run background tasks.
class Pool {
public:
    explicit Pool(int helpers) {
        for (int i = 0; i < helpers; ++i) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (...) {
                break;  // fewer helpers: the callers do more of the work themselves
            }
        }
    }
    ~Pool() {
        gone_ = true;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    int Run(int chunks, const std::function<void(int)>& chunk) {
        std::lock_guard runLock(runMutex_);  // one job at a time
        {
            std::lock_guard lock(mutex_);
            job_ = &chunk;
            chunks_ = chunks;
            next_ = 0;
            pending_ = chunks;
            firstError_ = KIT_SUCCESS;
            ++generation_;
        }
        wake_.notify_all();
        {
            const InsideKit inside;
            Work();
        }
        std::unique_lock lock(mutex_);
        // Also wait for helpers to leave, so none can take a chunk of the next job with this one.
        done_.wait(lock, [this] { return pending_ == 0 && active_ == 0; });
        job_ = nullptr;
        return firstError_.load();
    }

    // Objects that outlive the pool at the process's end must not wait for it.
    static bool Gone() { return gone_; }

    std::shared_ptr<BackgroundTask> Start(std::function<int()> work) {
        auto task = std::make_shared<BackgroundTask>();
        task->work_ = std::move(work);
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(task);
        }
        wake_.notify_one();
        return task;
    }

    int Wait(const std::shared_ptr<BackgroundTask>& task, bool cancel) {
        std::unique_lock lock(mutex_);
        if (task->state_ == BackgroundTask::State::Queued) {
            tasks_.erase(std::find(tasks_.begin(), tasks_.end(), task));
            if (cancel) {
                task->state_ = BackgroundTask::State::Done;
                task->result_ = KIT_ERR_FAILURE;
                return task->result_;
            }
            task->state_ = BackgroundTask::State::Running;
            lock.unlock();
            const InsideKit inside;
            RunTask(*task);
            return task->result_;
        }
        taskDone_.wait(lock, [&] { return task->state_ == BackgroundTask::State::Done; });
        return task->result_;
    }

private:
    bool JobOpen(unsigned seen) const { return job_ && generation_ != seen && next_.load() < chunks_; }

    void Work() {
        for (;;) {
            const int i = next_.fetch_add(1);
            if (i >= chunks_) return;
            if (firstError_.load() == KIT_SUCCESS) {
                const int rc = Contained([&] {
                    (*job_)(i);
                    return KIT_SUCCESS;
                });
                int expected = KIT_SUCCESS;
                if (rc != KIT_SUCCESS) firstError_.compare_exchange_strong(expected, rc);
            }
            std::lock_guard lock(mutex_);
            if (--pending_ == 0) done_.notify_all();
        }
    }

    void RunTask(BackgroundTask& task) {
        const int rc = Contained([&] { return task.work_(); });
        std::lock_guard lock(mutex_);
        task.result_ = rc;
        task.state_ = BackgroundTask::State::Done;
        task.work_ = nullptr;
        taskDone_.notify_all();
    }

    void Loop() {
        tInsideKit = true;
        unsigned seen = 0;
        for (;;) {
            std::shared_ptr<BackgroundTask> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || JobOpen(seen) || !tasks_.empty(); });
                if (stop_) return;
                if (gHoldWokenHelpers.load(std::memory_order_relaxed) && JobOpen(seen)) LetCallerTakeAll(lock);
                // The caller takes chunks without the lock, so the job seen open when woken may
                // be finished by now; then there may be no task either, and the wait starts over.
                if (JobOpen(seen)) {  // a job in progress comes before work ahead of need
                    seen = generation_;
                    ++active_;
                } else if (tasks_.empty()) {
                    continue;
                } else {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                    task->state_ = BackgroundTask::State::Running;
                }
            }
            if (task) {
                RunTask(*task);
                continue;
            }
            Work();
            std::lock_guard lock(mutex_);
            if (--active_ == 0) done_.notify_all();
        }
    }

    // The test seam of HoldWokenHelpers.
    void LetCallerTakeAll(std::unique_lock<std::mutex>& lock) {
        for (const unsigned job = generation_; !stop_ && generation_ == job && next_.load() < chunks_;) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_, taskDone_;
    const std::function<void(int)>* job_ = nullptr;
    int chunks_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> firstError_{KIT_SUCCESS};
    int pending_ = 0;
    int active_ = 0;
    unsigned generation_ = 0;
    std::deque<std::shared_ptr<BackgroundTask>> tasks_;
    bool stop_ = false;
    static inline std::atomic<bool> gone_{false};
};

namespace {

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

int ParallelFor(int count, const std::function<void(int, int)>& body, long long costPerItem) {
    if (count <= 0) return KIT_SUCCESS;
    const long long total = (long long)count * std::max(1LL, costPerItem);
    const int workers = WorkerCount();
    if (tInsideKit || workers == 1 || total < 200'000 || count == 1) {
        return Contained([&] {
            body(0, count);
            return KIT_SUCCESS;
        });
    }
    const int chunks = std::min(count, workers * 4);
    const std::function<void(int)> chunk = [&](int i) {
        const int begin = int((long long)count * i / chunks);
        const int end = int((long long)count * (i + 1) / chunks);
        if (begin < end) body(begin, end);
    };
    return ThePool().Run(chunks, chunk);
}

void HoldWokenHelpers(bool hold) { gHoldWokenHelpers = hold; }

std::shared_ptr<BackgroundTask> StartBackground(std::function<int()> work) {
    return ThePool().Start(std::move(work));
}

// Tasks are made only by StartBackground, so every one is owned by a shared_ptr.
int BackgroundTask::Wait() { return ThePool().Wait(shared_from_this(), false); }

void BackgroundTask::Cancel() { ThePool().Wait(shared_from_this(), true); }

// One task at a time drains the queue; a piece added while none runs starts the next.
struct SerialWork::Queue {
    std::mutex mutex;
    std::deque<std::function<int()>> pieces;
    std::shared_ptr<BackgroundTask> drainer;
    int firstError = KIT_SUCCESS;

    int Drain() {
        for (;;) {
            std::function<int()> piece;
            {
                std::lock_guard lock(mutex);
                if (pieces.empty()) {
                    drainer.reset();
                    return KIT_SUCCESS;
                }
                piece = std::move(pieces.front());
                pieces.pop_front();
                if (firstError != KIT_SUCCESS) continue;  // dropped
            }
            const int rc = Contained([&] { return piece(); });
            piece = nullptr;  // what it holds goes before the next piece runs
            std::lock_guard lock(mutex);
            if (rc != KIT_SUCCESS && firstError == KIT_SUCCESS) firstError = rc;
        }
    }
};

SerialWork::SerialWork() : queue_(std::make_shared<Queue>()) {}

SerialWork::~SerialWork() {
    if (!Pool::Gone()) Finish();
}

void SerialWork::Add(std::function<int()> piece) {
    std::lock_guard lock(queue_->mutex);
    queue_->pieces.push_back(std::move(piece));
    if (!queue_->drainer) queue_->drainer = StartBackground([queue = queue_] { return queue->Drain(); });
}

int SerialWork::Finish() {
    for (;;) {
        std::shared_ptr<BackgroundTask> drainer;
        {
            std::lock_guard lock(queue_->mutex);
            if (!queue_->drainer) {
                const int rc = queue_->firstError;
                queue_->firstError = KIT_SUCCESS;
                return rc;
            }
            drainer = queue_->drainer;
        }
        drainer->Wait();
    }
}

}  // namespace kit
