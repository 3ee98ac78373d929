/*
 * Tests Channel over a Unix socket pair: one end is a Channel and the other is written raw or
 * wrapped as a second Channel. The tests cover large messages under a small send buffer, a peer
 * that has gone, malformed bytes, and frames that arrive in pieces.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/automation/Channel.h"

using namespace automation;

namespace {

// rawB is a plain copy of the descriptor that b owns, kept for direct writes; it is only usable
// until b is reset.
struct Pair {
    Channel a;
    int rawB = -1;  // the peer as a plain socket
    UniqueFd b;
    Pair() {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        a = Channel(UniqueFd(sv[0]));
        b.Reset(sv[1]);
        rawB = sv[1];
    }
};

// Reads from the channel until a message comes or the channel closes.
Channel::ReadResult ReadBlocking(Channel& ch, Message& out) {
    // On Empty, waits up to 5 s for input and tries again.
    for (;;) {
        auto r = ch.TryRead(out);
        if (r != Channel::ReadResult::Empty) return r;
        ch.WaitReadable(5000);
    }
}

}  // namespace

TEST(AutomationChannel, LargeMessageSurvivesPartialWritesAndReads) {
    Pair p;
    // A 4096-byte send buffer forces Send to push the 60000-byte message out in pieces.
    int small = 4096;
    ::setsockopt(p.a.Fd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    Channel peer(std::move(p.b));
    const Message big{MessageKind::Call, 1, "Echo", {std::string(60000, 'q'), 12, false}};
    // The reader drains the peer at the same time, so Send can keep writing.
    std::thread reader([&] {
        Message out;
        ASSERT_EQ(ReadBlocking(peer, out), Channel::ReadResult::Message);
        EXPECT_EQ(out.values, big.values);
    });
    EXPECT_TRUE(p.a.Send(big));
    reader.join();
}

TEST(AutomationChannel, VanishedPeerFailsTheSendWithoutSignal) {
    ::signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end this test process
    Pair p;
    // A whole frame is written from the peer before it closes.
    const auto last = EncodeFrame({MessageKind::Event, 0, "Progress", {std::string("bye")}});
    ASSERT_EQ(::write(p.rawB, last->data(), last->size()), ssize_t(last->size()));
    p.b.Reset();
    EXPECT_FALSE(p.a.Send({MessageKind::Call, 1, "Echo", {}}));
    EXPECT_FALSE(p.a.IsOpen());
    // What the peer sent before it went is still delivered, then the end.
    Message out;
    ASSERT_EQ(p.a.TryRead(out), Channel::ReadResult::Message);
    EXPECT_EQ(GetString(out.values, 0), "bye");
    EXPECT_EQ(p.a.TryRead(out), Channel::ReadResult::Closed);
}

TEST(AutomationChannel, MalformedInputClosesTheChannel) {
    const auto good = *EncodeFrame({MessageKind::Event, 0, "Progress", {std::string("ok")}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"oversized length", std::string("\xFF\xFF\xFF\x7F", 4) + "xxxx"},
        {"zero length", std::string(4, '\0')},
        {"garbage payload", std::string("\x05\x00\x00\x00", 4) + "hello"},
    };
    for (const Case& c : cases) {
        Pair p;
        const std::string bytes = good + c.bytes;
        ASSERT_EQ(::write(p.rawB, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        Message out;
        ASSERT_EQ(p.a.TryRead(out), Channel::ReadResult::Message) << c.what;
        EXPECT_EQ(p.a.TryRead(out), Channel::ReadResult::Closed) << c.what;
        EXPECT_FALSE(p.a.IsOpen()) << c.what;
    }
}

TEST(AutomationChannel, PartialFrameWaitsForTheRest) {
    Pair p;
    const auto frame = *EncodeFrame({MessageKind::Answer, 3, "", {std::string("done")}});
    // Six bytes are the 4-byte length header plus two payload bytes, so the frame is not yet
    // whole.
    ASSERT_EQ(::write(p.rawB, frame.data(), 6), 6);
    Message out;
    EXPECT_EQ(p.a.TryRead(out), Channel::ReadResult::Empty);
    ASSERT_EQ(::write(p.rawB, frame.data() + 6, frame.size() - 6), ssize_t(frame.size() - 6));
    EXPECT_EQ(p.a.TryRead(out), Channel::ReadResult::Message);
    // The second read returns the answer with its id, and the channel stays open.
    EXPECT_EQ(out.id, 3u);
    EXPECT_TRUE(p.a.IsOpen());
}
