#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/Value.h"

namespace automation {

// Frame on the wire: a 32-bit little-endian payload length, then the payload:
//   u8 kind, u32 call id, u8 name length, name bytes, u16 value count, values;
//   a value is a u8 tag and its data: 1 int32 (4 bytes), 2 bool (1 byte, 0 or 1),
//   3 string (u32 length and bytes). All numbers little-endian.
enum class MessageKind : std::uint8_t {
    Call = 1,    // client to server: method name and arguments
    Answer = 2,  // server to client: result values of the call with the same id
    Event = 3,   // server to client: event name and values
    Fault = 4,   // server to client: the call with this id failed (unknown method, bad arguments)
    Hello = 5,   // server to client, once: the server is ready for calls
};

struct Message {
    MessageKind kind = MessageKind::Call;
    std::uint32_t id = 0;
    std::string name;
    Values values;
};

// Largest payload accepted or sent; a larger frame is a protocol error.
constexpr std::size_t kMaxPayload = 64 * 1024;
constexpr std::size_t kFrameHeader = 4;
constexpr std::size_t kMaxName = 255;

// The whole frame (header and payload); nullopt when the message cannot be framed
// (name longer than kMaxName, more than 65535 values, payload over kMaxPayload).
std::optional<std::string> EncodeFrame(const Message& message);

// Decodes one payload (without the length header); nullopt when it is malformed.
std::optional<Message> DecodePayload(std::string_view payload);

}  // namespace automation
