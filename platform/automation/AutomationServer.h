#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/Channel.h"
#include "platform/automation/FdWatch.h"
#include "platform/automation/Value.h"

namespace automation {

// Server side of an automation object, in the worker program: answers the client's calls
// from the Qt event loop of the creating thread and raises events to it.
class AutomationServer {
public:
    // Handles one call; nullopt refuses it (the client's Call gives nullopt).
    using Method = std::function<std::optional<Values>(const Values& args)>;

    // The descriptor given as "--automation-fd N" (or "--automation-fd=N"), when N names an
    // open socket; -1 otherwise.
    static int FdFromArguments(int argc, const char* const* argv);
    // The client's process id given as "--automation-client N"; 0 when none is given.
    static pid_t ClientFromArguments(int argc, const char* const* argv);
    // Has the kernel kill this process when the client ends, however it ends and whatever
    // the server is doing then (a long method or job is not finished). Call it first in main:
    // false when the client named in the arguments has already ended, and the process should
    // end at once. The kernel watches the client's thread that started this process, which
    // is the thread that owns the object on the client's side.
    static bool EndWithClient(int argc, const char* const* argv);
    // A server on that descriptor; null when the arguments name none.
    static std::unique_ptr<AutomationServer> FromArguments(int argc, const char* const* argv);

    // Takes ownership of fd (made close-on-exec, so programs this worker starts never hold it).
    explicit AutomationServer(int fd);
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    void AddMethod(const std::string& name, Method method);
    // Called once when the channel has closed: the client released the object, the client
    // went away, or it sent something malformed. Runs on the server's thread, possibly from
    // inside Start, RaiseEvent or a method; it must not destroy the server (quit the event loop instead).
    void SetClosedHandler(std::function<void()> handler);

    // Tells the client that the server is ready and starts answering calls from the Qt event
    // loop. False when the thread has no Qt event dispatcher or the client is gone.
    bool Start();
    // Sends an event now, also from inside a method (the client gets it before the answer).
    // False before Start and once the channel has closed; an event that cannot be sent (larger
    // than a frame holds) closes the channel, as the client going away would.
    bool RaiseEvent(const std::string& name, const Values& values = {});
    bool IsOpen() const { return channel_.IsOpen(); }

private:
    void OnReadable();
    void HandleCall(const Message& call);
    void Lose();

    Channel channel_;
    std::unique_ptr<FdWatch> watch_;
    std::map<std::string, Method> methods_;
    std::function<void()> closedHandler_;
    bool started_ = false;
    bool closedTold_ = false;
    bool inCall_ = false;
};

}  // namespace automation
