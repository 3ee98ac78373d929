#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printing/PrinterCapabilities.h"

namespace printing {

// A printer settings block as stored in a device's settings file and handed to the print
// worker. Layout (little-endian):
//   0   32 bytes  printer name, NUL-terminated
//   32  16-bit    block version (kBlockVersion)
//   36  16-bit    header size (124)
//   38  16-bit    size of the option part after the header
//   40  32-bit    fields: which header values are set (kField...)
//   44  16-bit    orientation (1 portrait)
//   46  16-bit    paper code (kPaperCustom for a custom size, else 0)
//   48  16-bit    paper length, tenths of a millimetre
//   50  16-bit    paper width, tenths of a millimetre
//   54  16-bit    copies
//   58  16-bit    horizontal resolution in dpi, or a negative quality code
//   60  16-bit    colour (1 monochrome, 2 colour)
//   64  16-bit    vertical resolution in dpi
//   70  32 bytes  media name, NUL-terminated
//   124           the marker kOptionsMarker, then one "name=value\n" line per CUPS option
// Every other header byte is 0. The options are the truth; the header repeats the values
// that readers need without parsing options (paper size and resolution).
using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kHeaderSize = 124;
inline constexpr std::uint16_t kBlockVersion = 1;
inline constexpr char kOptionsMarker[] = "#cups-options\n";
inline constexpr std::int16_t kPaperCustom = 256;

enum SettingsFields : std::uint32_t {
    kFieldOrientation = 0x1,
    kFieldPaperSize = 0x2,
    kFieldPaperLength = 0x4,
    kFieldPaperWidth = 0x8,
    kFieldCopies = 0x100,
    kFieldPrintQuality = 0x400,
    kFieldColor = 0x800,
    kFieldYResolution = 0x2000,
};

// Quality codes held in place of a resolution when the printer offers none.
enum QualityCodes : std::int16_t { kQualityDraft = -1, kQualityMedium = -3, kQualityHigh = -4 };

struct PrinterSettings {
    std::string printerName;
    std::uint32_t fields = 0;
    std::int16_t orientation = 0;
    std::int16_t paperSize = 0;
    std::int16_t paperLength = 0;
    std::int16_t paperWidth = 0;
    std::int16_t copies = 0;
    std::int16_t printQuality = 0;
    std::int16_t color = 0;
    std::int16_t yResolution = 0;
    std::string mediaName;
    CupsOptions options;
};

// Sets the header values from the options (media, printer-resolution or print-quality,
// print-color-mode, copies); values the options do not give are cleared.
void UpdateHeaderFromOptions(PrinterSettings& settings);

// The block of the settings. Options whose name or value cannot be stored (empty name, "=",
// a line break or a NUL in it) are left out.
Bytes EncodeSettings(const PrinterSettings& settings);

// Reads a whole block; false with a reason when it is not a complete block of this format.
bool DecodeSettings(const Bytes& block, PrinterSettings& settings, std::string* error = nullptr);

// Reads only the header values of a block of at least kHeaderSize bytes, without checking
// the rest; false for a shorter block.
bool DecodeSettingsHeader(const Bytes& block, PrinterSettings& settings);

}  // namespace printing
