/*
 * Tracks one printer by name: a queue of waiting layout ids whose head is the current work, the
 * printer's state and job count as the printer service reports them, and the settings stored for
 * its device. Init sets the name and refreshes the state. LoadCfgFromFile reads the device's
 * stored settings block, drops the options the printer does not offer and makes the rest its
 * default options. WriteDmToFile stores such a block. lastError_ keeps the reason of the last
 * failure.
 */
#include "model/clsPrinter.h"

#include <algorithm>

#include "model/mdlDevMode.h"
#include "platform/printing/PrinterChoices.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "platform/printing/PrinterService.h"

void clsPrinter::Init(const std::string& name) {
    name_ = name;
    RefreshState();
}

void clsPrinter::AddWork(std::int32_t layoutId) {
    // When kMaxWaiting ids are already queued, the new id is dropped and nothing signals it.
    if (queue_.Count() < kMaxWaiting) queue_.Add(layoutId, layoutId);
}

void clsPrinter::DelWork(std::int32_t layoutId) { queue_.Remove(layoutId); }

void clsPrinter::DelAllWork() { queue_.Clear(); }

void clsPrinter::DelCurWork() {
    if (!queue_.Empty()) queue_.RemoveAt(0);
}

// Position 0 is the current work; an empty queue gives 0.
std::int32_t clsPrinter::GetCurWork() const { return queue_.Empty() ? 0 : queue_.At(0); }

void clsPrinter::RefreshState() {
    // Once a printer is kNotInstalled, it is never queried again.
    if (state_ == kNotInstalled) return;
    const printing::PrinterStatus status = printing::CurrentPrinterService().QueryStatus(name_);
    state_ = status.state;
    // The job count changes only when it was read, and it is capped at 32767 to fit 16 bits.
    if (status.jobsRead) jobNum_ = static_cast<std::int16_t>(std::min(status.jobCount, 32767));
}

std::int16_t clsPrinter::Fail(std::int16_t result, std::string reason) {
    lastError_ = std::move(reason);
    return result;
}

bool clsPrinter::WriteDmToFile(std::int32_t deviceId, const std::vector<std::uint8_t>& dm) {
    // Cleared first, so a success leaves no reason.
    lastError_.clear();
    return mdlDevMode::WriteBytesToFile(mdlDevMode::TdcFilePath(deviceId), dm, &lastError_);
}

bool clsPrinter::LoadCfgFromFile(std::int32_t deviceId) {
    lastError_.clear();
    printing::PrinterService& service = printing::CurrentPrinterService();
    printing::PrinterCapabilities caps;
    std::vector<std::uint8_t> stored;
    printing::PrinterSettings settings;
    std::string error;
    // The steps run in order and stop at the first failure, whose text is left in error.
    if (!service.GetCapabilities(name_, caps, error) ||
        !mdlDevMode::ReadBytesFromFile(mdlDevMode::TdcFilePath(deviceId), stored, &error) ||
        !printing::DecodeSettings(stored, settings, &error)) {
        lastError_ = error;
        return false;
    }
    // As a driver would, drop the values this printer does not offer before they become defaults.
    printing::KeepSupportedChoices(caps, settings.options);
    if (!service.SetDefaultOptions(name_, settings.options, error)) {
        lastError_ = error;
        return false;
    }
    return true;
}
