/*
 * Stores and loads each device's printer settings block as a file framed by a 32-bit little-endian
 * length, and reads paper size and resolution out of a block. TdcFilePath names the file.
 * WriteBytesToFile frames the block and replaces the file. ReadBytesFromFile checks the frame and
 * strips it. GetDevModeInfo then works on the unframed bytes that reading returns.
 */
#include "model/mdlDevMode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/clsPath.h"
#include "platform/files/ReplaceFile.h"
#include "platform/printing/PrinterSettingsBlock.h"

namespace mdlDevMode {
namespace {

// Far above any settings block; keeps a damaged count from asking for gigabytes.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// Stores the reason only when the caller asked for one, and always returns false so callers can
// return its result directly.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Gives the text for the errno left by the last failing system call, so call it right after the
// failure, before anything else can change errno.
std::string SystemReason() { return std::strerror(errno); }

std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& bytes) {
    const auto n = static_cast<std::uint32_t>(bytes.size());
    // Sized once: growing a vector of four bytes by insert trips a false bounds warning of GCC 12.
    std::vector<std::uint8_t> out(4 + bytes.size());
    // Writes the lowest byte first, so a 300-byte block gets the prefix 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), out.begin() + 4);
    return out;
}

}  // namespace

std::string TdcFilePath(std::int32_t deviceId) {
    const std::string data = gPath().MyDataPath();
    if (data.empty()) return {};
    return data + "/DeviceP/" + std::to_string(deviceId) + ".Tdc";
}

bool WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    if (path.empty()) return Fail(error, "no settings file path");
    if (bytes.empty()) return Fail(error, "no settings to write");
    if (bytes.size() > kMaxFileSize) return Fail(error, "the settings are too large");
    const std::vector<std::uint8_t> framed = Framed(bytes);
    const bool written = files::ReplaceFile(
        path, [&](int fd, const std::string&) { return files::WriteAll(fd, framed.data(), framed.size()); });
    if (!written) return Fail(error, "cannot write " + path + ": " + SystemReason());
    return true;
}

bool ReadBytesFromFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    // Cleared first, so every false return below leaves bytes empty.
    bytes.clear();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(error, "cannot read " + path + ": " + ec.message());
    if (size < 4 || size > kMaxFileSize) return Fail(error, path + " is not a settings file (size)");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> all(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(all.data()), static_cast<std::streamsize>(size)))
        return Fail(error, "cannot read " + path);
    // Byte 3 is widened to unsigned before the 24-bit shift so its top bit cannot overflow int; a
    // count of 0x80000000 or more turns negative here and is refused below.
    const std::int32_t n = static_cast<std::int32_t>(all[0] | (all[1] << 8) | (all[2] << 16) |
                                                     (static_cast<std::uint32_t>(all[3]) << 24));
    if (n < 1) return Fail(error, path + " holds no settings");
    // A 304-byte file passes only with a count of exactly 300.
    if (static_cast<std::uintmax_t>(n) != size - 4)
        return Fail(error, path + " is damaged: its count does not match its size");
    bytes.assign(all.begin() + 4, all.end());
    return true;
}

bool GetDevModeInfo(const std::vector<std::uint8_t>& dm, float& paperWidth, float& paperLength, std::int16_t& xResolution,
                    std::int16_t& yResolution) {
    printing::PrinterSettings header;
    if (!printing::DecodeSettingsHeader(dm, header)) {
        // Zeros on failure, so the outputs keep no values from an earlier call.
        paperWidth = paperLength = 0;
        xResolution = yResolution = 0;
        return false;
    }
    paperWidth = header.paperWidth;
    paperLength = header.paperLength;
    xResolution = header.printQuality;
    yResolution = header.yResolution != 0 ? header.yResolution : header.printQuality;
    return true;
}

}  // namespace mdlDevMode
