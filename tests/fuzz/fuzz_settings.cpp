// Printer settings: the block decoders over arbitrary bytes and the ".Tdc" file reader over
// arbitrary file contents.
#include "FuzzSupport.h"
#include "model/mdlDevMode.h"
#include "platform/printing/PrinterSettingsBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const printing::Bytes block(data, data + size);
    printing::PrinterSettings header;
    printing::DecodeSettingsHeader(block, header);
    float width = 0, length = 0;
    int16_t x = 0, y = 0;
    mdlDevMode::GetDevModeInfo(block, width, length, x, y);

    printing::PrinterSettings settings;
    std::string error;
    if (printing::DecodeSettings(block, settings, &error)) {
        // What was read is written again and reads back the same.
        const printing::Bytes again = printing::EncodeSettings(settings);
        printing::PrinterSettings reread;
        fuzz::Check(printing::DecodeSettings(again, reread), "an encoded block decodes");
        fuzz::Check(reread.options == settings.options, "options survive a round trip");
    } else {
        fuzz::Check(!error.empty(), "a refused block has a reason");
    }

    const std::string& path = fuzz::ScratchPath(".Tdc");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    std::vector<uint8_t> bytes;
    if (mdlDevMode::ReadBytesFromFile(path, bytes)) {
        fuzz::Check(!bytes.empty() && bytes.size() + 4 == size, "the count matches the file");
    } else {
        fuzz::Check(bytes.empty(), "a refused file gives no bytes");
    }
    return 0;
}
