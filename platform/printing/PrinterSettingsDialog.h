#pragma once
#include <string>

#include "platform/printing/PrinterCapabilities.h"
#include "platform/printing/PrinterSettingsBlock.h"

class QWidget;

namespace printing {

enum SettingsDialogResult { kDialogFailed = -1, kDialogCancelled = 0, kDialogAccepted = 1 };

// Shows the modal settings dialog of a printer, built from its capabilities and seeded from
// settings.options. On OK the edited options are replaced, the others kept, the header is
// brought up to date and the result is kDialogAccepted; Cancel leaves settings alone.
// kDialogFailed when no widget application runs.
int ShowPrinterSettingsDialog(QWidget* owner, const std::string& printer, const PrinterCapabilities& caps,
                              PrinterSettings& settings);

}  // namespace printing
