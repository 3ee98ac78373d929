#pragma once
#include <functional>
#include <memory>

namespace kit {

// Runs body(begin, end) over [0, count) in chunks spread over the kit's threads; the caller
// takes part and returns when every chunk is done. Small jobs (count * cost below a
// threshold), and calls made from inside a chunk or a background task, run on the calling
// thread, so nesting never waits on itself. A chunk that throws ends the job with a kit code
// (KIT_ERR_NO_MEMORY for std::bad_alloc, KIT_ERR_FAILURE for anything else; chunks not yet
// started are skipped); KIT_SUCCESS when every chunk ran.
int ParallelFor(int count, const std::function<void(int begin, int end)>& body, long long costPerItem = 1);

class Pool;

// Work done ahead of need on the kit's own threads, never on a thread of its own: a task waits
// until a kit thread is free, and one that no thread has taken yet runs on whoever waits for it.
class BackgroundTask : public std::enable_shared_from_this<BackgroundTask> {
public:
    // The task's result once it has run (a task that throws gives a kit code, as ParallelFor).
    int Wait();
    // A task that has not started never runs (its result is KIT_ERR_FAILURE); one that runs
    // is waited for.
    void Cancel();

private:
    friend class Pool;
    enum class State { Queued, Running, Done };
    std::function<int()> work_;
    State state_ = State::Queued;
    int result_ = 0;
};

std::shared_ptr<BackgroundTask> StartBackground(std::function<int()> work);

// Pieces of work run on the kit's threads one after another, in the order they were added,
// while the caller goes on. After a piece fails, the pieces still waiting are dropped.
class SerialWork {
public:
    SerialWork();
    ~SerialWork();  // waits for the pieces added (while the kit's threads are still there)
    SerialWork(const SerialWork&) = delete;
    SerialWork& operator=(const SerialWork&) = delete;

    void Add(std::function<int()> piece);
    // Waits until every piece added has run or been dropped (pieces no thread has taken yet
    // run on the caller): KIT_SUCCESS, or the code of the first piece that failed. The work
    // is then empty and takes new pieces.
    int Finish();

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

// Threads the kit uses at most, the caller included: the cores this process may run on, at
// most 16.
int WorkerCount();

// For tests: while set, a helper woken for a job waits, without the pool's lock, until the
// caller has taken every chunk, and only then looks at the job again; it then finds the job
// it was woken for finished, which otherwise happens only now and then.
void HoldWokenHelpers(bool hold);

}  // namespace kit
