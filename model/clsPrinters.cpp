/*
 * Keeps one printer record for each printer name the devices use and picks the next layout to
 * print by rotating through those records. LoadPrinters rebuilds the table and moves the waiting
 * layouts of each printer that is still listed into its new record. AddWork, DelWork and
 * DelAllWork route layouts to the records. RefreshState updates every record's state, and
 * GetCurWork then serves the first qualifying printer after lastIdx_, so the printer served last
 * is checked last.
 */
#include "model/clsPrinters.h"

#include <algorithm>

#include "model/mdlPrinter.h"

std::int32_t clsPrinters::GetCurWork() {
    const std::int16_t nums = Nums();
    std::int16_t idx = lastIdx_;
    // Each printer is checked at most once per call. For example, with 3 printers and lastIdx_ 1,
    // idx runs 2, 0, 1. At the start lastIdx_ is -1, so idx begins at 0.
    for (std::int16_t turn = 0; turn < nums; ++turn) {
        idx = (idx + 1 >= nums) ? 0 : static_cast<std::int16_t>(idx + 1);
        const clsPrinter& printer = *table_.At(static_cast<std::size_t>(idx));
        if (printer.State() == 0 && printer.JobNum() == 0 && printer.WaitNum() != 0) {
            lastIdx_ = idx;
            // The layout stays in the printer's list; it leaves only through DelWork or
            // DelCurWork.
            return printer.GetCurWork();
        }
    }
    return 0;
}

void clsPrinters::AddWork(std::int32_t id, const std::string& printerName) {
    if (clsPrinter* printer = GetPrinterByName(printerName)) printer->AddWork(id);
}

void clsPrinters::DelWork(std::int32_t id) {
    for (auto& entry : table_) entry.second->DelWork(id);
}

void clsPrinters::DelAllWork() {
    for (auto& entry : table_) entry.second->DelAllWork();
}

void clsPrinters::LoadPrinters() {
    std::vector<std::string> devicePrinters;
    mdlPrinter::GetDevicePrinters(devicePrinters);
    LoadPrinters(devicePrinters);
}

void clsPrinters::LoadPrinters(const std::vector<std::string>& devicePrinters) {
    // The layouts already queued stay queued on the printers that remain in the list.
    KeyedCollection<std::string, std::unique_ptr<clsPrinter>> old;
    std::swap(old, table_);
    std::vector<std::string> installed;
    // table_ is already empty after the swap, so with no device printers or no installed printers
    // the list ends empty and every waiting layout in old is dropped.
    if (devicePrinters.empty() || mdlPrinter::GetPrinterNames(installed) == 0) return;
    for (const std::string& name : devicePrinters) {
        // A repeated name keeps its first record.
        if (table_.Exists(name)) continue;
        auto printer = std::make_unique<clsPrinter>();
        if (std::find(installed.begin(), installed.end(), name) == installed.end())
            printer->setState(clsPrinter::kNotInstalled);
        printer->Init(name);
        if (auto* previous = old.Find(name))
            for (; (*previous)->WaitNum() > 0; (*previous)->DelCurWork()) printer->AddWork((*previous)->GetCurWork());
        table_.Add(name, std::move(printer));
    }
}

clsPrinter* clsPrinters::Printer(std::int16_t idx) {
    if (idx < 0 || idx >= Nums()) return nullptr;
    return table_.At(static_cast<std::size_t>(idx)).get();
}

clsPrinter* clsPrinters::GetPrinterByName(const std::string& name) {
    auto* found = table_.Find(name);
    return found ? found->get() : nullptr;
}

void clsPrinters::RefreshState() {
    for (auto& entry : table_) entry.second->RefreshState();
}
