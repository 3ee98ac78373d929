#pragma once
#include <cstdint>
#include <vector>

class DayLog;

// The print worker's printer resolution for a custom paper (sizes in tenths of a millimetre):
// what the printer named in the settings block prints a page at, found as the print library
// finds it; the block's stored resolution when the printer cannot be asked. Logs
// "GetPpiUseWH OK : x,y" or "GetPpiUseWH Err : Return=0".
void GetPpiUseWH(const std::vector<std::uint8_t>& settingsBlock, int32_t paperWidth, int32_t paperLength, int32_t& xDpi,
                 int32_t& yDpi, const DayLog& log);
