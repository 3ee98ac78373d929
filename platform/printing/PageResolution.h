#pragma once
#include <string>

#include "platform/printing/PrinterCapabilities.h"

namespace printing {

// Resolution assumed for a printer that names none.
inline constexpr int kFallbackDpi = 300;

// The resolution a page is printed at: the resolution among the printer's current options
// ("printer-resolution", then the PPD's "Resolution"), else the printer's default resolution,
// else kFallbackDpi. The print library and the print worker both size pages by this rule.
Resolution PageResolution(const CupsOptions& options, const Resolution& printerDefault);

// Asks the current printer service for Printer's default options and, when they name no
// resolution, its capabilities; Out is PageResolution of the answers. False (Out untouched)
// when the printer cannot be asked. Defaults, when given, receives the default options.
bool AskPageResolution(const std::string& printer, Resolution& out, CupsOptions* defaults = nullptr);

}  // namespace printing
