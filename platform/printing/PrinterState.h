#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace printing {

// A printer's state code: 0 ready, above 0 the status bits below, below 0 a failed query.
// Each bit is one condition; a printer may report several at once.
enum PrinterStatusBits : std::int32_t {
    kStatusPaused = 0x1,
    kStatusError = 0x2,
    kStatusPaperJam = 0x8,
    kStatusPaperOut = 0x10,
    kStatusOffline = 0x80,
    kStatusOutputBinFull = 0x800,
    kStatusNotAvailable = 0x1000,
    kStatusTonerLow = 0x20000,
    kStatusNoToner = 0x40000,
    kStatusDoorOpen = 0x400000,
};

enum PrinterFailureCodes : std::int32_t {
    kStateOpenFailed = -1,  // the daemon does not answer or knows no such printer
    kStateInfoFailed = -3,  // the printer's attributes could not be read
    kStateJobsFailed = -4,  // the printer's jobs could not be listed
};

// IPP printer-state values.
enum IppPrinterState : int { kIppIdle = 3, kIppProcessing = 4, kIppStopped = 5 };

// Maps the IPP printer-state, printer-state-reasons and printer-is-accepting-jobs onto a
// state code: a stopped printer, one that refuses jobs and one with a known condition
// (paper out, jam, toner, door, offline; whatever the severity suffix) are not ready.
// Other reasons count only as "-error"; the daemon's own "cups-..." reasons never count.
std::int32_t MapPrinterState(int ippState, const std::vector<std::string>& reasons, bool acceptingJobs);

}  // namespace printing
