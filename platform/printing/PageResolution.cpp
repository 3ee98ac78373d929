/*
 * Chooses the resolution pages are sized at, from a printer's options first and its reported
 * default next, and fetches both through the current printer service.
 */
#include "platform/printing/PageResolution.h"

#include "platform/printing/PrinterService.h"

namespace printing {
namespace {

bool ResolutionOption(const CupsOptions& options, Resolution& r) {
    // A value that does not parse under the first name falls through to the PPD name before the
    // printer default is used.
    for (const char* name : {kOptResolution, "Resolution"}) {
        const std::string* text = FindOption(options, name);
        if (text && ParseResolution(*text, r) && r.x > 0 && r.y > 0) return true;
    }
    return false;
}

}  // namespace

Resolution PageResolution(const CupsOptions& options, const Resolution& printerDefault) {
    Resolution r;
    if (ResolutionOption(options, r)) return r;
    if (printerDefault.x > 0 && printerDefault.y > 0) return printerDefault;
    return {kFallbackDpi, kFallbackDpi};
}

bool AskPageResolution(const std::string& printer, Resolution& out, CupsOptions* defaults) {
    if (printer.empty()) return false;
    PrinterService& service = CurrentPrinterService();
    std::string error;
    CupsOptions options;
    if (!service.GetDefaultOptions(printer, options, error)) return false;
    PrinterCapabilities caps;
    Resolution stored;
    // The printer is asked for its own resolution only when the options name none.
    if (!ResolutionOption(options, stored) && !service.GetCapabilities(printer, caps, error)) return false;
    // When the options name a resolution, caps keeps its zero default, which PageResolution never
    // reaches because the option wins.
    out = PageResolution(options, caps.defaultResolution);
    if (defaults) *defaults = std::move(options);
    return true;
}

}  // namespace printing
