#include "workers/PrinterResolution.h"

#include <string>

#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/DayLog.h"

namespace {

bool FromOption(const printing::CupsOptions& options, printing::Resolution& out) {
    const std::string* value = printing::FindOption(options, printing::kOptResolution);
    return value && printing::ParseResolution(*value, out) && out.x > 0;
}

// What the printer prints at with these settings: the block's own choice, else the printer's
// default choice, else its default resolution. False when the printer cannot be asked.
bool AskPrinter(const std::vector<std::uint8_t>& block, const std::string& printer, printing::Resolution& out) {
    printing::PrinterService& service = printing::CurrentPrinterService();
    printing::PrinterCapabilities caps;
    std::string error;
    if (printer.empty() || !service.GetCapabilities(printer, caps, error)) return false;
    printing::PrinterSettings settings;
    if (printing::DecodeSettings(block, settings) && FromOption(settings.options, out)) return true;
    printing::CupsOptions defaults;
    if (service.GetDefaultOptions(printer, defaults, error) && FromOption(defaults, out)) return true;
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
    if (!AskPrinter(settingsBlock, header.printerName, asked)) {
        log.WriteLog("       GetPpiUseWH Err : Return=0");
        return;
    }
    if (asked.x > 0) {
        xDpi = asked.x;
        yDpi = asked.y > 0 ? asked.y : asked.x;
    }
    log.WriteLog("       GetPpiUseWH OK : " + std::to_string(xDpi) + "," + std::to_string(yDpi));
}
