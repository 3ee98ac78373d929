// The printer's settings dialogs: the part of clsPrinter that needs Qt Widgets, built into the
// model's widget library.
#include "model/clsPrinter.h"

#include "model/mdlDevMode.h"
#include "platform/printing/PrinterChoices.h"
#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterSettingsDialog.h"

namespace {

using printing::PrinterSettings;

// Copies 1, in the options and in the header.
void SetSingleCopy(PrinterSettings& settings) {
    // Sets the copy option first and then rebuilds the header from the options, so both carry one
    // copy. Only ShowCfg calls this, so ShowOldCfg keeps the copy count the operator chose.
    printing::SetOption(settings.options, printing::kOptCopies, "1");
    printing::UpdateHeaderFromOptions(settings);
}

}  // namespace

std::int16_t clsPrinter::ShowCfg(QWidget* owner, std::vector<std::uint8_t>& dm) {
    // Cleared first so that a successful or cancelled dialog leaves no reason from an earlier
    // call, since those paths return without Fail.
    lastError_.clear();
    printing::PrinterService& service = printing::CurrentPrinterService();
    printing::PrinterCapabilities caps;
    std::string error;
    // Capabilities are read before dm is touched, so an unreachable printer fails with dm still as
    // the caller gave it.
    if (!service.GetCapabilities(name_, caps, error)) return Fail(kCfgError, error);
    PrinterSettings settings;
    if (dm.empty()) {
        printing::CupsOptions defaults;
        if (!service.GetDefaultOptions(name_, defaults, error)) return Fail(kCfgError, error);
        settings = printing::SettingsFromDefaults(name_, caps, defaults);
    } else if (!printing::DecodeSettings(dm, settings, &error)) {
        // A block that does not decode is emptied, so the caller is not left holding it after the
        // error.
        dm.clear();
        return Fail(kCfgError, error);
    }
    const int shown = printing::ShowPrinterSettingsDialog(owner, name_, caps, settings);
    if (shown == printing::kDialogCancelled) return kCfgCancel;
    // Any dialog result other than accepted or cancelled counts as an error, and dm still holds
    // what was passed in.
    if (shown != printing::kDialogAccepted) return Fail(kCfgError, "The printer settings dialog cannot be shown.");
    SetSingleCopy(settings);
    dm = printing::EncodeSettings(settings);
    return kCfgOk;
}

std::int16_t clsPrinter::ShowOldCfg(std::int32_t deviceId, QWidget* owner, std::vector<std::uint8_t>& dm) {
    lastError_.clear();
    // Emptied before anything can fail, so every result except kCfgOk, cancel included, leaves dm
    // empty.
    dm.clear();
    printing::PrinterCapabilities caps;
    std::string error;
    if (!printing::CurrentPrinterService().GetCapabilities(name_, caps, error)) return Fail(kCfgError, error);
    std::vector<std::uint8_t> stored;
    PrinterSettings settings;
    // A failed file read and a block that does not decode both report through the same error text.
    if (!mdlDevMode::ReadBytesFromFile(mdlDevMode::TdcFilePath(deviceId), stored, &error) ||
        !printing::DecodeSettings(stored, settings, &error))
        return Fail(kCfgError, error);
    const int shown = printing::ShowPrinterSettingsDialog(owner, name_, caps, settings);
    if (shown == printing::kDialogCancelled) return kCfgCancel;
    if (shown != printing::kDialogAccepted) return Fail(kCfgError, "The printer settings dialog cannot be shown.");
    dm = printing::EncodeSettings(settings);
    return kCfgOk;
}
