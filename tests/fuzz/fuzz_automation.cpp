// Messages from a worker process: the payload decoder and the frame reader over an arbitrary
// byte stream cut into arbitrary chunks.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/automation/FrameReader.h"
#include "platform/automation/Message.h"

namespace {

bool Same(const automation::Message& a, const automation::Message& b) {
    return a.kind == b.kind && a.id == b.id && a.name == b.name && a.values == b.values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto m = automation::DecodePayload(bytes)) {
        auto frame = automation::EncodeFrame(*m);
        fuzz::Check(frame.has_value(), "a decoded message can be framed");
        fuzz::Check(frame->substr(automation::kFrameHeader) == bytes, "a decoded message encodes to its bytes");
    }
    if (size < 1) return 0;
    // The first byte sets the chunk size; the reader is drained after every chunk, as a channel does.
    const size_t chunk = size_t(data[0]) * 31 + 1;
    automation::FrameReader reader;
    for (size_t pos = 1; pos < size; pos += chunk) {
        const size_t n = std::min(chunk, size - pos);
        reader.Append(bytes.data() + pos, n);
        automation::Message m;
        automation::FrameReader::Status st;
        while ((st = reader.Next(m)) == automation::FrameReader::Status::Message) {
            auto frame = automation::EncodeFrame(m);
            fuzz::Check(frame.has_value(), "a read message can be framed");
            auto back = automation::DecodePayload(std::string_view(*frame).substr(automation::kFrameHeader));
            fuzz::Check(back && Same(*back, m), "a read message round-trips");
        }
        fuzz::Check(reader.HasFrame() == (st == automation::FrameReader::Status::Malformed), "HasFrame agrees with Next");
        fuzz::Check(reader.Buffered() <= automation::kFrameHeader + automation::kMaxPayload + n,
                    "the reader holds at most one frame and the last chunk");
    }
    return 0;
}
