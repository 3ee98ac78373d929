#include "workers/PrinterResolution.h"

#include <string>

#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/DayLog.h"

namespace {

// Resolution the print library assumes for a printer that names none.
constexpr int32_t kFallbackDpi = 300;

bool FromOptions(const printing::CupsOptions& options, printing::Resolution& out) {
    for (const char* name : {printing::kOptResolution, "Resolution"}) {
        const std::string* value = printing::FindOption(options, name);
        if (value && printing::ParseResolution(*value, out) && out.x > 0) return true;
    }
    return false;
}

// What the printer prints a page at, as the print library finds it: its current default
// choice (the device's settings once the device works), else its default resolution.
// False when the printer cannot be asked.
bool AskPrinter(const std::string& printer, printing::Resolution& out) {
    if (printer.empty()) return false;
    printing::PrinterService& service = printing::CurrentPrinterService();
    std::string error;
    printing::CupsOptions defaults;
    if (!service.GetDefaultOptions(printer, defaults, error)) return false;
    if (FromOptions(defaults, out)) return true;
    printing::PrinterCapabilities caps;
    if (!service.GetCapabilities(printer, caps, error)) return false;
    out = caps.defaultResolution;
    return true;
}

}  // namespace

void GetPpiUseWH(const std::vector<std::uint8_t>& settingsBlock, int32_t /*paperWidth*/, int32_t /*paperLength*/,
                 int32_t& xDpi, int32_t& yDpi, const DayLog& log) {
    // The paper goes to the printer as a custom size of its own with the print; the
    // resolution does not depend on it here.
    printing::PrinterSettings header;
    xDpi = yDpi = 0;
    if (printing::DecodeSettingsHeader(settingsBlock, header)) {
        xDpi = header.printQuality;
        yDpi = header.yResolution != 0 ? header.yResolution : xDpi;
    }
    printing::Resolution asked;
    const bool answered = AskPrinter(header.printerName, asked);
    if (answered && asked.x > 0) {
        xDpi = asked.x;
        yDpi = asked.y > 0 ? asked.y : asked.x;
    }
    // A printer that names no resolution prints at the library's assumed one.
    if (xDpi <= 0) xDpi = yDpi = kFallbackDpi;
    if (!answered) {
        log.WriteLog("       GetPpiUseWH Err : Return=0");
        return;
    }
    log.WriteLog("       GetPpiUseWH OK : " + std::to_string(xDpi) + "," + std::to_string(yDpi));
}
