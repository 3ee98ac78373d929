/*
 * Keeps a process-wide pointer that ScopedPrinterService swaps in and restores; while it is null,
 * CurrentPrinterService returns a lazily created CUPS service.
 */
#include "platform/printing/PrinterService.h"

#include "platform/printing/CupsPrinterService.h"

namespace printing {
namespace {

PrinterService*& Override() {
    static PrinterService* service = nullptr;
    return service;
}

}  // namespace

PrinterService& CurrentPrinterService() {
    static CupsPrinterService cups;
    return Override() ? *Override() : cups;
}

ScopedPrinterService::ScopedPrinterService(PrinterService& service) : previous_(Override()) { Override() = &service; }

ScopedPrinterService::~ScopedPrinterService() { Override() = previous_; }

}  // namespace printing
