#pragma once
#include <cstdint>

#include "core/KeyedCollection.h"

// The devices considered at start-up, each with its flag "to be started", in the order added.
class clsActivationDeviceArray {
public:
    using FlagMap = KeyedCollection<int32_t, bool>;

    int16_t DeviceNum() const { return static_cast<int16_t>(flags_.Count()); }
    // Keys DeviceId, items the flags, read by position from 0.
    const FlagMap& AllDevice() const { return flags_; }
    // How many SetActivationFlag calls found their device (repeats count again).
    int16_t ActivationNum() const { return activationNum_; }

    // Adds the device unless present; a present entry keeps its flag.
    void AddDevice(int32_t deviceId, bool flag);
    void SetActivationFlag(int32_t deviceId);

private:
    FlagMap flags_;
    int16_t activationNum_ = 0;
};
