/*
 * Keeps each start-up device's flag. SetActivationFlag counts each hit, and the count stops at
 * INT16_MAX.
 */
#include "mainwindow/clsActivationDeviceArray.h"

void clsActivationDeviceArray::AddDevice(int32_t deviceId, bool flag) { flags_.Add(deviceId, flag); }

void clsActivationDeviceArray::SetActivationFlag(int32_t deviceId) {
    bool* flag = flags_.Find(deviceId);
    if (!flag) return;
    *flag = true;
    if (activationNum_ < INT16_MAX) ++activationNum_;
}
