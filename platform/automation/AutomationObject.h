#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/Channel.h"
#include "platform/automation/ChildProcess.h"
#include "platform/automation/FdWatch.h"
#include "platform/automation/Value.h"

namespace automation {

// Client side of an automation object: a worker program started for this object, reached
// over a socket pair. Everything runs on the creating thread; events are handed to the event
// handler on that thread, while a call waits for its answer (before the answer), from Pump(),
// or from the Qt event loop when the thread has one.
//
// The object is held by shared_ptr. Dropping the last reference that Create handed out
// releases the object, like Release(). A running call or dispatch holds the object itself,
// so the owner may drop its reference (or call Release) inside the event handler; the
// release then happens when the running call or dispatch returns. A handler should not
// hold a reference to its own object (capture a weak_ptr or the owner instead).
class AutomationObject : public std::enable_shared_from_this<AutomationObject> {
public:
    using EventHandler = std::function<void(const std::string& name, const Values& values)>;

    // Starts programFolder + "/" + exeName with "--automation-fd 3 --automation-client <this
    // process>" and waits until the server is ready. A server that ties itself to its client
    // (AutomationServer::EndWithClient) ends when the calling thread ends. Null, with a reason
    // in *errInfo, when the program cannot be started, ends before it is ready or stays silent
    // for 15 s.
    static std::shared_ptr<AutomationObject> Create(const std::string& programFolder, const std::string& exeName,
                                                    std::string* errInfo = nullptr);
    ~AutomationObject();  // Release()
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    // Events that arrive while no handler is set are dropped.
    void SetEventHandler(EventHandler handler);

    // Calls a method and waits for its answer, handing events that arrive first to the
    // handler. Nullopt when the server refused the call (unknown method, bad arguments),
    // the worker process has gone, the object is released, or another call of this object
    // is still waiting (a call from inside the handler during a call).
    std::optional<Values> Call(const std::string& method, const Values& args = {});

    // Hands the events received so far to the handler without blocking; the number handed.
    // Does nothing from inside the handler.
    int Pump();

    // Closes the channel and ends the worker: the server is told and ends by itself; after
    // 2 s it is sent SIGTERM, after another second SIGKILL; the process is reaped. From inside
    // the handler, deferred until the running call or dispatch returns; no event is handed
    // out after the request. Idempotent.
    void Release();
    bool IsReleased() const { return released_; }

    // True while both directions of the channel work (known only after a read or write).
    bool IsConnected() const { return channel_.IsOpen(); }
    // False once the worker process has ended (it is reaped then).
    bool IsProcessAlive() { return child_.IsAlive(); }
    pid_t ProcessId() const { return child_.Pid(); }

private:
    AutomationObject(ChildProcess child, Channel channel);

    bool AwaitHello(std::string* errInfo, const std::string& path);
    std::optional<Values> AwaitAnswer(std::uint32_t id);
    void Dispatch(const Message& message);
    void StartWatches();
    void OnSocketReadable();
    void OnProcessEnded();
    void LoseChannel();
    void EndBusy();
    void DoRelease();

    ChildProcess child_;
    Channel channel_;
    std::unique_ptr<FdWatch> socketWatch_;
    std::unique_ptr<FdWatch> processWatch_;
    EventHandler handler_;
    std::uint32_t lastCallId_ = 0;
    int busy_ = 0;  // depth of running calls and dispatches
    bool inCall_ = false;
    bool releasePending_ = false;
    bool released_ = false;
};

}  // namespace automation
