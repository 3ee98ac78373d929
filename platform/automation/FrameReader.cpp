/*
 * Accumulates stream bytes and cuts them into frames. start_ marks the first unconsumed byte; Next
 * decodes one frame and advances it, and Append compacts the buffer before growing it. A bad
 * length or an undecodable payload sets malformed_, drops everything buffered and makes every
 * later call report Malformed.
 */
#include "platform/automation/FrameReader.h"

#include <cstdint>
#include <string_view>

namespace automation {

void FrameReader::Append(const char* data, std::size_t size) {
    if (malformed_) return;
    if (start_ > 0) {  // drop consumed bytes before growing
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

bool FrameReader::HeaderValid(std::size_t& payloadSize) const {
    std::uint32_t len = 0;
    for (int i = 0; i < 4; ++i)
        len |= std::uint32_t(static_cast<std::uint8_t>(buffer_[start_ + i])) << (8 * i);
    payloadSize = len;
    // A zero length cannot hold even the kind byte, and a length over kMaxPayload is refused
    // before any wait for its bytes.
    return len > 0 && len <= kMaxPayload;
}

bool FrameReader::HasFrame() const {
    if (malformed_) return true;
    if (Buffered() < kFrameHeader) return false;
    std::size_t payloadSize = 0;
    if (!HeaderValid(payloadSize)) return true;
    return Buffered() >= kFrameHeader + payloadSize;
}

FrameReader::Status FrameReader::Next(Message& out) {
    if (malformed_) return Status::Malformed;
    if (Buffered() < kFrameHeader) return Status::NeedMore;
    std::size_t payloadSize = 0;
    if (!HeaderValid(payloadSize)) {
        malformed_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::Malformed;
    }
    if (Buffered() < kFrameHeader + payloadSize) return Status::NeedMore;
    auto decoded = DecodePayload(std::string_view(buffer_).substr(start_ + kFrameHeader, payloadSize));
    if (!decoded) {
        malformed_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::Malformed;
    }
    // Consumed bytes stay in place until Append compacts them, or until the buffer is fully
    // consumed and cleared just below.
    start_ += kFrameHeader + payloadSize;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    out = std::move(*decoded);
    return Status::Message;
}

}  // namespace automation
