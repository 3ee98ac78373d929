#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"
#include "model/clsDevice.h"
#include "platform/db/Connection.h"

class clsLayout;

// All output devices, keyed by DeviceId, and the only writer of table Devices. The records are
// the collection's own objects: AllDevices and GetDeviceById hand out those very objects, which
// stay the same from loading (or AddDevice) until DelDevice; edits are copied into them.
// A failing member returns false and leaves the reason in ErrInfo (never cleared by a success).
class clsDevices {
public:
    using DeviceMap = KeyedCollection<int32_t, std::shared_ptr<clsDevice>>;
    // Today's date for the layout names; the local date unless a test sets another.
    using Clock = std::function<std::chrono::year_month_day()>;

    clsDevices();

    int16_t DeviceNum() const { return static_cast<int16_t>(devices_.Count()); }
    const std::string& ErrInfo() const { return errInfo_; }
    // The live map: read its count and its records by position (from 0) or key; never add or
    // remove entries through it.
    const DeviceMap& AllDevices() const { return devices_; }

    // Takes the shared connection and loads every row of table Devices, each device stopped.
    bool Config();
    std::shared_ptr<clsDevice> GetDeviceById(int32_t deviceId) const;
    // Whether the device's jobs print a page (it names a printer) rather than write the sheet as an
    // image file: the one rule of the program for a device's kind, the same the job queue follows.
    static bool IsPrinterDevice(const clsDevice& device);
    // The same for a layout, by its device; false when its device is unknown.
    bool IsPrinterLayout(const clsLayout& layout) const;
    // Position in AllDevices from 0; 0 also when there is no such device.
    int16_t GetDeviceIdxById(int32_t deviceId) const;
    // Stores a new device (its DeviceId is written into Dev) and keeps a copy; the copy and Dev
    // get State 1 unless another device names the same printer (then 0).
    bool AddDevice(clsDevice& dev);
    // Stores the changed values of a stored device (Dev may be the stored record itself), except
    // NewLayoutName. A refused or failed edit puts the table's values back into Dev.
    bool EditDevice(clsDevice& dev);
    // Deletes a device without layouts, and its printer-settings file.
    bool DelDevice(int32_t deviceId);

    // ---- Devices sharing a printer (same non-empty Printer text, compared exactly) ----
    int16_t GetDeviceStateById(int32_t deviceId) const;  // 0 when there is no such device
    // True when the device exists and State is 0 or 1; otherwise nothing changes.
    bool SetDeviceStateById(int32_t deviceId, int16_t state);
    // The other devices on the device's printer: their number, and their ids in Ids.
    int16_t GetExclusiveDeviceById(int32_t deviceId, std::vector<int32_t>& ids) const;
    // Another device shares the device's printer; OtherWorking: one of those works.
    bool HaveExclusive(int32_t deviceId, bool& otherWorking) const;
    // The number of shared printers; Ids gets, per shared printer in order of first appearance,
    // its devices' ids in collection order and -1, the last -1 being -100.
    int16_t GetExclusiveArray(std::vector<int32_t>& ids) const;

    // ---- Layout names "(" Bh ")" YYMMDD "-" counter ----
    // The first layout name of a new device numbered bh: today and counter 1.
    std::string FirstLayoutName(int16_t bh) const;
    // The name for the device's next new layout; when its date is not today (or the name is not
    // of that form) it restarts at today and counter 1, and is stored. "" for a bad position.
    std::string GetNewLayoutNameByDeviceIdx(int16_t idx);
    // Stores the device's layout name, advancing the counter first unless keepCounter. A failed
    // write is ignored; an unknown position or id does nothing.
    void UpdateNewLayoutNameByDeviceIdx(int16_t idx, bool keepCounter);
    void UpdateNewLayoutNameByDeviceID(int32_t deviceId, bool keepCounter);

    // The largest Bh in use plus 1; 1 without devices; never beyond 32767.
    int16_t GetNextBh() const;

    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    bool LoadAllData();
    void ReloadDevice(clsDevice& dev);
    bool BhRepeat(int16_t bh, int32_t exceptDeviceId) const;
    bool Fail(const char* method, const std::string& reason);
    void UpdateNewLayoutName(clsDevice& dev, bool keepCounter);
    std::string Today() const;

    DeviceMap devices_;
    std::string errInfo_;
    std::shared_ptr<db::Connection> connection_;
    Clock clock_;
};
