#include "workers/PrinterResolution.h"

#include <string>

#include "platform/printing/PageResolution.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/DayLog.h"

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
    // The page is printed at what the printer answers, by the print library's own rule.
    printing::Resolution asked;
    const bool answered = printing::AskPageResolution(header.printerName, asked);
    if (answered) {
        xDpi = asked.x;
        yDpi = asked.y;
    }
    if (xDpi <= 0) xDpi = yDpi = printing::kFallbackDpi;
    if (!answered) {
        log.WriteLog("       GetPpiUseWH Err : Return=0");
        return;
    }
    log.WriteLog("       GetPpiUseWH OK : " + std::to_string(xDpi) + "," + std::to_string(yDpi));
}
