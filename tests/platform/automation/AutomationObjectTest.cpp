/*
 * Drives AutomationObject against the AutomationTestServer program, which sits in the same folder
 * as this test binary. Start creates the object and sets a handler that records each event's name,
 * its first string argument and the thread that ran it into seen. The tests cover several areas:
 * typed answers, when events are handed out (inside a call, by Pump, by a Qt event loop), release
 * from inside a handler, how release ends the worker, and dead or killed workers. They also cover
 * the descriptors and arguments the worker gets, and start failures. TearDown then checks that
 * every started worker was reaped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Channel.h"
#include "platform/automation/ChildProcess.h"
#include "platform/automation/Message.h"
#include "support/TempDir.h"

using namespace automation;
using namespace std::chrono_literals;

namespace {

const char* kServer = "AutomationTestServer";

// The folder of the running test binary, read from /proc/self/exe, so the server is found beside
// it wherever the tests are run from.
std::string ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// Signal 0 only probes for the process, and ESRCH comes back only once it has been reaped.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Waits (up to a minute) for a condition that another process brings about.
template <typename Fn>
bool Eventually(Fn fn) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Polls every 10 ms and returns true as soon as fn holds, or false once the minute has passed.
    while (!fn()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// One handed-out event; thread lets a test check that the event ran on the caller's thread.
struct Seen {
    std::string name;
    std::string text;
    std::thread::id thread;
};

class AutomationObjectTest : public ::testing::Test {
protected:
    std::shared_ptr<AutomationObject> Start() {
        std::string err;
        auto object = AutomationObject::Create(ProgramFolder(), kServer, &err);
        // A failed start is reported with its reason but still returns null, so each test ends
        // itself with ASSERT_TRUE.
        EXPECT_TRUE(object) << err;
        if (object)
            object->SetEventHandler([this](const std::string& name, const Values& values) {
                // An event whose first value is not a string is recorded with text "?".
                seen.push_back({name, GetString(values, 0).value_or("?"), std::this_thread::get_id()});
            });
        return object;
    }

    // Every worker this test started has been reaped: none runs on, none is a zombie.
    void TearDown() override {
        int status = 0;
        // With WNOHANG, a still running child would give 0 and an unreaped one its pid; only -1
        // with ECHILD means no child is left at all.
        EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    std::vector<Seen> seen;
};

}  // namespace

TEST_F(AutomationObjectTest, CallsAreAnsweredWithTypedValues) {
    auto object = Start();
    ASSERT_TRUE(object);
    // Non-ASCII and empty strings, the smallest int and both bools; Echo returns its arguments
    // unchanged, so each must come back with its type.
    const Values args{std::string("黑体"), std::string(""), INT32_MIN, 32767, true, false};
    EXPECT_EQ(object->Call("Echo", args), args);
    // The server answers true for any printer name other than "missing" and "output-then-end".
    EXPECT_EQ(object->Call("Config", {std::string("QuorvelPDF")}), Values{true});
    // A refused call fails alone; the object stays usable.
    EXPECT_FALSE(object->Call("NoSuchMethod"));
    // An int where the server reads a string makes its GetString fail, so the method gives no
    // answer.
    EXPECT_FALSE(object->Call("Config", {17}));
    // The pid the server reports equals ProcessId, so the object talks to the process it names.
    EXPECT_EQ(object->Call("Pid"), Values{int(object->ProcessId())});
    EXPECT_TRUE(seen.empty());
}

TEST_F(AutomationObjectTest, EventRaisedInsideCallArrivesFirstOnCallerThread) {
    auto object = Start();
    ASSERT_TRUE(object);
    bool returned = false;
    object->SetEventHandler([&](const std::string& name, const Values& values) {
        // Checks that each event is handed out before Call returns.
        EXPECT_FALSE(returned);
        seen.push_back({name, GetString(values, 0).value_or("?"), std::this_thread::get_id()});
    });
    // For "missing" the server raises Progress during the call and then answers false.
    auto answer = object->Call("Config", {std::string("missing")});
    returned = true;
    EXPECT_EQ(answer, Values{false});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "Progress");
    EXPECT_EQ(seen[0].text, "Print Config  Err!");
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());

    returned = false;
    // RaiseNow 3 raises n0, n1 and n2 before answering 3, giving 1 + 3 = 4 recorded events in all.
    EXPECT_EQ(object->Call("RaiseNow", {3, std::string("n")}), Values{3});
    returned = true;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].text, "n2");
}

TEST_F(AutomationObjectTest, ReleaseInsideHandlerWaitsForTheRunningCall) {
    enum class How { ReleaseCall, DropLastReference };
    // Both ways of letting the object go from inside its own handler must wait until the running
    // call has returned.
    for (How how : {How::ReleaseCall, How::DropLastReference}) {
        auto object = Start();
        ASSERT_TRUE(object);
        const pid_t pid = object->ProcessId();
        std::weak_ptr<AutomationObject> weak = object;
        int events = 0;
        object->SetEventHandler([&](const std::string&, const Values&) {
            ++events;
            if (how == How::ReleaseCall)
                object->Release();
            else
                object.reset();
            EXPECT_FALSE(ProcessGone(pid));  // ends only after the call
        });
        // The call goes through a raw pointer because the handler resets object in the
        // DropLastReference case.
        auto* raw = object.get();
        // Two events are raised in this call; the release in the first handler stops the second
        // from being handed out, yet the answer 2 still returns.
        EXPECT_EQ(raw->Call("RaiseNow", {2, std::string("x")}), Values{2});
        // Released once the call returned; the second event was not handed out.
        EXPECT_EQ(events, 1);
        EXPECT_TRUE(ProcessGone(pid));
        if (how == How::ReleaseCall) {
            EXPECT_TRUE(object->IsReleased());
            EXPECT_FALSE(object->Call("Echo"));
        } else {
            EXPECT_TRUE(weak.expired());
        }
        // Drops this round's reference before the next Start.
        object.reset();
    }
}

TEST_F(AutomationObjectTest, PumpHandsOutEventsBetweenCalls) {
    auto object = Start();
    ASSERT_TRUE(object);
    // With nothing pending, Pump hands out nothing.
    EXPECT_EQ(object->Pump(), 0);
    // Schedules events e0, e1 and e2 at 1, 2 and 3 ms after the answer; Pump returns how many
    // events it handed out, so the sum must reach 3.
    ASSERT_TRUE(object->Call("RaiseLater", {1, std::string("e"), 3}));
    int pumped = 0;
    EXPECT_TRUE(Eventually([&] { return (pumped += object->Pump()) == 3; }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "e0");
    EXPECT_EQ(seen[2].text, "e2");
    EXPECT_EQ(seen[2].thread, std::this_thread::get_id());

    // From inside the handler Pump does nothing; a release there ends the worker afterwards.
    const pid_t pid = object->ProcessId();
    object->SetEventHandler([&](const std::string&, const Values&) {
        EXPECT_EQ(object->Pump(), 0);
        object->Release();
    });
    // Two events come, but the release in the first handler ends the object.
    ASSERT_TRUE(object->Call("RaiseLater", {1, std::string("f"), 2}));
    EXPECT_TRUE(Eventually([&] { return object->Pump() > 0; }));
    EXPECT_TRUE(object->IsReleased());
    EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(AutomationObjectTest, QtEventLoopHandsOutEventsInOrder) {
    int argc = 1;
    char name[] = "test_automation";
    char* argv[] = {name, nullptr};
    // The channel is watched by the Qt event loop, so an application object must exist for this
    // test.
    QCoreApplication app(argc, argv);
    {
        auto object = Start();
        ASSERT_TRUE(object);
        QEventLoop loop;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a bound, not a wait
        // Events come while a later call waits, together with its answer, and from the loop.
        ASSERT_TRUE(object->Call("RaiseLater", {0, std::string("b"), 40}));
        ASSERT_TRUE(object->Call("Echo", {1}));
        // Events handed out while Echo waited reached Start's handler, which records them the same
        // way, so seen counts them all.
        object->SetEventHandler([&](const std::string& n, const Values& values) {
            seen.push_back({n, GetString(values, 0).value_or("?"), std::this_thread::get_id()});
            if (seen.size() == 40) loop.quit();
        });
        if (seen.size() < 40) loop.exec();  // all may have come with the answer already
        ASSERT_EQ(seen.size(), 40u);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i].text, "b" + std::to_string(i));

        // Dropping the last reference from the handler under the event loop ends the worker.
        const pid_t pid = object->ProcessId();
        std::weak_ptr<AutomationObject> weak = object;
        object->SetEventHandler([&](const std::string&, const Values&) {
            object.reset();
            // A zero timer quits the loop only after this handler has returned.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        // No count is given, so the server's default of one event applies.
        ASSERT_TRUE(object->Call("RaiseLater", {5, std::string("c")}));
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a bound, not a wait
        loop.exec();
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(ProcessGone(pid));
    }
    // Runs deletions still posted with deleteLater before app, local to this test, is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AutomationObjectTest, QtEventLoopReapsAWorkerThatDied) {
    int argc = 1;
    char name[] = "test_automation";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    auto object = Start();
    ASSERT_TRUE(object);
    const pid_t pid = object->ProcessId();
    ::kill(pid, SIGKILL);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ProcessGone(pid)) loop.quit();  // a zombie still answers kill(pid, 0)
    });
    poll.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a bound, not a wait
    loop.exec();
    EXPECT_TRUE(ProcessGone(pid));
    // The object itself must also see that the worker is gone.
    EXPECT_FALSE(object->IsConnected());
    EXPECT_FALSE(object->Call("Echo"));
    object.reset();
}

TEST_F(AutomationObjectTest, ReleaseEndsTheWorker) {
    testsupport::TempDir dir;
    // Each case makes the worker harder to end: it leaves on the close, it stays and SIGTERM is
    // needed, or it ignores SIGTERM so only SIGKILL ends it.
    struct Case {
        const char* what;
        bool ignoreClose;
        bool ignoreTerm;
    } cases[] = {
        {"ends by itself when told", false, false},
        {"stays after the close: SIGTERM", true, false},
        {"ignores SIGTERM as well: SIGKILL", true, true},
    };
    for (const Case& c : cases) {
        auto object = Start();
        ASSERT_TRUE(object);
        const pid_t pid = object->ProcessId();
        const std::string marker = dir.file(std::to_string(pid));
        // The server writes this file when its channel closes, which proves it was told before it
        // ended.
        ASSERT_TRUE(object->Call("SetMarker", {marker}));
        if (c.ignoreClose) {
            ASSERT_TRUE(object->Call("IgnoreClose", {c.ignoreTerm}));
        }
        // Release must return only when the worker is gone, whichever of the three ways it took.
        object->Release();
        EXPECT_TRUE(object->IsReleased()) << c.what;
        EXPECT_FALSE(object->IsProcessAlive()) << c.what;
        EXPECT_TRUE(ProcessGone(pid)) << c.what;
        EXPECT_TRUE(std::filesystem::exists(marker)) << c.what;  // the server was told
        object->Release();  // again: nothing happens
    }
}

TEST_F(AutomationObjectTest, KilledWorkerIsSeenAsGone) {
    auto object = Start();
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->IsProcessAlive());
    const pid_t pid = object->ProcessId();
    ::kill(pid, SIGKILL);
    // A call to a killed worker fails rather than waiting.
    EXPECT_FALSE(object->Call("Echo", {1}));
    EXPECT_FALSE(object->IsConnected());
    EXPECT_TRUE(Eventually([&] { return !object->IsProcessAlive(); }));
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_EQ(object->Pump(), 0);
    object->Release();
}

// An event too large for the channel is never dropped without a word: the server ends the channel,
// so that the call waiting on it ends, the object is seen as gone and the server ends; the events
// before it arrive.
TEST_F(AutomationObjectTest, AnEventTooLargeToSendEndsTheChannel) {
    auto object = Start();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Call("RaiseNow", {1, std::string("small")}), Values{1});
    // A string of kMaxPayload bytes cannot be framed, since the codec refuses it.
    EXPECT_FALSE(object->Call("RaiseLarge", {int32_t(kMaxPayload)}));
    EXPECT_FALSE(object->IsConnected());
    EXPECT_TRUE(Eventually([&] { return !object->IsProcessAlive(); }));
    // Only the event raised before the large one arrives.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "small0");
}

TEST_F(AutomationObjectTest, WorkerKilledDuringACallEndsTheCall) {
    auto object = Start();
    ASSERT_TRUE(object);
    const pid_t pid = object->ProcessId();
    // Hang never answers, so only the kill ends the call; 200 ms lets the call start waiting
    // first.
    std::thread killer([pid] {
        std::this_thread::sleep_for(200ms);
        ::kill(pid, SIGKILL);
    });
    EXPECT_FALSE(object->Call("Hang"));
    killer.join();
    EXPECT_TRUE(Eventually([&] { return !object->IsProcessAlive(); }));
}

TEST_F(AutomationObjectTest, WorkerInheritsNoOtherDescriptor) {
    testsupport::TempDir dir;
    const std::string path = dir.file("held-open");
    ASSERT_TRUE(testsupport::WriteFile(path, "x"));
    const int fd = ::open(path.c_str(), O_RDONLY);  // deliberately not close-on-exec
    ASSERT_GE(fd, 0);
    auto object = Start();
    ::close(fd);
    ASSERT_TRUE(object);
    // FdTarget returns what the worker's descriptor of that number links to in /proc, or an empty
    // string when there is none.
    auto target = object->Call("FdTarget", {fd});
    ASSERT_TRUE(target);
    EXPECT_NE(GetString(*target, 0), path);
    // The passed channel descriptor links to a target that begins with "socket:"; rfind at 0 tests
    // that prefix.
    EXPECT_EQ(GetString(*object->Call("FdTarget", {ChildProcess::kPassedFd}), 0).value_or("").rfind("socket:", 0), 0u);
}

TEST_F(AutomationObjectTest, SecretTravelsOnlyInsideTheCall) {
    auto object = Start();
    ASSERT_TRUE(object);
    const std::string secret = "pw-7c1f-0e9a";
    EXPECT_EQ(object->Call("Echo", {secret}), Values{secret});
    // The server searches its own command line and environment for the secret and must not find
    // it.
    EXPECT_EQ(object->Call("SecretVisible", {secret}), Values{false});
}

TEST_F(AutomationObjectTest, CreateFailsCleanly) {
    struct Case {
        const char* what;
        std::string folder;
        std::string exe;
        std::string reason;
    } cases[] = {
        {"missing program", ProgramFolder() + "/", "NoSuchWorker", "Cannot start"},
        {"ends at once", "/bin", "false", "ended before it was ready"},
        {"not an automation server", "/bin/", "true", "ended before it was ready"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(AutomationObject::Create(c.folder, c.exe, &err)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
    // A folder given with its trailing "/" works as well.
    std::string err;
    EXPECT_TRUE(AutomationObject::Create(ProgramFolder() + "/", kServer, &err)) << err;
}

// A server started for a client that has already ended (its parent is then another process)
// ends at once, before it says it is ready; started for its parent, it serves.
TEST_F(AutomationObjectTest, ServerWhoseClientHasEndedEndsAtOnce) {
    // Pid 1 is never this test's pid, so the server sees that its client is not its parent; with
    // our own pid it serves.
    for (const pid_t client : {pid_t(1), ::getpid()}) {
        SCOPED_TRACE(client);
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        Channel mine{UniqueFd(sv[0])};
        std::string err;
        auto child = ChildProcess::Spawn(ProgramFolder() + "/" + kServer,
                                         {"--automation-fd", "3", "--automation-client", std::to_string(client)}, sv[1],
                                         &err);
        ::close(sv[1]);
        ASSERT_TRUE(child) << err;
        Message hello;
        // The channel becomes readable either with the ready message or with the close.
        ASSERT_TRUE(mine.WaitReadable(60000));
        const bool ready = mine.TryRead(hello) == Channel::ReadResult::Message && hello.kind == MessageKind::Hello;
        EXPECT_EQ(ready, client == ::getpid());
        if (!ready) {
            // Reaps the ended server so that TearDown finds no child left.
            EXPECT_TRUE(child->WaitExit(60000));
        }
    }
}
