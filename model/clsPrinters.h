#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"
#include "model/clsPrinter.h"

// The printers that the devices name, one record each, and the rotation that picks the next
// print job: printers are served in turn, starting after the one served last, and a printer
// is served only when it is ready, its queue is empty and a layout waits for it.
class clsPrinters {
public:
    std::int16_t Nums() const { return static_cast<std::int16_t>(table_.Count()); }
    // The layout to print next, 0 when no printer qualifies.
    std::int32_t GetCurWork();
    // Queues the layout for the printer of that exact name; an unknown name is ignored.
    void AddWork(std::int32_t id, const std::string& printerName);
    void DelWork(std::int32_t id);
    void DelAllWork();
    // Rebuilds the list from the devices' printers and the installed printers.
    void LoadPrinters();
    // The same from a given list of device printer names (trimmed, in the devices' order).
    void LoadPrinters(const std::vector<std::string>& devicePrinters);
    // The printer at position idx (0 to Nums() - 1); nullptr for any other idx.
    clsPrinter* Printer(std::int16_t idx);
    clsPrinter* GetPrinterByName(const std::string& name);
    void RefreshState();

private:
    KeyedCollection<std::string, std::unique_ptr<clsPrinter>> table_;
    std::int16_t lastIdx_ = -1;
};
