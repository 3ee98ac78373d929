#pragma once
// Another program holding the database: a connection of its own, on a thread of its own, that
// begins a write transaction as the sqlcipher shell's BEGIN EXCLUSIVE does and keeps it open until
// it is released, so that the hold ends whatever the thread under test is doing meanwhile.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"

namespace testdb {

class HeldDatabase {
public:
    // Begins the hold; Held() tells whether it began (Error() why not).
    explicit HeldDatabase(const std::string& file) {
        std::promise<bool> began;
        std::future<bool> result = began.get_future();
        thread_ = std::thread([this, file, &began] { Run(file, began); });
        held_ = result.get();
    }
    ~HeldDatabase() {
        Release();
        thread_.join();
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool Held() const { return held_; }
    const std::string& Error() const { return error_; }

    // Ends the hold now; returns once it has ended.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        wake_.notify_all();
        while (held_ && !committed_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Ends the hold `after` once `when` holds. `when` is asked on the holding thread every 10 ms.
    void ReleaseAfter(std::function<bool()> when, std::chrono::milliseconds after) {
        {
            std::lock_guard lock(mutex_);
            when_ = std::move(when);
            after_ = after;
        }
        wake_.notify_all();
    }
    // The hold is ending or has ended: from this moment on the database may be free.
    bool Ended() const { return ending_; }

private:
    void Run(const std::string& file, std::promise<bool>& began) {
        db::Connection c({file, mdlMain::DatabasePassword()});
        if (!c.Open() || !c.Execute("BEGIN EXCLUSIVE")) {
            error_ = c.LastError();
            began.set_value(false);
            return;
        }
        began.set_value(true);
        // A test that never releases still ends: the hold does not outlive this bound.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        std::optional<std::chrono::steady_clock::time_point> end;
        std::unique_lock lock(mutex_);
        while (!release_ && std::chrono::steady_clock::now() < limit && !(end && std::chrono::steady_clock::now() >= *end)) {
            wake_.wait_for(lock, std::chrono::milliseconds(10));
            if (!end && when_ && when_()) end = std::chrono::steady_clock::now() + after_;
        }
        lock.unlock();
        ending_ = true;
        c.Execute("COMMIT");
        committed_ = true;
    }

    std::thread thread_;
    bool held_ = false;
    std::string error_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool release_ = false;
    std::function<bool()> when_;
    std::chrono::milliseconds after_{0};
    std::atomic<bool> ending_{false};
    std::atomic<bool> committed_{false};
};

}  // namespace testdb
