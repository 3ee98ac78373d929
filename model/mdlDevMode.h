#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The devices' stored printer settings: the ".Tdc" files and the paper size and resolution
// read from a settings block. A file is a 32-bit little-endian count n followed by the n bytes
// of the block; an empty vector is "no settings".
namespace mdlDevMode {

// MyDataPath + "/DeviceP/" + deviceId + ".Tdc"; "" when the data folder is unknown.
std::string TdcFilePath(std::int32_t deviceId);

// Writes the file through a temporary file in the same folder that then replaces the old
// file, so a failed write keeps the old settings. An empty block is refused.
bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Reads a file whose count is at least 1 and matches the bytes that follow exactly; a missing,
// short, oversized or otherwise damaged file gives false with bytes empty.
bool ReadBytesFromFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Paper width and length (tenths of a millimetre) and horizontal and vertical resolution of a
// block; the vertical resolution is the horizontal one when the block holds 0. A block shorter
// than its header gives false and zeros.
bool GetDevModeInfo(const std::vector<std::uint8_t>& dm, float& paperWidth, float& paperLength, std::int16_t& xResolution,
                    std::int16_t& yResolution);

}  // namespace mdlDevMode
