#pragma once
#include <cstdint>
#include <string>

// What the job queue keeps for one print job.
class clsPrintItem {
public:
    int32_t DeviceId = 0;
    std::string PrintName;  // the printer name given when the job was queued
};
