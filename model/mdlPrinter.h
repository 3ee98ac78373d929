#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The printer lists of the program.
namespace mdlPrinter {

// Replaces names with the installed printers (trimmed, each once) and returns their number;
// 0 with names left as they were when the printing system gives none or cannot be asked.
std::int16_t GetPrinterNames(std::vector<std::string>& names);

// Replaces names with the distinct printer names of the devices (trimmed, each once, in the
// database's order; "" for image-file devices) and returns their number; 0 with names left
// as they were without a database connection or without devices.
std::int16_t GetDevicePrinters(std::vector<std::string>& names);

}  // namespace mdlPrinter
