#pragma once
#include <cstdint>

class clsActivationDeviceArray;
class clsDevice;
class clsDevices;
class clsPrinters;

// What the device editor and the start-up activation need of the main window, which owns
// the devices, the printer list and the activation list and implements this interface beside
// the workbench's MainForm. Devices and Printers are declared as MainForm declares them, so
// one member of the main window serves both; the dialogs run only once they are loaded.
class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    virtual clsDevices* Devices() = 0;
    virtual clsPrinters* Printers() = 0;
    virtual clsActivationDeviceArray& ActivationDeviceArray() = 0;
    // Store a new or a changed device (showing the error on failure); false when not stored.
    virtual bool AddDevice(clsDevice& dev) = 0;
    virtual bool EditDevice(clsDevice& dev) = 0;
    // Stops (0) or starts (1) a device; starting a printer device first makes its stored printer
    // settings the printer's defaults and fails, changing nothing, when that fails.
    virtual bool SetDeviceState(int32_t deviceId, int16_t state) = 0;
};

// The main window while it exists; set before the first dialog that needs it opens.
extern DeviceHost* gDeviceHost;
