/*
 * Converts PrinterSettings to and from a byte block: a fixed header of little-endian 16- and
 * 32-bit fields with two 32-byte names, followed by a text tail that starts with kOptionsMarker
 * and holds one name=value line per option. UpdateHeaderFromOptions derives the header fields from
 * the options, so it must run after the options change and before EncodeSettings writes them.
 * DecodeSettings checks version, header size, tail length, marker and every line before it
 * replaces the caller's settings; DecodeSettingsHeader reads only the fixed fields.
 */
#include "platform/printing/PrinterSettingsBlock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace printing {
namespace {

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kVersionOffset = 32;
constexpr std::size_t kSizeOffset = 36;
constexpr std::size_t kExtraOffset = 38;
constexpr std::size_t kFieldsOffset = 40;
constexpr std::size_t kOrientationOffset = 44;
constexpr std::size_t kPaperSizeOffset = 46;
constexpr std::size_t kPaperLengthOffset = 48;
constexpr std::size_t kPaperWidthOffset = 50;
constexpr std::size_t kCopiesOffset = 54;
constexpr std::size_t kQualityOffset = 58;
constexpr std::size_t kColorOffset = 60;
constexpr std::size_t kYResolutionOffset = 64;
constexpr std::size_t kMediaNameOffset = 70;
constexpr std::size_t kNameSize = 32;

// Low byte first: 0x1234 is stored as 0x34 then 0x12.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint16_t Get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// A name field keeps at most 31 bytes and always ends in NUL.
void PutName(Bytes& b, std::size_t at, const std::string& text) {
    // The NUL comes from the zero-filled block EncodeSettings allocates; a 40-byte name keeps its
    // first 31 bytes.
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), kNameSize - 1));
}

std::string GetName(const Bytes& b, std::size_t at) {
    const auto* begin = reinterpret_cast<const char*>(b.data() + at);
    // Strnlen stops at 32 bytes, so a field without a NUL cannot run into the next field.
    return std::string(begin, strnlen(begin, kNameSize));
}

std::int16_t Clamp16(long value) {
    // Negative values become 0 and anything above 32767 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<long>(value, 0, std::numeric_limits<std::int16_t>::max()));
}

bool StorableOption(const std::string& name, const std::string& value) {
    // A name may not hold '=' because a line is split at its first '='; neither part may hold a
    // line break or NUL, which would end the line or the text early.
    auto bad = [](char c) { return c == '\n' || c == '\r' || c == '\0'; };
    return !name.empty() && name.find('=') == std::string::npos && std::none_of(name.begin(), name.end(), bad) &&
           std::none_of(value.begin(), value.end(), bad);
}

void SetMediaHeader(PrinterSettings& s) {
    const std::string* media = FindOption(s.options, kOptMedia);
    int width = 0, length = 0;
    // Without a media option of known size the paper fields stay zero and unflagged.
    if (!media || !MediaSizeOf(*media, width, length)) return;
    s.mediaName = *media;
    s.paperSize = media->starts_with("custom_") ? kPaperCustom : 0;
    // Hundredths of a millimetre become tenths, rounded: A4 at 21000 by 29700 becomes 2100 by
    // 2970.
    s.paperWidth = Clamp16(std::lround(width / 10.0));
    s.paperLength = Clamp16(std::lround(length / 10.0));
    s.fields |= kFieldPaperSize | kFieldPaperWidth | kFieldPaperLength;
}

std::int16_t QualityCode(const std::string& quality) {
    if (quality == "3") return kQualityDraft;
    if (quality == "5") return kQualityHigh;
    if (quality == "4") return kQualityMedium;
    return 0;
}

void SetResolutionHeader(PrinterSettings& s) {
    Resolution r;
    // A resolution wins over a quality: "600x1200dpi" puts 600 in printQuality and 1200 in
    // yResolution, while a bare quality only fills printQuality with its code.
    if (const std::string* text = FindOption(s.options, kOptResolution); text && ParseResolution(*text, r)) {
        s.printQuality = Clamp16(r.x);
        s.yResolution = Clamp16(r.y);
        s.fields |= kFieldPrintQuality | kFieldYResolution;
    } else if (const std::string* quality = FindOption(s.options, kOptQuality); quality && QualityCode(*quality)) {
        s.printQuality = QualityCode(*quality);
        s.fields |= kFieldPrintQuality;
    }
}

bool IsMonochrome(const std::string& mode) {
    return mode == "monochrome" || mode == "process-monochrome" || mode == "auto-monochrome" || mode == "bi-level" ||
           mode == "process-bi-level";
}

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool ParseOptionLines(std::string_view text, CupsOptions& options) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Every line, the last included, must end in a newline as EncodeSettings writes it;
        // otherwise the whole list is rejected.
        if (end == std::string_view::npos) return false;
        const std::string_view line = text.substr(0, end);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return false;
        std::string name(line.substr(0, eq)), value(line.substr(eq + 1));
        // Only what EncodeSettings writes: a NUL would cut the option short on its way to CUPS.
        if (!StorableOption(name, value)) return false;
        // A name seen twice keeps the later value in the earlier position.
        SetOption(options, name, value);
        text.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

void UpdateHeaderFromOptions(PrinterSettings& s) {
    // Every header field is reset first, so a value derived from a since-removed option does not
    // survive; orientation is always 1 and flagged.
    s.fields = 0;
    s.orientation = 1;
    s.fields |= kFieldOrientation;
    s.paperSize = s.paperLength = s.paperWidth = s.copies = s.printQuality = s.color = s.yResolution = 0;
    s.mediaName.clear();
    SetMediaHeader(s);
    SetResolutionHeader(s);
    if (const std::string* copies = FindOption(s.options, kOptCopies)) {
        int n = 0;
        auto [end, ec] = std::from_chars(copies->data(), copies->data() + copies->size(), n);
        // Only a whole positive number counts: "0" or "3 " leaves copies at zero and unflagged.
        if (ec == std::errc() && end == copies->data() + copies->size() && n > 0) {
            s.copies = Clamp16(n);
            s.fields |= kFieldCopies;
        }
    }
    if (const std::string* mode = FindOption(s.options, kOptColorMode)) {
        // The listed monochrome modes give 1, any other mode gives 2.
        s.color = IsMonochrome(*mode) ? 1 : 2;
        s.fields |= kFieldColor;
    }
}

Bytes EncodeSettings(const PrinterSettings& s) {
    std::string tail = kOptionsMarker;
    for (const auto& [name, value] : s.options)
        if (StorableOption(name, value)) tail += name + "=" + value + "\n";
    // The tail length is stored in 16 bits, so the tail is capped at 65535 bytes.
    tail.resize(std::min<std::size_t>(tail.size(), std::numeric_limits<std::uint16_t>::max()));
    tail.erase(tail.rfind('\n') + 1);  // a cut never leaves half a line

    Bytes b(kHeaderSize + tail.size(), 0);
    PutName(b, kNameOffset, s.printerName);
    Put16(b, kVersionOffset, kBlockVersion);
    // The header size is written so DecodeSettings can reject a block laid out differently.
    Put16(b, kSizeOffset, static_cast<std::uint16_t>(kHeaderSize));
    Put16(b, kExtraOffset, static_cast<std::uint16_t>(tail.size()));
    Put32(b, kFieldsOffset, s.fields);
    Put16(b, kOrientationOffset, static_cast<std::uint16_t>(s.orientation));
    Put16(b, kPaperSizeOffset, static_cast<std::uint16_t>(s.paperSize));
    Put16(b, kPaperLengthOffset, static_cast<std::uint16_t>(s.paperLength));
    Put16(b, kPaperWidthOffset, static_cast<std::uint16_t>(s.paperWidth));
    Put16(b, kCopiesOffset, static_cast<std::uint16_t>(s.copies));
    Put16(b, kQualityOffset, static_cast<std::uint16_t>(s.printQuality));
    Put16(b, kColorOffset, static_cast<std::uint16_t>(s.color));
    Put16(b, kYResolutionOffset, static_cast<std::uint16_t>(s.yResolution));
    PutName(b, kMediaNameOffset, s.mediaName);
    std::copy(tail.begin(), tail.end(), b.begin() + kHeaderSize);
    return b;
}

bool DecodeSettingsHeader(const Bytes& b, PrinterSettings& s) {
    // Only the length is checked here; version and tail are not looked at, and s.options is left
    // as it was.
    if (b.size() < kHeaderSize) return false;
    s.printerName = GetName(b, kNameOffset);
    s.fields = Get32(b, kFieldsOffset);
    s.orientation = static_cast<std::int16_t>(Get16(b, kOrientationOffset));
    s.paperSize = static_cast<std::int16_t>(Get16(b, kPaperSizeOffset));
    s.paperLength = static_cast<std::int16_t>(Get16(b, kPaperLengthOffset));
    s.paperWidth = static_cast<std::int16_t>(Get16(b, kPaperWidthOffset));
    s.copies = static_cast<std::int16_t>(Get16(b, kCopiesOffset));
    s.printQuality = static_cast<std::int16_t>(Get16(b, kQualityOffset));
    s.color = static_cast<std::int16_t>(Get16(b, kColorOffset));
    s.yResolution = static_cast<std::int16_t>(Get16(b, kYResolutionOffset));
    s.mediaName = GetName(b, kMediaNameOffset);
    return true;
}

bool DecodeSettings(const Bytes& b, PrinterSettings& s, std::string* error) {
    if (b.size() < kHeaderSize) return Fail(error, "the settings block is shorter than its header");
    if (Get16(b, kVersionOffset) != kBlockVersion || Get16(b, kSizeOffset) != kHeaderSize)
        return Fail(error, "the settings block is not of a known version");
    // The tail length in the header must equal the bytes actually present, so a truncated or
    // padded block is rejected.
    if (Get16(b, kExtraOffset) != b.size() - kHeaderSize)
        return Fail(error, "the settings block's size does not match its header");
    const std::string_view tail(reinterpret_cast<const char*>(b.data()) + kHeaderSize, b.size() - kHeaderSize);
    if (!tail.starts_with(kOptionsMarker)) return Fail(error, "the settings block has no option list");
    // Decoding goes into a fresh object moved into s only at the end, so s is untouched whenever
    // false is returned.
    PrinterSettings decoded;
    if (!ParseOptionLines(tail.substr(std::strlen(kOptionsMarker)), decoded.options))
        return Fail(error, "the settings block's option list is damaged");
    // Its result is not checked because the header length was already verified above.
    DecodeSettingsHeader(b, decoded);
    s = std::move(decoded);
    return true;
}

}  // namespace printing
