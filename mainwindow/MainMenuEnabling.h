#pragma once
#include <optional>

class clsDevice;
class clsLayout;

// Which items of the main window's Layouts and Device menus are enabled.
namespace MainMenuEnabling {

struct LayoutMenus {
    bool New = true;
    bool Edit = false;
    bool Work = false;
    bool DWorkAll = false;
    bool WorkAll = false;
    bool Stop = false;
    bool DStopAll = false;
    bool StopAll = false;
    bool Del = false;
    bool DDelAll = false;
    bool DelAll = false;
    bool operator==(const LayoutMenus&) const = default;
};

// The commands for all layouts (of the device or of all devices) whenever the list has rows;
// those of one layout by the current layout's state. Without a current layout (no row
// selected, or a record that is gone) they stay off, so no command reads a missing record.
LayoutMenus Layouts(bool listHasRows, const clsLayout* current);

struct DeviceMenus {
    bool Add = true;
    bool Edit = false;
    bool Del = false;
    bool operator==(const DeviceMenus&) const = default;
};
DeviceMenus Devices(bool rowSelected);

struct DeviceWorkMenus {
    bool Work = false;
    bool Stop = false;
    bool operator==(const DeviceWorkMenus&) const = default;
};
// No rows: both off; a selected device: by its state; rows but no selected device: unchanged.
std::optional<DeviceWorkMenus> DeviceWork(int rowCount, const clsDevice* selected);

}  // namespace MainMenuEnabling
