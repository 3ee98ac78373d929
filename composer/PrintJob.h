#pragma once
// Dovrine's printer and its page: the printer chosen by P_SetPrinter with the options its jobs
// get, and the page that the pictures are printed on until P_EndPrint sends it.
#include <cstdint>
#include <string>

#include "platform/kit/KitBitmap.h"
#include "platform/printing/PageResolution.h"
#include "platform/printing/PrinterCapabilities.h"

namespace composer {

// The title of every print document.
inline constexpr char kPrintTitle[] = "PrintBitmap";

// Largest paper side the settings' 16-bit fields hold, in tenths of a millimetre.
inline constexpr int32_t kMaxPaperTenths = 32767;

// Resolution assumed for a printer that names none.
inline constexpr int kFallbackDpi = printing::kFallbackDpi;

struct PrintJob {
    std::string PrinterName;
    printing::CupsOptions Options;  // the printer's current defaults with the custom paper
    printing::Resolution Dpi;       // printer pixels per inch of the page
    int32_t PaperWidth = 0;         // tenths of a millimetre
    int32_t PaperLength = 0;
    kit::KitBitmap Page;            // white page in printer pixels; allocated while the page is open
};

// A paper side the settings' fields hold.
bool ValidPaper(int32_t tenths);

// "Custom.152x203.2mm": the custom paper of the sizes in tenths of a millimetre.
std::string CustomPaperName(int32_t widthTenths, int32_t lengthTenths);

// The printer's resolution: its "printer-resolution" (or PPD "Resolution") option, else the
// printer's default resolution, else kFallbackDpi (printing::PageResolution).
inline printing::Resolution PrintResolution(const printing::CupsOptions& options,
                                            const printing::Resolution& printerDefault) {
    return printing::PageResolution(options, printerDefault);
}

// Page size in printer pixels for a paper side in tenths of a millimetre.
int PagePixels(int32_t tenths, int dpi);

// Turns the printer's default options into the options of a sheet's job: the custom paper in
// place of any other paper choice, and the page printed at its own size, never scaled to fit.
void SetSheetOptions(printing::CupsOptions& options, int32_t paperWidth, int32_t paperLength);

// Reads the printer's current defaults and resolution for a page of the given paper; false
// when the printer cannot be asked or the paper does not fit the settings.
bool OpenPrinter(const std::string& name, int32_t paperWidth, int32_t paperLength, PrintJob& job);

}  // namespace composer
