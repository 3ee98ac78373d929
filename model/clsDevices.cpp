/*
 * Keeps the device map in step with table Devices over the shared connection. Config takes the
 * connection and loads the table. AddDevice, EditDevice and DelDevice write the table first and
 * change the map only after the write has succeeded, so a failed write leaves the map as it was.
 * Every failure goes through Fail, which writes the reason into errInfo_ and returns false. Until
 * Config has obtained a connection, the members that need one fail with the link error.
 */
#include "model/clsDevices.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "core/LocalDate.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlMainDb.h"
#include "model/DeviceRow.h"
#include "model/ErrInfo.h"
#include "model/clsLayout.h"

clsDevices::clsDevices() : clock_(LocalToday) {}

// Always returns false, so a caller can return Fail(...) directly.
bool clsDevices::Fail(const char* method, const std::string& reason) {
    errInfo_ = ErrInfoText("clsDevices", method, reason);
    return false;
}

// connection_ is replaced only when a connection is obtained, so a failed Config keeps any earlier
// one.
bool clsDevices::Config() {
    auto connection = mdlMain::GetConnection();
    if (!connection) return Fail("Config", mdlMain::DbLinkErr());
    connection_ = std::move(connection);
    return LoadAllData();
}

// The whole table is read and checked before the map changes, so a bad row leaves it as it was.
bool clsDevices::LoadAllData() {
    if (!connection_) return Fail("LoadAllData", gLanguage().G_DBLinkErr());
    // The rows come in DeviceId order and are added to the map in that order.
    auto rs = connection_->Query("SELECT * FROM Devices ORDER BY DeviceId");
    if (!rs) return Fail("LoadAllData", mdlMain::DbFailureText(*connection_));
    DeviceMap loaded;
    for (std::size_t row = 0; row < rs->RecordCount(); ++row) {
        auto dev = std::make_shared<clsDevice>();
        std::string why;
        if (!DeviceRow::Read(*rs, row, true, *dev, why)) return Fail("LoadAllData", why);
        // State is not a column, so every device read from the table starts stopped.
        dev->State = 0;
        loaded.Add(dev->DeviceId, dev);
    }
    devices_ = std::move(loaded);
    return true;
}

std::shared_ptr<clsDevice> clsDevices::GetDeviceById(int32_t deviceId) const {
    const auto* found = devices_.Find(deviceId);
    return found ? *found : nullptr;
}

bool clsDevices::IsPrinterDevice(const clsDevice& device) { return !device.Printer.empty(); }

bool clsDevices::IsPrinterLayout(const clsLayout& layout) const {
    const auto dev = GetDeviceById(layout.DeviceId);
    return dev && IsPrinterDevice(*dev);
}

int16_t clsDevices::GetDeviceIdxById(int32_t deviceId) const {
    auto index = devices_.IndexOf(deviceId);
    return index ? static_cast<int16_t>(*index) : 0;
}

// EditDevice passes the device's own id, so a device keeps its own Bh; AddDevice passes -1, so
// every stored device counts.
bool clsDevices::BhRepeat(int16_t bh, int32_t exceptDeviceId) const {
    for (const auto& [id, dev] : devices_)
        if (dev->Bh == bh && id != exceptDeviceId) return true;
    return false;
}

int16_t clsDevices::GetNextBh() const {
    // Starting at 0 ignores negative numbers: Bh 3 and 7 give 8, and no devices give 1.
    int16_t largest = 0;
    for (const auto& entry : devices_)
        if (entry.second->Bh > largest) largest = entry.second->Bh;
    // At the largest number the proposal stays there; AddDevice then refuses it as a repeat.
    return largest == std::numeric_limits<int16_t>::max() ? largest : static_cast<int16_t>(largest + 1);
}

bool clsDevices::AddDevice(clsDevice& dev) {
    // A repeated Bh is refused before any database work.
    if (BhRepeat(dev.Bh, -1)) return Fail("AddDevice", gLanguage().C_Devices_BHRepeat());
    if (!connection_) return Fail("AddDevice", gLanguage().G_DBLinkErr());
    // The row and its key are one step: a key that cannot be used leaves no row behind.
    db::Transaction t(*connection_);
    if (!t.Ok() || !connection_->Execute(DeviceRow::InsertSql(), DeviceRow::InsertValues(dev)))
        return Fail("AddDevice", mdlMain::DbFailureText(*connection_));
    const int64_t id = connection_->LastInsertId();
    // A key of 0 or less, or one above 2147483647, would not fit DeviceId; returning before Commit
    // leaves the transaction uncommitted.
    if (id <= 0 || id > std::numeric_limits<int32_t>::max())
        return Fail("AddDevice", "the new DeviceId " + std::to_string(id) + " is outside the 32-bit range");
    if (!t.Commit()) return Fail("AddDevice", mdlMain::DbFailureText(*connection_));

    // Only after the commit do dev and the map receive the id.
    dev.DeviceId = static_cast<int32_t>(id);
    // The map holds its own copy, so later changes to dev do not reach it.
    auto stored = std::make_shared<clsDevice>(dev);
    devices_.Add(dev.DeviceId, stored);
    bool otherWorking = false;
    // This runs after the copy is added because HaveExclusive looks the device up in the map.
    stored->State = dev.State = HaveExclusive(dev.DeviceId, otherWorking) ? 0 : 1;
    return true;
}

bool clsDevices::EditDevice(clsDevice& dev) {
    auto stored = GetDeviceById(dev.DeviceId);
    if (!stored) return Fail("EditDevice", gLanguage().C_Devices_NoDevice());
    if (BhRepeat(dev.Bh, dev.DeviceId)) {
        Fail("EditDevice", gLanguage().C_Devices_BHRepeat());
        // ReloadDevice reads without the key, so dev keeps its DeviceId and gets the table's other
        // values back.
        ReloadDevice(dev);
        return false;
    }
    int64_t changed = 0;
    if (!connection_ || !connection_->Execute(DeviceRow::UpdateSql(), DeviceRow::UpdateValues(dev), &changed)) {
        Fail("EditDevice", connection_ ? mdlMain::DbFailureText(*connection_) : gLanguage().G_DBLinkErr());
        ReloadDevice(dev);
        return false;
    }
    // Here the map entry stays as it was, and dev is not reloaded because no row exists to reload
    // from.
    if (changed == 0) {  // the row has gone from the table: nothing was stored
        Fail("EditDevice", gLanguage().C_Devices_NoDevice());
        return false;
    }
    // The stored record gets the edited columns; when dev is the stored record itself, this copies
    // onto itself.
    DeviceRow::CopyEditable(dev, *stored);
    bool otherWorking = false;
    // The edit may have moved a working device onto a printer where another device already works;
    // the edited device is then stopped.
    if (stored->State == 1 && HaveExclusive(stored->DeviceId, otherWorking) && otherWorking) stored->State = 0;
    return true;
}

void clsDevices::ReloadDevice(clsDevice& dev) {
    if (!connection_) return;
    auto rs = connection_->Query("SELECT * FROM Devices WHERE DeviceId=?", {dev.DeviceId});
    // A missing row or a failed query leaves dev unchanged, and errInfo_ keeps the reason from the
    // caller's Fail.
    if (!rs || rs->RecordCount() != 1) return;
    std::string why;
    DeviceRow::Read(*rs, 0, false, dev, why);  // a bad row leaves the record as it is
}

bool clsDevices::DelDevice(int32_t deviceId) {
    if (!connection_) return Fail("DelDevice", gLanguage().G_DBLinkErr());
    // The check and the deletion in one transaction, so no layout slips in between.
    db::Transaction t(*connection_);
    if (!t.Ok()) return Fail("DelDevice", mdlMain::DbFailureText(*connection_));
    auto used = connection_->Query("SELECT LayoutId FROM Layouts WHERE DeviceId=? LIMIT 1", {deviceId});
    if (!used) return Fail("DelDevice", mdlMain::DbFailureText(*connection_));
    if (used->RecordCount() > 0) {
        // Set without Fail; the transaction is left uncommitted.
        errInfo_ = gLanguage().C_Devices_IsUsed();
        return false;
    }
    if (!connection_->Execute("DELETE FROM Devices WHERE DeviceId=?", {deviceId}) || !t.Commit())
        return Fail("DelDevice", mdlMain::DbFailureText(*connection_));
    // The map changes only after the commit.
    devices_.Remove(deviceId);

    const std::string data = gPath().MyDataPath();
    if (!data.empty()) {
        // A missing file or a failed removal is ignored, and the deletion still succeeds.
        std::error_code ignored;
        std::filesystem::remove(data + "/DeviceP/" + std::to_string(deviceId) + ".Tdc", ignored);
    }
    return true;
}
