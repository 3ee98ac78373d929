#pragma once
#include <cstddef>
#include <string>

#include "platform/automation/Message.h"

namespace automation {

// Cuts a byte stream into messages. Holds at most one frame header and one payload of
// kMaxPayload bytes plus the last chunk appended; a frame that announces more is malformed
// before anything is allocated for it.
class FrameReader {
public:
    enum class Status { Message, NeedMore, Malformed };

    void Append(const char* data, std::size_t size);
    // The next complete message, if the buffer holds one. Once Malformed, always Malformed.
    Status Next(Message& out);
    // True when Next would give a message or Malformed without more input.
    bool HasFrame() const;
    std::size_t Buffered() const { return buffer_.size() - start_; }

private:
    bool HeaderValid(std::size_t& payloadSize) const;

    std::string buffer_;
    std::size_t start_ = 0;
    bool malformed_ = false;
};

}  // namespace automation
