/*
 * Builds two printer lists as trimmed name vectors: the printers the printing service reports, and
 * the distinct printer names stored for devices in the main database.
 */
#include "model/mdlPrinter.h"

#include <algorithm>
#include <limits>

#include "core/TextTrim.h"
#include "core/mdlMainDb.h"
#include "platform/printing/PrinterService.h"

namespace mdlPrinter {
namespace {

// Clamps to the int16 range, so 40000 names give 32767.
std::int16_t Count(const std::vector<std::string>& names) {
    return static_cast<std::int16_t>(std::min<std::size_t>(names.size(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

std::int16_t GetPrinterNames(std::vector<std::string>& names) {
    std::vector<std::string> found;
    // Results go to a local vector first, so a failed or empty query leaves names untouched.
    if (!printing::CurrentPrinterService().ListPrinters(found) || found.empty()) return 0;
    names = std::move(found);
    return Count(names);
}

std::int16_t GetDevicePrinters(std::vector<std::string>& names) {
    auto connection = mdlMain::GetConnection();
    if (!connection) return 0;
    auto rs = connection->Query("select Distinct Printer from Devices");
    if (!rs) return 0;
    std::vector<std::string> found;
    for (; !rs->Eof(); rs->MoveNext()) {
        const db::Value& field = rs->Field("Printer");
        // "P1" and "P1 " are distinct rows but one printer.
        std::string name = field.IsNull() ? std::string() : TrimBlanks(field.AsText().value_or(field.Describe()));
        // The linear search keeps the first-seen order, at a cost that grows with the square of
        // the number of rows.
        if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(std::move(name));
    }
    if (found.empty()) return 0;
    names = std::move(found);
    return Count(names);
}

}  // namespace mdlPrinter
