#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printing/PrinterCapabilities.h"

namespace printing {

// A printer's state as one query found it.
struct PrinterStatus {
    std::int32_t state = 0;   // 0 ready, > 0 status bits, < 0 a failure code (PrinterState.h)
    bool jobsRead = false;    // jobCount holds the number of the printer's active jobs
    int jobCount = 0;         // pending, held and printing jobs of every user
};

// What the program asks of the printing system. All calls are short and synchronous; the
// CUPS service gives up after a few seconds when the daemon does not answer.
class PrinterService {
public:
    virtual ~PrinterService() = default;

    // Names of the installed printers, trimmed, each once; false when they cannot be listed.
    virtual bool ListPrinters(std::vector<std::string>& names) = 0;
    // The printer's state and, when it is ready, its job count.
    virtual PrinterStatus QueryStatus(const std::string& name) = 0;
    // The printer's choices; false with a reason when the printer cannot be asked.
    virtual bool GetCapabilities(const std::string& name, PrinterCapabilities& caps, std::string& error) = 0;
    // The options a new job of this user gets by default (the user's saved defaults included).
    virtual bool GetDefaultOptions(const std::string& name, CupsOptions& options, std::string& error) = 0;
    // Makes the options this user's defaults for the printer.
    virtual bool SetDefaultOptions(const std::string& name, const CupsOptions& options, std::string& error) = 0;
};

// The service the program uses: the CUPS one unless a test put another in place.
PrinterService& CurrentPrinterService();

// Puts a service in place of the current one for the life of the object.
class ScopedPrinterService {
public:
    explicit ScopedPrinterService(PrinterService& service);
    ~ScopedPrinterService();
    ScopedPrinterService(const ScopedPrinterService&) = delete;
    ScopedPrinterService& operator=(const ScopedPrinterService&) = delete;

private:
    PrinterService* previous_;
};

}  // namespace printing
