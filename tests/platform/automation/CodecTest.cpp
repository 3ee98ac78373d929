/*
 * Tests the frame codec with EncodeFrame, DecodePayload and FrameReader. Messages are encoded and
 * fed back through the reader, encodes past the limits are refused, and hand-built payloads probe
 * the decoder's checks. Frame headers and byte-by-byte arrival are tested as well. A frame is a
 * 4-byte little-endian length and then the payload. As Payload builds it, a payload is a kind
 * byte, a 4-byte id, a one-byte name length, the name, a 2-byte value count and the values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/FrameReader.h"
#include "platform/automation/Message.h"

using namespace automation;

namespace {

std::string U32(std::uint32_t v) {
    std::string s;
    // Low byte first: 0x0102 gives the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A payload built by hand: kind, id, name, count, then raw value bytes.
std::string Payload(std::uint8_t kind, const std::string& name, std::uint16_t count, const std::string& values) {
    std::string p;
    p.push_back(static_cast<char>(kind));
    // The id is always 7, since no case here checks ids.
    p += U32(7);
    p.push_back(static_cast<char>(name.size()));
    p += name;
    // The count's low byte comes first, like the 4-byte fields.
    p.push_back(static_cast<char>(count & 0xFF));
    p.push_back(static_cast<char>(count >> 8));
    return p + values;
}

}  // namespace

TEST(AutomationCodec, StringLiteralBecomesStringValue) {
    Value v = "Tahoma";
    EXPECT_TRUE(std::holds_alternative<std::string>(v));
    Values args{std::string("a"), 5, true};
    EXPECT_EQ(GetString(args, 0), "a");
    EXPECT_EQ(GetInt(args, 1), 5);
    EXPECT_EQ(GetBool(args, 2), true);
    // A value of the wrong type, or an index past the end, gives an empty optional.
    EXPECT_FALSE(GetInt(args, 0));
    EXPECT_FALSE(GetString(args, 3));
}

TEST(AutomationCodec, MessagesSurviveTheRoundTrip) {
    const Message cases[] = {
        {MessageKind::Call, 1, "Config", {std::string("QuorvelPDF"), std::string("黑体"), std::string(""), std::string("/d/")}},
        {MessageKind::Call, 0xFFFFFFFFu, "SavePic", {INT32_MIN, INT32_MAX, 0, -1}},
        {MessageKind::Answer, 2, "", {true}},
        {MessageKind::Answer, 3, "", {}},
        {MessageKind::Event, 0, "Progress", {std::string("Print Config  Err!")}},
        {MessageKind::Fault, 9, "", {}},
        {MessageKind::Hello, 0, "", {}},
        {MessageKind::Event, 0, std::string(kMaxName, 'n'), {std::string(kMaxPayload - 300, 'x')}},
    };
    for (const Message& m : cases) {
        auto frame = EncodeFrame(m);
        ASSERT_TRUE(frame) << m.name;
        FrameReader reader;
        reader.Append(frame->data(), frame->size());
        Message out;
        ASSERT_EQ(reader.Next(out), FrameReader::Status::Message) << m.name;
        EXPECT_EQ(out.kind, m.kind);
        EXPECT_EQ(out.id, m.id);
        EXPECT_EQ(out.name, m.name);
        EXPECT_EQ(out.values, m.values);
        // One frame gives exactly one message and leaves nothing behind.
        EXPECT_EQ(reader.Next(out), FrameReader::Status::NeedMore);
    }
}

TEST(AutomationCodec, MessagesThatCannotBeFramedAreRefused) {
    EXPECT_FALSE(EncodeFrame({MessageKind::Call, 1, std::string(kMaxName + 1, 'n'), {}}));
    EXPECT_FALSE(EncodeFrame({MessageKind::Call, 1, "Echo", {std::string(kMaxPayload, 'x')}}));
    // 70000 values cannot be counted in the 2-byte count, whose largest value is 65535.
    EXPECT_FALSE(EncodeFrame({MessageKind::Call, 1, "Echo", Values(70000, Value(true))}));
}

TEST(AutomationCodec, MalformedPayloadsAreRejected) {
    // Tag 3, then a 4-byte length of 2, then the string's two bytes.
    const std::string okString = std::string("\x03") + U32(2) + "ab";
    struct Case {
        const char* what;
        std::string payload;
    } cases[] = {
        {"too short", std::string("\x01", 1)},
        {"unknown kind", Payload(9, "Echo", 0, "")},
        {"kind zero", Payload(0, "Echo", 0, "")},
        {"call without name", Payload(1, "", 0, "")},
        {"answer with name", Payload(2, "Echo", 0, "")},
        {"name longer than payload", Payload(1, "Echo", 0, "").substr(0, 8)},
        {"more values than present", Payload(1, "Echo", 2, okString)},
        {"unknown value tag", Payload(1, "Echo", 1, std::string("\x07\x00", 2))},
        {"bool other than 0 or 1", Payload(1, "Echo", 1, std::string("\x02\x02", 2))},
        {"int cut short", Payload(1, "Echo", 1, std::string("\x01\x00\x00", 3))},
        {"string longer than payload", Payload(1, "Echo", 1, std::string("\x03") + U32(0xFFFFFFF0u) + "ab")},
        {"trailing bytes", Payload(1, "Echo", 1, okString + "z")},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodePayload(c.payload)) << c.what;
    EXPECT_TRUE(DecodePayload(Payload(1, "Echo", 1, okString)));
}

TEST(AutomationCodec, BadFrameHeadersAreMalformedAtOnce) {
    // A zero length and any length over kMaxPayload are refused from the header alone, before any
    // payload arrives.
    for (std::uint32_t len : {0u, std::uint32_t(kMaxPayload + 1), 0xFFFFFFFFu}) {
        FrameReader reader;
        const std::string header = U32(len);
        reader.Append(header.data(), header.size());
        Message out;
        EXPECT_EQ(reader.Next(out), FrameReader::Status::Malformed) << len;
        EXPECT_EQ(reader.Buffered(), 0u);
        // Once the reader is malformed it drops all further input and stays malformed.
        reader.Append("more", 4);  // nothing more is kept
        EXPECT_EQ(reader.Buffered(), 0u);
        EXPECT_EQ(reader.Next(out), FrameReader::Status::Malformed);
    }
}

TEST(AutomationCodec, FramesArrivingByteByByteAndBackToBack) {
    auto a = EncodeFrame({MessageKind::Event, 0, "Progress", {std::string("a")}});
    auto b = EncodeFrame({MessageKind::Answer, 4, "", {7}});
    const std::string stream = *a + *b;
    FrameReader reader;
    Message out;
    std::vector<Message> got;
    for (char ch : stream) {
        // Feeds one byte at a time and drains every message that has become whole, so a frame
        // completing in the middle of the stream comes out at once.
        reader.Append(&ch, 1);
        while (reader.Next(out) == FrameReader::Status::Message) got.push_back(out);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Progress");
    EXPECT_EQ(got[1].values, Values{7});
    EXPECT_EQ(reader.Buffered(), 0u);
}
