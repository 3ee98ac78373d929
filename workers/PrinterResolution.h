#pragma once
#include <cstdint>
#include <vector>

class DayLog;

// The print worker's printer resolution for a custom paper (sizes in tenths of a millimetre):
// the stored settings block's resolution, replaced by what the printer named in the block
// answers when it can be asked. Logs "GetPpiUseWH OK : x,y" or "GetPpiUseWH Err : Return=0".
void GetPpiUseWH(const std::vector<std::uint8_t>& settingsBlock, int32_t paperWidth, int32_t paperLength, int32_t& xDpi,
                 int32_t& yDpi, const DayLog& log);
