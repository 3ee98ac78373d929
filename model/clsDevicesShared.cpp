// Devices that share a printer, and the devices' run-time state.
#include <algorithm>
#include <utility>

#include "model/clsDevices.h"

// An unknown device also gives 0, the same as a stopped one.
int16_t clsDevices::GetDeviceStateById(int32_t deviceId) const {
    auto dev = GetDeviceById(deviceId);
    return dev ? dev->State : 0;
}

bool clsDevices::SetDeviceStateById(int32_t deviceId, int16_t state) {
    auto dev = GetDeviceById(deviceId);
    // Any other state is refused and the device keeps its state.
    if (!dev || (state != 0 && state != 1)) return false;
    dev->State = state;
    return true;
}

int16_t clsDevices::GetExclusiveDeviceById(int32_t deviceId, std::vector<int32_t>& ids) const {
    // ids is cleared first, so it is empty for an unknown device or one without a printer.
    ids.clear();
    auto dev = GetDeviceById(deviceId);
    if (!dev || !IsPrinterDevice(*dev)) return 0;
    for (const auto& [id, other] : devices_)
        if (id != deviceId && other->Printer == dev->Printer) ids.push_back(id);
    return static_cast<int16_t>(ids.size());
}

bool clsDevices::HaveExclusive(int32_t deviceId, bool& otherWorking) const {
    otherWorking = false;
    auto dev = GetDeviceById(deviceId);
    // Devices without a printer never share, even though their empty Printer texts are equal.
    if (!dev || !IsPrinterDevice(*dev)) return false;
    bool shared = false;
    for (const auto& [id, other] : devices_) {
        if (id == deviceId || other->Printer != dev->Printer) continue;
        shared = true;
        if (other->State == 1) otherWorking = true;
    }
    return shared;
}

// Two passes count the devices per printer text and then list each printer named by at least two
// devices. Example, in collection order: devices 1 and 3 on P, 2 and 4 on Q, 5 on R give
// 1,3,-1,2,4,-100 and return 2.
int16_t clsDevices::GetExclusiveArray(std::vector<int32_t>& ids) const {
    ids.clear();
    std::vector<std::pair<std::string, int>> printers;  // in order of first appearance
    for (const auto& entry : devices_) {
        if (!IsPrinterDevice(*entry.second)) continue;
        const std::string& printer = entry.second->Printer;
        auto known = std::find_if(printers.begin(), printers.end(), [&](const auto& p) { return p.first == printer; });
        if (known == printers.end()) printers.emplace_back(printer, 1);
        else ++known->second;
    }
    int16_t groups = 0;
    for (const auto& [printer, count] : printers) {
        if (count < 2) continue;
        ++groups;
        for (const auto& [id, dev] : devices_)
            if (dev->Printer == printer) ids.push_back(id);
        ids.push_back(-1);
    }
    // With no groups ids stays empty, so back() is reached only when it holds an entry.
    if (groups > 0) ids.back() = -100;
    return groups;
}
