// The name of each device's next new layout: "(" Bh ")" YYMMDD "-" counter, the counter
// starting at 1 every day.
#include <cstdio>
#include <limits>
#include <optional>

#include "model/clsDevices.h"

namespace {

struct NameParts {
    std::string head;  // everything up to and including the "-"
    std::string date;  // the six characters before the "-"
    int counter = 0;
};

// Splits at the first "-"; nothing for a name not of the form the program writes.
std::optional<NameParts> Split(const std::string& name) {
    const auto dash = name.find('-');
    if (dash == std::string::npos || dash < 6) return std::nullopt;
    const std::string counter = name.substr(dash + 1);
    if (counter.empty()) return std::nullopt;
    int n = 0;
    for (char c : counter) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<int16_t>::max()) return std::nullopt;
    }
    return NameParts{name.substr(0, dash + 1), name.substr(dash - 6, 6), n};
}

}  // namespace

std::string clsDevices::FirstLayoutName(int16_t bh) const { return "(" + std::to_string(bh) + ")" + Today() + "-1"; }

std::string clsDevices::Today() const {
    const std::chrono::year_month_day day = clock_();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02u%02u", static_cast<int>(day.year()) % 100,
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string clsDevices::GetNewLayoutNameByDeviceIdx(int16_t idx) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= devices_.Count()) return {};
    clsDevice& dev = *devices_.At(static_cast<std::size_t>(idx));
    const std::string today = Today();
    const auto parts = Split(dev.NewLayoutName);
    if (parts && parts->date == today) return dev.NewLayoutName;
    // Another day (earlier, or later after the clock was set back) starts again at 1; the prefix
    // keeps the number the name was first written with.
    dev.NewLayoutName = parts ? parts->head.substr(0, parts->head.size() - 7) + today + "-1" : FirstLayoutName(dev.Bh);
    UpdateNewLayoutName(dev, true);
    return dev.NewLayoutName;
}

void clsDevices::UpdateNewLayoutNameByDeviceIdx(int16_t idx, bool keepCounter) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= devices_.Count()) return;
    UpdateNewLayoutName(*devices_.At(static_cast<std::size_t>(idx)), keepCounter);
}

void clsDevices::UpdateNewLayoutNameByDeviceID(int32_t deviceId, bool keepCounter) {
    if (auto dev = GetDeviceById(deviceId)) UpdateNewLayoutName(*dev, keepCounter);
}

void clsDevices::UpdateNewLayoutName(clsDevice& dev, bool keepCounter) {
    if (!keepCounter) {
        const auto parts = Split(dev.NewLayoutName);
        // A name of another form, or a counter at its largest, starts again at today and 1.
        dev.NewLayoutName = parts && parts->counter < std::numeric_limits<int16_t>::max()
                                ? parts->head + std::to_string(parts->counter + 1)
                                : FirstLayoutName(dev.Bh);
    }
    if (connection_)  // a failed write is ignored: the record keeps the new name
        connection_->Execute("UPDATE Devices SET NewLayoutName=? WHERE DeviceId=?", {dev.NewLayoutName, dev.DeviceId});
}
