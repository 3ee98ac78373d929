#pragma once
// For tests of code that must not block: a call that would wait forever (on a FIFO, a lock)
// fails the test instead of hanging it.
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

// Runs fn on a thread of its own and waits for it at most limit; false when it has not
// returned by then. Such a thread is left blocked; the process ends it when it exits.
template <typename Fn>
bool ReturnsWithin(std::chrono::seconds limit, Fn fn) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([fn = std::move(fn), done]() mutable {
        fn();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

// A FIFO at path that nobody writes: reading it, or opening it to read, waits forever.
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace testsupport
