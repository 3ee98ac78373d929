#pragma once
#include <cstdint>
#include <string>

class clsDevice;

// The checks of the device editor's OK and the device record built from its entries, apart
// from the window: the entries are the texts of its boxes and the states of its lists.
namespace DeviceChecks {

struct Entries {
    bool printerMode = false;  // output mode 1 (printer), else 0 (image file)
    int16_t lenUnit = 0;       // 0 inch, 1 centimetre
    std::string bh, name, dpi, width, height;
    bool widthAutoCut = false, heightAutoCut = false, center = false, rotate180 = false;
    std::string printer;    // the printer list's text
    std::string dmPrinter;  // the printer the captured settings belong to
    std::string icc, picIcc, inPath, outPath;
    std::string r, g, b, brightness, contrast;
    std::string margin, widthRevise, heightRevise;
};

// Where a failed check puts the focus.
enum class Field { None, Bh, Name, Dpi, Width, Height, Printer, PrinterSet, Icc, PicIcc, InPath, OutPath };

struct Result {
    bool passed = true;
    std::string message;
    bool information = false;  // shown as information rather than as an error
    Field focus = Field::None;
};

// Device numbers the editor accepts.
constexpr int16_t kMinBh = 1;
constexpr int16_t kMaxBh = 9999;

// Runs the checks in order and stops at the first that fails. Mends the entries as the
// editor's boxes are mended, also when a later check fails: an empty device profile empties
// the picture profile, and the folders are trimmed and end in "/". The profiles must be ones
// the workers can use, checked as a job checks them before it starts.
Result Validate(Entries& entries);

// True for "/" and for the mount point of a local disk (a folder ending in "/").
bool IsDiskRoot(const std::string& folder);

// Sets the device's fields from checked entries; DeviceId, NewLayoutName and State stay.
void FillDevice(const Entries& entries, clsDevice& dev);

}  // namespace DeviceChecks
