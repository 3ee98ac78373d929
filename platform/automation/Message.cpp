/*
 * Encodes and decodes the payload layout described in Message.h. EncodeFrame writes kind, id,
 * name, value count and tagged values little-endian and prefixes their length. DecodePayload reads
 * them back through Reader, which checks the bytes left before every read. Decoding rejects
 * unknown kinds, names that do not match the kind, unknown tags, Booleans other than 0 or 1, and
 * trailing bytes, so an accepted payload holds exactly one message.
 */
#include "platform/automation/Message.h"

#include <limits>

namespace automation {

namespace {

// These are the wire tags from Message.h; ReadValue rejects any other tag byte.
enum Tag : std::uint8_t { TagInt = 1, TagBool = 2, TagString = 3 };

void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }

void PutU16(std::string& out, std::uint16_t v) {
    // Low byte first: 0x0102 is written as 02 01.
    PutU8(out, v & 0xFF);
    PutU8(out, v >> 8);
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) PutU8(out, (v >> shift) & 0xFF);
}

void PutValue(std::string& out, const Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        PutU8(out, TagInt);
        // A negative int goes out as its two's-complement bits, so -1 becomes FF FF FF FF.
        PutU32(out, static_cast<std::uint32_t>(*i));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        PutU8(out, TagBool);
        PutU8(out, *b ? 1 : 0);
    } else {
        const auto& s = std::get<std::string>(value);
        PutU8(out, TagString);
        PutU32(out, static_cast<std::uint32_t>(s.size()));
        out += s;
    }
}

// Reads from a payload, never past its end.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return false;
        v = static_cast<std::uint8_t>(data_[pos_++]);
        return true;
    }
    bool U16(std::uint16_t& v) {
        std::uint8_t lo = 0, hi = 0;
        if (!U8(lo) || !U8(hi)) return false;
        v = static_cast<std::uint16_t>(lo | (hi << 8));
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (Left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<std::uint8_t>(data_[pos_++])) << (8 * i);
        return true;
    }
    bool Bytes(std::size_t n, std::string& out) {
        // Checking what is left first makes a huge announced string length fail without allocating
        // anything.
        if (Left() < n) return false;
        out.assign(data_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    std::size_t Left() const { return data_.size() - pos_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

bool ReadValue(Reader& r, Value& out) {
    std::uint8_t tag = 0;
    if (!r.U8(tag)) return false;
    switch (tag) {
    case TagInt: {
        std::uint32_t v = 0;
        if (!r.U32(v)) return false;
        // Converting back to int32_t restores the sign, so FF FF FF FF reads as -1 again.
        out = static_cast<std::int32_t>(v);
        return true;
    }
    case TagBool: {
        std::uint8_t v = 0;
        // Only 0 and 1 are accepted, so each Boolean has exactly one encoding.
        if (!r.U8(v) || v > 1) return false;
        out = (v == 1);
        return true;
    }
    case TagString: {
        std::uint32_t len = 0;
        std::string s;
        if (!r.U32(len) || !r.Bytes(len, s)) return false;
        out = std::move(s);
        return true;
    }
    default:
        return false;
    }
}

// 1 to 5 are exactly the MessageKind values.
bool KindKnown(std::uint8_t kind) { return kind >= 1 && kind <= 5; }

// Calls and events are named; answers, faults and the greeting are not.
bool NameFitsKind(MessageKind kind, const std::string& name) {
    const bool named = kind == MessageKind::Call || kind == MessageKind::Event;
    // An Answer that carries a name, or a Call without one, fails here.
    return named == !name.empty();
}

}  // namespace

std::optional<std::string> EncodeFrame(const Message& message) {
    if (message.name.size() > kMaxName) return std::nullopt;
    // The count is sent as a u16, so 65536 or more values cannot be framed.
    if (message.values.size() > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    std::string payload;
    PutU8(payload, static_cast<std::uint8_t>(message.kind));
    PutU32(payload, message.id);
    // The cast is exact because name.size() <= kMaxName = 255 was checked above.
    PutU8(payload, static_cast<std::uint8_t>(message.name.size()));
    payload += message.name;
    PutU16(payload, static_cast<std::uint16_t>(message.values.size()));
    for (const Value& v : message.values) {
        PutValue(payload, v);
        // Checked after every value, so an oversized message stops growing as soon as it passes
        // the limit.
        if (payload.size() > kMaxPayload) return std::nullopt;
    }
    std::string frame;
    frame.reserve(kFrameHeader + payload.size());
    PutU32(frame, static_cast<std::uint32_t>(payload.size()));
    frame += payload;
    return frame;
}

std::optional<Message> DecodePayload(std::string_view payload) {
    if (payload.size() > kMaxPayload) return std::nullopt;
    Reader r(payload);
    Message m;
    std::uint8_t kind = 0, nameLen = 0;
    std::uint16_t count = 0;
    if (!r.U8(kind) || !KindKnown(kind)) return std::nullopt;
    m.kind = static_cast<MessageKind>(kind);
    if (!r.U32(m.id) || !r.U8(nameLen) || !r.Bytes(nameLen, m.name)) return std::nullopt;
    if (!NameFitsKind(m.kind, m.name)) return std::nullopt;
    if (!r.U16(count)) return std::nullopt;
    for (std::uint16_t i = 0; i < count; ++i) {
        Value v;
        if (!ReadValue(r, v)) return std::nullopt;
        m.values.push_back(std::move(v));
    }
    // Leftover bytes mean the value count and the contents disagree.
    if (r.Left() != 0) return std::nullopt;
    return m;
}

}  // namespace automation
