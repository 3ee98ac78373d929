#pragma once
#include <string>

#include "platform/printing/PrinterCapabilities.h"
#include "platform/printing/PrinterSettingsBlock.h"

namespace printing {

// The printer's own name for a paper: a listed paper of the same size when the value names
// one (by PWG, legacy or PPD name), a custom size within the printer's limits, or "" when the
// printer cannot take it.
std::string PrinterMedia(const PrinterCapabilities& caps, const std::string& media);

// True when the printer offers this value of one of the options the settings dialog edits;
// other options are always true.
bool IsSupportedChoice(const PrinterCapabilities& caps, const std::string& name, const std::string& value);

// Removes the edited options whose values the printer does not offer and gives the paper
// its listed name; every other option stays as it is.
void KeepSupportedChoices(const PrinterCapabilities& caps, CupsOptions& options);

// The settings a new job would get: each edited option from the user's defaults when the
// printer offers that value, else from the printer's own default. Options that the dialog
// does not edit are not taken over (the defaults also hold the printer's descriptions).
PrinterSettings SettingsFromDefaults(const std::string& printer, const PrinterCapabilities& caps,
                                     const CupsOptions& defaults);

}  // namespace printing
