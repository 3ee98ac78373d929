#pragma once
#include <cups/cups.h>

#include "platform/printing/PrinterCapabilities.h"

namespace printing {

// Reads a printer's paper sizes, resolutions, colour modes, qualities, paper sources and
// copy limit from its destination information.
PrinterCapabilities ReadCapabilities(http_t* http, cups_dest_t* dest, cups_dinfo_t* info);

}  // namespace printing
