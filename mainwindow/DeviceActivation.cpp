/*
 * Runs start-up device activation. It stops every device and adds each to the activation list
 * unflagged, lets the operator settle exclusive groups, flags each device for which HaveExclusive
 * reports false, and opens the progress dialog only when something was flagged.
 */
#include "mainwindow/DeviceActivation.h"

#include <vector>

#include "mainwindow/DeviceHost.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "mainwindow/frmActivationDevice.h"
#include "mainwindow/frmExclusive.h"
#include "model/clsDevices.h"

void StartupDeviceActivation(QWidget* owner) {
    DeviceHost& host = *gDeviceHost;
    if (!host.Devices() || host.Devices()->DeviceNum() == 0) return;
    clsDevices& devices = *host.Devices();
    // The ids are collected first, so the later loops walk a fixed list rather than the device
    // map.
    std::vector<int32_t> ids;
    for (const auto& entry : devices.AllDevices()) ids.push_back(entry.first);
    for (int32_t id : ids) host.SetDeviceState(id, 0);
    clsActivationDeviceArray& activation = host.ActivationDeviceArray();
    for (int32_t id : ids) activation.AddDevice(id, false);
    std::vector<int32_t> groups;
    if (devices.GetExclusiveArray(groups) > 0) {
        frmExclusive choice(owner);
        choice.SetData(groups);
        choice.exec();
    }
    for (int32_t id : ids) {
        bool otherWorking = false;
        if (!devices.HaveExclusive(id, otherWorking)) activation.SetActivationFlag(id);
    }
    // With no flagged device the progress dialog is not shown.
    if (activation.ActivationNum() > 0) {
        frmActivationDevice progress(owner);
        progress.exec();
    }
}
