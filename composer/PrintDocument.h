#pragma once
// One print document sent to a CUPS printer as one job. A job whose document does not arrive
// whole is cancelled, so that no broken job stays in the printer's queue.
#include <cups/cups.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/printing/PrinterCapabilities.h"

namespace composer {

// Writes the document's data with cupsWriteRequestData; false when a write fails.
using DocumentWriter = std::function<bool(http_t* http)>;

struct SentDocument {
    bool ok = false;  // the job holds the whole document
    int jobId = 0;    // the job made for it, 0 when none was made
};

// Creates the job, sends the document of the given MIME type and closes it; on any failure
// after the job was made the job is cancelled.
SentDocument SendDocument(const std::string& printer, const std::string& title, const printing::CupsOptions& options,
                          const char* format, const DocumentWriter& writer);

// The writer of a document held in memory.
DocumentWriter BytesWriter(const std::vector<std::uint8_t>& bytes);

}  // namespace composer
