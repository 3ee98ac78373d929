#pragma once
// One print document sent to a CUPS printer as one job, in one request: the printing system
// makes the job only once the whole document has arrived, so a document that breaks off (a
// failed write, a sender that ends half-way) leaves no job in the printer's queue.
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

// Sends the document of the given MIME type as a new job; a failed write abandons the request,
// so that no job is made.
SentDocument SendDocument(const std::string& printer, const std::string& title, const printing::CupsOptions& options,
                          const char* format, const DocumentWriter& writer);

// The writer of a document held in memory.
DocumentWriter BytesWriter(const std::vector<std::uint8_t>& bytes);

}  // namespace composer
