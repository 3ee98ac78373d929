#pragma once
#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

namespace automation {

// Calls a function from the Qt event loop of the creating thread whenever a descriptor is
// readable. May be destroyed from inside its own call.
class FdWatch {
public:
    // Null when the thread has no Qt event dispatcher (no event loop to watch from).
    static std::unique_ptr<FdWatch> Create(int fd, std::function<void()> onReadable);
    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;

    void SetEnabled(bool enabled);
    // Runs fn later from the event loop, unless the watch has been destroyed by then.
    void Post(std::function<void()> fn);

private:
    FdWatch(int fd, std::function<void()> onReadable);

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace automation
