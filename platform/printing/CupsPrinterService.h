#pragma once
#include "platform/printing/PrinterService.h"

namespace printing {

// The printer service over the local CUPS daemon (libcups); each call opens its own
// short-lived connection.
class CupsPrinterService : public PrinterService {
public:
    bool ListPrinters(std::vector<std::string>& names) override;
    PrinterStatus QueryStatus(const std::string& name) override;
    bool GetCapabilities(const std::string& name, PrinterCapabilities& caps, std::string& error) override;
    bool GetDefaultOptions(const std::string& name, CupsOptions& options, std::string& error) override;
    bool SetDefaultOptions(const std::string& name, const CupsOptions& options, std::string& error) override;
};

}  // namespace printing
